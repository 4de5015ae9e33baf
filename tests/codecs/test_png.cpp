// SPDX-License-Identifier: GPL-2.0-or-later
#include <png.h>
#include <zlib.h>

#include "codecs/codec_test_util.h"
#include "platform/codecs/png_codec.h"

namespace {

// A PNG file straight from libpng, for the colour types and depths our encoder does not write.
struct TPngFixture {
  int W = 0, H = 0, Depth = 8, Color = PNG_COLOR_TYPE_RGB;
  bool Interlace = false;
  std::vector<Bytes> Rows;  // packed samples as stored, 16-bit ones big-endian
  std::vector<png_color> Palette;
  Bytes TrnsAlpha;  // per palette entry
  bool HasTrnsColor = false;
  png_color_16 TrnsColor{};
};

struct TPngOut {
  Bytes Data;
  std::vector<png_bytep> Rows;
};

void AppendData(png_structp p, png_bytep d, size_t n) {
  auto* out = static_cast<TPngOut*>(png_get_io_ptr(p));
  out->Data.insert(out->Data.end(), d, d + n);
}
void NoFlush(png_structp) {}

bool WriteSteps(png_structp p, png_infop i, const TPngFixture& s, TPngOut& out) {
  if (setjmp(png_jmpbuf(p))) return false;
  png_set_write_fn(p, &out, AppendData, NoFlush);
  png_set_IHDR(p, i, png_uint_32(s.W), png_uint_32(s.H), s.Depth, s.Color,
               s.Interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!s.Palette.empty()) png_set_PLTE(p, i, s.Palette.data(), int(s.Palette.size()));
  if (!s.TrnsAlpha.empty() || s.HasTrnsColor)
    png_set_tRNS(p, i, s.TrnsAlpha.empty() ? nullptr : s.TrnsAlpha.data(), int(s.TrnsAlpha.size()),
                 s.HasTrnsColor ? &s.TrnsColor : nullptr);
  png_write_info(p, i);
  png_write_image(p, out.Rows.data());
  png_write_end(p, nullptr);
  return true;
}

Bytes WritePngRaw(const TPngFixture& s) {
  TPngOut out;
  for (const Bytes& r : s.Rows) out.Rows.push_back(const_cast<png_bytep>(r.data()));
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop i = png_create_info_struct(p);
  const bool ok = WriteSteps(p, i, s, out);
  png_destroy_write_struct(&p, &i);
  EXPECT_TRUE(ok);
  return out.Data;
}

TBitmap32 Decode(const Bytes& b) { return DecodePng(b.data(), b.size()); }

// Sets a 32-bit big-endian field of the IHDR chunk and mends its CRC.
Bytes WithIhdr(Bytes b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (24 - 8 * k));
  const uint32_t crc = uint32_t(crc32(0, b.data() + 12, 17));
  for (int k = 0; k < 4; ++k) b[29 + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
  return b;
}

constexpr TColor32 W = 0xFFFFFFFF, K = 0xFF000000;

}  // namespace

