// SPDX-License-Identifier: GPL-2.0-or-later
// Picture sizes read from headers: whatever the header reader accepts, the decoder gives that
// size or refuses the pixels; a JPEG decoded at a reduced scale covers what was asked, and a GIF
// resampled while decoding is the whole decode stretched.
#include <cstddef>
#include <cstdint>

#include "app/all_layers.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/picture_decoder.h"

namespace {
// A small cap keeps every decode fast; the header reader obeys the same one.
constexpr int64_t kFuzzPixels = int64_t(1) << 22;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PictureSize header;
  try {
    header = readPictureSize(data, size, kFuzzPixels);
  } catch (const PictureDecodeError&) {
    return 0;
  }
  if (header.width <= 0 || header.height <= 0) __builtin_trap();
  try {
    const Bitmap32 b = decodePicture(data, size, kFuzzPixels);
    if (b.width() != header.width || b.height() != header.height) __builtin_trap();
    if (detectPictureFormat(data, size) == PictureFormat::Jpeg) {
      const PictureSize need{header.width / 3, header.height / 5};
      const Bitmap32 s = decodeJpegScaled(data, size, need, kFuzzPixels);
      if (s.width() < need.width || s.height() < need.height || s.width() > header.width ||
          s.height() > header.height)
        __builtin_trap();
    }
    if (detectPictureFormat(data, size) == PictureFormat::Gif) {
      // Resampled while decoding, it is the whole decode stretched, pixel for pixel.
      const PictureSize target{header.width / 3 + 1, header.height / 5 + 1};
      Bitmap32 want;
      want.stretchFrom(b, target.width, target.height);
      if (!(decodeGifStretched(data, size, target, kFuzzPixels) == want)) __builtin_trap();
    }
  } catch (const PictureDecodeError&) {
  }
  return 0;
}
