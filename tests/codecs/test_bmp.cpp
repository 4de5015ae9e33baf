// SPDX-License-Identifier: GPL-2.0-or-later
#include "codecs/codec_test_util.h"
#include "platform/codecs/bmp_codec.h"

namespace {

// A hand-made bitmap file; the pixel bytes are given as stored (rows padded by Row()).
struct TBmpFixture {
  uint32_t HeaderSize = 40;
  int32_t Width = 0;
  int32_t Height = 0;
  uint16_t Bits = 24;
  uint32_t Compression = 0;
  uint32_t ClrUsed = 0;
  std::vector<uint32_t> Palette;  // 0xRRGGBB
  std::vector<uint32_t> Masks;    // inside a 52-byte or larger header, else after a 40-byte one
  Bytes Pixels;
  int64_t Offset = -1;  // the stored pixel data offset; -1: right after the palette
};

Bytes BuildDib(const TBmpFixture& f) {
  Bytes b;
  PutU32(b, f.HeaderSize);
  if (f.HeaderSize == 12) {
    PutU16(b, uint16_t(f.Width));
    PutU16(b, uint16_t(f.Height));
    PutU16(b, 1);
    PutU16(b, f.Bits);
  } else {
    PutU32(b, uint32_t(f.Width));
    PutU32(b, uint32_t(f.Height));
    PutU16(b, 1);
    PutU16(b, f.Bits);
    PutU32(b, f.Compression);
    PutU32(b, uint32_t(f.Pixels.size()));
    PutU32(b, 2835);
    PutU32(b, 2835);
    PutU32(b, f.ClrUsed);
    PutU32(b, 0);
    if (f.HeaderSize >= 52)
      for (size_t i = 0; i < (f.HeaderSize >= 56 ? 4u : 3u); ++i)
        PutU32(b, i < f.Masks.size() ? f.Masks[i] : 0);
    b.resize(f.HeaderSize, 0);
    if (f.HeaderSize == 40)
      for (uint32_t m : f.Masks) PutU32(b, m);
  }
  for (uint32_t c : f.Palette) {
    b.push_back(uint8_t(c));
    b.push_back(uint8_t(c >> 8));
    b.push_back(uint8_t(c >> 16));
    if (f.HeaderSize != 12) b.push_back(0x7F);  // the reserved byte is not alpha
  }
  return b;
}

Bytes BuildBmp(const TBmpFixture& f) {
  const Bytes dib = BuildDib(f);
  Bytes b = {'B', 'M'};
  PutU32(b, uint32_t(14 + dib.size() + f.Pixels.size()));
  PutU32(b, 0);
  PutU32(b, f.Offset >= 0 ? uint32_t(f.Offset) : uint32_t(14 + dib.size()));
  PutBytes(b, dib);
  PutBytes(b, f.Pixels);
  return b;
}

// Appends one row of bytes padded to 32 bits.
void Row(Bytes& px, const Bytes& row) {
  PutBytes(px, row);
  while (px.size() % 4) px.push_back(0);
}

TBitmap32 Decode(const Bytes& b) { return DecodeBmp(b.data(), b.size()); }

constexpr TColor32 R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000, T = 0;

// The 8-bit, 5 x 3 file the damage table starts from.
TBmpFixture Base8() {
  TBmpFixture f;
  f.Width = 5;
  f.Height = 3;
  f.Bits = 8;
  f.Palette = {0xFF0000, 0x00FF00, 0x0000FF};
  for (int y = 0; y < 3; ++y) Row(f.Pixels, {0, 1, 2, 1, 0});
  return f;
}

}  // namespace

TEST(Bmp, OneBitRowsBottomUpThroughThePalette) {
  TBmpFixture f;
  f.Width = 10;
  f.Height = 2;
  f.Bits = 1;
  f.Palette = {0x000000, 0xFFFFFF};
  Row(f.Pixels, {0b10000000, 0b01000000});  // bottom row: x = 0 and x = 9
  Row(f.Pixels, {0b01111111, 0b10000000});  // top row: x = 1 to 8
  const TBitmap32 b = Decode(BuildBmp(f));
  ASSERT_EQ(b.Width(), 10);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(PixelsOf(b), (std::vector<TColor32>{K, W, W, W, W, W, W, W, W, K,  //
                                                W, K, K, K, K, K, K, K, K, W}));
}

