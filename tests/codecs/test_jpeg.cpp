// SPDX-License-Identifier: GPL-2.0-or-later
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>

#include "app/all_layers.h"
#include "codecs/codec_test_util.h"
#include "platform/codecs/jpeg_codec.h"

namespace {

// A JPEG file straight from libjpeg, for the colour spaces our encoder does not write.
Bytes encodeRaw(int w, int h, int components, J_COLOR_SPACE space, const Bytes& samples, bool progressive) {
  jpeg_compress_struct c{};
  jpeg_error_mgr e{};
  // The standard handler ends the process on a libjpeg error, so a fixture that cannot be encoded
  // stops the whole test run. It is set before jpeg_create_compress, which may already report
  // through it.
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  // A null buffer makes jpeg_mem_dest allocate one with malloc. buf and len are final only after
  // jpeg_finish_compress, and freeing buf is left to this function.
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  jpeg_mem_dest(&c, &buf, &len);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = components;
  c.in_color_space = space;
  // The defaults depend on in_color_space, so that is set first; quality and progression then
  // adjust what the defaults chose.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // Samples are packed without padding, so row y starts at y * w * components. libjpeg takes a
    // non-const pointer but only reads through it here.
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(c.next_scanline) * size_t(w * components));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(buf, buf + len);
  std::free(buf);
  jpeg_destroy_compress(&c);
  return out;
}

// Both sides must be at least 2, because the ramps divide by w - 1 and h - 1. At 61 x 37 blue runs
// from 110 to 158, so it never wraps.
Bitmap32 gradient(int w, int h) {
  Bitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y,
                 color32(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t(128 + (x - y) / 2)));
  return b;
}

// Mean and largest difference over the colour channels.
void expectClose(const Bitmap32& a, const Bitmap32& b, double meanLimit, int maxLimit) {
  // A size mismatch returns from this helper only; the calling test goes on.
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  double sum = 0;
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const Argb32 p = a.pixel(x, y), q = b.pixel(x, y);
      EXPECT_EQ(alphaOf(q), 255);
      // These shifts pick the three colour bytes. The alpha of a is not compared, while that of b
      // must be 255.
      for (int shift : {0, 8, 16}) {
        const int d = std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        sum += d;
        most = std::max(most, d);
      }
    }
  EXPECT_LE(sum / (3.0 * a.width() * a.height()), meanLimit);
  EXPECT_LE(most, maxLimit);
}

// Offsets of the SOS markers and of the EOI marker.
void findScans(const Bytes& j, std::vector<size_t>& scans, size_t& eoi) {
  size_t i = 2;
  while (i + 2 <= j.size()) {
    const uint8_t m = j[i + 1];
    if (m == 0xD9) {
      // Without an end marker eoi keeps the caller's value, which is why callers start it at 0.
      eoi = i;
      return;
    }
    if (i + 4 > j.size()) return;
    const size_t len = size_t(j[i + 2]) << 8 | j[i + 3];
    if (m == 0xDA) scans.push_back(i);
    // The length counts its own two bytes but not the marker: a segment of length 17 ends 19 bytes
    // after i.
    i += 2 + len;
    if (m == 0xDA) {  // entropy data up to the next marker that is not a stuffed byte or a restart
      while (i + 1 < j.size() && !(j[i] == 0xFF && j[i + 1] != 0 && (j[i + 1] < 0xD0 || j[i + 1] > 0xD7)))
        ++i;
    }
  }
}

Bitmap32 decode(const Bytes& b) { return decodeJpeg(b.data(), b.size()); }

}  // namespace

TEST(Jpeg, RoundTripWithinTolerance) {
  const Bitmap32 pic = gradient(61, 37);
  const Bytes jpg = encodeJpeg(pic);
  ASSERT_GE(jpg.size(), 4u);
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
  // The default quality gets wider limits than quality 100. Quality 10 must then give a smaller
  // file than the default, which shows that the argument takes effect.
  expectClose(pic, decode(jpg), 1.5, 12);
  expectClose(pic, decode(encodeJpeg(pic, 100)), 1.0, 6);
  EXPECT_LT(encodeJpeg(pic, 10).size(), jpg.size());
}

TEST(Jpeg, AlphaIsDroppedAndPixelsComeBackOpaque) {
  // Alpha is 0x20 here. Scaling the colours by it would take red from 0x40 to about 8, far outside
  // the limit of 3.
  const Bitmap32 pic(16, 16, 0x20406080);
  const Bitmap32 b = decode(encodeJpeg(pic));
  expectClose(Bitmap32(16, 16, 0xFF406080), b, 1.0, 3);
}

TEST(Jpeg, GreyFile) {
  Bytes grey;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) grey.push_back(uint8_t(x * 16));
  const Bitmap32 b = decode(encodeRaw(16, 8, 1, JCS_GRAYSCALE, grey, false));
  Bitmap32 want(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      want.setPixel(x, y, color32(uint8_t(x * 16), uint8_t(x * 16), uint8_t(x * 16)));
  expectClose(want, b, 1.0, 3);
}

