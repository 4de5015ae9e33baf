// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"

// 32-bit ARGB colour, alpha in the top byte.
using TColor32 = uint32_t;

constexpr TColor32 color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}
constexpr uint8_t alphaOf(TColor32 c) { return uint8_t(c >> 24); }
constexpr uint8_t redOf(TColor32 c) { return uint8_t(c >> 16); }
constexpr uint8_t greenOf(TColor32 c) { return uint8_t(c >> 8); }
constexpr uint8_t blueOf(TColor32 c) { return uint8_t(c); }

constexpr TColor32 clBlack32 = 0xFF000000;
constexpr TColor32 clWhite32 = 0xFFFFFFFF;
constexpr TColor32 clTransparent32 = 0x00000000;

// round(a * b / 255) exactly: the product never lies on a tie.
constexpr uint32_t mulDiv255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

// Source-over by the source alpha; the destination keeps its own alpha unless the source alpha
// is 0 (destination unchanged) or 255 (source copied).
TColor32 blendReg(TColor32 f, TColor32 b);
// Source-over compositing; the result alpha is a + b * (255 - a) / 255.
TColor32 mergeReg(TColor32 f, TColor32 b);
// The source alpha scaled by a master alpha first.
TColor32 blendRegEx(TColor32 f, TColor32 b, uint32_t master);
TColor32 mergeRegEx(TColor32 f, TColor32 b, uint32_t master);

enum TDrawMode { dmOpaque, dmBlend };
enum TCombineMode { cmBlend, cmMerge };

// Pixel memory taken zeroed from calloc, whose large blocks are fresh pages the system zeroed
// already: a new bitmap is then written once, by whoever fills it, and not first with zeros.
class TPixelBuffer {
 public:
  TPixelBuffer() = default;
  explicit TPixelBuffer(size_t n);  // n zero pixels
  TPixelBuffer(const TPixelBuffer& o);
  TPixelBuffer(TPixelBuffer&& o) noexcept : m_data(std::exchange(o.m_data, nullptr)), m_size(std::exchange(o.m_size, 0)) {}
  TPixelBuffer& operator=(const TPixelBuffer& o);
  TPixelBuffer& operator=(TPixelBuffer&& o) noexcept;
  ~TPixelBuffer() { std::free(m_data); }

  TColor32* data() { return m_data; }
  const TColor32* data() const { return m_data; }
  size_t size() const { return m_size; }
  TColor32* begin() { return m_data; }
  TColor32* end() { return m_data + m_size; }
  TColor32& operator[](size_t i) { return m_data[i]; }
  const TColor32& operator[](size_t i) const { return m_data[i]; }
  bool operator==(const TPixelBuffer& o) const;

 private:
  TColor32* m_data = nullptr;
  size_t m_size = 0;
};

// A bitmap of 32-bit pixels, row-major, top row first. Pixel memory is contiguous so a toolkit
// image can wrap it without a copy. Copying a bitmap copies its pixels and its drawing state.
class TBitmap32 : public TObject {
 public:
  TBitmap32() = default;
  TBitmap32(int32_t width, int32_t height, TColor32 fill = 0);

  void setSize(int32_t width, int32_t height);  // new pixels are 0; old contents are not kept
  int32_t width() const { return m_width; }
  int32_t height() const { return m_height; }
  bool empty() const { return m_width == 0 || m_height == 0; }
  TRect boundsRect() const { return TRect{0, 0, m_width, m_height}; }
  TColor32* bits() { return m_bits.data(); }
  const TColor32* bits() const { return m_bits.data(); }
  TColor32* scanLine(int32_t y) { return m_bits.data() + size_t(y) * size_t(m_width); }
  const TColor32* scanLine(int32_t y) const { return m_bits.data() + size_t(y) * size_t(m_width); }
  TColor32 pixel(int32_t x, int32_t y) const { return m_bits[size_t(y) * size_t(m_width) + size_t(x)]; }
  void setPixel(int32_t x, int32_t y, TColor32 c) { m_bits[size_t(y) * size_t(m_width) + size_t(x)] = c; }
  // Out-of-range reads give 0 and writes do nothing.
  TColor32 pixelS(int32_t x, int32_t y) const;
  void setPixelS(int32_t x, int32_t y, TColor32 c);

  TDrawMode drawMode() const { return m_drawMode; }
  void setDrawMode(TDrawMode m) { m_drawMode = m; }
  TCombineMode combineMode() const { return m_combineMode; }
  void setCombineMode(TCombineMode m) { m_combineMode = m; }
  uint8_t masterAlpha() const { return m_masterAlpha; }
  void setMasterAlpha(uint8_t a) { m_masterAlpha = a; }

  void clear(TColor32 c = 0);
  // Writes the colour (no combining) into [l, r) x [t, b), clipped.
  void fillRect(int32_t l, int32_t t, int32_t r, int32_t b, TColor32 c);
  // Combines the colour by the combine mode into [l, r) x [t, b), clipped.
  void fillRectT(int32_t l, int32_t t, int32_t r, int32_t b, TColor32 c);
  // One-pixel outline of [l, r) x [t, b), written, clipped.
  void frameRect(int32_t l, int32_t t, int32_t r, int32_t b, TColor32 c);
  // Lines with both end points inclusive, clipped. The S forms write the colour; the T forms
  // combine it by the combine mode.
  void horzLineS(int32_t x1, int32_t y, int32_t x2, TColor32 c);
  void vertLineS(int32_t x, int32_t y1, int32_t y2, TColor32 c);
  void horzLineT(int32_t x1, int32_t y, int32_t x2, TColor32 c);
  void vertLineT(int32_t x, int32_t y1, int32_t y2, TColor32 c);

  // Draws src's rectangle srcRect with its top-left at (dstX, dstY) by src's draw mode, combine
  // mode and master alpha; clipped on both sides.
  void draw(int32_t dstX, int32_t dstY, const TRect& srcRect, const TBitmap32& src);
  void draw(int32_t dstX, int32_t dstY, const TBitmap32& src) { draw(dstX, dstY, src.boundsRect(), src); }
  // Draws this bitmap onto dst at (x, y).
  void drawTo(TBitmap32& dst, int32_t x, int32_t y) const { dst.draw(x, y, *this); }
  // Nearest-neighbour stretch of all of src into dstRect (clipped), by src's draw mode.
  void stretchDraw(const TRect& dstRect, const TBitmap32& src);
  // This bitmap becomes src resampled to width x height with nearest-neighbour sampling.
  void stretchFrom(const TBitmap32& src, int32_t width, int32_t height);
  // Copies src's rectangle into a new bitmap; parts outside src are 0.
  TBitmap32 crop(const TRect& r) const;

  // Quarter turns clockwise: a pixel at (x, y) of a w x h image goes to (h - 1 - y, x).
  void rotate90();
  void rotate180();
  void rotate270();

  bool operator==(const TBitmap32& o) const {
    return m_width == o.m_width && m_height == o.m_height && m_bits == o.m_bits;
  }

 private:
  // StretchDraw with the draw mode given: opaque copies, otherwise src's combine mode.
  void stretchRect(const TRect& dstRect, const TBitmap32& src, bool opaque);

  int32_t m_width = 0;
  int32_t m_height = 0;
  using TPixels = TPixelBuffer;
  TPixels m_bits;
  TDrawMode m_drawMode = dmOpaque;
  TCombineMode m_combineMode = cmBlend;
  uint8_t m_masterAlpha = 255;
};

// Largest bitmap any decoder or tool will allocate; pictures beyond it are refused.
constexpr int64_t kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = kMaxBitmapSide * kMaxBitmapSide;
