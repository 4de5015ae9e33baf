// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/bitmap32.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/errors.h"

TColor32 BlendReg(TColor32 f, TColor32 b) {
  const uint32_t fa = f >> 24;
  if (fa == 0) return b;
  if (fa == 255) return f;
  const uint32_t ba = 255 - fa;
  const uint32_t r = MulDiv255(fa, RedOf(f)) + MulDiv255(ba, RedOf(b));
  const uint32_t g = MulDiv255(fa, GreenOf(f)) + MulDiv255(ba, GreenOf(b));
  const uint32_t bl = MulDiv255(fa, BlueOf(f)) + MulDiv255(ba, BlueOf(b));
  return (b & 0xFF000000u) | (r << 16) | (g << 8) | bl;
}

TColor32 MergeReg(TColor32 f, TColor32 b) {
  const uint32_t fa = f >> 24;
  const uint32_t bba = b >> 24;
  if (fa == 255 || bba == 0) return f;
  if (fa == 0) return b;
  if (bba == 255) return BlendReg(f, b);
  const uint32_t ra = fa + MulDiv255(bba, 255 - fa);
  // Each channel: (Fc * Fa + Bc * Ba * (255 - Fa) / 255) / Ra, rounded.
  auto ch = [&](uint32_t fc, uint32_t bc) {
    const uint32_t num = fc * fa * 255 + bc * bba * (255 - fa);
    const uint32_t den = ra * 255;
    return std::min<uint32_t>(255, (num + den / 2) / den);
  };
  return (ra << 24) | (ch(RedOf(f), RedOf(b)) << 16) | (ch(GreenOf(f), GreenOf(b)) << 8) | ch(BlueOf(f), BlueOf(b));
}

TColor32 BlendRegEx(TColor32 f, TColor32 b, uint32_t master) {
  if (master == 255) return BlendReg(f, b);
  const uint32_t a = MulDiv255(f >> 24, master);
  return BlendReg((f & 0x00FFFFFFu) | (a << 24), b);
}

TColor32 MergeRegEx(TColor32 f, TColor32 b, uint32_t master) {
  if (master == 255) return MergeReg(f, b);
  const uint32_t a = MulDiv255(f >> 24, master);
  return MergeReg((f & 0x00FFFFFFu) | (a << 24), b);
}

TPixelBuffer::TPixelBuffer(size_t n) : FSize(n) {
  if (n == 0) return;
  FData = static_cast<TColor32*>(std::calloc(n, sizeof(TColor32)));
  if (!FData) throw std::bad_alloc();
}

TPixelBuffer::TPixelBuffer(const TPixelBuffer& o) : FSize(o.FSize) {
  if (FSize == 0) return;
  FData = static_cast<TColor32*>(std::malloc(FSize * sizeof(TColor32)));
  if (!FData) throw std::bad_alloc();
  std::memcpy(FData, o.FData, FSize * sizeof(TColor32));
}

TPixelBuffer& TPixelBuffer::operator=(const TPixelBuffer& o) {
  if (this == &o) return *this;
  if (FSize == o.FSize) {
    if (FSize) std::memcpy(FData, o.FData, FSize * sizeof(TColor32));
    return *this;
  }
  TPixelBuffer copy(o);
  return *this = std::move(copy);
}

TPixelBuffer& TPixelBuffer::operator=(TPixelBuffer&& o) noexcept {
  if (this != &o) {
    std::free(FData);
    FData = std::exchange(o.FData, nullptr);
    FSize = std::exchange(o.FSize, 0);
  }
  return *this;
}

bool TPixelBuffer::operator==(const TPixelBuffer& o) const {
  return FSize == o.FSize && (FSize == 0 || std::memcmp(FData, o.FData, FSize * sizeof(TColor32)) == 0);
}

TBitmap32::TBitmap32(int32_t width, int32_t height, TColor32 fill) {
  SetSize(width, height);
  if (fill) Clear(fill);
}

void TBitmap32::SetSize(int32_t width, int32_t height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (int64_t(width) * height > kMaxBitmapPixels) throw Exception("Bitmap too large");
  FWidth = width;
  FHeight = height;
  const size_t n = size_t(width) * size_t(height);
  if (n == FBits.size()) {
    std::fill(FBits.begin(), FBits.end(), 0);
  } else {
    FBits = TPixels();  // the old pixels go before the new ones come
    FBits = TPixels(n);
  }
}

