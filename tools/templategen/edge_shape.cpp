// SPDX-License-Identifier: GPL-2.0-or-later
#include "edge_shape.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Chords of the polyline stay this close to the curve, and are never longer than kMaxChord.
constexpr double kFlatness = 0.01;
constexpr double kMaxChord = 2.0;

struct TCubic {
  TPointF P0, P1, P2, P3;
};

TPointF At(const TCubic& c, double t) {
  const double s = 1 - t;
  const double a = s * s * s, b = 3 * s * s * t, d = 3 * s * t * t, e = t * t * t;
  return {a * c.P0.X + b * c.P1.X + d * c.P2.X + e * c.P3.X, a * c.P0.Y + b * c.P1.Y + d * c.P2.Y + e * c.P3.Y};
}

double Dist(TPointF a, TPointF b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

TPointF Unit(TPointF d) {
  const double l = std::hypot(d.X, d.Y);
  return {d.X / l, d.Y / l};
}

// A cubic through two points with the given end tangents (handles scaled by h0, h1).
TCubic Join(TPointF a, TPointF ta, double h0, TPointF b, TPointF tb, double h1) {
  return {a, {a.X + ta.X * h0, a.Y + ta.Y * h0}, {b.X - tb.X * h1, b.Y - tb.Y * h1}, b};
}

double BaselineSlope(const TEdgeShape& e, double length, double u) {
  constexpr double h = 1e-3;
  return (BaselineAt(e, length, u + h) - BaselineAt(e, length, u - h)) / (2 * h);
}

// The knob's curves in (u, v), from the left shoulder to the right one, each meeting the next
// with a common tangent, so the outline has no corner anywhere.
std::vector<TCubic> KnobCurves(const TEdgeShape& e, double length) {
  const double uL = e.Centre - e.NeckLeft - e.FilletLeft, uR = e.Centre + e.NeckRight + e.FilletRight;
  const TPointF sL{uL, BaselineAt(e, length, uL)}, sR{uR, BaselineAt(e, length, uR)};
  const TPointF tL = Unit({1, BaselineSlope(e, length, uL)}), tR = Unit({1, BaselineSlope(e, length, uR)});
  // The knob's own frame: its foot halfway between the shoulders' heights, its axis tilted.
  const TPointF foot{e.Centre, (sL.Y + sR.Y) / 2};
  const TPointF ax{std::cos(e.Lean), -std::sin(e.Lean)}, ay{std::sin(e.Lean), std::cos(e.Lean)};
  auto local = [&](double x, double y) { return TPointF{foot.X + x * ax.X + y * ay.X, foot.Y + x * ax.Y + y * ay.Y}; };
  auto vec = [&](double x, double y) { return TPointF{x * ax.X + y * ay.X, x * ax.Y + y * ay.Y}; };

  const double ru = e.BulbRadiusU, rv = e.BulbRadiusV;
  // Bulb point at parameter a: a = -JoinLeft at the left join, 0 at the left end of the equator,
  // pi / 2 at the top, pi at the right end, pi + JoinRight at the right join.
  auto at = [&](double a) { return local(e.BulbSkew - ru * std::cos(a), e.Equator + rv * std::sin(a)); };
  auto dir = [&](double a) { return Unit(vec(ru * std::sin(a), rv * std::cos(a))); };
  auto arc = [&](double a0, double a1) {
    // The exact cubic arc of a circle, scaled into the ellipse.
    const double h = 4.0 / 3.0 * std::tan((a1 - a0) / 4);
    const TPointF p = at(a0), q = at(a1);
    const TPointF dp = vec(ru * std::sin(a0) * h, rv * std::cos(a0) * h);
    const TPointF dq = vec(ru * std::sin(a1) * h, rv * std::cos(a1) * h);
    return TCubic{p, {p.X + dp.X, p.Y + dp.Y}, {q.X - dq.X, q.Y - dq.Y}, q};
  };
  const TPointF nL = local(-e.NeckLeft, e.NeckHeight), nR = local(e.NeckRight, e.NeckHeight);
  const TPointF up = ay, down{-ay.X, -ay.Y};
  const double aL = -e.JoinLeft, aR = kPi + e.JoinRight;
  const TPointF jL = at(aL), jR = at(aR);

  // The fillets turn from the shoulder's slope to straight up the neck: handles of about 0.6 of
  // the run and the rise give a rounded quarter bend rather than a sharp elbow.
  auto run = [&](TPointF s, TPointF n) { return std::abs((n.X - s.X) * ax.X + (n.Y - s.Y) * ax.Y); };
  auto rise = [&](TPointF s, TPointF n) { return std::abs((n.X - s.X) * ay.X + (n.Y - s.Y) * ay.Y); };
  std::vector<TCubic> c;
  c.push_back(Join(sL, tL, 0.62 * run(sL, nL), nL, up, 0.62 * rise(sL, nL)));
  const double sweepL = 0.5 * Dist(nL, jL);
  c.push_back(Join(nL, up, sweepL, jL, dir(aL), sweepL));
  c.push_back(arc(aL, 0));
  c.push_back(arc(0, kPi / 2));
  c.push_back(arc(kPi / 2, kPi));
  c.push_back(arc(kPi, aR));
  const double sweepR = 0.5 * Dist(nR, jR);
  c.push_back(Join(jR, dir(aR), sweepR, nR, down, sweepR));
  c.push_back(Join(nR, down, 0.62 * rise(sR, nR), sR, tR, 0.62 * run(sR, nR)));
  return c;
}

// Squared distance from p to the segment a + t * d, t in [0, 1]; invLen2 = 1 / |d|^2. Also the
// parameter of the nearest point.
inline float PointSegment2(float px, float py, float ax, float ay, float dx, float dy, float invLen2, float& t) {
  const float qx = px - ax, qy = py - ay;
  t = std::min(std::max((qx * dx + qy * dy) * invLen2, 0.0f), 1.0f);  // min and max vectorise; clamp does not
  const float ex = qx - t * dx, ey = qy - t * dy;
  return ex * ex + ey * ey;
}

// The baseline bends gently, on radii of eight pixels or more even on the smallest cell: chords
// of a pixel stay within two hundredths of a pixel of it.
void AppendBaseline(std::vector<TPointF>& out, const TEdgeShape& e, double length, double u0, double u1) {
  const int n = std::max(1, int(std::ceil(u1 - u0)));
  for (int i = 1; i <= n; ++i) {
    const double u = u0 + (u1 - u0) * i / n;
    out.push_back({u, BaselineAt(e, length, u)});
  }
}

constexpr int kFine = 8;  // samples per pixel side where the tangent line is not good enough

// Which side of the outline sample points lie on, and how near they are to it.
class TSampler {
 public:
  TSampler(const TEdgeField& f, const std::vector<TPointF>& outline) : FField(f), FOutline(outline) {
    const int32_t width = f.Width, height = f.Height;
    // Segments by the pixels within a pixel of them, counted first and then filled.
    FStart.assign(size_t(width) * size_t(height) + 1, 0);
    auto each = [&](auto put) {
      for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const TPointF a = outline[i], b = outline[i + 1];
        const int32_t x0 = std::max(0, int32_t(std::floor(std::min(a.X, b.X) - 1))), x1 = std::min(width - 1, int32_t(std::floor(std::max(a.X, b.X) + 1)));
        const int32_t y0 = std::max(0, int32_t(std::floor(std::min(a.Y, b.Y) - 1))), y1 = std::min(height - 1, int32_t(std::floor(std::max(a.Y, b.Y) + 1)));
        for (int32_t y = y0; y <= y1; ++y)
          for (int32_t x = x0; x <= x1; ++x) put(size_t(y) * size_t(width) + size_t(x), uint32_t(i));
      }
    };
    each([&](size_t p, uint32_t) { ++FStart[p + 1]; });
    for (size_t p = 1; p < FStart.size(); ++p) FStart[p] += FStart[p - 1];
    FSegments.resize(FStart.back());
    std::vector<uint32_t> fill(FStart.begin(), FStart.end() - 1);
    each([&](size_t p, uint32_t s) { FSegments[fill[p]++] = s; });
  }

  // Whether every segment within a pixel of the pixel at (x, y) has a normal within
  // acos(minCos) of (nx, ny), either way round.
  bool Straight(int32_t x, int32_t y, double nx, double ny, double minCos) const {
    const size_t p = size_t(y) * size_t(FField.Width) + size_t(x);
    for (uint32_t k = FStart[p]; k < FStart[p + 1]; ++k) {
      const TPointF a = FOutline[FSegments[k]], b = FOutline[FSegments[k] + 1];
      const double dx = b.X - a.X, dy = b.Y - a.Y, l = std::sqrt(dx * dx + dy * dy);
      if (l > 0 && std::abs(dy * nx - dx * ny) < minCos * l) return false;
    }
    return true;
  }

  // The four areas of the pixel at (x, y) sampled on a kFine x kFine grid. Each sample's side is
  // the centre's, flipped by every piece of outline between the centre and the sample; all of
  // those, and all within a pixel of a sample, lie within a pixel of the pixel. Segments run in
  // the outer loop so the samples' loop is plain arithmetic over arrays.
  void Areas(int32_t x, int32_t y, float out[4]) const {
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
    const size_t p = size_t(y) * size_t(FField.Width) + size_t(x);
    for (uint32_t s = FStart[p]; s < FStart[p + 1]; ++s) {
      const TPointF a = FOutline[FSegments[s]], b = FOutline[FSegments[s] + 1];
      const float ax = float(a.X) - cx, ay = float(a.Y) - cy, dx = float(b.X - a.X), dy = float(b.Y - a.Y);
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
    const bool centreA = FField.SideA[p] != 0;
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
  const TEdgeField& FField;
  const std::vector<TPointF>& FOutline;
  std::vector<uint32_t> FStart, FSegments;  // the segments near each pixel
};

void ComputeAreas(TEdgeField& f, const std::vector<TPointF>& outline) {
  const size_t n = size_t(f.Width) * size_t(f.Height);
  for (int s = 0; s < 2; ++s) {
    f.Grown[s].assign(n, 0);
    f.Inset[s].assign(n, 0);
  }
  const TSampler sampler(f, outline);
  for (int32_t y = 0; y < f.Height; ++y)
    for (int32_t x = 0; x < f.Width; ++x) {
      const size_t i = f.Index(x, y);
      const bool a = f.SideA[i] != 0;
      if (f.Distance[i] >= kAreaBand) {
        // Wholly on its side: in that side's areas, out of the other's.
        f.Grown[a ? 0 : 1][i] = f.Inset[a ? 0 : 1][i] = 1;
        continue;
      }
      const double d = f.Distance[i], nx = f.NormalX[i], ny = f.NormalY[i];
      const double sA = a ? d : -d;  // signed towards side A; the normal points to side B
      float areas[4] = {float(BoxCoverage(sA + 0.5, nx, ny)), float(BoxCoverage(-sA + 0.5, -nx, -ny)),
                        float(BoxCoverage(sA - 1.0, nx, ny)), float(BoxCoverage(-sA - 1.0, -nx, -ny))};
      // Where every piece of outline near the pixel runs within 30 degrees of its tangent, it
      // bends on a radius of six pixels or more and the tangent line's areas are within a few
      // hundredths of the true ones; elsewhere the pixel is sampled.
      if (!sampler.Straight(x, y, nx, ny, 0.866)) sampler.Areas(x, y, areas);
      f.Grown[0][i] = areas[0];
      f.Grown[1][i] = areas[1];
      f.Inset[0][i] = areas[2];
      f.Inset[1][i] = areas[3];
    }
}

}  // namespace

double BaselineAt(const TEdgeShape& e, double length, double u) {
  const double span = length - 2 * e.Straight;
  if (span <= 0 || u <= e.Straight || u >= length - e.Straight) return 0;
  const double t = (u - e.Straight) / span;
  const double s1 = std::sin(kPi * t), s2 = std::sin(2 * kPi * t);
  return e.Curl * s1 * s1 + e.Sway * s1 * s2 + e.Wave * s2 * s2;
}

std::vector<TPointF> EdgeCurve(const TEdgeShape& e, double length) {
  std::vector<TPointF> uv{{0, 0}};
  const std::vector<TCubic> knob = KnobCurves(e, length);
  AppendBaseline(uv, e, length, 0, knob.front().P0.X);
  for (const TCubic& c : knob) {
    // n equal steps of t keep every chord within M / (8 n^2) of the cubic, M bounding its second
    // derivative, 6 |P0 - 2 P1 + P2| or 6 |P1 - 2 P2 + P3|.
    const double m = 6 * std::max(Dist({c.P0.X + c.P2.X, c.P0.Y + c.P2.Y}, {2 * c.P1.X, 2 * c.P1.Y}),
                                  Dist({c.P1.X + c.P3.X, c.P1.Y + c.P3.Y}, {2 * c.P2.X, 2 * c.P2.Y}));
    const double est = Dist(c.P0, c.P1) + Dist(c.P1, c.P2) + Dist(c.P2, c.P3);
    const int n = std::max({4, int(std::ceil(std::sqrt(m / (8 * kFlatness)))), int(std::ceil(est / kMaxChord))});
    for (int i = 1; i <= n; ++i) uv.push_back(At(c, double(i) / n));
  }
  AppendBaseline(uv, e, length, knob.back().P3.X, length);
  uv.back() = {length, 0};
  return uv;
}

std::vector<TPointF> EdgeOutline(const TEdgeShape& e, double length, int32_t depth, bool vertical) {
  const std::vector<TPointF> uv = EdgeCurve(e, length);
  const double mid = depth / 2.0;
  std::vector<TPointF> out;
  out.reserve(uv.size());
  for (const TPointF& p : uv) {
    const double v = p.Y * e.Direction;
    // Side B is above a horizontal edge and right of a vertical one.
    out.push_back(vertical ? TPointF{mid + v, p.X} : TPointF{p.X, mid - v});
  }
  return out;
}

TEdgeField BuildEdgeField(const std::vector<TPointF>& outline, int32_t width, int32_t height,
                          bool vertical, float band) {
  TEdgeField f;
  f.Width = width;
  f.Height = height;
  const size_t n = size_t(width) * size_t(height);
  f.SideA.assign(n, 0);
  f.Distance.assign(n, kFarDistance);
  f.NormalX.assign(n, 0);
  f.NormalY.assign(n, 0);

  // Side A as a closed polygon: the outline, then round the far side of the strip. The closing
  // path runs outside every pixel centre, so only outline crossings decide between neighbours.
  std::vector<TPointF> poly = outline;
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
    const TPointF a = poly[i], b = poly[(i + 1) % poly.size()];
    if (a.Y == b.Y) continue;
    const double lo = std::min(a.Y, b.Y), hi = std::max(a.Y, b.Y);
    const int32_t y0 = std::max(0, int32_t(std::ceil(lo - 0.5))), y1 = std::min(height - 1, int32_t(std::ceil(hi - 0.5)) - 1);
    for (int32_t y = y0; y <= y1; ++y) {
      const double yc = y + 0.5;
      if ((a.Y > yc) != (b.Y > yc)) rows[size_t(y)].push_back(a.X + (yc - a.Y) * (b.X - a.X) / (b.Y - a.Y));
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    std::vector<double>& xs = rows[size_t(y)];
    std::sort(xs.begin(), xs.end());
    size_t left = 0;
    for (int32_t x = 0; x < width; ++x) {
      const double xc = x + 0.5;
      while (left < xs.size() && xs[left] < xc) ++left;
      f.SideA[f.Index(x, y)] = uint8_t(left & 1);
    }
  }

  // Distances only near the outline: each segment visits the pixels of its widened box and
  // leaves its index where it is the nearest so far.
  std::vector<uint32_t> nearest(n, 0);
  const float band2 = band * band;
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    const TPointF a = outline[i], b = outline[i + 1];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
    if (len <= 0) continue;
    const float ax = float(a.X), ay = float(a.Y), fdx = float(dx), fdy = float(dy), inv = float(1 / (len * len));
    const int32_t x0 = std::max(0, int32_t(std::floor(std::min(a.X, b.X) - band)));
    const int32_t x1 = std::min(width - 1, int32_t(std::ceil(std::max(a.X, b.X) + band)));
    const int32_t y0 = std::max(0, int32_t(std::floor(std::min(a.Y, b.Y) - band)));
    const int32_t y1 = std::min(height - 1, int32_t(std::ceil(std::max(a.Y, b.Y) + band)));
    for (int32_t y = y0; y <= y1; ++y) {
      float* dist = f.Distance.data() + f.Index(0, y);
      uint32_t* near = nearest.data() + f.Index(0, y);
      // Branch-free, so the compiler can run the row in vector lanes.
      const uint32_t seg = uint32_t(i);
      for (int32_t x = x0; x <= x1; ++x) {
        float t = 0;
        const float d2 = std::min(PointSegment2(float(x) + 0.5f, float(y) + 0.5f, ax, ay, fdx, fdy, inv, t), band2);
        const bool closer = d2 < dist[x];
        dist[x] = closer ? d2 : dist[x];
        near[x] = closer ? seg : near[x];
      }
    }
  }
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const size_t i = f.Index(x, y);
      if (f.Distance[i] >= band2) {
        f.Distance[i] = kFarDistance;
        continue;
      }
      const TPointF a = outline[nearest[i]], b = outline[nearest[i] + 1];
      const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::sqrt(dx * dx + dy * dy);
      const double px = x + 0.5, py = y + 0.5;
      const double t = std::clamp(((px - a.X) * dx + (py - a.Y) * dy) / (len * len), 0.0, 1.0);
      const double qx = a.X + t * dx, qy = a.Y + t * dy, d = std::sqrt(f.Distance[i]);
      f.Distance[i] = float(d);
      // Off the pixel's own segment the normal is the direction to the nearest point, which
      // turns smoothly round the polyline's vertices; on it the two agree.
      if (d > 1e-3) {
        const double sign = f.SideA[i] ? -1.0 : 1.0;  // towards side B
        f.NormalX[i] = float(sign * (px - qx) / d);
        f.NormalY[i] = float(sign * (py - qy) / d);
      } else {
        f.NormalX[i] = float(dy / len);
        f.NormalY[i] = float(-dx / len);
      }
    }
  ComputeAreas(f, outline);
  return f;
}

double BoxCoverage(double t, double nx, double ny) {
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