TEST(Png, RoundTripWithAlphaAndOpaque) {
  const TBitmap32 alpha = TestPattern(13, 7, false);
  const Bytes a = EncodePng(alpha);
  EXPECT_EQ(a[25], PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(Decode(a), alpha);
  const TBitmap32 opaque = TestPattern(13, 7, true);
  const Bytes o = EncodePng(opaque);
  EXPECT_EQ(o[25], PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(Decode(o), opaque);
}

TEST(Png, OneBitGrey) {
  TPngFixture s;
  s.W = 10;
  s.H = 1;
  s.Depth = 1;
  s.Color = PNG_COLOR_TYPE_GRAY;
  s.Rows = {{0b10100000, 0b01000000}};
  EXPECT_EQ(PixelsOf(Decode(WritePngRaw(s))), (std::vector<TColor32>{W, K, W, K, K, K, K, K, K, W}));
}

TEST(Png, GreyWithTransparentValueAndGreyAlpha) {
  TPngFixture s;
  s.W = 3;
  s.H = 1;
  s.Color = PNG_COLOR_TYPE_GRAY;
  s.Rows = {{0x40, 0x80, 0x40}};
  s.HasTrnsColor = true;
  s.TrnsColor.gray = 0x40;
  EXPECT_EQ(PixelsOf(Decode(WritePngRaw(s))), (std::vector<TColor32>{0x00404040, 0xFF808080, 0x00404040}));

  TPngFixture ga;
  ga.W = 2;
  ga.H = 1;
  ga.Color = PNG_COLOR_TYPE_GRAY_ALPHA;
  ga.Rows = {{0x10, 0x20, 0xF0, 0xFF}};
  EXPECT_EQ(PixelsOf(Decode(WritePngRaw(ga))), (std::vector<TColor32>{0x20101010, 0xFFF0F0F0}));
}

TEST(Png, PaletteWithTransparency) {
  TPngFixture s;
  s.W = 3;
  s.H = 1;
  s.Depth = 4;
  s.Color = PNG_COLOR_TYPE_PALETTE;
  s.Palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  s.TrnsAlpha = {0x80};  // only the first entry; the others stay opaque
  s.Rows = {{0x01, 0x20}};
  EXPECT_EQ(PixelsOf(Decode(WritePngRaw(s))), (std::vector<TColor32>{0x80FF0000, 0xFF00FF00, 0xFF0000FF}));
}

TEST(Png, SixteenBitSamplesAreScaled) {
  TPngFixture s;
  s.W = 1;
  s.H = 1;
  s.Depth = 16;
  s.Color = PNG_COLOR_TYPE_RGB_ALPHA;
  s.Rows = {{0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00, 0x7F, 0xFF}};
  EXPECT_EQ(PixelsOf(Decode(WritePngRaw(s))), (std::vector<TColor32>{0x7FFF8000}));
}

TEST(Png, InterlacedFileGivesTheSamePicture) {
  const TBitmap32 pic = TestPattern(9, 11, true);
  TPngFixture s;
  s.W = 9;
  s.H = 11;
  s.Interlace = true;
  for (int y = 0; y < 11; ++y) {
    Bytes r;
    for (int x = 0; x < 9; ++x)
      r.insert(r.end(), {RedOf(pic.Pixel(x, y)), GreenOf(pic.Pixel(x, y)), BlueOf(pic.Pixel(x, y))});
    s.Rows.push_back(r);
  }
  const Bytes png = WritePngRaw(s);
  EXPECT_EQ(png[28], 1);  // Adam7
  EXPECT_EQ(Decode(png), pic);
}

TEST(Png, DamagedFilesFailCleanly) {
  const Bytes base = EncodePng(TestPattern(6, 5, false));
  ASSERT_NO_THROW(Decode(base));
  Bytes badCrc = base;
  badCrc[30] ^= 1;
  Bytes badSig = base;
  badSig[1] = 'Q';
  const std::vector<TBadInput> rows = {
      {"empty", {}, "PNG data truncated"},
      {"signature only", Prefix(base, 8), "PNG data truncated"},
      {"header chunk cut", Prefix(base, 20), "PNG data truncated"},
      {"image data cut", Prefix(base, base.size() - 20), "PNG data truncated"},
      {"end chunk missing", Prefix(base, base.size() - 12), "PNG data truncated"},
      {"wrong signature", badSig, "Invalid PNG"},
      {"header CRC wrong", badCrc, "Invalid PNG"},
      {"width 20000", WithIhdr(base, 16, 20000), "PNG image too large"},
      {"height 2^31 - 1", WithIhdr(base, 20, 0x7FFFFFFF), "PNG image too large"},
      {"16384 square over a small cap", WithIhdr(WithIhdr(base, 16, 16384), 20, 16384),
       "PNG image too large"},
      {"width 0", WithIhdr(base, 16, 0), "Invalid PNG"},
      {"bit depth 3", WithIhdr(base, 24, 0x03060000), "Invalid PNG"},
  };
  auto decode = [](const uint8_t* d, size_t n) { return DecodePng(d, n, 1 << 20); };
  ExpectAllFailCleanly(rows, decode);
  ExpectPrefixesFail(base, base.size(), decode);
  ExpectCorruptionHandled(base, decode);
}

TEST(Png, EncoderRefusesAnEmptyPicture) { EXPECT_THROW(EncodePng(TBitmap32()), EInvalidGraphic); }
