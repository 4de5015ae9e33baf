// SPDX-License-Identifier: GPL-2.0-or-later
#include "edge_shape.h"

#include <algorithm>
#include <cmath>

#include "cubic_bezier.h"
#include "templategen_layer.h"

namespace jig::templategen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Chords of the polyline stay this close to the curve, and are never longer than kMaxChord.
constexpr double kFlatness = 0.01;
constexpr double kMaxChord = 2.0;

PointF unit(PointF d) {
  const double l = std::hypot(d.x, d.y);
  return {d.x / l, d.y / l};
}

double baselineSlope(const EdgeShape& e, double length, double u) {
  constexpr double kH = 1e-3;
  return (baselineAt(e, length, u + kH) - baselineAt(e, length, u - kH)) / (2 * kH);
}

// The knob's curves in (u, v), from the left shoulder to the right one, each meeting the next
// with a common tangent, so the outline has no corner anywhere.
std::vector<CubicBezier> knobCurves(const EdgeShape& e, double length) {
  const double uL = e.centre - e.neckLeft - e.filletLeft, uR = e.centre + e.neckRight + e.filletRight;
  const PointF sL{uL, baselineAt(e, length, uL)}, sR{uR, baselineAt(e, length, uR)};
  const PointF tL = unit({1, baselineSlope(e, length, uL)}), tR = unit({1, baselineSlope(e, length, uR)});
  // The knob's own frame: its foot halfway between the shoulders' heights, its axis tilted.
  const PointF foot{e.centre, (sL.y + sR.y) / 2};
  const PointF ax{std::cos(e.lean), -std::sin(e.lean)}, ay{std::sin(e.lean), std::cos(e.lean)};
  auto local = [&](double x, double y) { return PointF{foot.x + x * ax.x + y * ay.x, foot.y + x * ax.y + y * ay.y}; };
  auto vec = [&](double x, double y) { return PointF{x * ax.x + y * ay.x, x * ax.y + y * ay.y}; };

  const double ru = e.bulbRadiusU, rv = e.bulbRadiusV;
  // Bulb point at parameter a: a = -JoinLeft at the left join, 0 at the left end of the equator,
  // pi / 2 at the top, pi at the right end, pi + JoinRight at the right join.
  auto at = [&](double a) { return local(e.bulbSkew - ru * std::cos(a), e.equator + rv * std::sin(a)); };
  auto dir = [&](double a) { return unit(vec(ru * std::sin(a), rv * std::cos(a))); };
  auto arc = [&](double a0, double a1) {
    // The exact cubic arc of a circle, scaled into the ellipse.
    const double h = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
    const PointF p = at(a0), q = at(a1);
    const PointF dp = vec(ru * std::sin(a0) * h, rv * std::cos(a0) * h);
    const PointF dq = vec(ru * std::sin(a1) * h, rv * std::cos(a1) * h);
    return CubicBezier{p, {p.x + dp.x, p.y + dp.y}, {q.x - dq.x, q.y - dq.y}, q};
  };
  const PointF nL = local(-e.neckLeft, e.neckHeight), nR = local(e.neckRight, e.neckHeight);
  const PointF up = ay, down{-ay.x, -ay.y};
  const double aL = -e.joinLeft, aR = kPi + e.joinRight;
  const PointF jL = at(aL), jR = at(aR);

  // The fillets turn from the shoulder's slope to straight up the neck: handles of about 0.6 of
  // the run and the rise give a rounded quarter bend rather than a sharp elbow.
  auto run = [&](PointF s, PointF n) { return std::abs((n.x - s.x) * ax.x + (n.y - s.y) * ax.y); };
  auto rise = [&](PointF s, PointF n) { return std::abs((n.x - s.x) * ay.x + (n.y - s.y) * ay.y); };
  std::vector<CubicBezier> c;
  c.push_back(join(sL, tL, 0.62 * run(sL, nL), nL, up, 0.62 * rise(sL, nL)));
  const double sweepL = 0.5 * dist(nL, jL);
  c.push_back(join(nL, up, sweepL, jL, dir(aL), sweepL));
  c.push_back(arc(aL, 0));
  c.push_back(arc(0, kPi / 2));
  c.push_back(arc(kPi / 2, kPi));
  c.push_back(arc(kPi, aR));
  const double sweepR = 0.5 * dist(nR, jR);
  c.push_back(join(jR, dir(aR), sweepR, nR, down, sweepR));
  c.push_back(join(nR, down, 0.62 * rise(sR, nR), sR, tR, 0.62 * run(sR, nR)));
  return c;
}

