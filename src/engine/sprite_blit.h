// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/engine_layer.h"
#include "platform/core/bitmap32.h"
#include "platform/core/geometry.h"

namespace jig::engine {

// Pixel work of the engine, straight on coded sprites and shadow pixels. Each gives exactly what
// decoding into a scratch bitmap in blend mode and drawing it would give, clipped to Clip.

// round(a * b / 255) for a, b in 0..255, by shifts: the same integers as mulDiv255.
inline uint32_t mulDiv255Fast(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// The same result as blendRegEx(f, b, master), without branches so that rows vectorise: the
// general formula already gives b's colour at alpha 0 and f's at alpha 255, and only the alpha
// channel needs the choice.
inline Argb32 blendPixel(Argb32 f, Argb32 b, uint32_t master) {
  const uint32_t fa = mulDiv255Fast(f >> 24, master);
  const uint32_t ba = 255 - fa;
  const uint32_t r = mulDiv255Fast(fa, (f >> 16) & 0xFF) + mulDiv255Fast(ba, (b >> 16) & 0xFF);
  const uint32_t g = mulDiv255Fast(fa, (f >> 8) & 0xFF) + mulDiv255Fast(ba, (b >> 8) & 0xFF);
  const uint32_t bl = mulDiv255Fast(fa, f & 0xFF) + mulDiv255Fast(ba, b & 0xFF);
  const uint32_t a = fa == 255 ? 255u : b >> 24;
  return (a << 24) | (r << 16) | (g << 8) | bl;
}

// Coded sprite words are read in place from byte buffers.
using UnalignedWord32 = uint32_t __attribute__((may_alias, aligned(1)));

// Blends N source pixels over N destination pixels.
void blendRow(Argb32* dst, const UnalignedWord32* src, int32_t n, uint32_t master);

// Blends a coded sprite of Width x Height pixels with its top-left at (X, Y). Coded data that
// ends early or runs past the sprite draws what it holds and no more.
void blendCodedSprite(Bitmap32& dst, const uint8_t* coded, size_t codedSize, int32_t width, int32_t height,
                      int32_t x, int32_t y, uint32_t master, const Rect& clip);

// Blends Width x Height plain pixels with their top-left at (X, Y).
void blendPixels(Bitmap32& dst, const Argb32* pixels, int32_t width, int32_t height, int32_t x, int32_t y,
                 uint32_t master, const Rect& clip);

// Pixel Index of a coded sprite; 0 past the coded data.
Argb32 codedPixelAt(const uint8_t* coded, size_t codedSize, size_t index);

// Copies R (clipped to both) from Src to the same place in Dst.
void copyRect(Bitmap32& dst, const Bitmap32& src, const Rect& r);

Rect intersectRect(const Rect& a, const Rect& b);
Rect unionRect(const Rect& a, const Rect& b);  // an empty side gives the other
inline int64_t rectArea(const Rect& r) { return r.isEmpty() ? 0 : int64_t(r.width()) * r.height(); }
inline bool rectsOverlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace jig::engine