TEST(Bmp, FourBitWithFewerColoursThanTheDepthAllows) {
  TBmpFixture f;
  f.Width = 3;
  f.Height = 1;
  f.Bits = 4;
  f.ClrUsed = 3;
  f.Palette = {0xFF0000, 0x00FF00, 0x0000FF};
  Row(f.Pixels, {0x21, 0x90});  // 2, 1, 9 (past the palette: black)
  EXPECT_EQ(PixelsOf(Decode(BuildBmp(f))), (std::vector<TColor32>{B, G, K}));
}

TEST(Bmp, EightBitTopDownAndBottomUpGiveTheSamePicture) {
  TBmpFixture up = Base8();
  up.Pixels.clear();
  Row(up.Pixels, {0, 0, 0, 0, 0});  // bottom
  Row(up.Pixels, {1, 1, 1, 1, 1});
  Row(up.Pixels, {2, 2, 2, 2, 2});  // top
  TBmpFixture down = up;
  down.Height = -3;
  down.Pixels.clear();
  Row(down.Pixels, {2, 2, 2, 2, 2});  // top
  Row(down.Pixels, {1, 1, 1, 1, 1});
  Row(down.Pixels, {0, 0, 0, 0, 0});
  const TBitmap32 a = Decode(BuildBmp(up));
  const TBitmap32 b = Decode(BuildBmp(down));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Pixel(0, 0), B);
  EXPECT_EQ(a.Pixel(4, 2), R);
}

TEST(Bmp, SixteenBitsDefaultTo555AndBitFieldsGive565) {
  TBmpFixture f;
  f.Width = 2;
  f.Height = 1;
  f.Bits = 16;
  Row(f.Pixels, {0x00, 0x7C, 0x1F, 0x00});  // 555: red, blue
  EXPECT_EQ(PixelsOf(Decode(BuildBmp(f))), (std::vector<TColor32>{R, B}));

  f.Compression = 3;
  f.Masks = {0xF800, 0x07E0, 0x001F};
  f.Pixels.clear();
  Row(f.Pixels, {0xE0, 0x07, 0x10, 0x84});  // 565: green; r 16/31, g 32/63, b 16/31
  EXPECT_EQ(PixelsOf(Decode(BuildBmp(f))), (std::vector<TColor32>{G, Color32(132, 130, 132)}));
}

