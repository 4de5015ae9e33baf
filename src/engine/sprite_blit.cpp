// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/sprite_blit.h"

#include <algorithm>
#include <cstring>
#include "engine/engine_layer.h"

namespace jig::engine {

namespace {
// Draws 32-bit sprites onto a bitmap, from run-coded or plain pixels, and copies rectangles
// between bitmaps. The drawing functions clip with intersectRect and hand row segments to
// blendRow. Coded data is a chain of runs: a 32-bit count, then either one zero word for that many
// skipped pixels or that many pixel words, with a zero count ending the chain. codedPixelAt walks
// the same chain as blendCodedSprite, so a format change must reach both.
inline uint32_t word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
}  // namespace

void blendRow(Argb32* dst, const UnalignedWord32* src, int32_t n, uint32_t master) {
  // Most of a sprite is opaque, and an opaque pixel drawn at full strength is a copy: runs of
  // eight are copied when they are all opaque, blended otherwise.
  constexpr int32_t kChunk = 8;
  int32_t i = 0;
  if (master == 255) {
    for (; i + kChunk <= n; i += kChunk) {
      // ANDing the words keeps the top byte at 255 only if all eight alphas are 255; a single 254
      // sends the chunk to blending.
      uint32_t all = 0xFFFFFFFFu;
      for (int32_t j = 0; j < kChunk; ++j) all &= src[i + j];
      if ((all >> 24) == 255) {
        std::memcpy(dst + i, src + i, kChunk * sizeof(Argb32));
      } else {
        for (int32_t j = 0; j < kChunk; ++j) dst[i + j] = blendPixel(src[i + j], dst[i + j], master);
      }
    }
  }
  // Takes what the chunks left: of 20 pixels at master 255, the last 4; at any other master, all
  // 20.
  for (; i < n; ++i) dst[i] = blendPixel(src[i], dst[i], master);
}

Rect intersectRect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.isEmpty()) return Rect{};
  return r;
}

Rect unionRect(const Rect& a, const Rect& b) {
  // An empty rectangle is left out so that its coordinates cannot stretch the result.
  if (a.isEmpty()) return b.isEmpty() ? Rect{} : b;
  if (b.isEmpty()) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

void blendCodedSprite(Bitmap32& dst, const uint8_t* coded, size_t codedSize, int32_t width, int32_t height,
                      int32_t x, int32_t y, uint32_t master, const Rect& clip) {
  if (width <= 0 || height <= 0 || !coded) return;
  // The far edges are summed in 64 bits and capped, since x = 2147483600 with width 100 would
  // overflow 32.
  const Rect box{x, y, int32_t(std::min<int64_t>(int64_t(x) + width, INT32_MAX)),
                  int32_t(std::min<int64_t>(int64_t(y) + height, INT32_MAX))};
  const Rect area = intersectRect(intersectRect(box, clip), dst.boundsRect());
  if (area.isEmpty()) return;
  // Sprite-relative window.
  const int64_t w = width;
  const int64_t y0 = area.top - int64_t(y), y1 = area.bottom - int64_t(y);
  const int64_t x0 = area.left - int64_t(x), x1 = area.right - int64_t(x);
  // With width 10 and window rows 2 to 5, these are 20 and 50: runs ending by 20 are stepped over,
  // and the walk stops at 50.
  const int64_t first = y0 * w, last = y1 * w;  // pixel indexes that can matter
  int64_t idx = 0;
  size_t pos = 0;
  while (pos + 8 <= codedSize && idx < last) {
    int64_t n = word(coded + pos);
    if (n == 0) return;
    const uint32_t w0 = word(coded + pos + 4);
    if (w0 == 0) {
      idx += n;
      pos += 8;
      continue;
    }
    // Whole words left after the count. With 20 bytes from pos, a count of 10 is cut to 4, those
    // are drawn, and the walk ends.
    const size_t avail = (codedSize - pos - 4) / 4;
    const bool cut = size_t(n) > avail;
    if (cut) n = int64_t(avail);
    const uint8_t* px = coded + pos + 4;
    if (idx + n > first) {
      int64_t k = std::max<int64_t>(0, first - idx);
      while (k < n) {
        const int64_t at = idx + k;
        const int64_t row = at / w;
        if (row >= y1) return;
        const int64_t col = at - row * w;
        // Runs may cross row ends. At width 10, a run of 8 starting at index 7 is split into 3
        // pixels on row 0 and 5 on row 1.
        const int64_t seg = std::min(n - k, w - col);
        // Clips the segment to the window's columns; the source index then moves by a - col to
        // skip the pixels cut off on the left.
        const int64_t a = std::max(col, x0), b = std::min(col + seg, x1);
        if (a < b)
          blendRow(dst.scanLine(int32_t(y + row)) + (x + a),
                   reinterpret_cast<const UnalignedWord32*>(px + 4 * (k + (a - col))), int32_t(b - a), master);
        k += seg;
      }
    }
    if (cut) return;
    idx += n;
    pos += 4 + 4 * size_t(n);
  }
}

void blendPixels(Bitmap32& dst, const Argb32* pixels, int32_t width, int32_t height, int32_t originX, int32_t originY,
                 uint32_t master, const Rect& clip) {
  if (width <= 0 || height <= 0 || !pixels) return;
  const Rect box{originX, originY, int32_t(std::min<int64_t>(int64_t(originX) + width, INT32_MAX)),
                  int32_t(std::min<int64_t>(int64_t(originY) + height, INT32_MAX))};
  const Rect area = intersectRect(intersectRect(box, clip), dst.boundsRect());
  if (area.isEmpty()) return;
  for (int32_t y = area.top; y < area.bottom; ++y)
    blendRow(dst.scanLine(y) + area.left, pixels + size_t(y - originY) * size_t(width) + size_t(area.left - originX),
             area.width(), master);
}

// Returns 0 for a skipped pixel, null data or an index past the runs. Each call walks from the
// start, so cost grows with the number of runs before index.
Argb32 codedPixelAt(const uint8_t* coded, size_t codedSize, size_t index) {
  size_t idx = 0, pos = 0;
  while (coded && pos + 8 <= codedSize) {
    const size_t n = word(coded + pos);
    if (n == 0) return 0;
    const uint32_t w0 = word(coded + pos + 4);
    if (w0 == 0) {
      if (index < idx + n) return 0;
      idx += n;
      pos += 8;
      continue;
    }
    const size_t avail = (codedSize - pos - 4) / 4;
    // Earlier runs have been passed, so index is at least idx and the subtraction cannot wrap.
    // After a skip of 10, index 12 is the third word of the next run.
    if (index < idx + std::min(n, avail)) return word(coded + pos + 4 + 4 * (index - idx));
    if (n > avail) return 0;
    idx += n;
    pos += 4 + 4 * n;
  }
  return 0;
}

// Both bitmaps use the same coordinates, and pixels are copied raw, alpha included. Rows go
// through memcpy, so dst and src must not share pixels.
void copyRect(Bitmap32& dst, const Bitmap32& src, const Rect& rect) {
  const Rect r = intersectRect(intersectRect(rect, dst.boundsRect()), src.boundsRect());
  if (r.isEmpty()) return;
  const size_t bytes = size_t(r.width()) * sizeof(Argb32);
  for (int32_t y = r.top; y < r.bottom; ++y) std::memcpy(dst.scanLine(y) + r.left, src.scanLine(y) + r.left, bytes);
}

}  // namespace jig::engine
