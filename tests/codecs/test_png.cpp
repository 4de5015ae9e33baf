// SPDX-License-Identifier: GPL-2.0-or-later
#include <png.h>
#include <zlib.h>

#include "app/all_layers.h"
#include "codecs/codec_test_util.h"
#include "platform/codecs/png_codec.h"

namespace {

// A PNG file straight from libpng, for the colour types and depths our encoder does not write.
struct PngFixture {
  // A test sets only what differs from 8-bit RGB without interlacing. It must supply h rows, each
  // long enough for w packed pixels, since libpng reads that much through the row pointers.
  int w = 0, h = 0, depth = 8, color = PNG_COLOR_TYPE_RGB;
  bool interlace = false;
  std::vector<Bytes> rows;  // packed samples as stored, 16-bit ones big-endian
  std::vector<png_color> palette;
  Bytes trnsAlpha;  // per palette entry
  bool hasTrnsColor = false;
  png_color_16 trnsColor{};
};

// data collects the file. rows only borrows pointers into the fixture, which must outlive the
// write.
struct PngOutput {
  Bytes data;
  std::vector<png_bytep> rows;
};

// libpng calls this for each piece it writes; the io pointer is the PngOutput given to
// png_set_write_fn.
void appendData(png_structp p, png_bytep d, size_t n) {
  auto* out = static_cast<PngOutput*>(png_get_io_ptr(p));
  out->data.insert(out->data.end(), d, d + n);
}
// Memory needs no flushing, but a null callback would make libpng fall back to its own flush,
// which expects a FILE.
void noFlush(png_structp) {}

// A libpng error jumps back to the setjmp, and this then returns false. The function has no locals
// with destructors, because a jump past those is undefined; the caller owns everything that needs
// cleaning up.
bool writeSteps(png_structp p, png_infop i, const PngFixture& s, PngOutput& out) {
  if (setjmp(png_jmpbuf(p))) return false;
  png_set_write_fn(p, &out, appendData, noFlush);
  png_set_IHDR(p, i, png_uint_32(s.w), png_uint_32(s.h), s.depth, s.color,
               s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty()) png_set_PLTE(p, i, s.palette.data(), int(s.palette.size()));
  // Palette pictures give one alpha per entry, other types a single transparent colour; the unused
  // form is passed as null.
  if (!s.trnsAlpha.empty() || s.hasTrnsColor)
    png_set_tRNS(p, i, s.trnsAlpha.empty() ? nullptr : s.trnsAlpha.data(), int(s.trnsAlpha.size()),
                 s.hasTrnsColor ? &s.trnsColor : nullptr);
  png_write_info(p, i);
  png_write_image(p, out.rows.data());
  png_write_end(p, nullptr);
  return true;
}

Bytes writePngRaw(const PngFixture& s) {
  PngOutput out;
  // r must be a reference: a copy would be gone before libpng reads the row.
  for (const Bytes& r : s.rows) out.rows.push_back(const_cast<png_bytep>(r.data()));
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop i = png_create_info_struct(p);
  const bool ok = writeSteps(p, i, s, out);
  // Runs after success and failure alike, so the libpng structs are freed before a failure is
  // reported.
  png_destroy_write_struct(&p, &i);
  EXPECT_TRUE(ok);
  return out.data;
}

Bitmap32 decode(const Bytes& b) { return decodePng(b.data(), b.size()); }

// Sets a 32-bit big-endian field of the IHDR chunk and mends its CRC.
Bytes withIhdr(Bytes b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (24 - 8 * k));
  // The signature takes bytes 0 to 7 and the chunk length 8 to 11. The CRC covers the type and 13
  // data bytes, 17 from offset 12, and is stored at 29. Mending it lets the decoder reach the
  // changed field.
  const uint32_t crc = uint32_t(crc32(0, b.data() + 12, 17));
  for (int k = 0; k < 4; ++k) b[29 + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
  return b;
}

constexpr Argb32 kW = 0xFFFFFFFF, kK = 0xFF000000;

}  // namespace

