// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/all_layers.h"
#include "codecs/codec_test_util.h"
#include "platform/codecs/bmp_codec.h"

namespace {

// A hand-made bitmap file; the pixel bytes are given as stored (rows padded by row()).
struct BmpFixture {
  // Selects the layout: 12 writes 16-bit sizes and three-byte palette entries, 40 puts the masks
  // behind the header, and 52 or more puts them inside it.
  uint32_t headerSize = 40;
  int32_t width = 0;
  // Negative for rows stored top first. In the icon form it counts the mask rows as well, so it is
  // twice the picture's height.
  int32_t height = 0;
  uint16_t bits = 24;
  uint32_t compression = 0;
  // Written as it stands and not derived from the palette, so a test can declare more entries than
  // it stores. With 0 the count follows from the depth, 256 at 8 bits.
  uint32_t clrUsed = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<uint32_t> masks;    // inside a 52-byte or larger header, else after a 40-byte one
  Bytes pixels;
  int64_t offset = -1;  // the stored pixel data offset; -1: right after the palette
};

// Returns the header, masks and palette without the pixels, though the size field already counts
// them. buildBmp or the icon test appends the pixels, which is how one builder serves both forms.
Bytes buildDib(const BmpFixture& f) {
  Bytes b;
  putU32(b, f.headerSize);
  if (f.headerSize == 12) {
    // This header has only 16-bit sizes, so larger values would lose their upper bits here.
    putU16(b, uint16_t(f.width));
    putU16(b, uint16_t(f.height));
    putU16(b, 1);
    putU16(b, f.bits);
  } else {
    putU32(b, uint32_t(f.width));
    putU32(b, uint32_t(f.height));
    putU16(b, 1);
    putU16(b, f.bits);
    putU32(b, f.compression);
    putU32(b, uint32_t(f.pixels.size()));
    putU32(b, 2835);
    putU32(b, 2835);
    putU32(b, f.clrUsed);
    putU32(b, 0);
    // From 56 bytes on there is room for a fourth mask, alpha. Masks the fixture does not give are
    // written as 0.
    if (f.headerSize >= 52)
      for (size_t i = 0; i < (f.headerSize >= 56 ? 4u : 3u); ++i)
        putU32(b, i < f.masks.size() ? f.masks[i] : 0);
    // The fields above fill exactly 40 bytes, so this changes nothing for a 40-byte header and
    // fills the remaining fields of a longer one with zeros.
    b.resize(f.headerSize, 0);
    if (f.headerSize == 40)
      for (uint32_t m : f.masks) putU32(b, m);
  }
  // Entries are stored blue first, so 0xFF0000 becomes 00 00 FF and then the reserved byte. The
  // 12-byte header's entries have no fourth byte.
  for (uint32_t c : f.palette) {
    b.push_back(uint8_t(c));
    b.push_back(uint8_t(c >> 8));
    b.push_back(uint8_t(c >> 16));
    if (f.headerSize != 12) b.push_back(0x7F);  // the reserved byte is not alpha
  }
  return b;
}

// Puts the 14-byte file header in front. For base8() the DIB part is 40 + 3 * 4 = 52 bytes, so the
// pixels start at 66 and the file has 90 bytes.
Bytes buildBmp(const BmpFixture& f) {
  const Bytes dib = buildDib(f);
  Bytes b = {'B', 'M'};
  putU32(b, uint32_t(14 + dib.size() + f.pixels.size()));
  putU32(b, 0);
  // An offset given by the fixture is written unchecked, so the damage table can point it into the
  // header or past the end.
  putU32(b, f.offset >= 0 ? uint32_t(f.offset) : uint32_t(14 + dib.size()));
  putBytes(b, dib);
  putBytes(b, f.pixels);
  return b;
}

// Appends one row of bytes padded to 32 bits.
void row(Bytes& px, const Bytes& row) {
  // The padding is computed from the whole buffer's size, not the row's, so it is right only while
  // the bytes already in px end on a multiple of 4.
  putBytes(px, row);
  while (px.size() % 4) px.push_back(0);
}

Bitmap32 decode(const Bytes& b) { return decodeBmp(b.data(), b.size()); }

constexpr Argb32 kR = 0xFFFF0000, kG = 0xFF00FF00, kB = 0xFF0000FF, kW = 0xFFFFFFFF, kK = 0xFF000000, kT = 0;

// The 8-bit, 5 x 3 file the damage table starts from.
BmpFixture base8() {
  // Each row has five index bytes and three of padding. All rows are alike, so a test may look at
  // the top row without regard to the row order. clrUsed stays 0 although only three colours are
  // stored.
  BmpFixture f;
  f.width = 5;
  f.height = 3;
  f.bits = 8;
  f.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  for (int y = 0; y < 3; ++y) row(f.pixels, {0, 1, 2, 1, 0});
  return f;
}

}  // namespace