TColor32 TBitmap32::PixelS(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
  return Pixel(x, y);
}

void TBitmap32::SetPixelS(int32_t x, int32_t y, TColor32 c) {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
  SetPixel(x, y, c);
}

void TBitmap32::Clear(TColor32 c) { std::fill(FBits.begin(), FBits.end(), c); }

namespace {
// Clips [l, r) x [t, b) to the bitmap; false when nothing is left.
bool ClipRect(int32_t w, int32_t h, int32_t& l, int32_t& t, int32_t& r, int32_t& b) {
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, w);
  b = std::min(b, h);
  return l < r && t < b;
}

inline TColor32 Combine(TCombineMode mode, TColor32 f, TColor32 b, uint32_t master) {
  return mode == cmBlend ? BlendRegEx(f, b, master) : MergeRegEx(f, b, master);
}
}  // namespace

void TBitmap32::FillRect(int32_t l, int32_t t, int32_t r, int32_t b, TColor32 c) {
  if (!ClipRect(FWidth, FHeight, l, t, r, b)) return;
  for (int32_t y = t; y < b; ++y) std::fill(ScanLine(y) + l, ScanLine(y) + r, c);
}

void TBitmap32::FillRectT(int32_t l, int32_t t, int32_t r, int32_t b, TColor32 c) {
  if (!ClipRect(FWidth, FHeight, l, t, r, b)) return;
  for (int32_t y = t; y < b; ++y) {
    TColor32* p = ScanLine(y);
    for (int32_t x = l; x < r; ++x) p[x] = Combine(FCombineMode, c, p[x], 255);
  }
}

void TBitmap32::FrameRect(int32_t l, int32_t t, int32_t r, int32_t b, TColor32 c) {
  if (r <= l || b <= t) return;
  HorzLineS(l, t, r - 1, c);
  HorzLineS(l, b - 1, r - 1, c);
  VertLineS(l, t, b - 1, c);
  VertLineS(r - 1, t, b - 1, c);
}

void TBitmap32::HorzLineS(int32_t x1, int32_t y, int32_t x2, TColor32 c) {
  if (x2 < x1) std::swap(x1, x2);
  if (y < 0 || y >= FHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, FWidth - 1);
  if (x1 > x2) return;
  std::fill(ScanLine(y) + x1, ScanLine(y) + x2 + 1, c);
}

void TBitmap32::VertLineS(int32_t x, int32_t y1, int32_t y2, TColor32 c) {
  if (y2 < y1) std::swap(y1, y2);
  if (x < 0 || x >= FWidth) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, FHeight - 1);
  for (int32_t y = y1; y <= y2; ++y) ScanLine(y)[x] = c;
}

void TBitmap32::HorzLineT(int32_t x1, int32_t y, int32_t x2, TColor32 c) {
  if (x2 < x1) std::swap(x1, x2);
  if (y < 0 || y >= FHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, FWidth - 1);
  TColor32* p = ScanLine(y);
  for (int32_t x = x1; x <= x2; ++x) p[x] = Combine(FCombineMode, c, p[x], 255);
}

void TBitmap32::VertLineT(int32_t x, int32_t y1, int32_t y2, TColor32 c) {
  if (y2 < y1) std::swap(y1, y2);
  if (x < 0 || x >= FWidth) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, FHeight - 1);
  for (int32_t y = y1; y <= y2; ++y) {
    TColor32& p = ScanLine(y)[x];
    p = Combine(FCombineMode, c, p, 255);
  }
}

void TBitmap32::Draw(int32_t dstX, int32_t dstY, const TRect& srcRect, const TBitmap32& src) {
  // Clip the source rectangle to the source, then the destination to this bitmap.
  int32_t sl = srcRect.Left, st = srcRect.Top, sr = srcRect.Right, sb = srcRect.Bottom;
  dstX += std::max(0, -sl);
  dstY += std::max(0, -st);
  if (!ClipRect(src.FWidth, src.FHeight, sl, st, sr, sb)) return;
  int32_t dl = dstX, dt = dstY, dr = int32_t(std::min<int64_t>(int64_t(dstX) + (sr - sl), INT32_MAX)),
          db = int32_t(std::min<int64_t>(int64_t(dstY) + (sb - st), INT32_MAX));
  if (!ClipRect(FWidth, FHeight, dl, dt, dr, db)) return;
  sl += dl - dstX;
  st += dt - dstY;
  const int32_t w = dr - dl;
  const uint32_t master = src.FMasterAlpha;
  for (int32_t y = 0; y < db - dt; ++y) {
    const TColor32* s = src.ScanLine(st + y) + sl;
    TColor32* d = ScanLine(dt + y) + dl;
    if (src.FDrawMode == dmOpaque) {
      std::memcpy(d, s, size_t(w) * sizeof(TColor32));
    } else if (src.FCombineMode == cmBlend) {
      for (int32_t x = 0; x < w; ++x) d[x] = BlendRegEx(s[x], d[x], master);
    } else {
      for (int32_t x = 0; x < w; ++x) d[x] = MergeRegEx(s[x], d[x], master);
    }
  }
}

