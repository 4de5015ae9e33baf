// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/bitmap32.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/errors.h"

namespace jig::core {

// Combines 32-bit ARGB pixels and builds a clipped drawing surface on that arithmetic. The Ex
// functions scale the source alpha by a master alpha and pass the result to blendReg or mergeReg;
// combine picks the pair by mode. Drawing methods clip before they touch rows, because scanLine
// does no range check. draw and stretchDraw take combine mode and master alpha from the source
// bitmap, while the T fills and lines use the target's own mode. Whatever replaces the pixels must
// keep m_width * m_height equal to the buffer's size.
Argb32 blendReg(Argb32 f, Argb32 b) {
  const uint32_t fa = f >> 24;
  if (fa == 0) return b;
  if (fa == 255) return f;
  const uint32_t ba = 255 - fa;
  // The weights fa and ba sum to 255, so two rounded terms cannot carry into the next channel.
  // With fa 128, 200 over 100 gives 100 + 50 = 150.
  const uint32_t r = mulDiv255(fa, redOf(f)) + mulDiv255(ba, redOf(b));
  const uint32_t g = mulDiv255(fa, greenOf(f)) + mulDiv255(ba, greenOf(b));
  const uint32_t bl = mulDiv255(fa, blueOf(f)) + mulDiv255(ba, blueOf(b));
  return (b & 0xFF000000u) | (r << 16) | (g << 8) | bl;
}

Argb32 mergeReg(Argb32 f, Argb32 b) {
  const uint32_t fa = f >> 24;
  const uint32_t bba = b >> 24;
  // Past these exits fa is 1 to 254, so ra below is never 0 and the division is defined.
  if (fa == 255 || bba == 0) return f;
  if (fa == 0) return b;
  if (bba == 255) return blendReg(f, b);
  // Two half-transparent pixels show the scale: fa 128 and bba 128 give 128 + 64 = 192.
  const uint32_t ra = fa + mulDiv255(bba, 255 - fa);
  // Each channel: (Fc * Fa + Bc * Ba * (255 - Fa) / 255) / Ra, rounded.
  auto ch = [&](uint32_t fc, uint32_t bc) {
    const uint32_t num = fc * fa * 255 + bc * bba * (255 - fa);
    const uint32_t den = ra * 255;
    // The cap is needed because ra is itself rounded. White over white with fa 2 and bba 100 has
    // ra 101 and a quotient of 256, which would spill into the neighbouring channel.
    return std::min<uint32_t>(255, (num + den / 2) / den);
  };
  return (ra << 24) | (ch(redOf(f), redOf(b)) << 16) | (ch(greenOf(f), greenOf(b)) << 8) | ch(blueOf(f), blueOf(b));
}

Argb32 blendRegEx(Argb32 f, Argb32 b, uint32_t master) {
  if (master == 255) return blendReg(f, b);
  // Alpha 200 with master 128 becomes 100; the colour bits stay as they are, since the pixels are
  // not premultiplied.
  const uint32_t a = mulDiv255(f >> 24, master);
  return blendReg((f & 0x00FFFFFFu) | (a << 24), b);
}

Argb32 mergeRegEx(Argb32 f, Argb32 b, uint32_t master) {
  if (master == 255) return mergeReg(f, b);
  const uint32_t a = mulDiv255(f >> 24, master);
  return mergeReg((f & 0x00FFFFFFu) | (a << 24), b);
}

PixelBuffer::PixelBuffer(size_t n) : m_size(n) {
  if (n == 0) return;
  m_data = static_cast<Argb32*>(std::calloc(n, sizeof(Argb32)));
  if (!m_data) throw std::bad_alloc();
}

PixelBuffer::PixelBuffer(const PixelBuffer& o) : m_size(o.m_size) {
  if (m_size == 0) return;
  // malloc is enough here, as the copy overwrites the whole block.
  m_data = static_cast<Argb32*>(std::malloc(m_size * sizeof(Argb32)));
  if (!m_data) throw std::bad_alloc();
  std::memcpy(m_data, o.m_data, m_size * sizeof(Argb32));
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& o) {
  if (this == &o) return *this;
  // Equal sizes reuse the block, so pointers into this buffer stay valid and nothing is allocated.
  if (m_size == o.m_size) {
    if (m_size) std::memcpy(m_data, o.m_data, m_size * sizeof(Argb32));
    return *this;
  }
  // The copy is complete before the old block is freed, so a failed allocation leaves this buffer
  // unchanged.
  PixelBuffer copy(o);
  return *this = std::move(copy);
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& o) noexcept {
  if (this != &o) {
    std::free(m_data);
    m_data = std::exchange(o.m_data, nullptr);
    m_size = std::exchange(o.m_size, 0);
  }
  return *this;
}

bool PixelBuffer::operator==(const PixelBuffer& o) const {
  // The size test keeps null pointers of empty buffers away from memcmp.
  return m_size == o.m_size && (m_size == 0 || std::memcmp(m_data, o.m_data, m_size * sizeof(Argb32)) == 0);
}

Bitmap32::Bitmap32(int32_t width, int32_t height, Argb32 fill) {
  setSize(width, height);
  if (fill) clear(fill);
}

void Bitmap32::setSize(int32_t width, int32_t height) {
  width = std::max(0, width);
  height = std::max(0, height);
  // Widened to 64 bits before multiplying, and checked before any member changes. The limit is on
  // the pixel count, not on each side: 32768 x 8192 passes.
  if (int64_t(width) * height > kMaxBitmapPixels) throw Error("Bitmap too large");
  m_width = width;
  m_height = height;
  const size_t n = size_t(width) * size_t(height);
  // A resize from 100 x 50 to 50 x 100 keeps its memory, which then has to be zeroed by hand.
  if (n == m_bits.size()) {
    std::fill(m_bits.begin(), m_bits.end(), 0);
  } else {
    m_bits = PixelVector();  // the old pixels go before the new ones come
    m_bits = PixelVector(n);
  }
}

Argb32 Bitmap32::pixelS(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  return pixel(x, y);
}

void Bitmap32::setPixelS(int32_t x, int32_t y, Argb32 c) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  setPixel(x, y, c);
}

