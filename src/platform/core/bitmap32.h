// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"

namespace jig::core {

// 32-bit ARGB colour, alpha in the top byte.
using Argb32 = uint32_t;

constexpr Argb32 color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return (Argb32(a) << 24) | (Argb32(r) << 16) | (Argb32(g) << 8) | Argb32(b);
}
constexpr uint8_t alphaOf(Argb32 c) { return uint8_t(c >> 24); }
constexpr uint8_t redOf(Argb32 c) { return uint8_t(c >> 16); }
constexpr uint8_t greenOf(Argb32 c) { return uint8_t(c >> 8); }
constexpr uint8_t blueOf(Argb32 c) { return uint8_t(c); }

constexpr Argb32 kBlack32 = 0xFF000000;
constexpr Argb32 kWhite32 = 0xFFFFFFFF;
constexpr Argb32 kTransparent32 = 0x00000000;

// round(a * b / 255) exactly: the product never lies on a tie.
constexpr uint32_t mulDiv255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

// Source-over by the source alpha; the destination keeps its own alpha unless the source alpha
// is 0 (destination unchanged) or 255 (source copied).
Argb32 blendReg(Argb32 f, Argb32 b);
// Source-over compositing; the result alpha is a + b * (255 - a) / 255.
Argb32 mergeReg(Argb32 f, Argb32 b);
// The source alpha scaled by a master alpha first.
Argb32 blendRegEx(Argb32 f, Argb32 b, uint32_t master);
Argb32 mergeRegEx(Argb32 f, Argb32 b, uint32_t master);

enum class DrawMode { Opaque, Blend };
enum class CombineMode { Blend, Merge };

// Pixel memory taken zeroed from calloc, whose large blocks are fresh pages the system zeroed
// already: a new bitmap is then written once, by whoever fills it, and not first with zeros.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  explicit PixelBuffer(size_t n);  // n zero pixels
  PixelBuffer(const PixelBuffer& o);
  PixelBuffer(PixelBuffer&& o) noexcept : m_data(std::exchange(o.m_data, nullptr)), m_size(std::exchange(o.m_size, 0)) {}
  PixelBuffer& operator=(const PixelBuffer& o);
  PixelBuffer& operator=(PixelBuffer&& o) noexcept;
  ~PixelBuffer() { std::free(m_data); }

  Argb32* data() { return m_data; }
  const Argb32* data() const { return m_data; }
  size_t size() const { return m_size; }
  Argb32* begin() { return m_data; }
  Argb32* end() { return m_data + m_size; }
  Argb32& operator[](size_t i) { return m_data[i]; }
  const Argb32& operator[](size_t i) const { return m_data[i]; }
  bool operator==(const PixelBuffer& o) const;

 private:
  Argb32* m_data = nullptr;
  size_t m_size = 0;
};

// A bitmap of 32-bit pixels, row-major, top row first. Pixel memory is contiguous so a toolkit
// image can wrap it without a copy. Copying a bitmap copies its pixels and its drawing state.
class Bitmap32 : public EventSender {
 public:
  Bitmap32() = default;
  Bitmap32(int32_t width, int32_t height, Argb32 fill = 0);

  void setSize(int32_t width, int32_t height);  // new pixels are 0; old contents are not kept
  int32_t width() const { return m_width; }
  int32_t height() const { return m_height; }
  bool empty() const { return m_width == 0 || m_height == 0; }
  Rect boundsRect() const { return Rect{0, 0, m_width, m_height}; }
  Argb32* pixels() { return m_bits.data(); }
  const Argb32* pixels() const { return m_bits.data(); }
  Argb32* scanLine(int32_t y) { return m_bits.data() + size_t(y) * size_t(m_width); }
  const Argb32* scanLine(int32_t y) const { return m_bits.data() + size_t(y) * size_t(m_width); }
  Argb32 pixel(int32_t x, int32_t y) const { return m_bits[size_t(y) * size_t(m_width) + size_t(x)]; }
  void setPixel(int32_t x, int32_t y, Argb32 c) { m_bits[size_t(y) * size_t(m_width) + size_t(x)] = c; }
  // Out-of-range reads give 0 and writes do nothing.
  Argb32 pixelS(int32_t x, int32_t y) const;
  void setPixelS(int32_t x, int32_t y, Argb32 c);