// The highest bit of a byte is the leftmost pixel, so x = 9 is the second bit of the second byte.
// The expected table lists the top row first, the reverse of the stored order.
TEST(Bmp, OneBitRowsBottomUpThroughThePalette) {
  BmpFixture f;
  f.width = 10;
  f.height = 2;
  f.bits = 1;
  f.palette = {0x000000, 0xFFFFFF};
  row(f.pixels, {0b10000000, 0b01000000});  // bottom row: x = 0 and x = 9
  row(f.pixels, {0b01111111, 0b10000000});  // top row: x = 1 to 8
  const Bitmap32 b = decode(buildBmp(f));
  ASSERT_EQ(b.width(), 10);
  ASSERT_EQ(b.height(), 2);
  EXPECT_EQ(pixelsOf(b), (std::vector<Argb32>{kK, kW, kW, kW, kW, kW, kW, kW, kW, kK,  //
                                                kW, kK, kK, kK, kK, kK, kK, kK, kK, kW}));
}

TEST(Bmp, FourBitWithFewerColoursThanTheDepthAllows) {
  BmpFixture f;
  f.width = 3;
  f.height = 1;
  f.bits = 4;
  f.clrUsed = 3;
  f.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  // The high nibble comes first. The last nibble, 0, lies past the width of 3 and must not appear.
  row(f.pixels, {0x21, 0x90});  // 2, 1, 9 (past the palette: black)
  EXPECT_EQ(pixelsOf(decode(buildBmp(f))), (std::vector<Argb32>{kB, kG, kK}));
}

// The height of -3 goes into the file as its 32-bit two's complement pattern. The same rows are
// stored in reverse, so both files must give blue on top and red at the bottom.
TEST(Bmp, EightBitTopDownAndBottomUpGiveTheSamePicture) {
  BmpFixture up = base8();
  up.pixels.clear();
  row(up.pixels, {0, 0, 0, 0, 0});  // bottom
  row(up.pixels, {1, 1, 1, 1, 1});
  row(up.pixels, {2, 2, 2, 2, 2});  // top
  BmpFixture down = up;
  down.height = -3;
  down.pixels.clear();
  row(down.pixels, {2, 2, 2, 2, 2});  // top
  row(down.pixels, {1, 1, 1, 1, 1});
  row(down.pixels, {0, 0, 0, 0, 0});
  const Bitmap32 a = decode(buildBmp(up));
  const Bitmap32 b = decode(buildBmp(down));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.pixel(0, 0), kB);
  EXPECT_EQ(a.pixel(4, 2), kR);
}