void Bitmap32::clear(Argb32 c) { std::fill(m_bits.begin(), m_bits.end(), c); }

namespace {
// Clips [l, r) x [t, b) to the bitmap; false when nothing is left.
bool clipRect(int32_t w, int32_t h, int32_t& l, int32_t& t, int32_t& r, int32_t& b) {
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, w);
  b = std::min(b, h);
  return l < r && t < b;
}

inline Argb32 combine(CombineMode mode, Argb32 f, Argb32 b, uint32_t master) {
  return mode == CombineMode::Blend ? blendRegEx(f, b, master) : mergeRegEx(f, b, master);
}
}  // namespace

void Bitmap32::fillRect(int32_t l, int32_t t, int32_t r, int32_t b, Argb32 c) {
  if (!clipRect(m_width, m_height, l, t, r, b)) return;
  for (int32_t y = t; y < b; ++y) std::fill(scanLine(y) + l, scanLine(y) + r, c);
}

void Bitmap32::fillRectT(int32_t l, int32_t t, int32_t r, int32_t b, Argb32 c) {
  if (!clipRect(m_width, m_height, l, t, r, b)) return;
  for (int32_t y = t; y < b; ++y) {
    Argb32* p = scanLine(y);
    // Master 255 leaves the colour's own alpha as the sole weight.
    for (int32_t x = l; x < r; ++x) p[x] = combine(m_combineMode, c, p[x], 255);
  }
}

void Bitmap32::frameRect(int32_t l, int32_t t, int32_t r, int32_t b, Argb32 c) {
  if (r <= l || b <= t) return;
  // The line calls take inclusive ends, hence the - 1. Corners are written twice, which is
  // harmless because the S forms overwrite.
  horzLineS(l, t, r - 1, c);
  horzLineS(l, b - 1, r - 1, c);
  vertLineS(l, t, b - 1, c);
  vertLineS(r - 1, t, b - 1, c);
}

