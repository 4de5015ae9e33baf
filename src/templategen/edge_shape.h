// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>
#include "templategen_layer.h"

namespace jig::templategen {

// One edge of the cut. Lengths are pixels; u runs along the edge from 0 to its length, v across
// it, v > 0 towards the side the knob bulges into.
//
// The edge is a baseline with a knob on it. The baseline is straight for Straight pixels at both
// ends, so it meets the edges of the neighbouring cells and the flat border bevels on the middle
// line, and in between bends by
//   Curl sin^2(pi t) + Sway sin(pi t) sin(2 pi t) + Wave sin^2(2 pi t),  t in [0, 1],
// a C, an S or a gentle double wave, each with zero slope where it leaves the straight ends.
// The knob stands on the baseline between two shoulder points: a fillet up into the neck, a
// concave sweep out to the bulb, the bulb as an ellipse, and back down the other side. It is
// drawn in its own frame, tilted by Lean from the perpendicular.
struct EdgeShape {
  double straight = 0;
  double curl = 0, sway = 0, wave = 0;

  double centre = 0;          // u of the knob's axis at its foot
  double lean = 0;            // radians; positive leans the knob towards larger u
  double filletLeft = 0;      // along u, from the neck's narrowest point out to its shoulder
  double filletRight = 0;
  double neckLeft = 0;        // half-widths of the neck at its narrowest, each side
  double neckRight = 0;
  double neckHeight = 0;      // height of the narrowest point above the foot
  double bulbSkew = 0;        // the bulb's centre across the knob's axis
  double bulbRadiusU = 0;     // the bulb is an ellipse with these radii...
  double bulbRadiusV = 0;
  double equator = 0;         // ...whose widest line is this high above the foot
  double joinLeft = 0;        // angles (radians) below the bulb's equator where the neck joins it
  double joinRight = 0;
  int direction = 1;          // +1: bulges into side B (a tab of side A); -1: into side A

  double height() const { return equator + bulbRadiusV; }  // of the bulb's top above the foot
};

struct PointF {
  double x = 0;
  double y = 0;
};

// The baseline's v at u on an edge of the given length.
double baselineAt(const EdgeShape& e, double length, double u);

// The outline in (u, v) before it is placed in a strip, as a fine polyline from u = 0 to
// u = length; v > 0 on the knob's side.
std::vector<PointF> edgeCurve(const EdgeShape& e, double length);

// The outline in strip pixel coordinates. A horizontal strip (length x depth) runs left to
// right along y = depth / 2, side A below; a vertical one (depth x length) runs top to bottom
// along x = depth / 2, side A left. Side A therefore always lies right of the direction of
// travel (y pointing down).
std::vector<PointF> edgeOutline(const EdgeShape& e, double length, int32_t depth, bool vertical);

// A (u, v) polyline placed in the strip so: v > 0 is side B's when direction is +1, side A's
// when it is -1.
std::vector<PointF> placeInStrip(const std::vector<PointF>& uv, int direction, int32_t depth, bool vertical);

// One field from which both masks are derived, so the two sides are exact complements.
struct EdgeField {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> sideA;   // 1 when the pixel centre lies on side A
  std::vector<float> distance;  // from the pixel centre to the outline; kFarDistance beyond the band
  std::vector<float> normalX;   // unit normal of the outline where it is nearest, towards side B
  std::vector<float> normalY;
  // Areas of the pixel, for side A ([0]) and side B ([1]): inside that side's outline grown by
  // half a pixel, and inside it shrunk by a pixel. Set within kAreaBand of the outline.
  std::vector<float> grown[2];
  std::vector<float> inset[2];

  size_t index(int32_t x, int32_t y) const { return size_t(y) * size_t(width) + size_t(x); }
};

constexpr float kFarDistance = 1e6f;
constexpr float kAreaBand = 1.75f;  // past it a pixel lies wholly inside or outside both areas

// A field with only the sides set, sideA from the outline: distances kFarDistance, normals 0
// and no areas.
EdgeField edgeSides(const std::vector<PointF>& outline, int32_t width, int32_t height, bool vertical);

// One segment of an outline as a distance search visits it: from (ax, ay) along (dx, dy) with
// invLen2 = 1 / |d|^2 and the unit normal (nx, ny) towards side B, and the pixels of the strip
// in its bounding box widened by band, x0..x1 by y0..y1.
struct SegmentBox {
  float ax, ay, dx, dy, invLen2;
  float nx, ny;
  int32_t x0, x1, y0, y1;
};

// The box of the segment from a to b in a width x height strip; none for a segment of no length.
inline std::optional<SegmentBox> segmentBox(PointF a, PointF b, int32_t width, int32_t height, float band) {
  const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (len <= 0) return std::nullopt;
  return SegmentBox{float(a.x), float(a.y), float(dx), float(dy), float(1 / (len * len)),
                    float(dy / len), float(-dx / len),
                    std::max(0, int32_t(std::floor(std::min(a.x, b.x) - band))),
                    std::min(width - 1, int32_t(std::ceil(std::max(a.x, b.x) + band))),
                    std::max(0, int32_t(std::floor(std::min(a.y, b.y) - band))),
                    std::min(height - 1, int32_t(std::ceil(std::max(a.y, b.y) + band)))};
}

// Distances and normals are exact within band pixels of the outline and kFarDistance beyond.
// The areas are the true areas: the coverage of the outline's tangent line where the outline
// near the pixel is nearly straight, otherwise (where it bends, as round a bulb, a neck's foot or
// a horn's tip) an 8 x 8 sampling of the pixel.
EdgeField buildEdgeField(const std::vector<PointF>& outline, int32_t width, int32_t height,
                          bool vertical, float band);

// The area of the unit pixel on the near side of a straight line: the part of the pixel whose
// offset from its centre, projected on the unit normal (nx, ny), is below t. Exact for a straight
// edge; round a bend of a few pixels' radius it can be a tenth or more off, which is why the
// field samples such pixels instead.
double boxCoverage(double t, double nx, double ny);

}  // namespace jig::templategen
