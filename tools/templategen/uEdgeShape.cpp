#include "uEdgeShape.h"

#include <algorithm>
#include <cmath>

namespace {

struct TCubic {
  TPointF P0, P1, P2, P3;
};

TPointF At(const TCubic& c, double t) {
  const double s = 1 - t;
  const double a = s * s * s, b = 3 * s * s * t, d = 3 * s * t * t, e = t * t * t;
  return {a * c.P0.X + b * c.P1.X + d * c.P2.X + e * c.P3.X, a * c.P0.Y + b * c.P1.Y + d * c.P2.Y + e * c.P3.Y};
}

double Dist(TPointF a, TPointF b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

// A cubic through two points with the given end tangents (handles scaled by h0, h1).
TCubic Join(TPointF a, TPointF ta, double h0, TPointF b, TPointF tb, double h1) {
  return {a, {a.X + ta.X * h0, a.Y + ta.Y * h0}, {b.X - tb.X * h1, b.Y - tb.Y * h1}, b};
}

// The knob as cubic pieces in (u, v), each meeting the next with a common tangent: a fillet from
// the straight shoulder up into the neck, a concave sweep out to the bulb, the bulb as arcs of an
// ellipse (exact cubic arcs of an affinely scaled circle), and the mirror pieces back down.
std::vector<TCubic> KnobCurves(const TKnobShape& k) {
  const double cu = k.Centre + k.BulbSkew, cv = k.Height - k.BulbRadiusV;
  const double ru = k.BulbRadiusU, rv = k.BulbRadiusV;
  // Bulb point at parameter t: t = -JoinLeft at the left join, 0 at the left equator, pi / 2 at
  // the top, pi at the right equator, pi + JoinRight at the right join.
  auto at = [&](double t) { return TPointF{cu - ru * std::cos(t), cv + rv * std::sin(t)}; };
  auto dir = [&](double t) { return TPointF{ru * std::sin(t), rv * std::cos(t)}; };
  auto unit = [](TPointF d) {
    const double l = std::hypot(d.X, d.Y);
    return TPointF{d.X / l, d.Y / l};
  };
  auto arc = [&](double t0, double t1) {
    const double h = 4.0 / 3.0 * std::tan((t1 - t0) / 4);
    const TPointF a = at(t0), b = at(t1), da = dir(t0), db = dir(t1);
    return TCubic{a, {a.X + da.X * h, a.Y + da.Y * h}, {b.X - db.X * h, b.Y - db.Y * h}, b};
  };
  const double pi = 3.14159265358979323846;
  const TPointF nl{k.Centre - k.NeckLeft, k.NeckHeightLeft}, nr{k.Centre + k.NeckRight, k.NeckHeightRight};
  const TPointF up{0, 1}, down{0, -1}, right{1, 0};
  const double tl = -k.JoinLeft, tr = pi + k.JoinRight;
  const TPointF jl = at(tl), jr = at(tr);

  std::vector<TCubic> c;
  c.push_back(Join({k.ShoulderLeft, 0}, right, 0.62 * (nl.X - k.ShoulderLeft), nl, up, 0.65 * nl.Y));
  const double sweepL = 0.55 * std::hypot(jl.X - nl.X, jl.Y - nl.Y);
  c.push_back(Join(nl, up, sweepL, jl, unit(dir(tl)), sweepL));
  c.push_back(arc(tl, 0));
  c.push_back(arc(0, pi / 2));
  c.push_back(arc(pi / 2, pi));
  c.push_back(arc(pi, tr));
  const double sweepR = 0.55 * std::hypot(jr.X - nr.X, jr.Y - nr.Y);
  c.push_back(Join(jr, unit(dir(tr)), sweepR, nr, down, sweepR));
  c.push_back(Join(nr, down, 0.65 * nr.Y, {k.ShoulderRight, 0}, right, 0.62 * (k.ShoulderRight - nr.X)));
  return c;
}

// Squared distance from p to the segment a + t * (d), t in [0, 1]; invLen2 = 1 / |d|^2.
inline float PointSegment2(float px, float py, float ax, float ay, float dx, float dy, float invLen2) {
  const float qx = px - ax, qy = py - ay;
  const float t = std::clamp((qx * dx + qy * dy) * invLen2, 0.0f, 1.0f);
  const float ex = qx - t * dx, ey = qy - t * dy;
  return ex * ex + ey * ey;
}

}  // namespace

std::vector<TPointF> EdgeOutline(const TKnobShape& k, double length, int32_t depth, bool vertical) {
  // Flattened in (u, v) first. Pieces of under a pixel stay within a few hundredths of a pixel of
  // the curve even on the tightest bend of a small knob.
  std::vector<TPointF> uv{{0, 0}};
  for (const TCubic& c : KnobCurves(k)) {
    const double est = Dist(c.P0, c.P1) + Dist(c.P1, c.P2) + Dist(c.P2, c.P3);
    const int n = std::max(4, int(std::ceil(est / 0.8)));
    if (Dist(uv.back(), c.P0) > 1e-9) uv.push_back(c.P0);
    for (int i = 1; i <= n; ++i) uv.push_back(At(c, double(i) / n));
  }
  uv.push_back({length, 0});

  const double mid = depth / 2.0;
  std::vector<TPointF> out;
  out.reserve(uv.size());
  for (const TPointF& p : uv) {
    const double v = p.Y * k.Direction;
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
  std::vector<double> xs;
  for (int32_t y = 0; y < height; ++y) {
    const double yc = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      const TPointF a = poly[i], b = poly[(i + 1) % poly.size()];
      if ((a.Y > yc) != (b.Y > yc)) xs.push_back(a.X + (yc - a.Y) * (b.X - a.X) / (b.Y - a.Y));
    }
    std::sort(xs.begin(), xs.end());
    size_t left = 0;
    for (int32_t x = 0; x < width; ++x) {
      const double xc = x + 0.5;
      while (left < xs.size() && xs[left] < xc) ++left;
      f.SideA[f.Index(x, y)] = uint8_t(left & 1);
    }
  }

  // Distances only near the outline: each segment visits the pixels of its widened box.
  const float band2 = band * band;
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    const TPointF a = outline[i], b = outline[i + 1];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
    if (len <= 0) continue;
    const float nx = float(dy / len), ny = float(-dx / len);
    const float ax = float(a.X), ay = float(a.Y), fdx = float(dx), fdy = float(dy), inv = float(1 / (len * len));
    const int32_t x0 = std::max(0, int32_t(std::floor(std::min(a.X, b.X) - band)));
    const int32_t x1 = std::min(width - 1, int32_t(std::ceil(std::max(a.X, b.X) + band)));
    const int32_t y0 = std::max(0, int32_t(std::floor(std::min(a.Y, b.Y) - band)));
    const int32_t y1 = std::min(height - 1, int32_t(std::ceil(std::max(a.Y, b.Y) + band)));
    for (int32_t y = y0; y <= y1; ++y) {
      float* dist = f.Distance.data() + f.Index(0, y);
      for (int32_t x = x0; x <= x1; ++x) {
        const float d2 = PointSegment2(x + 0.5f, y + 0.5f, ax, ay, fdx, fdy, inv);
        if (d2 <= band2 && d2 < dist[x]) {
          dist[x] = d2;
          f.NormalX[f.Index(x, y)] = nx;
          f.NormalY[f.Index(x, y)] = ny;
        }
      }
    }
  }
  // Squared while searching; the band's far value stays as it is.
  for (float& d : f.Distance)
    if (d < kFarDistance) d = std::sqrt(d);
  return f;
}
