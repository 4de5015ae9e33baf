// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>

#include "pieces/pieces_layer.h"
#include "pieces/template_library.h"

namespace jig::pieces {

namespace {
constexpr Argb32 kOutline = 0xE0000000;  // black at alpha 224, merged

// A run's line of pixels X+c .. X+c+n inclusive, clipped here already so that the bitmap's own
// clipping never sees coordinates outside 32 bits.
bool clipSpan(int64_t x1, int64_t x2, int32_t width, int32_t& a, int32_t& b) {
  x1 = std::max<int64_t>(x1, 0);
  x2 = std::min<int64_t>(x2, int64_t(width) - 1);
  if (x1 > x2) return false;
  a = int32_t(x1);
  b = int32_t(x2);
  return true;
}
}  // namespace

void EdgeTemplate::drawMask(int32_t originX, int32_t originY, Bitmap32& target, int side) const {
  const std::vector<uint8_t>& mask = masks[side < 2 ? 0 : 1];
  if (mask.empty()) return;
  const uint8_t* m = mask.data();
  const size_t len = mask.size();
  size_t p = 0;
  const int32_t tw = target.width();
  const int64_t th = target.height();

  for (int32_t row = 0; row < height; ++row) {
    const int64_t ty = int64_t(originY) + row;
    if (ty >= th) return;  // this row and every later one lie below the target
    // Rows above the target still consume their codes.
    Argb32* line = ty >= 0 ? target.scanLine(int32_t(ty)) : nullptr;
    auto pixel = [&](int64_t x) -> Argb32* {
      return line && x >= 0 && x < tw ? line + x : nullptr;
    };
    int64_t c = 0;
    while (c < width) {
      if (p >= len) return;
      const uint8_t b = m[p++];
      const int64_t x0 = int64_t(originX) + c;
      if (b >= 193) {  // transparent: n + 1 pixels cleared, the cursor moves n
        const int32_t n = b - 192;
        int32_t a, e;
        if (line && clipSpan(x0, x0 + n, tw, a, e)) target.horzLineS(a, int32_t(ty), e, kTransparent32);
        c += n;
      } else if (b >= 65) {  // shading: black (129..192) or white (65..128) at per-pixel alphas
        const bool black = b >= 129;
        const int32_t n = black ? b - 128 : b - 64;
        const Argb32 rgb = black ? 0x000000 : 0xFFFFFF;
        for (int32_t k = 0; k < n; ++k) {
          if (p >= len) return;
          const uint8_t alpha = m[p++];
          if (Argb32* q = pixel(x0 + k)) *q = blendReg((Argb32(alpha) << 24) | rgb, *q) | 0xFF000000u;
        }
        c += n;
      } else {  // 0..64: a sub-code follows
        const int32_t n = b;
        if (p >= len) return;
        const uint8_t s = m[p];
        if (s == 0) {  // inside the piece: unchanged
          ++p;
          c += n;
        } else if (s == 208) {  // outline, merged, then back to blending
          ++p;
          int32_t a, e;
          if (line && clipSpan(x0, x0 + n, tw, a, e)) {
            target.setCombineMode(CombineMode::Merge);
            target.horzLineT(a, int32_t(ty), e, kOutline);
            target.setCombineMode(CombineMode::Blend);
          }
          c += n;
        } else if (s == 209) {  // black at per-pixel alphas, replacing the pixel
          ++p;
          for (int32_t k = 0; k < n; ++k) {
            if (p >= len) return;
            const uint8_t alpha = m[p++];
            if (Argb32* q = pixel(x0 + k)) *q = Argb32(alpha) << 24;
          }
          c += n;
        }
        // Any other sub-code is not consumed: it is read again as the next code.
      }
    }
  }
}

}  // namespace jig::pieces
