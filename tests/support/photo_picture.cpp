// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/photo_picture.h"

#include <algorithm>
#include "app/all_layers.h"

Bitmap32 photoPicture(int32_t width, int32_t height, uint32_t seed) {
  Bitmap32 b(width, height);
  uint32_t s = seed * 2654435761u + 1;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      s = s * 1664525u + 1013904223u;
      const uint32_t noise = (s >> 24) & 31;
      const auto r = uint8_t((x * 200 / std::max(1, width)) + noise);
      const auto g = uint8_t((y * 200 / std::max(1, height)) + noise);
      const auto bl = uint8_t(((x + y) * 100 / std::max(1, width + height)) + 60 + noise);
      b.setPixel(x, y, color32(r, g, bl));
    }
  return b;
}
