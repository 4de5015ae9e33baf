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
struct KnobShape {
  double centre = 0;         // u of the middle of the neck
  double shoulderLeft = 0;   // u where the straight part ends before the neck
  double shoulderRight = 0;  // u where it resumes after the neck
  double neckLeft = 0;       // half-widths of the neck at its narrowest, each side
  double neckRight = 0;
  double neckHeightLeft = 0;  // v of the narrowest points
  double neckHeightRight = 0;
  double bulbSkew = 0;        // u of the bulb's centre against the neck's
  double bulbRadiusU = 0;     // the bulb is an ellipse with these radii...
  double bulbRadiusV = 0;
  double height = 0;          // ...whose top lies at this v
  double joinLeft = 0;        // angles (radians) below the bulb's equator where the neck joins it
  double joinRight = 0;
  int direction = 1;          // +1: bulges into side B (a tab of side A); -1: into side A
};

struct PointF {
  double x = 0;
  double y = 0;
};

// The outline in strip pixel coordinates as a fine polyline from one end of the strip to the
// other. A horizontal strip (length x depth) runs left to right along y = depth / 2, side A
// below; a vertical one (depth x length) runs top to bottom along x = depth / 2, side A left.
// Side A therefore always lies right of the direction of travel (y pointing down).
std::vector<PointF> edgeOutline(const KnobShape& k, double length, int32_t depth, bool vertical);

// One coverage field from which both masks are derived, so the two sides are exact complements.
struct EdgeField {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> sideA;   // 1 when the pixel centre lies on side A
  std::vector<float> distance;  // from the pixel centre to the outline; large beyond the band
  std::vector<float> normalX;   // unit normal of the nearest outline piece, pointing to side B
  std::vector<float> normalY;

  size_t index(int32_t x, int32_t y) const { return size_t(y) * size_t(width) + size_t(x); }
};

constexpr float kFarDistance = 1e6f;

// Distances and normals are exact within band pixels of the outline and kFarDistance beyond.
EdgeField buildEdgeField(const std::vector<PointF>& outline, int32_t width, int32_t height,
                          bool vertical, float band);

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

// Appends the codes of one row of width pixels. The codes cover exactly width pixels and never
// write past them: a transparent run sets one pixel more than it advances, so a run is followed
// by a rim code that overwrites that pixel, or is cut one short and closed by a rim of alpha 0.
void appendMaskRow(std::vector<uint8_t>& out, const MaskPixel* row, int32_t width);

// What the mask of side A (or of side B) does to the pixel at (x, y) of the field.
MaskPixel maskPixel(const EdgeField& f, int32_t x, int32_t y, bool sideA, const BevelStyle& bevel);

// The whole coded mask of one side.
std::vector<uint8_t> encodeMask(const EdgeField& f, bool sideA, const BevelStyle& bevel);

// The seed of the library the build ships. Any seed gives an equally valid library; this one
// is kept so that every build writes the same bytes.
constexpr uint32_t kDefaultTemplateSeed = 0x6A1C5E37u;

struct GeneratedCellSize {
  uint8_t cellWidth = 0;
  uint8_t cellHeight = 0;
};

struct GeneratedTemplate {
  uint8_t width = 0;   // strip size in pixels
  uint8_t height = 0;
  std::vector<uint8_t> mask0;  // below a horizontal edge, left of a vertical one
  std::vector<uint8_t> mask1;  // the other side
  bool vertical = false;
  uint8_t sizeIndex = 0;
};

struct GeneratedLibrary {
  std::vector<GeneratedCellSize> sizes;
  std::vector<GeneratedTemplate> templates;
};

// Fifteen cell sizes, 4, 6 or 8 horizontal and as many vertical templates each, 176 in all.
GeneratedLibrary generateTemplates(uint32_t seed);

// The library stream: u32 length N, then N bytes of zlib data at the default level.
std::vector<uint8_t> encodeTemplateLibrary(const GeneratedLibrary& library);

std::vector<uint8_t> generateTemplateLibrary(uint32_t seed = kDefaultTemplateSeed);

