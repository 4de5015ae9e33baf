// SPDX-License-Identifier: GPL-2.0-or-later
// Picture sizes from headers, the 64-megapixel cap, and JPEG decoded at a reduced scale: pictures
// that declare huge sizes in a few bytes must cost no memory to refuse or to play.

#include <algorithm>
#include <string>

#include "app/all_layers.h"
#include "codec_test_util.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/png_codec.h"

namespace {

// A GIF with a two-colour global map and one 1 x 1 frame at (0, 0) on a screen of W x H.
Bytes tinyGif(uint16_t screenW, uint16_t screenH) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  putU16(b, screenW);
  putU16(b, screenH);
  putBytes(b, {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
  b.push_back(',');
  putU16(b, 0);
  putU16(b, 0);
  putU16(b, 1);
  putU16(b, 1);
  putBytes(b, {0, 2, 2, 0x44, 0x01, 0, ';'});
  return b;
}

// A small real JPEG whose frame header is rewritten to declare W x H: a few hundred bytes that
// libjpeg would decode as a grey picture of that size.
Bytes jpegDeclaring(uint16_t w, uint16_t h) {
  Bytes b = encodeJpeg(testPattern(16, 16, true));
  for (size_t i = 2; i + 9 < b.size();) {
    const uint8_t marker = b[i + 1];
    const size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
    if (marker == 0xC0 || marker == 0xC2) {
      b[i + 5] = uint8_t(h >> 8), b[i + 6] = uint8_t(h), b[i + 7] = uint8_t(w >> 8), b[i + 8] = uint8_t(w);
      return b;
    }
    i += 2 + len;
  }
  ADD_FAILURE() << "no frame header";
  return b;
}

}  // namespace

TEST(PictureSize, HeaderGivesTheDecodedSize) {
  const struct {
    const char* name;
    Bytes data;
  } rows[] = {
      {"JPEG", encodeJpeg(testPattern(37, 23, true))},
      {"GIF screen", tinyGif(40, 30)},
      {"GIF without a screen takes the frame's size", tinyGif(0, 0)},
      {"PNG", encodePng(testPattern(19, 7, false))},
      {"BMP", encodeBmp(testPattern(5, 9, true), 24)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const Bitmap32 b = decodePicture(r.data.data(), r.data.size());
    EXPECT_EQ(readPictureSize(r.data.data(), r.data.size()), (PictureSize{b.width(), b.height()}));
  }
}

TEST(PictureSize, DamagedHeadersFailCleanly) {
  const Bytes jpeg = encodeJpeg(testPattern(37, 23, true));
  Bytes gifNoMap = tinyGif(4, 4);
  gifNoMap[10] &= 0x7F;
  gifNoMap.erase(gifNoMap.begin() + 13, gifNoMap.begin() + 19);
  Bytes gifNoImage = tinyGif(4, 4);
  gifNoImage.resize(19);
  gifNoImage.push_back(';');
  const std::vector<BadInput> rows = {
      {"empty", {}, ""},
      {"unknown format", {'x', 'y', 'z', 0}, "Unknown picture format"},
      {"JPEG start marker only", {0xFF, 0xD8, 0xFF}, "JPEG data truncated"},
      {"JPEG header cut", prefix(jpeg, 40), "JPEG data truncated"},
      {"JPEG width 0", jpegDeclaring(0, 16), "Invalid JPEG"},
      {"GIF cut in its screen", prefix(tinyGif(4, 4), 9), "GIF"},
      {"GIF without a colour map", gifNoMap, "GIF image has no colour map"},
      {"GIF without an image", gifNoImage, "GIF has no image"},
  };
  expectAllFailCleanly(rows, [](const uint8_t* d, size_t n) {
    const PictureSize s = readPictureSize(d, n);
    return Bitmap32(std::min(s.width, 1), std::min(s.height, 1));
  });
  // Every cut of the JPEG before its first scan loses the header.
  for (size_t n = 0; n < 100; ++n) {
    SCOPED_TRACE(n);
    const Bytes part = prefix(jpeg, n);
    EXPECT_THROW(readPictureSize(part.data(), part.size()), PictureDecodeError);
  }
}

// A few bytes declaring more than 64 megapixels are refused by the header, by every reader and
// decoder, before any pixel memory is taken; so the refusal costs next to nothing.
TEST(PictureSize, HugeDeclaredSizesAreRefusedWithoutMemory) {
  const struct {
    const char* name;
    Bytes data;
    const char* size;
  } rows[] = {
      {"JPEG 16384 x 16384 in 300 bytes", jpegDeclaring(16384, 16384), "16384 x 16384"},
      {"JPEG just over 64 megapixels", jpegDeclaring(8192, 8193), "8192 x 8193"},
      {"GIF 16384 x 16384 in 35 bytes", tinyGif(16384, 16384), "16384 x 16384"},
      {"GIF 9000 x 8000", tinyGif(9000, 8000), "9000 x 8000"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string message = std::string(" image too large: ") + r.size +
                                " pixels, more than a puzzle can use (64 megapixels)";
    for (int decode = 0; decode < 2; ++decode) {
      try {
        if (decode)
          decodePicture(r.data.data(), r.data.size());
        else
          readPictureSize(r.data.data(), r.data.size());
        ADD_FAILURE() << "accepted";
      } catch (const PictureDecodeError& e) {
        EXPECT_THAT(e.message(), ::testing::HasSubstr(message));
      }
    }
    const int64_t grown = peakGrowthKbInChild([&] { decodePicture(r.data.data(), r.data.size()); });
    EXPECT_GE(grown, 0);
    EXPECT_LT(grown, 16 * 1024) << "KiB";
  }
}

TEST(JpegScaled, DecodesAtTheSmallestScaleThatCovers) {
  const Bytes jpeg = encodeJpeg(Bitmap32(800, 600, color32(40, 120, 200)), 95);
  const struct {
    PictureSize need, got;
  } rows[] = {
      {{0, 0}, {800, 600}},      {{100, 75}, {100, 75}},    {{101, 75}, {200, 150}}, {{300, 100}, {300, 225}},
      {{1, 451}, {700, 525}},    {{799, 1}, {800, 600}},    {{2000, 2000}, {800, 600}}, {{0, 600}, {800, 600}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.need.width) + " x " + std::to_string(r.need.height));
    const Bitmap32 b = decodeJpegScaled(jpeg.data(), jpeg.size(), r.need);
    EXPECT_EQ((PictureSize{b.width(), b.height()}), r.got);
    // A flat picture stays flat at every scale.
    const Argb32 c = b.pixel(b.width() / 2, b.height() / 2);
    EXPECT_NEAR(redOf(c), 40, 3);
    EXPECT_NEAR(greenOf(c), 120, 3);
    EXPECT_NEAR(blueOf(c), 200, 3);
  }
  // No need is the whole decode, pixel for pixel.
  EXPECT_TRUE(decodeJpegScaled(jpeg.data(), jpeg.size(), {0, 0}) == decodeJpeg(jpeg.data(), jpeg.size()));
}

// The largest picture allowed, declared in a few hundred bytes: decoded for a full-HD board it
// never exists at full size (256 MB), only at the quarter that covers the board.
TEST(JpegScaled, LargestAllowedPictureDecodesSmall) {
  const Bytes jpeg = jpegDeclaring(8192, 8192);
  EXPECT_EQ(readPictureSize(jpeg.data(), jpeg.size()), (PictureSize{8192, 8192}));
  const Bitmap32 b = decodePictureCovering(jpeg.data(), jpeg.size(), {8192, 8192}, {1920, 1080});
  EXPECT_EQ((PictureSize{b.width(), b.height()}), (PictureSize{2048, 2048}));
  const int64_t peak =
      peakGrowthKbInChild([&] { decodePictureCovering(jpeg.data(), jpeg.size(), {8192, 8192}, {1920, 1080}); });
  EXPECT_GE(peak, 0);
  EXPECT_LT(peak, 48 * 1024) << "KiB: the picture at a quarter is 16 MB";
}

// A GIF screen of the largest allowed size, in 35 bytes: cut for a full-HD board it is resampled
// while it is decoded, never held whole (256 MB).
TEST(GifStretched, LargestAllowedScreenDecodesSmall) {
  const Bytes gif = tinyGif(8192, 8192);
  EXPECT_EQ(readPictureSize(gif.data(), gif.size()), (PictureSize{8192, 8192}));
  const Bitmap32 b = decodePictureCovering(gif.data(), gif.size(), {8192, 8192}, {1920, 1080});
  EXPECT_EQ((PictureSize{b.width(), b.height()}), (PictureSize{1920, 1920}));
  const int64_t peak =
      peakGrowthKbInChild([&] { decodePictureCovering(gif.data(), gif.size(), {8192, 8192}, {1920, 1080}); });
  EXPECT_GE(peak, 0);
  EXPECT_LT(peak, 48 * 1024) << "KiB";
}
