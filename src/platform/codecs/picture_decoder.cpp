// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/codecs/picture_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/ico_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/png_codec.h"

namespace jig::codecs {

// Chooses a decoder from the first bytes of the data and forwards to it, so that callers need not
// know the format. decodePicture, decodePictureCovering and readPictureSize all start from this
// detection, and null or unmatched data ends in their "Unknown picture format" error.
// decodePictureCovering takes a reduced path for large JPEG and GIF pictures and otherwise falls
// back to decodePicture. checkPictureSize is the shared limit that codecs apply to declared sizes.
PictureFormat detectPictureFormat(const uint8_t* data, size_t size) {
  if (!data) return PictureFormat::Unknown;
  // The length is passed explicitly because the icon magic contains zero bytes; size is tested
  // first, so short data is not read past its end.
  auto starts = [&](const char* magic, size_t n) { return size >= n && std::memcmp(data, magic, n) == 0; };
  if (starts("\xFF\xD8\xFF", 3)) return PictureFormat::Jpeg;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return PictureFormat::Gif;
  if (starts("\x89PNG\r\n\x1A\n", 8)) return PictureFormat::Png;
  if (starts("BM", 2)) return PictureFormat::Bmp;
  // Reserved 0, type 1 and at least one image: the count keeps stray zero-filled data out.
  if (starts("\0\0\1\0", 4) && size >= 6 && (data[4] | data[5]) != 0) return PictureFormat::Ico;
  return PictureFormat::Unknown;
}

Bitmap32 decodePicture(const uint8_t* data, size_t size, int64_t maxPixels) {
  switch (detectPictureFormat(data, size)) {
    case PictureFormat::Jpeg:
      return decodeJpeg(data, size, maxPixels);
    case PictureFormat::Gif:
      return decodeGif(data, size, maxPixels);
    case PictureFormat::Bmp:
      return decodeBmp(data, size, maxPixels);
    case PictureFormat::Ico:
      return decodeIco(data, size, maxPixels);
    case PictureFormat::Png:
      return decodePng(data, size, maxPixels);
    case PictureFormat::Unknown:
      break;
  }
  throw PictureDecodeError("Unknown picture format");
}

Bitmap32 decodePictureCovering(const uint8_t* data, size_t size, PictureSize shape, PictureSize need,
                                int64_t maxPixels) {
  const PictureFormat format = detectPictureFormat(data, size);
  // Multiplied in 64 bits. 4096 x 4096 is exactly the limit and is decoded whole; 5000 x 4000 goes
  // the reduced way.
  if (int64_t(shape.width) * shape.height > kWholeDecodePixels && shape.width > 0 && shape.height > 0) {
    if (format == PictureFormat::Jpeg) return decodeJpegScaled(data, size, need, maxPixels);
    if (format == PictureFormat::Gif) {
      // The smallest size of the picture's shape that still covers Need, at most its own.
      const double s = std::min(1.0, std::max(double(need.width) / shape.width, double(need.height) / shape.height));
      // Shape 8000 x 4000 with need 1000 x 1000 gives s = max(0.125, 0.25) and a target of 2000 x
      // 1000. Rounding up keeps need covered, and the minimum of 1 avoids 0 x 0, which
      // decodeGifStretched takes as full size.
      const PictureSize target{std::max(1, int32_t(std::ceil(shape.width * s))),
                                std::max(1, int32_t(std::ceil(shape.height * s)))};
      return decodeGifStretched(data, size, target, maxPixels);
    }
  }
  return decodePicture(data, size, maxPixels);
}

PictureSize readPictureSize(const uint8_t* data, size_t size, int64_t maxPixels) {
  switch (detectPictureFormat(data, size)) {
    case PictureFormat::Jpeg:
      return readJpegSize(data, size, maxPixels);
    case PictureFormat::Gif:
      return readGifSize(data, size, maxPixels);
    case PictureFormat::Unknown:
      throw PictureDecodeError("Unknown picture format");
    default:
      break;
  }
  // The remaining formats pay for a full decode here, so damaged pixel data can already fail at
  // this point.
  const Bitmap32 b = decodePicture(data, size, maxPixels);
  return {b.width(), b.height()};
}

void checkPictureSize(int64_t width, int64_t height, int64_t maxPixels, const char* format) {
  if (width <= 0 || height <= 0) throw PictureDecodeError(std::string(format) + " image has zero size");
  // The side tests come first, so the product is only formed from bounded sides. These fixed
  // limits hold even if maxPixels is larger.
  const bool beyondAnyPuzzle = width > kMaxBitmapSide || height > kMaxBitmapSide || width * height > kMaxPicturePixels;
  // A 100 x 100 picture under a cap of 5000 is refused too, but without the puzzle suffix.
  if (beyondAnyPuzzle || width * height > maxPixels)
    throw PictureDecodeError(std::string(format) + " image too large: " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels" +
                          (beyondAnyPuzzle ? ", more than a puzzle can use (64 megapixels)" : ""));
}

}  // namespace jig::codecs