namespace {

struct CubicBezier {
  PointF p0, p1, p2, p3;
};

PointF at(const CubicBezier& c, double t) {
  const double s = 1 - t;
  const double a = s * s * s, b = 3 * s * s * t, d = 3 * s * t * t, e = t * t * t;
  return {a * c.p0.x + b * c.p1.x + d * c.p2.x + e * c.p3.x, a * c.p0.y + b * c.p1.y + d * c.p2.y + e * c.p3.y};
}

double dist(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A cubic through two points with the given end tangents (handles scaled by h0, h1).
CubicBezier join(PointF a, PointF ta, double h0, PointF b, PointF tb, double h1) {
  return {a, {a.x + ta.x * h0, a.y + ta.y * h0}, {b.x - tb.x * h1, b.y - tb.y * h1}, b};
}

// The knob as cubic pieces in (u, v), each meeting the next with a common tangent: a fillet from
// the straight shoulder up into the neck, a concave sweep out to the bulb, the bulb as arcs of an
// ellipse (exact cubic arcs of an affinely scaled circle), and the mirror pieces back down.
std::vector<CubicBezier> knobCurves(const KnobShape& k) {
  const double cu = k.centre + k.bulbSkew, cv = k.height - k.bulbRadiusV;
  const double ru = k.bulbRadiusU, rv = k.bulbRadiusV;
  // Bulb point at parameter t: t = -JoinLeft at the left join, 0 at the left equator, pi / 2 at
  // the top, pi at the right equator, pi + JoinRight at the right join.
  auto at = [&](double t) { return PointF{cu - ru * std::cos(t), cv + rv * std::sin(t)}; };
  auto dir = [&](double t) { return PointF{ru * std::sin(t), rv * std::cos(t)}; };
  auto unit = [](PointF d) {
    const double l = std::hypot(d.x, d.y);
    return PointF{d.x / l, d.y / l};
  };
  auto arc = [&](double t0, double t1) {
    const double h = 4.0 / 3.0 * std::tan((t1 - t0) / 4);
    const PointF a = at(t0), b = at(t1), da = dir(t0), db = dir(t1);
    return CubicBezier{a, {a.x + da.x * h, a.y + da.y * h}, {b.x - db.x * h, b.y - db.y * h}, b};
  };
  const double pi = 3.14159265358979323846;
  const PointF nl{k.centre - k.neckLeft, k.neckHeightLeft}, nr{k.centre + k.neckRight, k.neckHeightRight};
  const PointF up{0, 1}, down{0, -1}, right{1, 0};
  const double tl = -k.joinLeft, tr = pi + k.joinRight;
  const PointF jl = at(tl), jr = at(tr);

  std::vector<CubicBezier> c;
  c.push_back(join({k.shoulderLeft, 0}, right, 0.62 * (nl.x - k.shoulderLeft), nl, up, 0.65 * nl.y));
  const double sweepL = 0.55 * std::hypot(jl.x - nl.x, jl.y - nl.y);
  c.push_back(join(nl, up, sweepL, jl, unit(dir(tl)), sweepL));
  c.push_back(arc(tl, 0));
  c.push_back(arc(0, pi / 2));
  c.push_back(arc(pi / 2, pi));
  c.push_back(arc(pi, tr));
  const double sweepR = 0.55 * std::hypot(jr.x - nr.x, jr.y - nr.y);
  c.push_back(join(jr, unit(dir(tr)), sweepR, nr, down, sweepR));
  c.push_back(join(nr, down, 0.65 * nr.y, {k.shoulderRight, 0}, right, 0.62 * (k.shoulderRight - nr.x)));
  return c;
}

// Squared distance from p to the segment a + t * (d), t in [0, 1]; invLen2 = 1 / |d|^2.
inline float pointSegment2(float px, float py, float ax, float ay, float dx, float dy, float invLen2) {
  const float qx = px - ax, qy = py - ay;
  const float t = std::clamp((qx * dx + qy * dy) * invLen2, 0.0f, 1.0f);
  const float ex = qx - t * dx, ey = qy - t * dy;
  return ex * ex + ey * ey;
}

}  // namespace

std::vector<PointF> edgeOutline(const KnobShape& k, double length, int32_t depth, bool vertical) {
  // Flattened in (u, v) first. Pieces of under a pixel stay within a few hundredths of a pixel of
  // the curve even on the tightest bend of a small knob.
  std::vector<PointF> uv{{0, 0}};
  for (const CubicBezier& c : knobCurves(k)) {
    const double est = dist(c.p0, c.p1) + dist(c.p1, c.p2) + dist(c.p2, c.p3);
    const int n = std::max(4, int(std::ceil(est / 0.8)));
    if (dist(uv.back(), c.p0) > 1e-9) uv.push_back(c.p0);
    for (int i = 1; i <= n; ++i) uv.push_back(at(c, double(i) / n));
  }
  uv.push_back({length, 0});

  const double mid = depth / 2.0;
  std::vector<PointF> out;
  out.reserve(uv.size());
  for (const PointF& p : uv) {
    const double v = p.y * k.direction;
    // Side B is above a horizontal edge and right of a vertical one.
    out.push_back(vertical ? PointF{mid + v, p.x} : PointF{p.x, mid - v});
  }
  return out;
}

EdgeField buildEdgeField(const std::vector<PointF>& outline, int32_t width, int32_t height,
                          bool vertical, float band) {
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
  std::vector<double> xs;
  for (int32_t y = 0; y < height; ++y) {
    const double yc = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < poly.size(); ++i) {
      const PointF a = poly[i], b = poly[(i + 1) % poly.size()];
      if ((a.y > yc) != (b.y > yc)) xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    size_t left = 0;
    for (int32_t x = 0; x < width; ++x) {
      const double xc = x + 0.5;
      while (left < xs.size() && xs[left] < xc) ++left;
      f.sideA[f.index(x, y)] = uint8_t(left & 1);
    }
  }

  // Distances only near the outline: each segment visits the pixels of its widened box.
  const float band2 = band * band;
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    const PointF a = outline[i], b = outline[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len <= 0) continue;
    const float nx = float(dy / len), ny = float(-dx / len);
    const float ax = float(a.x), ay = float(a.y), fdx = float(dx), fdy = float(dy), inv = float(1 / (len * len));
    const int32_t x0 = std::max(0, int32_t(std::floor(std::min(a.x, b.x) - band)));
    const int32_t x1 = std::min(width - 1, int32_t(std::ceil(std::max(a.x, b.x) + band)));
    const int32_t y0 = std::max(0, int32_t(std::floor(std::min(a.y, b.y) - band)));
    const int32_t y1 = std::min(height - 1, int32_t(std::ceil(std::max(a.y, b.y) + band)));
    for (int32_t y = y0; y <= y1; ++y) {
      float* dist = f.distance.data() + f.index(0, y);
      for (int32_t x = x0; x <= x1; ++x) {
        const float d2 = pointSegment2(x + 0.5f, y + 0.5f, ax, ay, fdx, fdy, inv);
        if (d2 <= band2 && d2 < dist[x]) {
          dist[x] = d2;
          f.normalX[f.index(x, y)] = nx;
          f.normalY[f.index(x, y)] = ny;
        }
      }
    }
  }
  // Squared while searching; the band's far value stays as it is.
  for (float& d : f.distance)
    if (d < kFarDistance) d = std::sqrt(d);
  return f;
}