// Values are little-endian: 00 7C is 0x7C00, the five red bits of 555. Without masks the top bit
// is unused.
TEST(Bmp, SixteenBitsDefaultTo555AndBitFieldsGive565) {
  BmpFixture f;
  f.width = 2;
  f.height = 1;
  f.bits = 16;
  row(f.pixels, {0x00, 0x7C, 0x1F, 0x00});  // 555: red, blue
  EXPECT_EQ(pixelsOf(decode(buildBmp(f))), (std::vector<Argb32>{kR, kB}));

  f.compression = 3;
  f.masks = {0xF800, 0x07E0, 0x001F};
  f.pixels.clear();
  // 10 84 is 0x8410, fields 16, 32 and 16. Scaled to 255 they are 131.6, 129.5 and 131.6, so 132,
  // 130 and 132 are expected; a plain left shift would give 128 for all three.
  row(f.pixels, {0xE0, 0x07, 0x10, 0x84});  // 565: green; r 16/31, g 32/63, b 16/31
  EXPECT_EQ(pixelsOf(decode(buildBmp(f))), (std::vector<Argb32>{kG, color32(132, 130, 132)}));
}

TEST(Bmp, TwentyFourBitsBlueGreenRed) {
  BmpFixture f;
  f.width = 3;
  f.height = 1;
  // Nine bytes of pixels, which row() pads to twelve. The first pixel has three different
  // channels, so any mix-up of their order shows.
  row(f.pixels, {0x30, 0x20, 0x10, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(pixelsOf(decode(buildBmp(f))), (std::vector<Argb32>{color32(0x10, 0x20, 0x30), kR, kW}));
}

// The fourth byte counts as alpha only if some pixel has it non-zero. In the second picture one
// 0x80 is enough, and the first pixel then keeps its alpha of 0 together with its colour 030201.
TEST(Bmp, ThirtyTwoBitsKeepAlphaUnlessItIsZeroEverywhere) {
  BmpFixture f;
  f.width = 2;
  f.height = 1;
  f.bits = 32;
  row(f.pixels, {1, 2, 3, 0, 4, 5, 6, 0});
  EXPECT_EQ(pixelsOf(decode(buildBmp(f))), (std::vector<Argb32>{0xFF030201, 0xFF060504}));
  f.pixels = {1, 2, 3, 0, 4, 5, 6, 0x80};
  EXPECT_EQ(pixelsOf(decode(buildBmp(f))), (std::vector<Argb32>{0x00030201, 0x80060504}));
}

TEST(Bmp, ThirtyTwoBitFieldsInAV5HeaderWithAlpha) {
  BmpFixture f;
  f.headerSize = 124;
  f.width = 2;
  f.height = 1;
  f.bits = 32;
  f.compression = 3;
  f.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};  // RGBA byte order
  // The first pixel reads as 0x44332211, so the masks pick red 0x11, green 0x22, blue 0x33 and
  // alpha 0x44.
  f.pixels = {0x11, 0x22, 0x33, 0x44, 0xFF, 0, 0, 0};
  EXPECT_EQ(pixelsOf(decode(buildBmp(f))), (std::vector<Argb32>{0x44112233, 0x00FF0000}));

  // The same pixel bytes with red and blue exchanged: 0x33 is now red, and the 0x44 that no mask
  // covers is dropped.
  f.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};  // no alpha mask: opaque
  EXPECT_EQ(pixelsOf(decode(buildBmp(f))), (std::vector<Argb32>{0xFF332211, 0xFF0000FF}));

  f.headerSize = 40;  // ten-bit fields after a 40-byte header keep their top 8 bits
  f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  // The pixels are 0x000003FF and 0x3FF00000, a full blue and a full red field. 1023 must come out
  // as 255.
  f.pixels = {0xFF, 0x03, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
  EXPECT_EQ(pixelsOf(decode(buildBmp(f))), (std::vector<Argb32>{kB, kR}));
}

TEST(Bmp, CoreHeaderWithThreeBytePalette) {
  BmpFixture f;
  f.headerSize = 12;
  f.width = 2;
  f.height = 2;
  f.bits = 8;
  // The 12-byte header has no colour count, so all 256 entries are written, 768 bytes.
  f.palette.assign(256, 0);
  f.palette[1] = 0x00FF00;
  f.palette[7] = 0xFFFFFF;
  row(f.pixels, {1, 7});
  row(f.pixels, {7, 1});
  EXPECT_EQ(pixelsOf(decode(buildBmp(f))), (std::vector<Argb32>{kW, kG, kG, kW}));
}

// With an offset of 0 the palette's end can only come from the colour count, hence clrUsed = 3.
// The last check ties this to the file that leaves the count at 0 and gives the offset instead.
TEST(Bmp, ZeroOffsetMeansThePixelsFollowThePalette) {
  BmpFixture f = base8();
  f.clrUsed = 3;
  const Bitmap32 want = decode(buildBmp(f));
  f.offset = 0;
  EXPECT_EQ(decode(buildBmp(f)), want);
  EXPECT_EQ(want, decode(buildBmp(base8())));
}

// The 12 bytes between header and pixels hold three entries. The decoder has to stop there instead
// of reading pixel bytes as colours or refusing the file.
TEST(Bmp, PaletteCutShortByThePixelOffset) {
  const BmpFixture f = base8();  // 256 entries declared, 3 present before the pixels
  ASSERT_EQ(f.clrUsed, 0u);
  const Bitmap32 b = decode(buildBmp(f));
  EXPECT_EQ(pixelsOf(b)[0], kR);
  EXPECT_EQ(pixelsOf(b)[2], kB);
}

TEST(Bmp, Rle8RunsAbsoluteDeltaAndEscapes) {
  BmpFixture f;
  f.width = 6;
  f.height = 4;
  f.bits = 8;
  f.compression = 1;
  f.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  f.pixels = {
      3,  0,              // row 0 (bottom): three red
      0,  3, 1, 2, 1, 0,  // absolute: green blue green, padded
      0,  0,              // end of line
      0,  2, 2, 1,        // delta: right 2, up 1 (to row 2, x 2)
      2,  2,              // two blue at x 2, 3 of row 2
      0,  0,              // end of line: row 3
      10, 1,              // run past the row's end is clipped
      0,  1,              // end of bitmap
  };
  // Pixels that the stream never reaches stay 0, fully transparent; they do not take palette entry
  // 0, which is red here. The run of 10 fills the 6 columns of row 3 and must not spill over.
  const Bitmap32 b = decode(buildBmp(f));
  EXPECT_EQ(pixelsOf(b), (std::vector<Argb32>{
                             kG, kG, kG, kG, kG, kG,  // row 3 (top)
                             kT, kT, kB, kB, kT, kT,  // row 2
                             kT, kT, kT, kT, kT, kT,  // row 1, skipped by the delta
                             kR, kR, kR, kG, kB, kG,  // row 0
                         }));
}

// A run alternates the two nibbles of its byte, high one first, so 5 and 0x12 give 1 2 1 2 1. The
// three literal nibbles take two bytes, already an even number, so no padding byte follows.
TEST(Bmp, Rle4NibbleRunsAndOddAbsoluteRuns) {
  BmpFixture f;
  f.width = 5;
  f.height = 2;
  f.bits = 4;
  f.compression = 2;
  f.palette = {0xFF0000, 0x00FF00, 0x0000FF};
  f.pixels = {
      5, 0x12,              // G B G B G
      0, 0,                 // end of line
      0, 3,    0x02, 0x10,  // absolute, 3 nibbles in 2 bytes: R B G
      0, 1,                 // end of bitmap
  };
  const Bitmap32 b = decode(buildBmp(f));
  EXPECT_EQ(pixelsOf(b), (std::vector<Argb32>{kR, kB, kG, kT, kT,  //
                                                kG, kB, kG, kB, kG}));
}

// The stream stops after the second end of line, when both rows are complete, and that is
// accepted. Ending earlier is an error, as the damage table below checks. The negative height puts
// the first coded row on top.
TEST(Bmp, RleTopDownAndWithoutEndOfBitmapAfterTheLastRow) {
  BmpFixture f;
  f.width = 2;
  f.height = -2;
  f.bits = 8;
  f.compression = 1;
  f.palette = {0xFF0000, 0x00FF00};
  f.pixels = {2, 0, 0, 0, 2, 1, 0, 0};
  EXPECT_EQ(pixelsOf(decode(buildBmp(f))), (std::vector<Argb32>{kR, kR, kG, kG}));
}

// testPattern's alpha is never 0, so the 32-bit file must return it unchanged. The 24-bit file has
// no place for it, and the picture comes back opaque.
TEST(Bmp, RoundTrips24And32Bits) {
  const Bitmap32 pic = testPattern(7, 5, false);
  const Bytes b32 = encodeBmp(pic, 32);
  EXPECT_EQ(decode(b32), pic);
  const Bytes b24 = encodeBmp(pic, 24);
  EXPECT_EQ(b24.size(), 14u + 40u + 5u * 24u);  // rows of 21 bytes padded to 24
  Bitmap32 opaque = pic;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) opaque.setPixel(x, y, pic.pixel(x, y) | 0xFF000000u);
  EXPECT_EQ(decode(b24), opaque);
  EXPECT_EQ(b24[0], 'B');
  EXPECT_EQ(b24[10], 54);  // pixel offset
  EXPECT_EQ(b24[28], 24);  // bits per pixel
}