TEST(Bmp, TwentyFourBitsBlueGreenRed) {
  TBmpFixture f;
  f.Width = 3;
  f.Height = 1;
  Row(f.Pixels, {0x30, 0x20, 0x10, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(PixelsOf(Decode(BuildBmp(f))), (std::vector<TColor32>{Color32(0x10, 0x20, 0x30), R, W}));
}

TEST(Bmp, ThirtyTwoBitsKeepAlphaUnlessItIsZeroEverywhere) {
  TBmpFixture f;
  f.Width = 2;
  f.Height = 1;
  f.Bits = 32;
  Row(f.Pixels, {1, 2, 3, 0, 4, 5, 6, 0});
  EXPECT_EQ(PixelsOf(Decode(BuildBmp(f))), (std::vector<TColor32>{0xFF030201, 0xFF060504}));
  f.Pixels = {1, 2, 3, 0, 4, 5, 6, 0x80};
  EXPECT_EQ(PixelsOf(Decode(BuildBmp(f))), (std::vector<TColor32>{0x00030201, 0x80060504}));
}

TEST(Bmp, ThirtyTwoBitFieldsInAV5HeaderWithAlpha) {
  TBmpFixture f;
  f.HeaderSize = 124;
  f.Width = 2;
  f.Height = 1;
  f.Bits = 32;
  f.Compression = 3;
  f.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};  // RGBA byte order
  f.Pixels = {0x11, 0x22, 0x33, 0x44, 0xFF, 0, 0, 0};
  EXPECT_EQ(PixelsOf(Decode(BuildBmp(f))), (std::vector<TColor32>{0x44112233, 0x00FF0000}));

  f.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};  // no alpha mask: opaque
  EXPECT_EQ(PixelsOf(Decode(BuildBmp(f))), (std::vector<TColor32>{0xFF332211, 0xFF0000FF}));

  f.HeaderSize = 40;  // ten-bit fields after a 40-byte header keep their top 8 bits
  f.Masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  f.Pixels = {0xFF, 0x03, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
  EXPECT_EQ(PixelsOf(Decode(BuildBmp(f))), (std::vector<TColor32>{B, R}));
}

TEST(Bmp, CoreHeaderWithThreeBytePalette) {
  TBmpFixture f;
  f.HeaderSize = 12;
  f.Width = 2;
  f.Height = 2;
  f.Bits = 8;
  f.Palette.assign(256, 0);
  f.Palette[1] = 0x00FF00;
  f.Palette[7] = 0xFFFFFF;
  Row(f.Pixels, {1, 7});
  Row(f.Pixels, {7, 1});
  EXPECT_EQ(PixelsOf(Decode(BuildBmp(f))), (std::vector<TColor32>{W, G, G, W}));
}

TEST(Bmp, ZeroOffsetMeansThePixelsFollowThePalette) {
  TBmpFixture f = Base8();
  f.ClrUsed = 3;
  const TBitmap32 want = Decode(BuildBmp(f));
  f.Offset = 0;
  EXPECT_EQ(Decode(BuildBmp(f)), want);
  EXPECT_EQ(want, Decode(BuildBmp(Base8())));
}

TEST(Bmp, PaletteCutShortByThePixelOffset) {
  const TBmpFixture f = Base8();  // 256 entries declared, 3 present before the pixels
  ASSERT_EQ(f.ClrUsed, 0u);
  const TBitmap32 b = Decode(BuildBmp(f));
  EXPECT_EQ(PixelsOf(b)[0], R);
  EXPECT_EQ(PixelsOf(b)[2], B);
}

TEST(Bmp, Rle8RunsAbsoluteDeltaAndEscapes) {
  TBmpFixture f;
  f.Width = 6;
  f.Height = 4;
  f.Bits = 8;
  f.Compression = 1;
  f.Palette = {0xFF0000, 0x00FF00, 0x0000FF};
  f.Pixels = {
      3,  0,              // row 0 (bottom): three red
      0,  3, 1, 2, 1, 0,  // absolute: green blue green, padded
      0,  0,              // end of line
      0,  2, 2, 1,        // delta: right 2, up 1 (to row 2, x 2)
      2,  2,              // two blue at x 2, 3 of row 2
      0,  0,              // end of line: row 3
      10, 1,              // run past the row's end is clipped
      0,  1,              // end of bitmap
  };
  const TBitmap32 b = Decode(BuildBmp(f));
  EXPECT_EQ(PixelsOf(b), (std::vector<TColor32>{
                             G, G, G, G, G, G,  // row 3 (top)
                             T, T, B, B, T, T,  // row 2
                             T, T, T, T, T, T,  // row 1, skipped by the delta
                             R, R, R, G, B, G,  // row 0
                         }));
}

TEST(Bmp, Rle4NibbleRunsAndOddAbsoluteRuns) {
  TBmpFixture f;
  f.Width = 5;
  f.Height = 2;
  f.Bits = 4;
  f.Compression = 2;
  f.Palette = {0xFF0000, 0x00FF00, 0x0000FF};
  f.Pixels = {
      5, 0x12,              // G B G B G
      0, 0,                 // end of line
      0, 3,    0x02, 0x10,  // absolute, 3 nibbles in 2 bytes: R B G
      0, 1,                 // end of bitmap
  };
  const TBitmap32 b = Decode(BuildBmp(f));
  EXPECT_EQ(PixelsOf(b), (std::vector<TColor32>{R, B, G, T, T,  //
                                                G, B, G, B, G}));
}

TEST(Bmp, RleTopDownAndWithoutEndOfBitmapAfterTheLastRow) {
  TBmpFixture f;
  f.Width = 2;
  f.Height = -2;
  f.Bits = 8;
  f.Compression = 1;
  f.Palette = {0xFF0000, 0x00FF00};
  f.Pixels = {2, 0, 0, 0, 2, 1, 0, 0};
  EXPECT_EQ(PixelsOf(Decode(BuildBmp(f))), (std::vector<TColor32>{R, R, G, G}));
}

TEST(Bmp, RoundTrips24And32Bits) {
  const TBitmap32 pic = TestPattern(7, 5, false);
  const Bytes b32 = EncodeBmp(pic, 32);
  EXPECT_EQ(Decode(b32), pic);
  const Bytes b24 = EncodeBmp(pic, 24);
  EXPECT_EQ(b24.size(), 14u + 40u + 5u * 24u);  // rows of 21 bytes padded to 24
  TBitmap32 opaque = pic;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) opaque.SetPixel(x, y, pic.Pixel(x, y) | 0xFF000000u);
  EXPECT_EQ(Decode(b24), opaque);
  EXPECT_EQ(b24[0], 'B');
  EXPECT_EQ(b24[10], 54);  // pixel offset
  EXPECT_EQ(b24[28], 24);  // bits per pixel
}