void Bitmap32::horzLineS(int32_t x1, int32_t y, int32_t x2, Argb32 c) {
  if (x2 < x1) std::swap(x1, x2);
  if (y < 0 || y >= m_height) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, m_width - 1);
  // A line wholly left or right of the bitmap ends up reversed here, and std::fill must not get a
  // reversed range.
  if (x1 > x2) return;
  std::fill(scanLine(y) + x1, scanLine(y) + x2 + 1, c);
}

void Bitmap32::vertLineS(int32_t x, int32_t y1, int32_t y2, Argb32 c) {
  if (y2 < y1) std::swap(y1, y2);
  if (x < 0 || x >= m_width) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, m_height - 1);
  for (int32_t y = y1; y <= y2; ++y) scanLine(y)[x] = c;
}

void Bitmap32::horzLineT(int32_t x1, int32_t y, int32_t x2, Argb32 c) {
  if (x2 < x1) std::swap(x1, x2);
  if (y < 0 || y >= m_height) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, m_width - 1);
  Argb32* p = scanLine(y);
  for (int32_t x = x1; x <= x2; ++x) p[x] = combine(m_combineMode, c, p[x], 255);
}

void Bitmap32::vertLineT(int32_t x, int32_t y1, int32_t y2, Argb32 c) {
  if (y2 < y1) std::swap(y1, y2);
  if (x < 0 || x >= m_width) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, m_height - 1);
  for (int32_t y = y1; y <= y2; ++y) {
    Argb32& p = scanLine(y)[x];
    p = combine(m_combineMode, c, p, 255);
  }
}

void Bitmap32::draw(int32_t dstX, int32_t dstY, const Rect& srcRect, const Bitmap32& src) {
  // Clip the source rectangle to the source, then the destination to this bitmap.
  int32_t sl = srcRect.left, st = srcRect.top, sr = srcRect.right, sb = srcRect.bottom;
  // Must come before clipRect raises sl to 0: a source left of -3 moves dstX from 10 to 13, so the
  // visible pixels keep their place.
  dstX += std::max(0, -sl);
  dstY += std::max(0, -st);
  if (!clipRect(src.m_width, src.m_height, sl, st, sr, sb)) return;
  // The far edges are summed in 64 bits and capped, so a large dstX cannot overflow.
  int32_t dl = dstX, dt = dstY, dr = int32_t(std::min<int64_t>(int64_t(dstX) + (sr - sl), INT32_MAX)),
          db = int32_t(std::min<int64_t>(int64_t(dstY) + (sb - st), INT32_MAX));
  if (!clipRect(m_width, m_height, dl, dt, dr, db)) return;
  // Skips the source pixels that fell off the target's left edge: dstX -5 gives dl 0 and moves sl
  // on by 5.
  sl += dl - dstX;
  st += dt - dstY;
  const int32_t w = dr - dl;
  const uint32_t master = src.m_masterAlpha;
  for (int32_t y = 0; y < db - dt; ++y) {
    const Argb32* s = src.scanLine(st + y) + sl;
    Argb32* d = scanLine(dt + y) + dl;
    if (src.m_drawMode == DrawMode::Opaque) {
      std::memcpy(d, s, size_t(w) * sizeof(Argb32));
    } else if (src.m_combineMode == CombineMode::Blend) {
      for (int32_t x = 0; x < w; ++x) d[x] = blendRegEx(s[x], d[x], master);
    } else {
      for (int32_t x = 0; x < w; ++x) d[x] = mergeRegEx(s[x], d[x], master);
    }
  }
}

void Bitmap32::stretchDraw(const Rect& dstRect, const Bitmap32& src) {
  stretchRect(dstRect, src, src.m_drawMode == DrawMode::Opaque);
}

