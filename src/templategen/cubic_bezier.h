// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cmath>

#include "edge_shape.h"
#include "templategen_layer.h"

namespace jig::templategen {

// The pieces outlines are drawn from.
struct CubicBezier {
  PointF p0, p1, p2, p3;
};

inline PointF at(const CubicBezier& c, double t) {
  const double s = 1 - t;
  const double a = s * s * s, b = 3 * s * s * t, d = 3 * s * t * t, e = t * t * t;
  return {a * c.p0.x + b * c.p1.x + d * c.p2.x + e * c.p3.x, a * c.p0.y + b * c.p1.y + d * c.p2.y + e * c.p3.y};
}

inline double dist(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A cubic through two points with the given end tangents (handles scaled by h0, h1).
inline CubicBezier join(PointF a, PointF ta, double h0, PointF b, PointF tb, double h1) {
  return {a, {a.x + ta.x * h0, a.y + ta.y * h0}, {b.x - tb.x * h1, b.y - tb.y * h1}, b};
}

}  // namespace jig::templategen
