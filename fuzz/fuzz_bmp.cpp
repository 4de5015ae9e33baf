// SPDX-License-Identifier: GPL-2.0-or-later
// Bitmap files and the header-only form of icon images; a decoded picture written back as a
// 32-bit file must read back the same.
#include <cstddef>
#include <cstdint>

#include "app/all_layers.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/picture_decoder.h"

namespace {
// The decoders allow 1 GiB pictures; so much memory per input would only slow the search.
constexpr int64_t kFuzzPixels = int64_t(1) << 22;

void roundTrip(const Bitmap32& b) {
  if (int64_t(b.width()) * b.height() > (1 << 16)) return;
  Bitmap32 want = b;
  Argb32 alpha = 0;
  for (int32_t y = 0; y < b.height(); ++y)
    for (int32_t x = 0; x < b.width(); ++x) alpha |= b.pixel(x, y) & 0xFF000000u;
  if (!alpha)  // a 32-bit file without alpha reads as opaque
    for (int32_t y = 0; y < b.height(); ++y)
      for (int32_t x = 0; x < b.width(); ++x) want.setPixel(x, y, b.pixel(x, y) | 0xFF000000u);
  const std::vector<uint8_t> file = encodeBmp(b, 32);
  if (!(decodeBmp(file.data(), file.size()) == want)) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    roundTrip(decodeBmp(data, size, kFuzzPixels));
  } catch (const PictureDecodeError&) {
  }
  if (size > 0) {
    try {
      decodeDib(data + 1, size - 1, data[0] & 1, kFuzzPixels);
    } catch (const PictureDecodeError&) {
    }
  }
  return 0;
}