void TBitmap32::StretchDraw(const TRect& dstRect, const TBitmap32& src) {
  StretchRect(dstRect, src, src.FDrawMode == dmOpaque);
}

void TBitmap32::StretchRect(const TRect& dstRect, const TBitmap32& src, bool opaque) {
  const int32_t dw = dstRect.Width(), dh = dstRect.Height();
  if (dw <= 0 || dh <= 0 || src.Empty()) return;
  int32_t l = dstRect.Left, t = dstRect.Top, r = dstRect.Right, b = dstRect.Bottom;
  if (!ClipRect(FWidth, FHeight, l, t, r, b)) return;
  std::vector<int32_t> sxs(size_t(r - l));
  for (int32_t x = l; x < r; ++x)
    sxs[size_t(x - l)] = int32_t(((int64_t(x - dstRect.Left) * 2 + 1) * src.FWidth) / (int64_t(dw) * 2));
  const uint32_t master = src.FMasterAlpha;
  for (int32_t y = t; y < b; ++y) {
    const int32_t sy = int32_t(((int64_t(y - dstRect.Top) * 2 + 1) * src.FHeight) / (int64_t(dh) * 2));
    const TColor32* s = src.ScanLine(sy);
    TColor32* d = ScanLine(y);
    for (int32_t x = l; x < r; ++x) {
      const TColor32 c = s[sxs[size_t(x - l)]];
      if (opaque) {
        d[x] = c;
      } else {
        d[x] = Combine(src.FCombineMode, c, d[x], master);
      }
    }
  }
}

void TBitmap32::StretchFrom(const TBitmap32& src, int32_t width, int32_t height) {
  TBitmap32 out(width, height);
  out.StretchRect(out.BoundsRect(), src, true);  // resampling copies pixels, whatever src's draw mode
  FWidth = out.FWidth;
  FHeight = out.FHeight;
  FBits = std::move(out.FBits);
}

TBitmap32 TBitmap32::Crop(const TRect& r) const {
  TBitmap32 out(r.Width(), r.Height());
  for (int32_t y = 0; y < out.FHeight; ++y) {
    const int32_t sy = r.Top + y;
    if (sy < 0 || sy >= FHeight) continue;
    for (int32_t x = 0; x < out.FWidth; ++x) {
      const int32_t sx = r.Left + x;
      if (sx >= 0 && sx < FWidth) out.ScanLine(y)[x] = Pixel(sx, sy);
    }
  }
  return out;
}

void TBitmap32::Rotate90() {
  const int32_t w = FWidth, h = FHeight;
  TPixels out(FBits.size());
  // (x, y) -> (h - 1 - y, x) in an h x w image
  for (int32_t y = 0; y < h; ++y) {
    const TColor32* s = ScanLine(y);
    const int32_t nx = h - 1 - y;
    for (int32_t x = 0; x < w; ++x) out[size_t(x) * size_t(h) + size_t(nx)] = s[x];
  }
  FBits = std::move(out);
  FWidth = h;
  FHeight = w;
}

void TBitmap32::Rotate180() { std::reverse(FBits.begin(), FBits.end()); }

void TBitmap32::Rotate270() {
  const int32_t w = FWidth, h = FHeight;
  TPixels out(FBits.size());
  // (x, y) -> (y, w - 1 - x) in an h x w image
  for (int32_t y = 0; y < h; ++y) {
    const TColor32* s = ScanLine(y);
    for (int32_t x = 0; x < w; ++x) out[size_t(w - 1 - x) * size_t(h) + size_t(y)] = s[x];
  }
  FBits = std::move(out);
  FWidth = h;
  FHeight = w;
}