// Squared distance from p to the segment a + t * d, t in [0, 1]; invLen2 = 1 / |d|^2. Also the
// parameter of the nearest point.
inline float pointSegment2(float px, float py, float ax, float ay, float dx, float dy, float invLen2, float& t) {
  const float qx = px - ax, qy = py - ay;
  t = std::min(std::max((qx * dx + qy * dy) * invLen2, 0.0f), 1.0f);  // min and max vectorise; clamp does not
  const float ex = qx - t * dx, ey = qy - t * dy;
  return ex * ex + ey * ey;
}

// The baseline bends gently, on radii of eight pixels or more even on the smallest cell: chords
// of a pixel stay within two hundredths of a pixel of it.
void appendBaseline(std::vector<PointF>& out, const EdgeShape& e, double length, double u0, double u1) {
  const int n = std::max(1, int(std::ceil(u1 - u0)));
  for (int i = 1; i <= n; ++i) {
    const double u = u0 + (u1 - u0) * i / n;
    out.push_back({u, baselineAt(e, length, u)});
  }
}

constexpr int kFine = 8;  // samples per pixel side where the tangent line is not good enough

// Which side of the outline sample points lie on, and how near they are to it.
class EdgeSampler {
 public:
  EdgeSampler(const EdgeField& f, const std::vector<PointF>& outline) : m_field(f), m_outline(outline) {
    const int32_t width = f.width, height = f.height;
    // Segments by the pixels within a pixel of them, counted first and then filled.
    m_start.assign(size_t(width) * size_t(height) + 1, 0);
    auto each = [&](auto put) {
      for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const PointF a = outline[i], b = outline[i + 1];
        const int32_t x0 = std::max(0, int32_t(std::floor(std::min(a.x, b.x) - 1))), x1 = std::min(width - 1, int32_t(std::floor(std::max(a.x, b.x) + 1)));
        const int32_t y0 = std::max(0, int32_t(std::floor(std::min(a.y, b.y) - 1))), y1 = std::min(height - 1, int32_t(std::floor(std::max(a.y, b.y) + 1)));
        for (int32_t y = y0; y <= y1; ++y)
          for (int32_t x = x0; x <= x1; ++x) put(size_t(y) * size_t(width) + size_t(x), uint32_t(i));
      }
    };
    each([&](size_t p, uint32_t) { ++m_start[p + 1]; });
    for (size_t p = 1; p < m_start.size(); ++p) m_start[p] += m_start[p - 1];
    m_segments.resize(m_start.back());
    std::vector<uint32_t> fill(m_start.begin(), m_start.end() - 1);
    each([&](size_t p, uint32_t s) { m_segments[fill[p]++] = s; });
  }

  // Whether every segment within a pixel of the pixel at (x, y) has a normal within
  // acos(minCos) of (nx, ny), either way round.
  bool straight(int32_t x, int32_t y, double nx, double ny, double minCos) const {
    const size_t p = size_t(y) * size_t(m_field.width) + size_t(x);
    for (uint32_t k = m_start[p]; k < m_start[p + 1]; ++k) {
      const PointF a = m_outline[m_segments[k]], b = m_outline[m_segments[k] + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, l = std::sqrt(dx * dx + dy * dy);
      if (l > 0 && std::abs(dy * nx - dx * ny) < minCos * l) return false;
    }
    return true;
  }

  // The four areas of the pixel at (x, y) sampled on a kFine x kFine grid. Each sample's side is
  // the centre's, flipped by every piece of outline between the centre and the sample; all of
  // those, and all within a pixel of a sample, lie within a pixel of the pixel. Segments run in
  // the outer loop so the samples' loop is plain arithmetic over arrays.
  void areas(int32_t x, int32_t y, float out[4]) const {
    constexpr int kSamples = kFine * kFine;
    float sx[kSamples], sy[kSamples], best2[kSamples];
    int flips[kSamples];
    for (int k = 0; k < kSamples; ++k) {
      sx[k] = (k % kFine + 0.5f) / kFine - 0.5f;  // from the pixel's centre
      sy[k] = (k / kFine + 0.5f) / kFine - 0.5f;
      best2[k] = 1.0f;
      flips[k] = 0;
    }
    const float cx = x + 0.5f, cy = y + 0.5f;
    const size_t p = size_t(y) * size_t(m_field.width) + size_t(x);
    for (uint32_t s = m_start[p]; s < m_start[p + 1]; ++s) {
      const PointF a = m_outline[m_segments[s]], b = m_outline[m_segments[s] + 1];
      const float ax = float(a.x) - cx, ay = float(a.y) - cy, dx = float(b.x - a.x), dy = float(b.y - a.y);
      const float l2 = dx * dx + dy * dy, inv = l2 > 0 ? 1 / l2 : 0;
      const float bx = ax + dx, by = ay + dy;
      for (int k = 0; k < kSamples; ++k) {
        const float qx = sx[k] - ax, qy = sy[k] - ay;
        const float t = std::min(std::max((qx * dx + qy * dy) * inv, 0.0f), 1.0f);
        const float ex = qx - t * dx, ey = qy - t * dy;
        best2[k] = std::min(best2[k], ex * ex + ey * ey);
        // The way from the centre (0, 0) to the sample against the segment, half-open at the
        // segment's ends so a crossing at a shared vertex counts once.
        const float d0 = ax * sy[k] - ay * sx[k], d1 = bx * sy[k] - by * sx[k];
        const float e0 = -ax * dy + ay * dx, e1 = qx * dy - qy * dx;
        flips[k] += ((d0 > 0) != (d1 > 0)) & ((e0 > 0) != (e1 > 0));
      }
    }
    const bool centreA = m_field.sideA[p] != 0;
    int grownA = 0, grownB = 0, insetA = 0, insetB = 0;
    for (int k = 0; k < kSamples; ++k) {
      const bool sideA = centreA != bool(flips[k] & 1);
      const bool nearLine = best2[k] < 0.25f, pastLine = best2[k] >= 1.0f;
      grownA += sideA || nearLine;
      grownB += !sideA || nearLine;
      insetA += sideA && pastLine;
      insetB += !sideA && pastLine;
    }
    out[0] = float(grownA) / kSamples;
    out[1] = float(grownB) / kSamples;
    out[2] = float(insetA) / kSamples;
    out[3] = float(insetB) / kSamples;
  }

 private:
  const EdgeField& m_field;
  const std::vector<PointF>& m_outline;
  std::vector<uint32_t> m_start, m_segments;  // the segments near each pixel
};

