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

constexpr TColor32 Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}
constexpr uint8_t AlphaOf(TColor32 c) { return uint8_t(c >> 24); }
constexpr uint8_t RedOf(TColor32 c) { return uint8_t(c >> 16); }
constexpr uint8_t GreenOf(TColor32 c) { return uint8_t(c >> 8); }
constexpr uint8_t BlueOf(TColor32 c) { return uint8_t(c); }

constexpr TColor32 clBlack32 = 0xFF000000;
constexpr TColor32 clWhite32 = 0xFFFFFFFF;
constexpr TColor32 clTransparent32 = 0x00000000;

// round(a * b / 255) exactly: the product never lies on a tie.
constexpr uint32_t MulDiv255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

// Source-over by the source alpha; the destination keeps its own alpha unless the source alpha
// is 0 (destination unchanged) or 255 (source copied).
TColor32 BlendReg(TColor32 f, TColor32 b);
// Source-over compositing; the result alpha is a + b * (255 - a) / 255.
TColor32 MergeReg(TColor32 f, TColor32 b);
// The source alpha scaled by a master alpha first.
TColor32 BlendRegEx(TColor32 f, TColor32 b, uint32_t master);
TColor32 MergeRegEx(TColor32 f, TColor32 b, uint32_t master);

enum TDrawMode { dmOpaque, dmBlend };
enum TCombineMode { cmBlend, cmMerge };

// Pixel memory taken zeroed from calloc, whose large blocks are fresh pages the system zeroed
// already: a new bitmap is then written once, by whoever fills it, and not first with zeros.
class TPixelBuffer {
 public:
  TPixelBuffer() = default;
  explicit TPixelBuffer(size_t n);  // n zero pixels
  TPixelBuffer(const TPixelBuffer& o);
  TPixelBuffer(TPixelBuffer&& o) noexcept : FData(std::exchange(o.FData, nullptr)), FSize(std::exchange(o.FSize, 0)) {}
  TPixelBuffer& operator=(const TPixelBuffer& o);
  TPixelBuffer& operator=(TPixelBuffer&& o) noexcept;
  ~TPixelBuffer() { std::free(FData); }

  TColor32* data() { return FData; }
  const TColor32* data() const { return FData; }
  size_t size() const { return FSize; }
  TColor32* begin() { return FData; }
  TColor32* end() { return FData + FSize; }
  TColor32& operator[](size_t i) { return FData[i]; }
  const TColor32& operator[](size_t i) const { return FData[i]; }
  bool operator==(const TPixelBuffer& o) const;

 private:
  TColor32* FData = nullptr;
  size_t FSize = 0;
};

// A bitmap of 32-bit pixels, row-major, top row first. Pixel memory is contiguous so a toolkit
// image can wrap it without a copy. Copying a bitmap copies its pixels and its drawing state.
class TBitmap32 : public TObject {
 public:
  TBitmap32() = default;
  TBitmap32(int32_t width, int32_t height, TColor32 fill = 0);

  void SetSize(int32_t width, int32_t height);  // new pixels are 0; old contents are not kept
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  TRect BoundsRect() const { return Rect(0, 0, FWidth, FHeight); }
  TColor32* Bits() { return FBits.data(); }
  const TColor32* Bits() const { return FBits.data(); }
  TColor32* ScanLine(int32_t y) { return FBits.data() + size_t(y) * size_t(FWidth); }
  const TColor32* ScanLine(int32_t y) const { return FBits.data() + size_t(y) * size_t(FWidth); }
  TColor32 Pixel(int32_t x, int32_t y) const { return FBits[size_t(y) * size_t(FWidth) + size_t(x)]; }
  void SetPixel(int32_t x, int32_t y, TColor32 c) { FBits[size_t(y) * size_t(FWidth) + size_t(x)] = c; }
  // Out-of-range reads give 0 and writes do nothing.
  TColor32 PixelS(int32_t x, int32_t y) const;
  void SetPixelS(int32_t x, int32_t y, TColor32 c);

  TDrawMode DrawMode() const { return FDrawMode; }
  void SetDrawMode(TDrawMode m) { FDrawMode = m; }
  TCombineMode CombineMode() const { return FCombineMode; }
  void SetCombineMode(TCombineMode m) { FCombineMode = m; }
  uint8_t MasterAlpha() const { return FMasterAlpha; }
  void SetMasterAlpha(uint8_t a) { FMasterAlpha = a; }

  void Clear(TColor32 c = 0);
  // Writes the colour (no combining) into [l, r) x [t, b), clipped.
  void FillRect(int32_t l, int32_t t, int32_t r, int32_t b, TColor32 c);
  // Combines the colour by the combine mode into [l, r) x [t, b), clipped.
  void FillRectT(int32_t l, int32_t t, int32_t r, int32_t b, TColor32 c);
  // One-pixel outline of [l, r) x [t, b), written, clipped.
  void FrameRect(int32_t l, int32_t t, int32_t r, int32_t b, TColor32 c);
  // Lines with both end points inclusive, clipped. The S forms write the colour; the T forms
  // combine it by the combine mode.
  void HorzLineS(int32_t x1, int32_t y, int32_t x2, TColor32 c);
  void VertLineS(int32_t x, int32_t y1, int32_t y2, TColor32 c);
  void HorzLineT(int32_t x1, int32_t y, int32_t x2, TColor32 c);
  void VertLineT(int32_t x, int32_t y1, int32_t y2, TColor32 c);

  // Draws src's rectangle srcRect with its top-left at (dstX, dstY) by src's draw mode, combine
  // mode and master alpha; clipped on both sides.
  void Draw(int32_t dstX, int32_t dstY, const TRect& srcRect, const TBitmap32& src);
  void Draw(int32_t dstX, int32_t dstY, const TBitmap32& src) { Draw(dstX, dstY, src.BoundsRect(), src); }
  // Draws this bitmap onto dst at (x, y).
  void DrawTo(TBitmap32& dst, int32_t x, int32_t y) const { dst.Draw(x, y, *this); }
  // Nearest-neighbour stretch of all of src into dstRect (clipped), by src's draw mode.
  void StretchDraw(const TRect& dstRect, const TBitmap32& src);
  // This bitmap becomes src resampled to width x height with nearest-neighbour sampling.
  void StretchFrom(const TBitmap32& src, int32_t width, int32_t height);
  // Copies src's rectangle into a new bitmap; parts outside src are 0.
  TBitmap32 Crop(const TRect& r) const;

  // Quarter turns clockwise: a pixel at (x, y) of a w x h image goes to (h - 1 - y, x).
  void Rotate90();
  void Rotate180();
  void Rotate270();

  bool operator==(const TBitmap32& o) const {
    return FWidth == o.FWidth && FHeight == o.FHeight && FBits == o.FBits;
  }

 private:
  // StretchDraw with the draw mode given: opaque copies, otherwise src's combine mode.
  void StretchRect(const TRect& dstRect, const TBitmap32& src, bool opaque);

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  using TPixels = TPixelBuffer;
  TPixels FBits;
  TDrawMode FDrawMode = dmOpaque;
  TCombineMode FCombineMode = cmBlend;
  uint8_t FMasterAlpha = 255;
};

// Largest bitmap any decoder or tool will allocate; pictures beyond it are refused.
constexpr int64_t kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = kMaxBitmapSide * kMaxBitmapSide;
