// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/sprite_blit.h"

#include <algorithm>
#include <cstring>

namespace {
inline uint32_t Word(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
}  // namespace

void BlendRow(TColor32* Dst, const TWord32Alias* Src, int32_t N, uint32_t Master) {
  // Most of a sprite is opaque, and an opaque pixel drawn at full strength is a copy: runs of
  // eight are copied when they are all opaque, blended otherwise.
  constexpr int32_t kChunk = 8;
  int32_t i = 0;
  if (Master == 255) {
    for (; i + kChunk <= N; i += kChunk) {
      uint32_t all = 0xFFFFFFFFu;
      for (int32_t j = 0; j < kChunk; ++j) all &= Src[i + j];
      if ((all >> 24) == 255) {
        std::memcpy(Dst + i, Src + i, kChunk * sizeof(TColor32));
      } else {
        for (int32_t j = 0; j < kChunk; ++j) Dst[i + j] = BlendPixel(Src[i + j], Dst[i + j], Master);
      }
    }
  }
  for (; i < N; ++i) Dst[i] = BlendPixel(Src[i], Dst[i], Master);
}

TRect IntersectRect(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  if (r.IsEmpty()) return TRect{};
  return r;
}

TRect UnionRect(const TRect& A, const TRect& B) {
  if (A.IsEmpty()) return B.IsEmpty() ? TRect{} : B;
  if (B.IsEmpty()) return A;
  return TRect{std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom)};
}

void BlendCodedSprite(TBitmap32& Dst, const uint8_t* Coded, size_t CodedSize, int32_t Width, int32_t Height,
                      int32_t X, int32_t Y, uint32_t Master, const TRect& Clip) {
  if (Width <= 0 || Height <= 0 || !Coded) return;
  const TRect box{X, Y, int32_t(std::min<int64_t>(int64_t(X) + Width, INT32_MAX)),
                  int32_t(std::min<int64_t>(int64_t(Y) + Height, INT32_MAX))};
  const TRect area = IntersectRect(IntersectRect(box, Clip), Dst.BoundsRect());
  if (area.IsEmpty()) return;
  // Sprite-relative window.
  const int64_t w = Width;
  const int64_t y0 = area.Top - int64_t(Y), y1 = area.Bottom - int64_t(Y);
  const int64_t x0 = area.Left - int64_t(X), x1 = area.Right - int64_t(X);
  const int64_t first = y0 * w, last = y1 * w;  // pixel indexes that can matter
  int64_t idx = 0;
  size_t pos = 0;
  while (pos + 8 <= CodedSize && idx < last) {
    int64_t n = Word(Coded + pos);
    if (n == 0) return;
    const uint32_t w0 = Word(Coded + pos + 4);
    if (w0 == 0) {
      idx += n;
      pos += 8;
      continue;
    }
    const size_t avail = (CodedSize - pos - 4) / 4;
    const bool cut = size_t(n) > avail;
    if (cut) n = int64_t(avail);
    const uint8_t* px = Coded + pos + 4;
    if (idx + n > first) {
      int64_t k = std::max<int64_t>(0, first - idx);
      while (k < n) {
        const int64_t at = idx + k;
        const int64_t row = at / w;
        if (row >= y1) return;
        const int64_t col = at - row * w;
        const int64_t seg = std::min(n - k, w - col);
        const int64_t a = std::max(col, x0), b = std::min(col + seg, x1);
        if (a < b)
          BlendRow(Dst.ScanLine(int32_t(Y + row)) + (X + a),
                   reinterpret_cast<const TWord32Alias*>(px + 4 * (k + (a - col))), int32_t(b - a), Master);
        k += seg;
      }
    }
    if (cut) return;
    idx += n;
    pos += 4 + 4 * size_t(n);
  }
}

void BlendPixels(TBitmap32& Dst, const TColor32* Pixels, int32_t Width, int32_t Height, int32_t X, int32_t Y,
                 uint32_t Master, const TRect& Clip) {
  if (Width <= 0 || Height <= 0 || !Pixels) return;
  const TRect box{X, Y, int32_t(std::min<int64_t>(int64_t(X) + Width, INT32_MAX)),
                  int32_t(std::min<int64_t>(int64_t(Y) + Height, INT32_MAX))};
  const TRect area = IntersectRect(IntersectRect(box, Clip), Dst.BoundsRect());
  if (area.IsEmpty()) return;
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    BlendRow(Dst.ScanLine(y) + area.Left, Pixels + size_t(y - Y) * size_t(Width) + size_t(area.Left - X),
             area.Width(), Master);
}

TColor32 CodedPixelAt(const uint8_t* Coded, size_t CodedSize, size_t Index) {
  size_t idx = 0, pos = 0;
  while (Coded && pos + 8 <= CodedSize) {
    const size_t n = Word(Coded + pos);
    if (n == 0) return 0;
    const uint32_t w0 = Word(Coded + pos + 4);
    if (w0 == 0) {
      if (Index < idx + n) return 0;
      idx += n;
      pos += 8;
      continue;
    }
    const size_t avail = (CodedSize - pos - 4) / 4;
    if (Index < idx + std::min(n, avail)) return Word(Coded + pos + 4 + 4 * (Index - idx));
    if (n > avail) return 0;
    idx += n;
    pos += 4 + 4 * n;
  }
  return 0;
}

void CopyRect(TBitmap32& Dst, const TBitmap32& Src, const TRect& R) {
  const TRect r = IntersectRect(IntersectRect(R, Dst.BoundsRect()), Src.BoundsRect());
  if (r.IsEmpty()) return;
  const size_t bytes = size_t(r.Width()) * sizeof(TColor32);
  for (int32_t y = r.Top; y < r.Bottom; ++y) std::memcpy(Dst.ScanLine(y) + r.Left, Src.ScanLine(y) + r.Left, bytes);
}