void computeAreas(EdgeField& f, const std::vector<PointF>& outline) {
  const size_t n = size_t(f.width) * size_t(f.height);
  for (int s = 0; s < 2; ++s) {
    f.grown[s].assign(n, 0);
    f.inset[s].assign(n, 0);
  }
  const EdgeSampler sampler(f, outline);
  for (int32_t y = 0; y < f.height; ++y)
    for (int32_t x = 0; x < f.width; ++x) {
      const size_t i = f.index(x, y);
      const bool a = f.sideA[i] != 0;
      if (f.distance[i] >= kAreaBand) {
        // Wholly on its side: in that side's areas, out of the other's.
        f.grown[a ? 0 : 1][i] = f.inset[a ? 0 : 1][i] = 1;
        continue;
      }
      const double d = f.distance[i], nx = f.normalX[i], ny = f.normalY[i];
      const double sA = a ? d : -d;  // signed towards side A; the normal points to side B
      float areas[4] = {float(boxCoverage(sA + 0.5, nx, ny)), float(boxCoverage(-sA + 0.5, -nx, -ny)),
                        float(boxCoverage(sA - 1.0, nx, ny)), float(boxCoverage(-sA - 1.0, -nx, -ny))};
      // Where every piece of outline near the pixel runs within 30 degrees of its tangent, it
      // bends on a radius of six pixels or more and the tangent line's areas are within a few
      // hundredths of the true ones; elsewhere the pixel is sampled.
      if (!sampler.straight(x, y, nx, ny, 0.866)) sampler.areas(x, y, areas);
      f.grown[0][i] = areas[0];
      f.grown[1][i] = areas[1];
      f.inset[0][i] = areas[2];
      f.inset[1][i] = areas[3];
    }
}

}  // namespace