namespace {

constexpr int kMaxRun = 64;       // pixels per keep, rim or alpha code
constexpr int kMaxClear = 63;     // cursor advance of one transparent code
constexpr uint8_t kSubKeep = 0;   // after a count byte 1..64
constexpr uint8_t kSubRim = 209;

void putClear(std::vector<uint8_t>& out, int advance) {
  while (advance > 0) {
    const int n = std::min(advance, kMaxClear);
    out.push_back(uint8_t(192 + n));
    advance -= n;
  }
}

void putAlphas(std::vector<uint8_t>& out, const MaskPixel* p, int count, MaskOp op) {
  while (count > 0) {
    const int n = std::min(count, kMaxRun);
    switch (op) {
      case MaskOp::Shade: out.push_back(uint8_t(128 + n)); break;
      case MaskOp::Light: out.push_back(uint8_t(64 + n)); break;
      default: out.push_back(uint8_t(n)); out.push_back(kSubRim); break;
    }
    for (int i = 0; i < n; ++i) out.push_back(p[i].alpha);
    p += n;
    count -= n;
  }
}

bool isClear(const MaskPixel& p) {
  return p.op == MaskOp::Clear || (p.op == MaskOp::Rim && p.alpha == 0);
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

BevelStyle bevelForCell(int cellWidth) {
  if (cellWidth > 100) return {4, 0, 170};
  if (cellWidth >= 50) return {3, 50, 170};
  return {2, 30, 170};
}

void appendMaskRow(std::vector<uint8_t>& out, const MaskPixel* row, int32_t width) {
  int32_t x = 0;
  while (x < width) {
    int32_t e = x + 1;
    if (isClear(row[x])) {
      while (e < width && isClear(row[e])) ++e;
      const int m = e - x;
      if (e < width && row[e].op == MaskOp::Rim) {
        // The extra pixel the last run sets lands on the rim pixel, which the rim code rewrites.
        putClear(out, m);
      } else {
        // Nothing after the run may be cleared: the picture there is kept, or the row ends and
        // the next pixel belongs to a neighbouring strip.
        putClear(out, m - 1);
        const MaskPixel zero{MaskOp::Rim, 0};
        putAlphas(out, &zero, 1, MaskOp::Rim);
      }
    } else {
      const MaskOp op = row[x].op;
      while (e < width && row[e].op == op && !isClear(row[e])) ++e;
      if (op == MaskOp::Keep) {
        for (int left = e - x; left > 0; left -= kMaxRun) {
          out.push_back(uint8_t(std::min(left, kMaxRun)));
          out.push_back(kSubKeep);
        }
      } else {
        putAlphas(out, row + x, e - x, op);
      }
    }
    x = e;
  }
}

MaskPixel maskPixel(const EdgeField& f, int32_t x, int32_t y, bool sideA, const BevelStyle& bevel) {
  const size_t i = f.index(x, y);
  const double d = f.distance[i];
  const bool own = (f.sideA[i] != 0) == sideA;
  if (!own) {
    // Coverage of the pixel by this piece is about 0.5 - d for a centre d outside; the rim is
    // the outline's own colour at that coverage, so a lone piece gets a smooth dark silhouette.
    const double cov = clamp01(0.5 - d);
    const int a = int(std::lround(bevel.outline * 2 * cov));
    return {MaskOp::Rim, uint8_t(std::min(a, 250))};
  }
  if (d >= kFarDistance) return {MaskOp::Keep, 0};

  // Outward normal of this piece: towards side B for side A and the other way round.
  const double sign = sideA ? 1.0 : -1.0;
  const double nx = f.normalX[i] * sign, ny = f.normalY[i] * sign;
  // Light from the upper left: full on slopes facing up or left, full shade facing down or
  // right, as the flat border bevels are.
  const double light = std::clamp(-(nx + ny), -1.0, 1.0);

  // Row k inside the outline (k = d - 0.5 on a straight edge) gets the border bevel's alpha.
  const int n = bevel.lines;
  const double k = d - 0.5;
  double profile = 0;
  if (k <= 1) profile = bevel.baseAlpha + 28.0 * n;
  else if (k <= n) profile = bevel.baseAlpha + 28.0 * (n + 1 - k);
  else if (k <= n + 1) profile = (bevel.baseAlpha + 28.0) * (n + 1 - k);
  const double bev = light * profile;
  const double outline = bevel.outline * clamp01(1.5 - d);

  if (bev < 0 || outline >= bev) {
    const double shade = std::max(0.0, -bev);
    const double a = outline + shade * (255 - outline) / 255;
    const int ai = int(std::lround(a));
    if (ai <= 0) return {MaskOp::Keep, 0};
    return {MaskOp::Shade, uint8_t(std::min(ai, 255))};
  }
  const int ai = int(std::lround(bev));
  if (ai <= 0) return {MaskOp::Keep, 0};
  return {MaskOp::Light, uint8_t(std::min(ai, 255))};
}

std::vector<uint8_t> encodeMask(const EdgeField& f, bool sideA, const BevelStyle& bevel) {
  std::vector<uint8_t> out;
  std::vector<MaskPixel> row(size_t(f.width));
  for (int32_t y = 0; y < f.height; ++y) {
    for (int32_t x = 0; x < f.width; ++x) row[size_t(x)] = maskPixel(f, x, y, sideA, bevel);
    appendMaskRow(out, row.data(), f.width);
  }
  return out;
}

namespace {

struct PlanEntry {
  uint8_t cellWidth;
  uint8_t cellHeight;
  int perOrientation;  // horizontal templates, and as many vertical ones
};

// The sizes in the order the size choice expects them. Small cells make many pieces, so they
// get the most templates; the large ones the fewest.
constexpr PlanEntry kPlan[] = {
    {180, 180, 4}, {146, 154, 4}, {90, 90, 6},   {80, 76, 6},  {68, 70, 6},
    {38, 38, 8},   {114, 120, 6}, {86, 86, 6},   {72, 70, 6},  {128, 120, 4},
    {116, 116, 6}, {160, 150, 4}, {62, 60, 8},   {50, 48, 8},  {114, 110, 6},
};

// SplitMix64: small, fast and the same on every platform, unlike the game's own generator,
// whose sequence the game's tests rely on.
class GeneratorRandom {
 public:
  explicit GeneratorRandom(uint64_t seed) : m_state(seed) {}
  uint64_t next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double uniform(double lo, double hi) { return lo + (hi - lo) * unit(); }
  int below(int n) { return int(next() % uint64_t(n)); }
  template <typename T>
  void shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[size_t(below(int(i)))]);
  }

 private:
  uint64_t m_state;
};

// Half the depth of the strip: three eighths of the cell, room for a knob of about 0.3 of the
// smaller cell side with its outline and bevel.
int32_t halfDepth(int cell) { return (3 * cell + 4) / 8; }

// One knob. The t values in [0, 1) come from strata shared out among the templates of a size,
// so neighbouring edges differ in position, size and neck, not only by chance.
KnobShape randomKnob(GeneratorRandom& r, double length, double unit, double centreT, double sizeT,
                      double neckT, int direction) {
  KnobShape k;
  k.direction = direction;
  k.centre = length * (0.40 + 0.20 * centreT);
  k.bulbRadiusU = unit * (0.115 + 0.030 * (0.8 * sizeT + 0.2 * r.unit()));
  k.bulbRadiusV = k.bulbRadiusU * r.uniform(0.88, 1.0);
  k.bulbSkew = unit * r.uniform(-0.014, 0.014);
  k.joinLeft = r.uniform(0.45, 0.75);
  k.joinRight = std::clamp(k.joinLeft + r.uniform(-0.15, 0.15), 0.45, 0.75);
  // The neck rises to the lower join; the bulb's equator and top follow from there, at most
  // about 0.30 of the smaller cell side above the edge line.
  const double rise = unit * (0.036 + 0.024 * (0.6 * sizeT + 0.4 * r.unit()));
  const double equator = rise + k.bulbRadiusV * std::max(std::sin(k.joinLeft), std::sin(k.joinRight));
  k.height = equator + k.bulbRadiusV;
  // The neck is narrower than the bulb where they join, so the bulb overhangs it on both sides.
  const double overhang = k.bulbRadiusU * std::cos(0.75) - std::abs(k.bulbSkew);
  const double neck = overhang * (0.56 + 0.16 * neckT);
  k.neckLeft = neck * r.uniform(0.94, 1.06);
  k.neckRight = neck * r.uniform(0.94, 1.06);
  k.neckHeightLeft = (equator - k.bulbRadiusV * std::sin(k.joinLeft)) * r.uniform(0.55, 0.72);
  k.neckHeightRight = (equator - k.bulbRadiusV * std::sin(k.joinRight)) * r.uniform(0.55, 0.72);
  k.shoulderLeft = k.centre - k.neckLeft - unit * r.uniform(0.05, 0.07);
  k.shoulderRight = k.centre + k.neckRight + unit * r.uniform(0.05, 0.07);
  return k;
}

// One value in [0, 1) per template, one from each of count equal strata, in random order.
std::vector<double> strata(GeneratorRandom& r, int count) {
  std::vector<double> t;
  for (int i = 0; i < count; ++i) t.push_back((i + r.uniform(0.15, 0.85)) / count);
  r.shuffle(t);
  return t;
}

// Scales a knob about the middle of its neck, keeping where it sits on the edge.
void scaleKnob(KnobShape& k, double f) {
  for (double* v : {&k.neckLeft, &k.neckRight, &k.neckHeightLeft, &k.neckHeightRight, &k.bulbSkew,
                    &k.bulbRadiusU, &k.bulbRadiusV, &k.height})
    *v *= f;
  k.shoulderLeft = k.centre - (k.centre - k.shoulderLeft) * f;
  k.shoulderRight = k.centre + (k.shoulderRight - k.centre) * f;
}

GeneratedTemplate makeTemplate(const PlanEntry& size, uint8_t sizeIndex, bool vertical, const KnobShape& knob) {
  GeneratedTemplate t;
  t.vertical = vertical;
  t.sizeIndex = sizeIndex;
  const int32_t length = vertical ? size.cellHeight : size.cellWidth;
  const int32_t depth = 2 * halfDepth(vertical ? size.cellWidth : size.cellHeight);
  t.width = uint8_t(vertical ? depth : length);
  t.height = uint8_t(vertical ? length : depth);

  const BevelStyle bevel = bevelForCell(size.cellWidth);
  const float band = float(bevel.lines) + 3.0f;
  const EdgeField field =
      buildEdgeField(edgeOutline(knob, length, depth, vertical), t.width, t.height, vertical, band);
  t.mask0 = encodeMask(field, true, bevel);
  t.mask1 = encodeMask(field, false, bevel);
  return t;
}

}  // namespace