// The encoder reports a refusal with the decoder's exception type, PictureDecodeError.
TEST(Bmp, EncoderRefusesOtherDepthsAndEmptyPictures) {
  EXPECT_THROW(encodeBmp(Bitmap32(2, 2), 8), PictureDecodeError);
  EXPECT_THROW(encodeBmp(Bitmap32(), 24), PictureDecodeError);
}

// A set mask bit makes the pixel 0, so its colour goes too. The top mask 101 leaves only the
// middle blue, and the bottom mask 010 removes only the middle red.
TEST(Dib, IconFormAppliesTheAndMask) {
  BmpFixture f;
  f.width = 3;
  f.height = 4;  // two colour rows and two mask rows
  f.bits = 24;
  row(f.pixels, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF});  // bottom: red
  row(f.pixels, {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0});  // top: blue
  row(f.pixels, {0b01000000});                          // bottom mask: x 1
  row(f.pixels, {0b10100000});                          // top mask: x 0, 2
  Bytes dib = buildDib(f);
  putBytes(dib, f.pixels);
  const Bitmap32 b = decodeDib(dib.data(), dib.size(), true);
  EXPECT_EQ(pixelsOf(b), (std::vector<Argb32>{kT, kB, kT, kR, kT, kR}));

  // Removes both mask rows of four bytes. A 24-bit image has no alpha to fall back on, so the
  // missing mask is an error.
  const Bytes noMask = prefix(dib, dib.size() - 8);
  EXPECT_THROW(decodeDib(noMask.data(), noMask.size(), true), PictureDecodeError);
}