TEST(Jpeg, CmykFileTakenAsAdobeInverted) {
  // Four 8 x 8 blocks side by side, each one colour: stored C M Y K bytes.
  const uint8_t cmyk[4][4] = {
      {255, 255, 255, 255}, {0, 255, 255, 255}, {255, 255, 255, 0}, {255, 128, 0, 255}};
  // In the inverted form 255 means no ink. With K at 255 the C, M and Y bytes are red, green and
  // blue directly, so 255, 128, 0 gives FF8000; K at 0 gives black. Each colour fills whole
  // blocks, so no block mixes two.
  const Argb32 want[4] = {0xFFFFFFFF, 0xFF00FFFF, 0xFF000000, 0xFFFF8000};
  Bytes samples;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) samples.insert(samples.end(), cmyk[x / 8], cmyk[x / 8] + 4);
  const Bitmap32 b = decode(encodeRaw(32, 8, 4, JCS_CMYK, samples, false));
  Bitmap32 expect(32, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) expect.setPixel(x, y, want[x / 8]);
  expectClose(expect, b, 1.0, 4);
}

TEST(Jpeg, ProgressiveFile) {
  const Bitmap32 pic = gradient(40, 24);
  Bytes rgb;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) {
      const Argb32 c = pic.pixel(x, y);
      rgb.insert(rgb.end(), {redOf(c), greenOf(c), blueOf(c)});
    }
  const Bytes jpg = encodeRaw(40, 24, 3, JCS_RGB, rgb, true);
  std::vector<size_t> scans;
  size_t eoi = 0;
  findScans(jpg, scans, eoi);
  // More than one scan shows that the fixture really is progressive; a file with a single scan
  // could pass the colour check without testing that path.
  EXPECT_GT(scans.size(), 1u);
  expectClose(pic, decode(jpg), 1.0, 6);
}

TEST(Jpeg, DamagedFilesFailCleanly) {
  const Bytes base = encodeJpeg(gradient(24, 16));
  ASSERT_NO_THROW(decode(base));
  size_t sof = 0;
  for (size_t i = 2; i + 1 < base.size(); ++i)
    if (base[i] == 0xFF && base[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  ASSERT_GT(sof, 0u);
  // After the marker come two length bytes and one precision byte, so height sits at +5 and width
  // at +7, high byte first: 20000 is stored as 4E 20.
  auto withSize = [&](uint16_t w, uint16_t h) {
    Bytes b = base;
    b[sof + 5] = uint8_t(h >> 8);
    b[sof + 6] = uint8_t(h);
    b[sof + 7] = uint8_t(w >> 8);
    b[sof + 8] = uint8_t(w);
    return b;
  };
  // A progressive file whose last scan repeats past the scan limit.
  Bytes rgb(24 * 16 * 3, 0x80);
  const Bytes prog = encodeRaw(24, 16, 3, JCS_RGB, rgb, true);
  std::vector<size_t> scans;
  size_t eoi = 0;
  findScans(prog, scans, eoi);
  ASSERT_FALSE(scans.empty());
  ASSERT_GT(eoi, scans.back());
  // Everything before the end marker is kept, the last scan is appended 520 times, and a new end
  // marker closes the file, so only the number of scans is wrong.
  Bytes manyScans(prog.begin(), prog.begin() + std::ptrdiff_t(eoi));
  for (int i = 0; i < 520; ++i)
    manyScans.insert(manyScans.end(), prog.begin() + std::ptrdiff_t(scans.back()),
                     prog.begin() + std::ptrdiff_t(eoi));
  manyScans.insert(manyScans.end(), {0xFF, 0xD9});

  const std::vector<BadInput> rows = {
      {"empty", {}, "JPEG data truncated"},
      {"start marker only", {0xFF, 0xD8}, "JPEG data truncated"},
      {"header cut", prefix(base, 40), "JPEG data truncated"},
      {"scan cut", prefix(base, base.size() / 2 + 100), "JPEG data truncated"},
      {"end marker missing", prefix(base, base.size() - 2), "JPEG data truncated"},
      {"not a JPEG file", {'B', 'M', 0, 0, 0, 0}, "Invalid JPEG"},
      {"width 20000", withSize(20000, 16), "JPEG image too large"},
      {"height 20000", withSize(24, 20000), "JPEG image too large"},
      {"width 0", withSize(0, 16), "Invalid JPEG"},
      {"16384 square over a small cap", withSize(16384, 16384), "JPEG image too large"},
      {"520 more scans", manyScans, "JPEG has too many scans"},
  };
  // This hides the file's own decode and caps pictures at 1,048,576 pixels. 20000 x 16 is only
  // 320,000, so that row needs a limit on the side length, while 16384 square exceeds the cap.
  auto decode = [](const uint8_t* d, size_t n) { return decodeJpeg(d, n, 1 << 20); };
  expectAllFailCleanly(rows, decode);
  expectPrefixesFail(base, base.size(), decode);
  expectCorruptionHandled(base, decode);
}

TEST(Jpeg, EncoderRefusesAnEmptyPicture) { EXPECT_THROW(encodeJpeg(Bitmap32()), PictureDecodeError); }
