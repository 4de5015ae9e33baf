// SPDX-License-Identifier: GPL-2.0-or-later
// JPEG files; a small decoded picture is encoded again, which must succeed.
#include <cstddef>
#include <cstdint>

#include "app/all_layers.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/picture_decoder.h"

namespace {
// The decoders allow 1 GiB pictures; so much memory per input would only slow the search.
constexpr int64_t kFuzzPixels = int64_t(1) << 22;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const Bitmap32 b = decodeJpeg(data, size, kFuzzPixels);
    if (int64_t(b.width()) * b.height() <= (1 << 14)) {
      const std::vector<uint8_t> file = encodeJpeg(b, 50);
      const Bitmap32 back = decodeJpeg(file.data(), file.size());
      if (back.width() != b.width() || back.height() != b.height()) __builtin_trap();
    }
  } catch (const PictureDecodeError&) {
  }
  return 0;
}