GeneratedLibrary generateTemplates(uint32_t seed) {
  GeneratedLibrary lib;
  GeneratorRandom r(seed);
  uint8_t sizeIndex = 0;
  for (const PlanEntry& size : kPlan) {
    lib.sizes.push_back({size.cellWidth, size.cellHeight});
    const double unit = std::min(size.cellWidth, size.cellHeight);
    for (bool vertical : {false, true}) {
      const int count = size.perOrientation;
      // Positions rise with i and the bulge side alternates with it, so two knobs on the same
      // side sit at least two strata apart; the knobs of one side also get a size each from
      // strata of their own, and the necks are spread over all.
      const std::vector<double> sizesA = strata(r, count / 2), sizesB = strata(r, count / 2);
      const std::vector<double> necks = strata(r, count);
      const int firstSide = r.below(2);
      const double length = vertical ? size.cellHeight : size.cellWidth;
      const int32_t half = halfDepth(vertical ? size.cellWidth : size.cellHeight);
      // The knob and the bevel round it stay clear of the strip's far rows.
      const double room = half - bevelForCell(size.cellWidth).lines - 2.0;
      for (int i = 0; i < count; ++i) {
        const double centre = (i + r.uniform(0.15, 0.85)) / count;
        const int direction = (i + firstSide) % 2 ? 1 : -1;
        const double sizeT = (direction > 0 ? sizesA : sizesB)[size_t(i / 2)];
        KnobShape knob = randomKnob(r, length, unit, centre, sizeT, necks[size_t(i)], direction);
        if (knob.height > room) scaleKnob(knob, room / knob.height);
        lib.templates.push_back(makeTemplate(size, sizeIndex, vertical, knob));
      }
    }
    ++sizeIndex;
  }
  return lib;
}

