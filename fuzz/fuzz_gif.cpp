// SPDX-License-Identifier: GPL-2.0-or-later
// The first frame of GIF files.
#include <cstddef>
#include <cstdint>

#include "app/all_layers.h"
#include "platform/codecs/gif_codec.h"
#include "platform/codecs/picture_decoder.h"

namespace {
// The decoders allow 1 GiB pictures; so much memory per input would only slow the search.
constexpr int64_t kFuzzPixels = int64_t(1) << 22;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    decodeGif(data, size, kFuzzPixels);
  } catch (const PictureDecodeError&) {
  }
  return 0;
}