TEST(Dib, IconFormWithAlphaIgnoresTheMask) {
  Bitmap32 pic = testPattern(5, 3, false);
  // Alpha 0 with a colour left in it: applying the mask to this pixel would turn it into 0, and
  // the comparison would fail.
  pic.setPixel(0, 0, 0x00123456);
  const Bytes dib = encodeIcoDib(pic);
  EXPECT_EQ(decodeDib(dib.data(), dib.size(), true), pic);
  // Without its mask a picture with alpha still decodes.
  const Bytes cut = prefix(dib, dib.size() - 3 * 4);
  EXPECT_EQ(decodeDib(cut.data(), cut.size(), true), pic);
}

// Clearing byte 3 of the first pixel, behind the 40-byte header, leaves no alpha anywhere. Green
// must then come back opaque because its mask bit is clear.
TEST(Dib, IconFormWithoutAlphaUsesTheMask) {
  Bitmap32 pic(2, 1, 0xFF00FF00);
  pic.setPixel(1, 0, 0);  // its mask bit is set
  Bytes dib = encodeIcoDib(pic);
  // With the stored alpha cleared the picture has none, and the mask decides.
  dib[40 + 3] = 0;
  EXPECT_EQ(pixelsOf(decodeDib(dib.data(), dib.size(), true)), (std::vector<Argb32>{kG, kT}));
}

