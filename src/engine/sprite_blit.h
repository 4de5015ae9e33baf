// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/bitmap32.h"
#include "platform/core/geometry.h"

// Pixel work of the engine, straight on coded sprites and shadow pixels. Each gives exactly what
// decoding into a scratch bitmap in blend mode and drawing it would give, clipped to Clip.

// round(a * b / 255) for a, b in 0..255, by shifts: the same integers as MulDiv255.
inline uint32_t MulDiv255Fast(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// The same result as BlendRegEx(f, b, master), without branches so that rows vectorise: the
// general formula already gives b's colour at alpha 0 and f's at alpha 255, and only the alpha
// channel needs the choice.
inline TColor32 BlendPixel(TColor32 f, TColor32 b, uint32_t master) {
  const uint32_t fa = MulDiv255Fast(f >> 24, master);
  const uint32_t ba = 255 - fa;
  const uint32_t r = MulDiv255Fast(fa, (f >> 16) & 0xFF) + MulDiv255Fast(ba, (b >> 16) & 0xFF);
  const uint32_t g = MulDiv255Fast(fa, (f >> 8) & 0xFF) + MulDiv255Fast(ba, (b >> 8) & 0xFF);
  const uint32_t bl = MulDiv255Fast(fa, f & 0xFF) + MulDiv255Fast(ba, b & 0xFF);
  const uint32_t a = fa == 255 ? 255u : b >> 24;
  return (a << 24) | (r << 16) | (g << 8) | bl;
}

// Coded sprite words are read in place from byte buffers.
using TWord32Alias = uint32_t __attribute__((may_alias, aligned(1)));

// Blends N source pixels over N destination pixels.
void BlendRow(TColor32* Dst, const TWord32Alias* Src, int32_t N, uint32_t Master);

// Blends a coded sprite of Width x Height pixels with its top-left at (X, Y). Coded data that
// ends early or runs past the sprite draws what it holds and no more.
void BlendCodedSprite(TBitmap32& Dst, const uint8_t* Coded, size_t CodedSize, int32_t Width, int32_t Height,
                      int32_t X, int32_t Y, uint32_t Master, const TRect& Clip);

// Blends Width x Height plain pixels with their top-left at (X, Y).
void BlendPixels(TBitmap32& Dst, const TColor32* Pixels, int32_t Width, int32_t Height, int32_t X, int32_t Y,
                 uint32_t Master, const TRect& Clip);

// Pixel Index of a coded sprite; 0 past the coded data.
TColor32 CodedPixelAt(const uint8_t* Coded, size_t CodedSize, size_t Index);

// Copies R (clipped to both) from Src to the same place in Dst.
void CopyRect(TBitmap32& Dst, const TBitmap32& Src, const TRect& R);

TRect IntersectRect(const TRect& A, const TRect& B);
TRect UnionRect(const TRect& A, const TRect& B);  // an empty side gives the other
inline int64_t RectArea(const TRect& R) { return R.IsEmpty() ? 0 : int64_t(R.Width()) * R.Height(); }
inline bool RectsOverlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}
