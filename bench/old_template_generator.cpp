// SPDX-License-Identifier: GPL-2.0-or-later
// The template generator as it was before the knobs were redrawn, kept only so the benchmark can
// time the new drawing against it in one run. Nothing ships it.
#include "old_template_generator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

namespace old_templategen {

// One edge of the cut: a straight line across a strip with a classic knob (neck and bulb) in
// its middle. Lengths are pixels; u runs along the edge, v across it, v > 0 towards the side the
// knob bulges into.
struct TKnobShape {
  double Centre = 0;         // u of the middle of the neck
  double ShoulderLeft = 0;   // u where the straight part ends before the neck
  double ShoulderRight = 0;  // u where it resumes after the neck
  double NeckLeft = 0;       // half-widths of the neck at its narrowest, each side
  double NeckRight = 0;
  double NeckHeightLeft = 0;  // v of the narrowest points
  double NeckHeightRight = 0;
  double BulbSkew = 0;        // u of the bulb's centre against the neck's
  double BulbRadiusU = 0;     // the bulb is an ellipse with these radii...
  double BulbRadiusV = 0;
  double Height = 0;          // ...whose top lies at this v
  double JoinLeft = 0;        // angles (radians) below the bulb's equator where the neck joins it
  double JoinRight = 0;
  int Direction = 1;          // +1: bulges into side B (a tab of side A); -1: into side A
};

struct TPointF {
  double X = 0;
  double Y = 0;
};

// The outline in strip pixel coordinates as a fine polyline from one end of the strip to the
// other. A horizontal strip (length x depth) runs left to right along y = depth / 2, side A
// below; a vertical one (depth x length) runs top to bottom along x = depth / 2, side A left.
// Side A therefore always lies right of the direction of travel (y pointing down).
std::vector<TPointF> EdgeOutline(const TKnobShape& k, double length, int32_t depth, bool vertical);

// One coverage field from which both masks are derived, so the two sides are exact complements.
struct TEdgeField {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> SideA;   // 1 when the pixel centre lies on side A
  std::vector<float> Distance;  // from the pixel centre to the outline; large beyond the band
  std::vector<float> NormalX;   // unit normal of the nearest outline piece, pointing to side B
  std::vector<float> NormalY;