TEST(Bmp, DamagedFilesFailCleanly) {
  const Bytes base = buildBmp(base8());
  ASSERT_NO_THROW(decode(base));
  // Rebuilds the file from a changed fixture, so sizes and offset stay consistent with the change.
  // patched() instead overwrites bytes of the finished file and leaves the rest as it was.
  auto with = [&](auto change) {
    BmpFixture f = base8();
    change(f);
    return buildBmp(f);
  };
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = base;
    std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
    return b;
  };
  // The streams break off at three places: a run count without its value, an absolute run of 5
  // with 3 bytes, and a delta with one of its two distances.
  Bytes rleShort = with([](BmpFixture& f) {
    f.compression = 1;
    f.pixels = {5, 1, 0, 0, 5};
  });
  Bytes absShort = with([](BmpFixture& f) {
    f.compression = 1;
    f.pixels = {0, 5, 1, 2, 1};
  });
  Bytes deltaShort = with([](BmpFixture& f) {
    f.compression = 1;
    f.pixels = {0, 2, 1};
  });
  // Messages are matched as substrings, so each row also fixes which check speaks first. "pixels
  // cut" removes a mere padding byte and must still fail. INT32_MIN has no positive 32-bit
  // counterpart, so the height cannot simply be negated. The 8192 square passes the size limit and
  // fails only on its missing data.
  const std::vector<BadInput> rows = {
      {"empty", {}, "BMP header truncated"},
      {"signature only", {'B', 'M'}, "BMP header truncated"},
      {"file header only", prefix(base, 14), "BMP header truncated"},
      {"info header cut", prefix(base, 30), "BMP header truncated"},
      {"palette cut", prefix(base, 14 + 40 + 5), "BMP pixel data offset past the end of the file"},
      {"pixels cut", prefix(base, base.size() - 1), "BMP pixel data shorter than the image"},
      {"wrong signature", patched(0, {'M', 'B'}), "BMP signature missing"},
      {"header size 41", patched(14, {41}), "BMP header size not supported"},
      {"header size huge", patched(14, {0xFF, 0xFF, 0xFF, 0x7F}), "BMP header size not supported"},
      {"width 0", with([](BmpFixture& f) { f.width = 0; }), "BMP width is not positive"},
      {"negative width", with([](BmpFixture& f) { f.width = -5; }), "BMP width is not positive"},
      {"height 0", with([](BmpFixture& f) { f.height = 0; }), "zero size"},
      {"huge width", with([](BmpFixture& f) { f.width = 20000; }), "BMP image too large"},
      {"huge top-down height", with([](BmpFixture& f) { f.height = -20000; }), "BMP image too large"},
      {"most negative height", with([](BmpFixture& f) { f.height = INT32_MIN; }), "BMP image too large"},
      {"largest width and height", with([](BmpFixture& f) { f.width = f.height = INT32_MAX; }), "too large"},
      {"8192 square without its pixels", with([](BmpFixture& f) { f.width = f.height = 8192; }),
       "BMP pixel data shorter than the image"},
      {"bits 7", with([](BmpFixture& f) { f.bits = 7; }), "BMP bit depth not valid"},
      {"RLE8 with 24 bits", with([](BmpFixture& f) { f.compression = 1, f.bits = 24; }),
       "BMP bit depth not valid"},
      {"JPEG inside", with([](BmpFixture& f) { f.compression = 4; }), "BMP compression not supported"},
      {"compression 99", with([](BmpFixture& f) { f.compression = 99; }), "BMP compression not supported"},
      {"palette past the end", with([](BmpFixture& f) {
         // 200 entries need 800 bytes and the file has 90. The offset of 0 matters, since a real
         // offset would just cut the palette short.
         f.clrUsed = 200;
         f.offset = 0;
       }),
       "BMP palette larger than the file"},
      {"colour count 2^31", with([](BmpFixture& f) {
         // Times 4 bytes this is 2^33, which is 0 in 32-bit arithmetic; a check done in that width
         // would let it through.
         f.clrUsed = 0x80000000u;
         f.offset = 0;
       }),
       "BMP palette larger than the file"},
      {"offset past the end", with([](BmpFixture& f) { f.offset = 100000; }), "past the end of the file"},
      {"offset inside the header", with([](BmpFixture& f) { f.offset = 20; }), "offset inside the header"},
      {"bit field masks cut", with([](BmpFixture& f) {
         f.bits = 16;
         f.compression = 3;
         // With palette and pixels gone and no masks given, the file ends right after the header,
         // where 12 bytes of masks are due.
         f.palette.clear();
         f.pixels.clear();
       }),
       "BMP bit field masks truncated"},
      {"mask not contiguous", with([](BmpFixture& f) {
         f.bits = 16;
         f.compression = 3;
         f.palette.clear();
         // 0xF00F has bits 0 to 3 and 12 to 15 with a gap between. At 16 bits the pixels are also
         // too short, 24 bytes for 36, so the masks have to be checked before the length.
         f.masks = {0xF00F, 0x0FF0, 0};
       }),
       "not contiguous"},
      {"mask wider than 16 bits", with([](BmpFixture& f) {
         f.bits = 16;
         f.compression = 3;
         f.palette.clear();
         f.masks = {0xFF0000, 0xFF00, 0xFF};
       }),
       "wider than the pixel"},
      {"RLE ends inside the bitmap", rleShort, "BMP RLE data ends before the end of the bitmap"},
      {"RLE absolute run cut", absShort, "BMP RLE data ends"},
      {"RLE delta cut", deltaShort, "BMP RLE data ends"},
  };
  expectAllFailCleanly(rows, [](const uint8_t* d, size_t n) { return decodeBmp(d, n); });
  // Nothing at the end of these files is optional, so every prefix short of the full length has to
  // fail.
  expectPrefixesFail(base, base.size(), [](const uint8_t* d, size_t n) { return decodeBmp(d, n); });
  const Bytes b32 = encodeBmp(testPattern(3, 3, false), 32);
  expectPrefixesFail(b32, b32.size(), [](const uint8_t* d, size_t n) { return decodeBmp(d, n); });
}

