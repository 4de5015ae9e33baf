// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/codecs/codecs_layer.h"
#include "platform/core/bitmap32.h"
#include "platform/core/errors.h"

namespace jig::codecs {

// A picture that cannot be decoded or encoded; the message names the rule that was broken.
class PictureDecodeError : public Error {
 public:
  using Error::Error;
};

// The most pixels a decoded picture may have, whatever its format: 64 megapixels (256 MB as one
// bitmap), beyond any board a puzzle is played on. A header declaring more is refused before
// anything is allocated.
constexpr int64_t kMaxPicturePixels = int64_t(8192) * 8192;

struct PictureSize {
  int32_t width = 0;
  int32_t height = 0;
  constexpr bool operator==(const PictureSize&) const = default;
};

enum class PictureFormat { Unknown, Jpeg, Gif, Bmp, Ico, Png };

// By the magic bytes at the start; PictureFormat::Unknown when none matches.
PictureFormat detectPictureFormat(const uint8_t* data, size_t size);

// Decodes by the detected format; an unknown one raises "Unknown picture format".
// Every decoder takes maxPixels, a pixel cap below kMaxPicturePixels for callers that must keep
// memory small (the fuzzers); kMaxPicturePixels and the side limit kMaxBitmapSide hold whatever
// it says.
Bitmap32 decodePicture(const uint8_t* data, size_t size, int64_t maxPixels = kMaxPicturePixels);

// Pictures up to this many pixels are decoded whole wherever they are cut, as they always were;
// larger JPEG pictures are decoded at a reduced scale that still covers what the cut needs.
constexpr int64_t kWholeDecodePixels = int64_t(16) << 20;

// decodePicture for a picture of shape (its readPictureSize) that is to be stretched to at most
// Need: a JPEG of more than kWholeDecodePixels at the smallest libjpeg scale that still has
// Need's width and height, such a GIF resampled to the smallest size of its shape that covers
// Need, any other picture whole.
Bitmap32 decodePictureCovering(const uint8_t* data, size_t size, PictureSize shape, PictureSize need,
                                int64_t maxPixels = kMaxPicturePixels);

// The size decodePicture gives, with its errors for a damaged or oversized header. JPEG and GIF
// are read from their headers alone, taking no pixel memory; the other formats are decoded.
PictureSize readPictureSize(const uint8_t* data, size_t size, int64_t maxPixels = kMaxPicturePixels);

// The size check every decoder makes before it allocates: raises "<format> image has zero size"
// or "<format> image too large: W x H pixels" (with ", more than a puzzle can use (64
// megapixels)" past kMaxPicturePixels or kMaxBitmapSide).
void checkPictureSize(int64_t width, int64_t height, int64_t maxPixels, const char* format);

}  // namespace jig::codecs
