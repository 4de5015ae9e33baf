// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "edge_shape.h"
#include "templategen_layer.h"

namespace jig::templategen {

// What one mask does to one pixel of the piece bitmap.
enum class MaskOp : uint8_t {
  Clear,  // not the piece's: fully transparent
  Rim,    // not the piece's: black with Alpha replaces the pixel (antialiased outer rim)
  Shade,  // the piece's: black blended over the picture by Alpha
  Light,  // the piece's: white blended over the picture by Alpha
  Keep,   // the piece's: picture unchanged
};

struct MaskPixel {
  MaskOp op = MaskOp::Keep;
  uint8_t alpha = 0;
};

// The bevel of a cell size, matching the flat border bevel: Lines rows of light or shade whose
// alphas fall from Lines * 28 + BaseAlpha by 28 per row; Outline is the darkness of the seam.
struct BevelStyle {
  int lines = 4;
  int baseAlpha = 0;
  int outline = 170;
};
BevelStyle bevelForCell(int cellWidth);

// The bevel's alpha, before the light's direction scales it, on row k inside the outline:
// k <= 1 is the first row, k in (Lines, Lines + 1] the last, where it fades out.
double bevelProfile(const BevelStyle& bevel, double k);

// Appends the codes of one row of width pixels. The codes cover exactly width pixels and never
// write past them: a transparent run sets one pixel more than it advances, so a run is followed
// by a rim code that overwrites that pixel, or is cut one short and closed by a rim of alpha 0.
void appendMaskRow(std::vector<uint8_t>& out, const MaskPixel* row, int32_t width);

// What the mask of side A (or of side B) does to the pixel at (x, y) of the field.
MaskPixel maskPixel(const EdgeField& f, int32_t x, int32_t y, bool sideA, const BevelStyle& bevel);

// The whole coded mask of one side.
std::vector<uint8_t> encodeMask(const EdgeField& f, bool sideA, const BevelStyle& bevel);

// The coded mask of a width x height strip, row by row, of the pixels pixelAt(x, y) gives.
template <typename PixelAt>
std::vector<uint8_t> encodeMaskRows(int32_t width, int32_t height, PixelAt pixelAt) {
  std::vector<uint8_t> out;
  std::vector<MaskPixel> row(static_cast<size_t>(width));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) row[size_t(x)] = pixelAt(x, y);
    appendMaskRow(out, row.data(), width);
  }
  return out;
}

}  // namespace jig::templategen