double baselineAt(const EdgeShape& e, double length, double u) {
  const double span = length - 2 * e.straight;
  if (span <= 0 || u <= e.straight || u >= length - e.straight) return 0;
  const double t = (u - e.straight) / span;
  const double s1 = std::sin(kPi * t), s2 = std::sin(2 * kPi * t);
  return e.curl * s1 * s1 + e.sway * s1 * s2 + e.wave * s2 * s2;
}

std::vector<PointF> edgeCurve(const EdgeShape& e, double length) {
  std::vector<PointF> uv{{0, 0}};
  const std::vector<CubicBezier> knob = knobCurves(e, length);
  appendBaseline(uv, e, length, 0, knob.front().p0.x);
  for (const CubicBezier& c : knob) {
    // n equal steps of t keep every chord within M / (8 n^2) of the cubic, M bounding its second
    // derivative, 6 |P0 - 2 P1 + P2| or 6 |P1 - 2 P2 + P3|.
    const double m = 6 * std::max(dist({c.p0.x + c.p2.x, c.p0.y + c.p2.y}, {2 * c.p1.x, 2 * c.p1.y}),
                                  dist({c.p1.x + c.p3.x, c.p1.y + c.p3.y}, {2 * c.p2.x, 2 * c.p2.y}));
    const double est = dist(c.p0, c.p1) + dist(c.p1, c.p2) + dist(c.p2, c.p3);
    const int n = std::max({4, int(std::ceil(std::sqrt(m / (8 * kFlatness)))), int(std::ceil(est / kMaxChord))});
    for (int i = 1; i <= n; ++i) uv.push_back(at(c, double(i) / n));
  }
  appendBaseline(uv, e, length, knob.back().p3.x, length);
  uv.back() = {length, 0};
  return uv;
}

std::vector<PointF> edgeOutline(const EdgeShape& e, double length, int32_t depth, bool vertical) {
  return placeInStrip(edgeCurve(e, length), e.direction, depth, vertical);
}

std::vector<PointF> placeInStrip(const std::vector<PointF>& uv, int direction, int32_t depth, bool vertical) {
  const double mid = depth / 2.0;
  std::vector<PointF> out;
  out.reserve(uv.size());
  for (const PointF& p : uv) {
    const double v = p.y * direction;
    // Side B is above a horizontal edge and right of a vertical one.
    out.push_back(vertical ? PointF{mid + v, p.x} : PointF{p.x, mid - v});
  }
  return out;
}

EdgeField edgeSides(const std::vector<PointF>& outline, int32_t width, int32_t height, bool vertical) {
  EdgeField f;
  f.width = width;
  f.height = height;
  const size_t n = size_t(width) * size_t(height);
  f.sideA.assign(n, 0);
  f.distance.assign(n, kFarDistance);
  f.normalX.assign(n, 0);
  f.normalY.assign(n, 0);

  // Side A as a closed polygon: the outline, then round the far side of the strip. The closing
  // path runs outside every pixel centre, so only outline crossings decide between neighbours.
  std::vector<PointF> poly = outline;
  if (vertical) {
    poly.push_back({-1, double(height)});
    poly.push_back({-1, 0});
  } else {
    poly.push_back({double(width), double(height) + 1});
    poly.push_back({0, double(height) + 1});
  }
  // Crossings of every pixel-centre row, each segment visiting only the rows it spans.
  std::vector<std::vector<double>> rows(static_cast<size_t>(height));
  for (size_t i = 0; i < poly.size(); ++i) {
    const PointF a = poly[i], b = poly[(i + 1) % poly.size()];
    if (a.y == b.y) continue;
    const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
    const int32_t y0 = std::max(0, int32_t(std::ceil(lo - 0.5))), y1 = std::min(height - 1, int32_t(std::ceil(hi - 0.5)) - 1);
    for (int32_t y = y0; y <= y1; ++y) {
      const double yc = y + 0.5;
      if ((a.y > yc) != (b.y > yc)) rows[size_t(y)].push_back(a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y));
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    std::vector<double>& xs = rows[size_t(y)];
    std::sort(xs.begin(), xs.end());
    size_t left = 0;
    for (int32_t x = 0; x < width; ++x) {
      const double xc = x + 0.5;
      while (left < xs.size() && xs[left] < xc) ++left;
      f.sideA[f.index(x, y)] = uint8_t(left & 1);
    }
  }
  return f;
}