TEST(Png, RoundTripWithAlphaAndOpaque) {
  const Bitmap32 alpha = testPattern(13, 7, false);
  const Bytes a = encodePng(alpha);
  // Offset 25 is the colour type in IHDR: the encoder writes an alpha channel only for the picture
  // that needs one.
  EXPECT_EQ(a[25], PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(decode(a), alpha);
  const Bitmap32 opaque = testPattern(13, 7, true);
  const Bytes o = encodePng(opaque);
  EXPECT_EQ(o[25], PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(decode(o), opaque);
}

TEST(Png, OneBitGrey) {
  PngFixture s;
  s.w = 10;
  s.h = 1;
  s.depth = 1;
  s.color = PNG_COLOR_TYPE_GRAY;
  // Bits are read from the highest down and 1 is white. Ten pixels take one byte and two bits of
  // the next; the other six are padding.
  s.rows = {{0b10100000, 0b01000000}};
  EXPECT_EQ(pixelsOf(decode(writePngRaw(s))), (std::vector<Argb32>{kW, kK, kW, kK, kK, kK, kK, kK, kK, kW}));
}

TEST(Png, GreyWithTransparentValueAndGreyAlpha) {
  PngFixture s;
  s.w = 3;
  s.h = 1;
  s.color = PNG_COLOR_TYPE_GRAY;
  s.rows = {{0x40, 0x80, 0x40}};
  s.hasTrnsColor = true;
  s.trnsColor.gray = 0x40;
  // A pixel equal to the transparent value gets alpha 0 but keeps its grey.
  EXPECT_EQ(pixelsOf(decode(writePngRaw(s))), (std::vector<Argb32>{0x00404040, 0xFF808080, 0x00404040}));

  PngFixture ga;
  ga.w = 2;
  ga.h = 1;
  ga.color = PNG_COLOR_TYPE_GRAY_ALPHA;
  ga.rows = {{0x10, 0x20, 0xF0, 0xFF}};
  EXPECT_EQ(pixelsOf(decode(writePngRaw(ga))), (std::vector<Argb32>{0x20101010, 0xFFF0F0F0}));
}

TEST(Png, PaletteWithTransparency) {
  PngFixture s;
  s.w = 3;
  s.h = 1;
  s.depth = 4;
  s.color = PNG_COLOR_TYPE_PALETTE;
  s.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  s.trnsAlpha = {0x80};  // only the first entry; the others stay opaque
  // Two indices share a byte, high half first: 0x01 is entries 0 and 1, 0x20 is entry 2 and
  // padding.
  s.rows = {{0x01, 0x20}};
  EXPECT_EQ(pixelsOf(decode(writePngRaw(s))), (std::vector<Argb32>{0x80FF0000, 0xFF00FF00, 0xFF0000FF}));
}

TEST(Png, SixteenBitSamplesAreScaled) {
  PngFixture s;
  s.w = 1;
  s.h = 1;
  s.depth = 16;
  s.color = PNG_COLOR_TYPE_RGB_ALPHA;
  // The samples are FFFF, 8080, 0000 and 7FFF; as bytes they become FF, 80, 00 and alpha 7F.
  s.rows = {{0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00, 0x7F, 0xFF}};
  EXPECT_EQ(pixelsOf(decode(writePngRaw(s))), (std::vector<Argb32>{0x7FFF8000}));
}

TEST(Png, InterlacedFileGivesTheSamePicture) {
  const Bitmap32 pic = testPattern(9, 11, true);
  PngFixture s;
  s.w = 9;
  s.h = 11;
  s.interlace = true;
  for (int y = 0; y < 11; ++y) {
    Bytes r;
    for (int x = 0; x < 9; ++x)
      r.insert(r.end(), {redOf(pic.pixel(x, y)), greenOf(pic.pixel(x, y)), blueOf(pic.pixel(x, y))});
    s.rows.push_back(r);
  }
  const Bytes png = writePngRaw(s);
  EXPECT_EQ(png[28], 1);  // Adam7
  EXPECT_EQ(decode(png), pic);
}

TEST(Png, DamagedFilesFailCleanly) {
  const Bytes base = encodePng(testPattern(6, 5, false));
  ASSERT_NO_THROW(decode(base));
  Bytes badCrc = base;
  // Byte 30 lies inside the stored CRC, so the header fields themselves stay valid.
  badCrc[30] ^= 1;
  Bytes badSig = base;
  badSig[1] = 'Q';
  // The end chunk is 12 bytes: length, type and CRC without data. The bit depth row writes four
  // fields at once, depth 3, colour type 6 and two zeros, so only the depth is wrong.
  const std::vector<BadInput> rows = {
      {"empty", {}, "PNG data truncated"},
      {"signature only", prefix(base, 8), "PNG data truncated"},
      {"header chunk cut", prefix(base, 20), "PNG data truncated"},
      {"image data cut", prefix(base, base.size() - 20), "PNG data truncated"},
      {"end chunk missing", prefix(base, base.size() - 12), "PNG data truncated"},
      {"wrong signature", badSig, "Invalid PNG"},
      {"header CRC wrong", badCrc, "Invalid PNG"},
      {"width 20000", withIhdr(base, 16, 20000), "PNG image too large"},
      {"height 2^31 - 1", withIhdr(base, 20, 0x7FFFFFFF), "PNG image too large"},
      {"16384 square over a small cap", withIhdr(withIhdr(base, 16, 16384), 20, 16384),
       "PNG image too large"},
      {"width 0", withIhdr(base, 16, 0), "Invalid PNG"},
      {"bit depth 3", withIhdr(base, 24, 0x03060000), "Invalid PNG"},
  };
  // Hides the file's decode and sets a cap of 1,048,576 pixels. 20000 x 5 is only 100,000, so that
  // row depends on the side limit.
  auto decode = [](const uint8_t* d, size_t n) { return decodePng(d, n, 1 << 20); };
  expectAllFailCleanly(rows, decode);
  expectPrefixesFail(base, base.size(), decode);
  expectCorruptionHandled(base, decode);
}

TEST(Png, EncoderRefusesAnEmptyPicture) { EXPECT_THROW(encodePng(Bitmap32()), PictureDecodeError); }
