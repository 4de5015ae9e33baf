// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/all_layers.h"
#include "codecs/codec_test_util.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/ico_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/png_codec.h"

// Checks how picture data is recognised, passed to the right decoder and limited in size.
// Detection looks at leading bytes only, and decodePicture must turn the output of four encoders
// back into pictures. Refusals arrive as PictureDecodeError, and some tests compare its exact
// message. The size check is also called directly, so that its limits can be tried without
// building large files.
TEST(Picture, FormatByMagicBytes) {
  const struct {
    const char* name;
    Bytes data;
    PictureFormat want;
  } cases[] = {
      {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0}, PictureFormat::Jpeg},
      {"GIF87a", {'G', 'I', 'F', '8', '7', 'a'}, PictureFormat::Gif},
      {"GIF89a", {'G', 'I', 'F', '8', '9', 'a'}, PictureFormat::Gif},
      {"GIF of another version", {'G', 'I', 'F', '9', '9', 'a'}, PictureFormat::Unknown},
      {"BMP", {'B', 'M'}, PictureFormat::Bmp},
      {"ICO", {0, 0, 1, 0, 1, 0}, PictureFormat::Ico},
      {"ICO without images", {0, 0, 1, 0, 0, 0}, PictureFormat::Unknown},
      {"cursor", {0, 0, 2, 0, 1, 0}, PictureFormat::Unknown},
      {"PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, PictureFormat::Png},
      {"PNG signature cut", {0x89, 'P', 'N', 'G'}, PictureFormat::Unknown},
      {"empty", {}, PictureFormat::Unknown},
      {"text", {'h', 'e', 'l', 'l', 'o'}, PictureFormat::Unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(detectPictureFormat(c.data.data(), c.data.size()), c.want);
  }
  // The length is not zero, so only a test of the pointer itself keeps this call from reading
  // through null.
  EXPECT_EQ(detectPictureFormat(nullptr, 10), PictureFormat::Unknown);
}

TEST(Picture, DecodeDispatchesByFormat) {
  const Bitmap32 pic = testPattern(8, 6, false);
  const Bitmap32 opaque = testPattern(8, 6, true);
  Bytes b = encodePng(pic);
  EXPECT_EQ(decodePicture(b.data(), b.size()), pic);
  // At 32 bits the BMP keeps the alpha of the pattern, so the result can be compared exactly, as
  // with PNG and ICO.
  b = encodeBmp(pic, 32);
  EXPECT_EQ(decodePicture(b.data(), b.size()), pic);
  b = encodeIco({pic});
  EXPECT_EQ(decodePicture(b.data(), b.size()), pic);
  b = encodeJpeg(opaque);
  // JPEG is lossy, so only the width is compared.
  EXPECT_EQ(decodePicture(b.data(), b.size()).width(), 8);
}

TEST(Picture, UnknownFormatAndCapsFailCleanly) {
  const Bytes text = {'h', 'e', 'l', 'l', 'o'};
  try {
    decodePicture(text.data(), text.size());
    // Reached only if nothing was thrown. ADD_FAILURE records the failure without throwing, so the
    // handler below does not catch it.
    ADD_FAILURE();
  } catch (const PictureDecodeError& e) {
    EXPECT_EQ(e.message(), "Unknown picture format");
  }
  const Bytes png = encodePng(Bitmap32(20, 20, kWhite32));
  // The picture has 20 x 20 = 400 pixels: a cap of 399 refuses it and 400 accepts it, so the cap
  // is inclusive.
  EXPECT_THROW(decodePicture(png.data(), png.size(), 399), PictureDecodeError);
  EXPECT_NO_THROW(decodePicture(png.data(), png.size(), 400));
}

TEST(Picture, SizeCheck) {
  EXPECT_NO_THROW(checkPictureSize(8192, 8192, kMaxBitmapPixels, "X"));
  EXPECT_NO_THROW(checkPictureSize(16384, 4096, kMaxBitmapPixels, "X"));
  EXPECT_NO_THROW(checkPictureSize(1, 1, 1, "X"));
  const std::string over = " pixels, more than a puzzle can use (64 megapixels)";
  // 16385 x 1 is far below the pixel cap, so sides have a limit of their own. For 2^40 x 2^40 the
  // product is 2^80, which would wrap to 0 in 64 bits and look small. Negative sides are reported
  // as zero size.
  const struct {
    int64_t w, h, cap;
    std::string message;
  } bad[] = {
      {0, 5, kMaxBitmapPixels, "X image has zero size"},
      {5, -1, kMaxBitmapPixels, "X image has zero size"},
      {16385, 1, kMaxBitmapPixels, "X image too large: 16385 x 1" + over},
      {1, 16385, kMaxBitmapPixels, "X image too large: 1 x 16385" + over},
      {8192, 8193, kMaxBitmapPixels, "X image too large: 8192 x 8193" + over},
      {16384, 16384, kMaxBitmapPixels, "X image too large: 16384 x 16384" + over},
      {int64_t(1) << 40, int64_t(1) << 40, kMaxBitmapPixels, "X image too large: 1099511627776 x 1099511627776" + over},
      {100, 100, 9999, "X image too large: 100 x 100 pixels"},  // a caller's own cap
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.message);
    try {
      checkPictureSize(c.w, c.h, c.cap, "X");
      ADD_FAILURE();
    } catch (const PictureDecodeError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
}
