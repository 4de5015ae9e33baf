// SPDX-License-Identifier: GPL-2.0-or-later
// PNG files; a decoded picture written back must read back the same.
#include <cstddef>
#include <cstdint>

#include "app/all_layers.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/codecs/png_codec.h"

namespace {
// The decoders allow 1 GiB pictures; so much memory per input would only slow the search.
constexpr int64_t kFuzzPixels = int64_t(1) << 22;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const Bitmap32 b = decodePng(data, size, kFuzzPixels);
    if (int64_t(b.width()) * b.height() <= (1 << 16)) {
      const std::vector<uint8_t> file = encodePng(b);
      if (!(decodePng(file.data(), file.size()) == b)) __builtin_trap();
    }
  } catch (const PictureDecodeError&) {
  }
  return 0;
}