EdgeField buildEdgeField(const std::vector<PointF>& outline, int32_t width, int32_t height,
                          bool vertical, float band) {
  EdgeField f = edgeSides(outline, width, height, vertical);
  const size_t n = f.sideA.size();

  // Distances only near the outline: each segment visits the pixels of its widened box and
  // leaves its index where it is the nearest so far.
  std::vector<uint32_t> nearest(n, 0);
  const float band2 = band * band;
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    const std::optional<SegmentBox> s = segmentBox(outline[i], outline[i + 1], width, height, band);
    if (!s) continue;
    const float ax = s->ax, ay = s->ay, dx = s->dx, dy = s->dy, inv = s->invLen2;
    for (int32_t y = s->y0; y <= s->y1; ++y) {
      float* dist = f.distance.data() + f.index(0, y);
      uint32_t* near = nearest.data() + f.index(0, y);
      // Branch-free, so the compiler can run the row in vector lanes.
      const uint32_t seg = uint32_t(i);
      for (int32_t x = s->x0; x <= s->x1; ++x) {
        float t = 0;
        const float d2 = std::min(pointSegment2(float(x) + 0.5f, float(y) + 0.5f, ax, ay, dx, dy, inv, t), band2);
        const bool closer = d2 < dist[x];
        dist[x] = closer ? d2 : dist[x];
        near[x] = closer ? seg : near[x];
      }
    }
  }
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const size_t i = f.index(x, y);
      if (f.distance[i] >= band2) {
        f.distance[i] = kFarDistance;
        continue;
      }
      const PointF a = outline[nearest[i]], b = outline[nearest[i] + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
      const double px = x + 0.5, py = y + 0.5;
      const double t = std::clamp(((px - a.x) * dx + (py - a.y) * dy) / (len * len), 0.0, 1.0);
      const double qx = a.x + t * dx, qy = a.y + t * dy, d = std::sqrt(f.distance[i]);
      f.distance[i] = float(d);
      // Off the pixel's own segment the normal is the direction to the nearest point, which
      // turns smoothly round the polyline's vertices; on it the two agree.
      if (d > 1e-3) {
        const double sign = f.sideA[i] ? -1.0 : 1.0;  // towards side B
        f.normalX[i] = float(sign * (px - qx) / d);
        f.normalY[i] = float(sign * (py - qy) / d);
      } else {
        f.normalX[i] = float(dy / len);
        f.normalY[i] = float(-dx / len);
      }
    }
  computeAreas(f, outline);
  return f;
}

double boxCoverage(double t, double nx, double ny) {
  // The pixel's offsets projected on the normal are the sum of two uniform variables of widths
  // a and b, a trapezoid; its cumulative area is quadratic at both ends and linear between.
  double a = std::abs(nx), b = std::abs(ny);
  if (a < b) std::swap(a, b);
  const double lo = (a - b) / 2, hi = (a + b) / 2;
  if (t <= -hi) return 0;
  if (t >= hi) return 1;
  if (t < -lo) return (t + hi) * (t + hi) / (2 * a * b);
  if (t > lo) return 1 - (hi - t) * (hi - t) / (2 * a * b);
  return 0.5 + t / a;
}

}  // namespace jig::templategen