TEST(Bmp, EncoderRefusesOtherDepthsAndEmptyPictures) {
  EXPECT_THROW(EncodeBmp(TBitmap32(2, 2), 8), EInvalidGraphic);
  EXPECT_THROW(EncodeBmp(TBitmap32(), 24), EInvalidGraphic);
}

TEST(Dib, IconFormAppliesTheAndMask) {
  TBmpFixture f;
  f.Width = 3;
  f.Height = 4;  // two colour rows and two mask rows
  f.Bits = 24;
  Row(f.Pixels, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF});  // bottom: red
  Row(f.Pixels, {0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0});  // top: blue
  Row(f.Pixels, {0b01000000});                          // bottom mask: x 1
  Row(f.Pixels, {0b10100000});                          // top mask: x 0, 2
  Bytes dib = BuildDib(f);
  PutBytes(dib, f.Pixels);
  const TBitmap32 b = DecodeDib(dib.data(), dib.size(), true);
  EXPECT_EQ(PixelsOf(b), (std::vector<TColor32>{T, B, T, R, T, R}));

  const Bytes noMask = Prefix(dib, dib.size() - 8);
  EXPECT_THROW(DecodeDib(noMask.data(), noMask.size(), true), EInvalidGraphic);
}

TEST(Dib, IconFormWithAlphaIgnoresTheMask) {
  TBitmap32 pic = TestPattern(5, 3, false);
  pic.SetPixel(0, 0, 0x00123456);
  const Bytes dib = EncodeIcoDib(pic);
  EXPECT_EQ(DecodeDib(dib.data(), dib.size(), true), pic);
  // Without its mask a picture with alpha still decodes.
  const Bytes cut = Prefix(dib, dib.size() - 3 * 4);
  EXPECT_EQ(DecodeDib(cut.data(), cut.size(), true), pic);
}

TEST(Dib, IconFormWithoutAlphaUsesTheMask) {
  TBitmap32 pic(2, 1, 0xFF00FF00);
  pic.SetPixel(1, 0, 0);  // its mask bit is set
  Bytes dib = EncodeIcoDib(pic);
  // With the stored alpha cleared the picture has none, and the mask decides.
  dib[40 + 3] = 0;
  EXPECT_EQ(PixelsOf(DecodeDib(dib.data(), dib.size(), true)), (std::vector<TColor32>{G, T}));
}