TEST(Dib, DamagedIconBitmapsFailCleanly) {
  const Bitmap32 pic(4, 4, 0x00102030);  // no alpha anywhere: the mask is needed
  const Bytes dib = encodeIcoDib(pic);
  // Overwrites 32-bit little-endian fields at offsets from the start of the DIB: 8 is the height,
  // 12 the planes and depth together, 16 the compression. 0x00080001 therefore means one plane and
  // 8 bits.
  auto patched = [&](std::initializer_list<std::pair<size_t, uint32_t>> fields) {
    Bytes b = dib;
    for (auto [at, v] : fields)
      for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    return b;
  };
  const std::vector<BadInput> rows = {
      {"height 1 halves to 0", patched({{8, 1}}), "zero size"},
      {"RLE in an icon", patched({{12, 0x00080001}, {16, 1}}), "ICO image compression not supported"},
      {"mask cut", prefix(dib, dib.size() - 1), "ICO mask shorter than the image"},
  };
  expectAllFailCleanly(rows, [](const uint8_t* d, size_t n) { return decodeDib(d, n, true); });
  // Holds down to the last mask byte only because the picture has no alpha; with alpha, a cut
  // inside the mask would still decode.
  expectPrefixesFail(dib, dib.size(), [](const uint8_t* d, size_t n) { return decodeDib(d, n, true); });
}
