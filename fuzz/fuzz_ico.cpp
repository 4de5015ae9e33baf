// SPDX-License-Identifier: GPL-2.0-or-later
// Icon files: the directory and the largest image; a decoded picture small enough for an icon is
// written back and must read back the same.
#include <cstddef>
#include <cstdint>

#include "app/all_layers.h"
#include "platform/codecs/ico_codec.h"
#include "platform/codecs/picture_decoder.h"

namespace {
// The decoders allow 1 GiB pictures; so much memory per input would only slow the search.
constexpr int64_t kFuzzPixels = int64_t(1) << 22;

void roundTrip(const Bitmap32& b) {
  if (b.width() > 256 || b.height() > 256) return;
  Argb32 alpha = 0;
  for (int32_t y = 0; y < b.height(); ++y)
    for (int32_t x = 0; x < b.width(); ++x) alpha |= b.pixel(x, y) & 0xFF000000u;
  // A 256 x 256 picture is stored as PNG. A smaller one without any alpha has every mask bit set,
  // so all its pixels read back transparent.
  const bool png = b.width() == 256 && b.height() == 256;
  const Bitmap32 want = (alpha || png) ? b : Bitmap32(b.width(), b.height());
  const std::vector<uint8_t> file = encodeIco({b});
  if (!(decodeIco(file.data(), file.size()) == want)) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    readIcoEntries(data, size);
  } catch (const PictureDecodeError&) {
  }
  try {
    roundTrip(decodeIco(data, size, kFuzzPixels));
  } catch (const PictureDecodeError&) {
  }
  return 0;
}