TEST(Bmp, DamagedFilesFailCleanly) {
  const Bytes base = BuildBmp(Base8());
  ASSERT_NO_THROW(Decode(base));
  auto with = [&](auto change) {
    TBmpFixture f = Base8();
    change(f);
    return BuildBmp(f);
  };
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = base;
    std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
    return b;
  };
  Bytes rleShort = with([](TBmpFixture& f) {
    f.Compression = 1;
    f.Pixels = {5, 1, 0, 0, 5};
  });
  Bytes absShort = with([](TBmpFixture& f) {
    f.Compression = 1;
    f.Pixels = {0, 5, 1, 2, 1};
  });
  Bytes deltaShort = with([](TBmpFixture& f) {
    f.Compression = 1;
    f.Pixels = {0, 2, 1};
  });
  const std::vector<TBadInput> rows = {
      {"empty", {}, "BMP header truncated"},
      {"signature only", {'B', 'M'}, "BMP header truncated"},
      {"file header only", Prefix(base, 14), "BMP header truncated"},
      {"info header cut", Prefix(base, 30), "BMP header truncated"},
      {"palette cut", Prefix(base, 14 + 40 + 5), "BMP pixel data offset past the end of the file"},
      {"pixels cut", Prefix(base, base.size() - 1), "BMP pixel data shorter than the image"},
      {"wrong signature", patched(0, {'M', 'B'}), "BMP signature missing"},
      {"header size 41", patched(14, {41}), "BMP header size not supported"},
      {"header size huge", patched(14, {0xFF, 0xFF, 0xFF, 0x7F}), "BMP header size not supported"},
      {"width 0", with([](TBmpFixture& f) { f.Width = 0; }), "BMP width is not positive"},
      {"negative width", with([](TBmpFixture& f) { f.Width = -5; }), "BMP width is not positive"},
      {"height 0", with([](TBmpFixture& f) { f.Height = 0; }), "zero size"},
      {"huge width", with([](TBmpFixture& f) { f.Width = 20000; }), "BMP image too large"},
      {"huge top-down height", with([](TBmpFixture& f) { f.Height = -20000; }), "BMP image too large"},
      {"most negative height", with([](TBmpFixture& f) { f.Height = INT32_MIN; }), "BMP image too large"},
      {"largest width and height", with([](TBmpFixture& f) { f.Width = f.Height = INT32_MAX; }), "too large"},
      {"8192 square without its pixels", with([](TBmpFixture& f) { f.Width = f.Height = 8192; }),
       "BMP pixel data shorter than the image"},
      {"bits 7", with([](TBmpFixture& f) { f.Bits = 7; }), "BMP bit depth not valid"},
      {"RLE8 with 24 bits", with([](TBmpFixture& f) { f.Compression = 1, f.Bits = 24; }),
       "BMP bit depth not valid"},
      {"JPEG inside", with([](TBmpFixture& f) { f.Compression = 4; }), "BMP compression not supported"},
      {"compression 99", with([](TBmpFixture& f) { f.Compression = 99; }), "BMP compression not supported"},
      {"palette past the end", with([](TBmpFixture& f) {
         f.ClrUsed = 200;
         f.Offset = 0;
       }),
       "BMP palette larger than the file"},
      {"colour count 2^31", with([](TBmpFixture& f) {
         f.ClrUsed = 0x80000000u;
         f.Offset = 0;
       }),
       "BMP palette larger than the file"},
      {"offset past the end", with([](TBmpFixture& f) { f.Offset = 100000; }), "past the end of the file"},
      {"offset inside the header", with([](TBmpFixture& f) { f.Offset = 20; }), "offset inside the header"},
      {"bit field masks cut", with([](TBmpFixture& f) {
         f.Bits = 16;
         f.Compression = 3;
         f.Palette.clear();
         f.Pixels.clear();
       }),
       "BMP bit field masks truncated"},
      {"mask not contiguous", with([](TBmpFixture& f) {
         f.Bits = 16;
         f.Compression = 3;
         f.Palette.clear();
         f.Masks = {0xF00F, 0x0FF0, 0};
       }),
       "not contiguous"},
      {"mask wider than 16 bits", with([](TBmpFixture& f) {
         f.Bits = 16;
         f.Compression = 3;
         f.Palette.clear();
         f.Masks = {0xFF0000, 0xFF00, 0xFF};
       }),
       "wider than the pixel"},
      {"RLE ends inside the bitmap", rleShort, "BMP RLE data ends before the end of the bitmap"},
      {"RLE absolute run cut", absShort, "BMP RLE data ends"},
      {"RLE delta cut", deltaShort, "BMP RLE data ends"},
  };
  ExpectAllFailCleanly(rows, [](const uint8_t* d, size_t n) { return DecodeBmp(d, n); });
  ExpectPrefixesFail(base, base.size(), [](const uint8_t* d, size_t n) { return DecodeBmp(d, n); });
  const Bytes b32 = EncodeBmp(TestPattern(3, 3, false), 32);
  ExpectPrefixesFail(b32, b32.size(), [](const uint8_t* d, size_t n) { return DecodeBmp(d, n); });
}

TEST(Dib, DamagedIconBitmapsFailCleanly) {
  const TBitmap32 pic(4, 4, 0x00102030);  // no alpha anywhere: the mask is needed
  const Bytes dib = EncodeIcoDib(pic);
  auto patched = [&](std::initializer_list<std::pair<size_t, uint32_t>> fields) {
    Bytes b = dib;
    for (auto [at, v] : fields)
      for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    return b;
  };
  const std::vector<TBadInput> rows = {
      {"height 1 halves to 0", patched({{8, 1}}), "zero size"},
      {"RLE in an icon", patched({{12, 0x00080001}, {16, 1}}), "ICO image compression not supported"},
      {"mask cut", Prefix(dib, dib.size() - 1), "ICO mask shorter than the image"},
  };
  ExpectAllFailCleanly(rows, [](const uint8_t* d, size_t n) { return DecodeDib(d, n, true); });
  ExpectPrefixesFail(dib, dib.size(), [](const uint8_t* d, size_t n) { return DecodeDib(d, n, true); });
}