void Bitmap32::stretchRect(const Rect& dstRect, const Bitmap32& src, bool opaque) {
  const int32_t dw = dstRect.width(), dh = dstRect.height();
  // Also keeps zero out of the divisors below.
  if (dw <= 0 || dh <= 0 || src.empty()) return;
  int32_t l = dstRect.left, t = dstRect.top, r = dstRect.right, b = dstRect.bottom;
  if (!clipRect(m_width, m_height, l, t, r, b)) return;
  std::vector<int32_t> sxs(size_t(r - l));
  // Samples at pixel centres, measured from the unclipped dstRect so that clipping does not shift
  // the picture. Four columns shrunk to two take columns 1 and 3; the result stays below
  // src.m_width. Computed once, as every row uses the same columns.
  for (int32_t x = l; x < r; ++x)
    sxs[size_t(x - l)] = int32_t(((int64_t(x - dstRect.left) * 2 + 1) * src.m_width) / (int64_t(dw) * 2));
  const uint32_t master = src.m_masterAlpha;
  for (int32_t y = t; y < b; ++y) {
    const int32_t sy = int32_t(((int64_t(y - dstRect.top) * 2 + 1) * src.m_height) / (int64_t(dh) * 2));
    const Argb32* s = src.scanLine(sy);
    Argb32* d = scanLine(y);
    for (int32_t x = l; x < r; ++x) {
      const Argb32 c = s[sxs[size_t(x - l)]];
      if (opaque) {
        d[x] = c;
      } else {
        d[x] = combine(src.m_combineMode, c, d[x], master);
      }
    }
  }
}

void Bitmap32::stretchFrom(const Bitmap32& src, int32_t width, int32_t height) {
  // Built apart from this bitmap, so src may be this bitmap itself. Draw mode, combine mode and
  // master alpha are not taken over from src.
  Bitmap32 out(width, height);
  out.stretchRect(out.boundsRect(), src, true);  // resampling copies pixels, whatever src's draw mode
  m_width = out.m_width;
  m_height = out.m_height;
  m_bits = std::move(out.m_bits);
}

Bitmap32 Bitmap32::crop(const Rect& r) const {
  Bitmap32 out(r.width(), r.height());
  for (int32_t y = 0; y < out.m_height; ++y) {
    const int32_t sy = r.top + y;
    // Skipped pixels keep the 0 that the constructor gave them.
    if (sy < 0 || sy >= m_height) continue;
    for (int32_t x = 0; x < out.m_width; ++x) {
      const int32_t sx = r.left + x;
      if (sx >= 0 && sx < m_width) out.scanLine(y)[x] = pixel(sx, sy);
    }
  }
  return out;
}

void Bitmap32::rotate90() {
  const int32_t w = m_width, h = m_height;
  PixelVector out(m_bits.size());
  // (x, y) -> (h - 1 - y, x) in an h x w image
  for (int32_t y = 0; y < h; ++y) {
    const Argb32* s = scanLine(y);
    const int32_t nx = h - 1 - y;
    // Rows of the result are h long. In a 3 x 2 image, (0, 0) lands at column 1 of row 0, index 1.
    for (int32_t x = 0; x < w; ++x) out[size_t(x) * size_t(h) + size_t(nx)] = s[x];
  }
  // The size changes last, because scanLine steps by the old m_width during the loop.
  m_bits = std::move(out);
  m_width = h;
  m_height = w;
}

// Reversing the row-major buffer flips rows and columns together, so the size stays the same.
void Bitmap32::rotate180() { std::reverse(m_bits.begin(), m_bits.end()); }

void Bitmap32::rotate270() {
  const int32_t w = m_width, h = m_height;
  PixelVector out(m_bits.size());
  // (x, y) -> (y, w - 1 - x) in an h x w image
  for (int32_t y = 0; y < h; ++y) {
    const Argb32* s = scanLine(y);
    // In a 3 x 2 image, (0, 0) lands at column 0 of row 2, index 4.
    for (int32_t x = 0; x < w; ++x) out[size_t(w - 1 - x) * size_t(h) + size_t(y)] = s[x];
  }
  m_bits = std::move(out);
  m_width = h;
  m_height = w;
}

}  // namespace jig::core