std::vector<uint8_t> encodeTemplateLibrary(const GeneratedLibrary& library) {
  if (library.sizes.size() > 255 || library.templates.size() > 65535)
    throw Error("Template library too large");
  MemoryStream raw;
  writeU8(raw, uint8_t(library.sizes.size()));
  for (const GeneratedCellSize& s : library.sizes) {
    writeU8(raw, s.cellWidth);
    writeU8(raw, s.cellHeight);
  }
  writeU16(raw, uint16_t(library.templates.size()));
  for (const GeneratedTemplate& t : library.templates) {
    if (t.mask0.size() > 65535 || t.mask1.size() > 65535 || t.sizeIndex > 127)
      throw Error("Template mask too large");
    writeU8(raw, t.width);
    writeU8(raw, t.height);
    writeU16(raw, uint16_t(t.mask0.size()));
    raw.writeExactly(t.mask0.data(), int64_t(t.mask0.size()));
    writeU16(raw, uint16_t(t.mask1.size()));
    raw.writeExactly(t.mask1.data(), int64_t(t.mask1.size()));
    writeU8(raw, uint8_t((t.vertical ? 0x80 : 0) | t.sizeIndex));
  }
  MemoryStream packed;
  deflateStream(raw, packed);
  MemoryStream out;
  writeU32(out, uint32_t(packed.size()));
  out.writeExactly(packed.memory(), packed.size());
  return out.takeBytes();
}

std::vector<uint8_t> generateTemplateLibrary(uint32_t seed) { return encodeTemplateLibrary(generateTemplates(seed)); }

}  // namespace old_templategen
