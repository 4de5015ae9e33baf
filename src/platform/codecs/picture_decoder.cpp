// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/codecs/picture_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/ico_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/png_codec.h"

TPictureFormat DetectPictureFormat(const uint8_t* data, size_t size) {
  if (!data) return pfUnknown;
  auto starts = [&](const char* magic, size_t n) { return size >= n && std::memcmp(data, magic, n) == 0; };
  if (starts("\xFF\xD8\xFF", 3)) return pfJpeg;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return pfGif;
  if (starts("\x89PNG\r\n\x1A\n", 8)) return pfPng;
  if (starts("BM", 2)) return pfBmp;
  // Reserved 0, type 1 and at least one image: the count keeps stray zero-filled data out.
  if (starts("\0\0\1\0", 4) && size >= 6 && (data[4] | data[5]) != 0) return pfIco;
  return pfUnknown;
}

TBitmap32 DecodePicture(const uint8_t* data, size_t size, int64_t maxPixels) {
  switch (DetectPictureFormat(data, size)) {
    case pfJpeg:
      return DecodeJpeg(data, size, maxPixels);
    case pfGif:
      return DecodeGif(data, size, maxPixels);
    case pfBmp:
      return DecodeBmp(data, size, maxPixels);
    case pfIco:
      return DecodeIco(data, size, maxPixels);
    case pfPng:
      return DecodePng(data, size, maxPixels);
    case pfUnknown:
      break;
  }
  throw EInvalidGraphic("Unknown picture format");
}

TBitmap32 DecodePictureCovering(const uint8_t* data, size_t size, TPictureSize Size, TPictureSize Need,
                                int64_t maxPixels) {
  const TPictureFormat format = DetectPictureFormat(data, size);
  if (int64_t(Size.Width) * Size.Height > kWholeDecodePixels && Size.Width > 0 && Size.Height > 0) {
    if (format == pfJpeg) return DecodeJpegScaled(data, size, Need, maxPixels);
    if (format == pfGif) {
      // The smallest size of the picture's shape that still covers Need, at most its own.
      const double s = std::min(1.0, std::max(double(Need.Width) / Size.Width, double(Need.Height) / Size.Height));
      const TPictureSize target{std::max(1, int32_t(std::ceil(Size.Width * s))),
                                std::max(1, int32_t(std::ceil(Size.Height * s)))};
      return DecodeGifStretched(data, size, target, maxPixels);
    }
  }
  return DecodePicture(data, size, maxPixels);
}

TPictureSize ReadPictureSize(const uint8_t* data, size_t size, int64_t maxPixels) {
  switch (DetectPictureFormat(data, size)) {
    case pfJpeg:
      return ReadJpegSize(data, size, maxPixels);
    case pfGif:
      return ReadGifSize(data, size, maxPixels);
    case pfUnknown:
      throw EInvalidGraphic("Unknown picture format");
    default:
      break;
  }
  const TBitmap32 b = DecodePicture(data, size, maxPixels);
  return {b.Width(), b.Height()};
}

void CheckPictureSize(int64_t width, int64_t height, int64_t maxPixels, const char* format) {
  if (width <= 0 || height <= 0) throw EInvalidGraphic(std::string(format) + " image has zero size");
  const bool beyondAnyPuzzle = width > kMaxBitmapSide || height > kMaxBitmapSide || width * height > kMaxPicturePixels;
  if (beyondAnyPuzzle || width * height > maxPixels)
    throw EInvalidGraphic(std::string(format) + " image too large: " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels" +
                          (beyondAnyPuzzle ? ", more than a puzzle can use (64 megapixels)" : ""));
}