  DrawMode drawMode() const { return m_drawMode; }
  void setDrawMode(DrawMode m) { m_drawMode = m; }
  CombineMode combineMode() const { return m_combineMode; }
  void setCombineMode(CombineMode m) { m_combineMode = m; }
  uint8_t masterAlpha() const { return m_masterAlpha; }
  void setMasterAlpha(uint8_t a) { m_masterAlpha = a; }

  void clear(Argb32 c = 0);
  // Writes the colour (no combining) into [l, r) x [t, b), clipped.
  void fillRect(int32_t l, int32_t t, int32_t r, int32_t b, Argb32 c);
  // Combines the colour by the combine mode into [l, r) x [t, b), clipped.
  void fillRectT(int32_t l, int32_t t, int32_t r, int32_t b, Argb32 c);
  // One-pixel outline of [l, r) x [t, b), written, clipped.
  void frameRect(int32_t l, int32_t t, int32_t r, int32_t b, Argb32 c);
  // Lines with both end points inclusive, clipped. The S forms write the colour; the T forms
  // combine it by the combine mode.
  void horzLineS(int32_t x1, int32_t y, int32_t x2, Argb32 c);
  void vertLineS(int32_t x, int32_t y1, int32_t y2, Argb32 c);
  void horzLineT(int32_t x1, int32_t y, int32_t x2, Argb32 c);
  void vertLineT(int32_t x, int32_t y1, int32_t y2, Argb32 c);

  // Draws src's rectangle srcRect with its top-left at (dstX, dstY) by src's draw mode, combine
  // mode and master alpha; clipped on both sides.
  void draw(int32_t dstX, int32_t dstY, const Rect& srcRect, const Bitmap32& src);
  void draw(int32_t dstX, int32_t dstY, const Bitmap32& src) { draw(dstX, dstY, src.boundsRect(), src); }
  // Draws this bitmap onto dst at (x, y).
  void drawTo(Bitmap32& dst, int32_t x, int32_t y) const { dst.draw(x, y, *this); }
  // Nearest-neighbour stretch of all of src into dstRect (clipped), by src's draw mode.
  void stretchDraw(const Rect& dstRect, const Bitmap32& src);
  // This bitmap becomes src resampled to width x height with nearest-neighbour sampling.
  void stretchFrom(const Bitmap32& src, int32_t width, int32_t height);
  // Copies src's rectangle into a new bitmap; parts outside src are 0.
  Bitmap32 crop(const Rect& r) const;

  // Quarter turns clockwise: a pixel at (x, y) of a w x h image goes to (h - 1 - y, x).
  void rotate90();
  void rotate180();
  void rotate270();

  bool operator==(const Bitmap32& o) const {
    return m_width == o.m_width && m_height == o.m_height && m_bits == o.m_bits;
  }

 private:
  // stretchDraw with the draw mode given: opaque copies, otherwise src's combine mode.
  void stretchRect(const Rect& dstRect, const Bitmap32& src, bool opaque);

  int32_t m_width = 0;
  int32_t m_height = 0;
  using PixelVector = PixelBuffer;
  PixelVector m_bits;
  DrawMode m_drawMode = DrawMode::Opaque;
  CombineMode m_combineMode = CombineMode::Blend;
  uint8_t m_masterAlpha = 255;
};

// Largest bitmap any decoder or tool will allocate; pictures beyond it are refused.
constexpr int64_t kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = kMaxBitmapSide * kMaxBitmapSide;

}  // namespace jig::core