  size_t Index(int32_t x, int32_t y) const { return size_t(y) * size_t(Width) + size_t(x); }
};

constexpr float kFarDistance = 1e6f;

// Distances and normals are exact within band pixels of the outline and kFarDistance beyond.
TEdgeField BuildEdgeField(const std::vector<TPointF>& outline, int32_t width, int32_t height,
                          bool vertical, float band);

// What one mask does to one pixel of the piece bitmap.
enum class TMaskOp : uint8_t {
  Clear,  // not the piece's: fully transparent
  Rim,    // not the piece's: black with Alpha replaces the pixel (antialiased outer rim)
  Shade,  // the piece's: black blended over the picture by Alpha
  Light,  // the piece's: white blended over the picture by Alpha
  Keep,   // the piece's: picture unchanged
};

struct TMaskPixel {
  TMaskOp Op = TMaskOp::Keep;
  uint8_t Alpha = 0;
};

// The bevel of a cell size, matching the flat border bevel: Lines rows of light or shade whose
// alphas fall from Lines * 28 + BaseAlpha by 28 per row; Outline is the darkness of the seam.
struct TBevelStyle {
  int Lines = 4;
  int BaseAlpha = 0;
  int Outline = 170;
};
TBevelStyle BevelForCell(int cellWidth);

// Appends the codes of one row of width pixels. The codes cover exactly width pixels and never
// write past them: a transparent run sets one pixel more than it advances, so a run is followed
// by a rim code that overwrites that pixel, or is cut one short and closed by a rim of alpha 0.
void AppendMaskRow(std::vector<uint8_t>& out, const TMaskPixel* row, int32_t width);

// What the mask of side A (or of side B) does to the pixel at (x, y) of the field.
TMaskPixel MaskPixel(const TEdgeField& f, int32_t x, int32_t y, bool sideA, const TBevelStyle& bevel);

// The whole coded mask of one side.
std::vector<uint8_t> EncodeMask(const TEdgeField& f, bool sideA, const TBevelStyle& bevel);

// The seed of the library the build ships. Any seed gives an equally valid library; this one
// is kept so that every build writes the same bytes.
constexpr uint32_t kDefaultTemplateSeed = 0x6A1C5E37u;

struct TGenCellSize {
  uint8_t CellWidth = 0;
  uint8_t CellHeight = 0;
};

struct TGenTemplate {
  uint8_t Width = 0;   // strip size in pixels
  uint8_t Height = 0;
  std::vector<uint8_t> Mask0;  // below a horizontal edge, left of a vertical one
  std::vector<uint8_t> Mask1;  // the other side
  bool Vertical = false;
  uint8_t SizeIndex = 0;
};

struct TGenLibrary {
  std::vector<TGenCellSize> Sizes;
  std::vector<TGenTemplate> Templates;
};

// Fifteen cell sizes, 4, 6 or 8 horizontal and as many vertical templates each, 176 in all.
TGenLibrary GenerateTemplates(uint32_t seed);

// The library stream: u32 length N, then N bytes of zlib data at the default level.
std::vector<uint8_t> EncodeTemplateLibrary(const TGenLibrary& library);

std::vector<uint8_t> GenerateTemplateLibrary(uint32_t seed = kDefaultTemplateSeed);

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

namespace {

constexpr int kMaxRun = 64;       // pixels per keep, rim or alpha code
constexpr int kMaxClear = 63;     // cursor advance of one transparent code
constexpr uint8_t kSubKeep = 0;   // after a count byte 1..64
constexpr uint8_t kSubRim = 209;

void PutClear(std::vector<uint8_t>& out, int advance) {
  while (advance > 0) {
    const int n = std::min(advance, kMaxClear);
    out.push_back(uint8_t(192 + n));
    advance -= n;
  }
}

void PutAlphas(std::vector<uint8_t>& out, const TMaskPixel* p, int count, TMaskOp op) {
  while (count > 0) {
    const int n = std::min(count, kMaxRun);
    switch (op) {
      case TMaskOp::Shade: out.push_back(uint8_t(128 + n)); break;
      case TMaskOp::Light: out.push_back(uint8_t(64 + n)); break;
      default: out.push_back(uint8_t(n)); out.push_back(kSubRim); break;
    }
    for (int i = 0; i < n; ++i) out.push_back(p[i].Alpha);
    p += n;
    count -= n;
  }
}

bool IsClear(const TMaskPixel& p) {
  return p.Op == TMaskOp::Clear || (p.Op == TMaskOp::Rim && p.Alpha == 0);
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

TBevelStyle BevelForCell(int cellWidth) {
  if (cellWidth > 100) return {4, 0, 170};
  if (cellWidth >= 50) return {3, 50, 170};
  return {2, 30, 170};
}

void AppendMaskRow(std::vector<uint8_t>& out, const TMaskPixel* row, int32_t width) {
  int32_t x = 0;
  while (x < width) {
    int32_t e = x + 1;
    if (IsClear(row[x])) {
      while (e < width && IsClear(row[e])) ++e;
      const int m = e - x;
      if (e < width && row[e].Op == TMaskOp::Rim) {
        // The extra pixel the last run sets lands on the rim pixel, which the rim code rewrites.
        PutClear(out, m);
      } else {
        // Nothing after the run may be cleared: the picture there is kept, or the row ends and
        // the next pixel belongs to a neighbouring strip.
        PutClear(out, m - 1);
        const TMaskPixel zero{TMaskOp::Rim, 0};
        PutAlphas(out, &zero, 1, TMaskOp::Rim);
      }
    } else {
      const TMaskOp op = row[x].Op;
      while (e < width && row[e].Op == op && !IsClear(row[e])) ++e;
      if (op == TMaskOp::Keep) {
        for (int left = e - x; left > 0; left -= kMaxRun) {
          out.push_back(uint8_t(std::min(left, kMaxRun)));
          out.push_back(kSubKeep);
        }
      } else {
        PutAlphas(out, row + x, e - x, op);
      }
    }
    x = e;
  }
}

TMaskPixel MaskPixel(const TEdgeField& f, int32_t x, int32_t y, bool sideA, const TBevelStyle& bevel) {
  const size_t i = f.Index(x, y);
  const double d = f.Distance[i];
  const bool own = (f.SideA[i] != 0) == sideA;
  if (!own) {
    // Coverage of the pixel by this piece is about 0.5 - d for a centre d outside; the rim is
    // the outline's own colour at that coverage, so a lone piece gets a smooth dark silhouette.
    const double cov = Clamp01(0.5 - d);
    const int a = int(std::lround(bevel.Outline * 2 * cov));
    return {TMaskOp::Rim, uint8_t(std::min(a, 250))};
  }
  if (d >= kFarDistance) return {TMaskOp::Keep, 0};

  // Outward normal of this piece: towards side B for side A and the other way round.
  const double sign = sideA ? 1.0 : -1.0;
  const double nx = f.NormalX[i] * sign, ny = f.NormalY[i] * sign;
  // Light from the upper left: full on slopes facing up or left, full shade facing down or
  // right, as the flat border bevels are.
  const double light = std::clamp(-(nx + ny), -1.0, 1.0);

  // Row k inside the outline (k = d - 0.5 on a straight edge) gets the border bevel's alpha.
  const int n = bevel.Lines;
  const double k = d - 0.5;
  double profile = 0;
  if (k <= 1) profile = bevel.BaseAlpha + 28.0 * n;
  else if (k <= n) profile = bevel.BaseAlpha + 28.0 * (n + 1 - k);
  else if (k <= n + 1) profile = (bevel.BaseAlpha + 28.0) * (n + 1 - k);
  const double bev = light * profile;
  const double outline = bevel.Outline * Clamp01(1.5 - d);

  if (bev < 0 || outline >= bev) {
    const double shade = std::max(0.0, -bev);
    const double a = outline + shade * (255 - outline) / 255;
    const int ai = int(std::lround(a));
    if (ai <= 0) return {TMaskOp::Keep, 0};
    return {TMaskOp::Shade, uint8_t(std::min(ai, 255))};
  }
  const int ai = int(std::lround(bev));
  if (ai <= 0) return {TMaskOp::Keep, 0};
  return {TMaskOp::Light, uint8_t(std::min(ai, 255))};
}

std::vector<uint8_t> EncodeMask(const TEdgeField& f, bool sideA, const TBevelStyle& bevel) {
  std::vector<uint8_t> out;
  std::vector<TMaskPixel> row(size_t(f.Width));
  for (int32_t y = 0; y < f.Height; ++y) {
    for (int32_t x = 0; x < f.Width; ++x) row[size_t(x)] = MaskPixel(f, x, y, sideA, bevel);
    AppendMaskRow(out, row.data(), f.Width);
  }
  return out;
}

namespace {

struct TPlanEntry {
  uint8_t CellWidth;
  uint8_t CellHeight;
  int PerOrientation;  // horizontal templates, and as many vertical ones
};

// The sizes in the order the size choice expects them. Small cells make many pieces, so they
// get the most templates; the large ones the fewest.
constexpr TPlanEntry kPlan[] = {
    {180, 180, 4}, {146, 154, 4}, {90, 90, 6},   {80, 76, 6},  {68, 70, 6},
    {38, 38, 8},   {114, 120, 6}, {86, 86, 6},   {72, 70, 6},  {128, 120, 4},
    {116, 116, 6}, {160, 150, 4}, {62, 60, 8},   {50, 48, 8},  {114, 110, 6},
};

// SplitMix64: small, fast and the same on every platform, unlike the game's own generator,
// whose sequence the game's tests rely on.
class TGenRandom {
 public:
  explicit TGenRandom(uint64_t seed) : FState(seed) {}
  uint64_t Next() {
    uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Below(int n) { return int(Next() % uint64_t(n)); }
  template <typename T>
  void Shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[size_t(Below(int(i)))]);
  }

 private:
  uint64_t FState;
};

// Half the depth of the strip: three eighths of the cell, room for a knob of about 0.3 of the
// smaller cell side with its outline and bevel.
int32_t HalfDepth(int cell) { return (3 * cell + 4) / 8; }

// One knob. The t values in [0, 1) come from strata shared out among the templates of a size,
// so neighbouring edges differ in position, size and neck, not only by chance.
TKnobShape RandomKnob(TGenRandom& r, double length, double unit, double centreT, double sizeT,
                      double neckT, int direction) {
  TKnobShape k;
  k.Direction = direction;
  k.Centre = length * (0.40 + 0.20 * centreT);
  k.BulbRadiusU = unit * (0.115 + 0.030 * (0.8 * sizeT + 0.2 * r.Unit()));
  k.BulbRadiusV = k.BulbRadiusU * r.Uniform(0.88, 1.0);
  k.BulbSkew = unit * r.Uniform(-0.014, 0.014);
  k.JoinLeft = r.Uniform(0.45, 0.75);
  k.JoinRight = std::clamp(k.JoinLeft + r.Uniform(-0.15, 0.15), 0.45, 0.75);
  // The neck rises to the lower join; the bulb's equator and top follow from there, at most
  // about 0.30 of the smaller cell side above the edge line.
  const double rise = unit * (0.036 + 0.024 * (0.6 * sizeT + 0.4 * r.Unit()));
  const double equator = rise + k.BulbRadiusV * std::max(std::sin(k.JoinLeft), std::sin(k.JoinRight));
  k.Height = equator + k.BulbRadiusV;
  // The neck is narrower than the bulb where they join, so the bulb overhangs it on both sides.
  const double overhang = k.BulbRadiusU * std::cos(0.75) - std::abs(k.BulbSkew);
  const double neck = overhang * (0.56 + 0.16 * neckT);
  k.NeckLeft = neck * r.Uniform(0.94, 1.06);
  k.NeckRight = neck * r.Uniform(0.94, 1.06);
  k.NeckHeightLeft = (equator - k.BulbRadiusV * std::sin(k.JoinLeft)) * r.Uniform(0.55, 0.72);
  k.NeckHeightRight = (equator - k.BulbRadiusV * std::sin(k.JoinRight)) * r.Uniform(0.55, 0.72);
  k.ShoulderLeft = k.Centre - k.NeckLeft - unit * r.Uniform(0.05, 0.07);
  k.ShoulderRight = k.Centre + k.NeckRight + unit * r.Uniform(0.05, 0.07);
  return k;
}

// One value in [0, 1) per template, one from each of count equal strata, in random order.
std::vector<double> Strata(TGenRandom& r, int count) {
  std::vector<double> t;
  for (int i = 0; i < count; ++i) t.push_back((i + r.Uniform(0.15, 0.85)) / count);
  r.Shuffle(t);
  return t;
}

// Scales a knob about the middle of its neck, keeping where it sits on the edge.
void ScaleKnob(TKnobShape& k, double f) {
  for (double* v : {&k.NeckLeft, &k.NeckRight, &k.NeckHeightLeft, &k.NeckHeightRight, &k.BulbSkew,
                    &k.BulbRadiusU, &k.BulbRadiusV, &k.Height})
    *v *= f;
  k.ShoulderLeft = k.Centre - (k.Centre - k.ShoulderLeft) * f;
  k.ShoulderRight = k.Centre + (k.ShoulderRight - k.Centre) * f;
}

TGenTemplate MakeTemplate(const TPlanEntry& size, uint8_t sizeIndex, bool vertical, const TKnobShape& knob) {
  TGenTemplate t;
  t.Vertical = vertical;
  t.SizeIndex = sizeIndex;
  const int32_t length = vertical ? size.CellHeight : size.CellWidth;
  const int32_t depth = 2 * HalfDepth(vertical ? size.CellWidth : size.CellHeight);
  t.Width = uint8_t(vertical ? depth : length);
  t.Height = uint8_t(vertical ? length : depth);

  const TBevelStyle bevel = BevelForCell(size.CellWidth);
  const float band = float(bevel.Lines) + 3.0f;
  const TEdgeField field =
      BuildEdgeField(EdgeOutline(knob, length, depth, vertical), t.Width, t.Height, vertical, band);
  t.Mask0 = EncodeMask(field, true, bevel);
  t.Mask1 = EncodeMask(field, false, bevel);
  return t;
}

}  // namespace

TGenLibrary GenerateTemplates(uint32_t seed) {
  TGenLibrary lib;
  TGenRandom r(seed);
  uint8_t sizeIndex = 0;
  for (const TPlanEntry& size : kPlan) {
    lib.Sizes.push_back({size.CellWidth, size.CellHeight});
    const double unit = std::min(size.CellWidth, size.CellHeight);
    for (bool vertical : {false, true}) {
      const int count = size.PerOrientation;
      // Positions rise with i and the bulge side alternates with it, so two knobs on the same
      // side sit at least two strata apart; the knobs of one side also get a size each from
      // strata of their own, and the necks are spread over all.
      const std::vector<double> sizesA = Strata(r, count / 2), sizesB = Strata(r, count / 2);
      const std::vector<double> necks = Strata(r, count);
      const int firstSide = r.Below(2);
      const double length = vertical ? size.CellHeight : size.CellWidth;
      const int32_t half = HalfDepth(vertical ? size.CellWidth : size.CellHeight);
      // The knob and the bevel round it stay clear of the strip's far rows.
      const double room = half - BevelForCell(size.CellWidth).Lines - 2.0;
      for (int i = 0; i < count; ++i) {
        const double centre = (i + r.Uniform(0.15, 0.85)) / count;
        const int direction = (i + firstSide) % 2 ? 1 : -1;
        const double sizeT = (direction > 0 ? sizesA : sizesB)[size_t(i / 2)];
        TKnobShape knob = RandomKnob(r, length, unit, centre, sizeT, necks[size_t(i)], direction);
        if (knob.Height > room) ScaleKnob(knob, room / knob.Height);
        lib.Templates.push_back(MakeTemplate(size, sizeIndex, vertical, knob));
      }
    }
    ++sizeIndex;
  }
  return lib;
}

std::vector<uint8_t> EncodeTemplateLibrary(const TGenLibrary& library) {
  if (library.Sizes.size() > 255 || library.Templates.size() > 65535)
    throw Exception("Template library too large");
  TMemoryStream raw;
  WriteByte(raw, uint8_t(library.Sizes.size()));
  for (const TGenCellSize& s : library.Sizes) {
    WriteByte(raw, s.CellWidth);
    WriteByte(raw, s.CellHeight);
  }
  WriteUWord(raw, uint16_t(library.Templates.size()));
  for (const TGenTemplate& t : library.Templates) {
    if (t.Mask0.size() > 65535 || t.Mask1.size() > 65535 || t.SizeIndex > 127)
      throw Exception("Template mask too large");
    WriteByte(raw, t.Width);
    WriteByte(raw, t.Height);
    WriteUWord(raw, uint16_t(t.Mask0.size()));
    raw.WriteBuffer(t.Mask0.data(), int64_t(t.Mask0.size()));
    WriteUWord(raw, uint16_t(t.Mask1.size()));
    raw.WriteBuffer(t.Mask1.data(), int64_t(t.Mask1.size()));
    WriteByte(raw, uint8_t((t.Vertical ? 0x80 : 0) | t.SizeIndex));
  }
  TMemoryStream packed;
  CompressStream(raw, packed);
  TMemoryStream out;
  WriteDWord(out, uint32_t(packed.Size()));
  out.WriteBuffer(packed.Memory(), packed.Size());
  return out.TakeBytes();
}

std::vector<uint8_t> GenerateTemplateLibrary(uint32_t seed) { return EncodeTemplateLibrary(GenerateTemplates(seed)); }

}  // namespace old_templategen
