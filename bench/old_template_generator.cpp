// SPDX-License-Identifier: GPL-2.0-or-later
// The template generator as it was before the knobs were redrawn, kept only so the benchmark can
// time the new drawing against it in one run. Nothing ships it. Only what the rewrite changed is
// here: the knob, its distance field and its masks; the plan, the mask code and the library
// stream are the generator's own.
#include "old_template_generator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "app/all_layers.h"
#include "cubic_bezier.h"
#include "edge_shape.h"
#include "mask_coder.h"
#include "template_generator.h"
#include "template_plan.h"

namespace old_templategen {
namespace {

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

// The outline in strip pixel coordinates, flattened in (u, v) first. Pieces of under a pixel
// stay within a few hundredths of a pixel of the curve even on the tightest bend of a small knob.
std::vector<PointF> knobOutline(const KnobShape& k, double length, int32_t depth, bool vertical) {
  std::vector<PointF> uv{{0, 0}};
  for (const CubicBezier& c : knobCurves(k)) {
    const double est = dist(c.p0, c.p1) + dist(c.p1, c.p2) + dist(c.p2, c.p3);
    const int n = std::max(4, int(std::ceil(est / 0.8)));
    if (dist(uv.back(), c.p0) > 1e-9) uv.push_back(c.p0);
    for (int i = 1; i <= n; ++i) uv.push_back(at(c, double(i) / n));
  }
  uv.push_back({length, 0});
  return placeInStrip(uv, k.direction, depth, vertical);
}

// Squared distance from p to the segment a + t * (d), t in [0, 1]; invLen2 = 1 / |d|^2.
inline float pointSegment2(float px, float py, float ax, float ay, float dx, float dy, float invLen2) {
  const float qx = px - ax, qy = py - ay;
  const float t = std::clamp((qx * dx + qy * dy) * invLen2, 0.0f, 1.0f);
  const float ex = qx - t * dx, ey = qy - t * dy;
  return ex * ex + ey * ey;
}

// The sides, and distances exact within band pixels of the outline with the normal of the
// nearest segment; no areas.
EdgeField buildKnobField(const std::vector<PointF>& outline, int32_t width, int32_t height, bool vertical,
                         float band) {
  EdgeField f = edgeSides(outline, width, height, vertical);
  // Distances only near the outline: each segment visits the pixels of its widened box.
  const float band2 = band * band;
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    const std::optional<SegmentBox> s = segmentBox(outline[i], outline[i + 1], width, height, band);
    if (!s) continue;
    for (int32_t y = s->y0; y <= s->y1; ++y) {
      float* d = f.distance.data() + f.index(0, y);
      for (int32_t x = s->x0; x <= s->x1; ++x) {
        const float d2 = pointSegment2(x + 0.5f, y + 0.5f, s->ax, s->ay, s->dx, s->dy, s->invLen2);
        if (d2 <= band2 && d2 < d[x]) {
          d[x] = d2;
          f.normalX[f.index(x, y)] = s->nx;
          f.normalY[f.index(x, y)] = s->ny;
        }
      }
    }
  }
  // Squared while searching; the band's far value stays as it is.
  for (float& d : f.distance)
    if (d < kFarDistance) d = std::sqrt(d);
  return f;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// What the mask of side A (or of side B) does to the pixel at (x, y) of the field.
MaskPixel knobMaskPixel(const EdgeField& f, int32_t x, int32_t y, bool sideA, const BevelStyle& bevel) {
  const size_t i = f.index(x, y);
  const double d = f.distance[i];
  if ((f.sideA[i] != 0) != sideA) {
    // Coverage of the pixel by this piece is about 0.5 - d for a centre d outside; the rim is
    // the outline's own colour at that coverage, so a lone piece gets a smooth dark silhouette.
    const int a = int(std::lround(bevel.outline * 2 * clamp01(0.5 - d)));
    return {MaskOp::Rim, uint8_t(std::min(a, 250))};
  }
  if (d >= kFarDistance) return {MaskOp::Keep, 0};

  // Outward normal of this piece: towards side B for side A and the other way round. Light from
  // the upper left: full on slopes facing up or left, full shade facing down or right, as the
  // flat border bevels are. Row k inside the outline (k = d - 0.5 on a straight edge) gets the
  // border bevel's alpha.
  const double sign = sideA ? 1.0 : -1.0;
  const double nx = f.normalX[i] * sign, ny = f.normalY[i] * sign;
  const double light = std::clamp(-(nx + ny), -1.0, 1.0);
  const double bev = light * bevelProfile(bevel, d - 0.5);
  const double outline = bevel.outline * clamp01(1.5 - d);

  if (bev < 0 || outline >= bev) {
    const double shade = std::max(0.0, -bev);
    const int a = int(std::lround(outline + shade * (255 - outline) / 255));
    if (a <= 0) return {MaskOp::Keep, 0};
    return {MaskOp::Shade, uint8_t(std::min(a, 255))};
  }
  const int a = int(std::lround(bev));
  if (a <= 0) return {MaskOp::Keep, 0};
  return {MaskOp::Light, uint8_t(std::min(a, 255))};
}

// One knob. The t values in [0, 1) come from strata shared out among the templates of a size,
// so neighbouring edges differ in position, size and neck, not only by chance.
KnobShape randomKnob(GeneratorRandom& r, double length, double unit, const EdgeStrata::Draw& t) {
  KnobShape k;
  k.direction = t.direction;
  k.centre = length * (0.40 + 0.20 * t.centreT);
  k.bulbRadiusU = unit * (0.115 + 0.030 * (0.8 * t.sizeT + 0.2 * r.unit()));
  k.bulbRadiusV = k.bulbRadiusU * r.uniform(0.88, 1.0);
  k.bulbSkew = unit * r.uniform(-0.014, 0.014);
  k.joinLeft = r.uniform(0.45, 0.75);
  k.joinRight = std::clamp(k.joinLeft + r.uniform(-0.15, 0.15), 0.45, 0.75);
  // The neck rises to the lower join; the bulb's equator and top follow from there, at most
  // about 0.30 of the smaller cell side above the edge line.
  const double rise = unit * (0.036 + 0.024 * (0.6 * t.sizeT + 0.4 * r.unit()));
  const double equator = rise + k.bulbRadiusV * std::max(std::sin(k.joinLeft), std::sin(k.joinRight));
  k.height = equator + k.bulbRadiusV;
  // The neck is narrower than the bulb where they join, so the bulb overhangs it on both sides.
  const double overhang = k.bulbRadiusU * std::cos(0.75) - std::abs(k.bulbSkew);
  const double neck = overhang * (0.56 + 0.16 * t.neckT);
  k.neckLeft = neck * r.uniform(0.94, 1.06);
  k.neckRight = neck * r.uniform(0.94, 1.06);
  k.neckHeightLeft = (equator - k.bulbRadiusV * std::sin(k.joinLeft)) * r.uniform(0.55, 0.72);
  k.neckHeightRight = (equator - k.bulbRadiusV * std::sin(k.joinRight)) * r.uniform(0.55, 0.72);
  k.shoulderLeft = k.centre - k.neckLeft - unit * r.uniform(0.05, 0.07);
  k.shoulderRight = k.centre + k.neckRight + unit * r.uniform(0.05, 0.07);
  return k;
}

// Scales a knob about the middle of its neck, keeping where it sits on the edge.
void scaleKnob(KnobShape& k, double f) {
  for (double* v : {&k.neckLeft, &k.neckRight, &k.neckHeightLeft, &k.neckHeightRight, &k.bulbSkew,
                    &k.bulbRadiusU, &k.bulbRadiusV, &k.height})
    *v *= f;
  k.shoulderLeft = k.centre - (k.centre - k.shoulderLeft) * f;
  k.shoulderRight = k.centre + (k.shoulderRight - k.centre) * f;
}

// Fifteen cell sizes, 4, 6 or 8 horizontal and as many vertical templates each, on one thread.
GeneratedLibrary generateTemplates(uint32_t seed) {
  GeneratedLibrary lib;
  GeneratorRandom r(seed);
  for (size_t s = 0; s < std::size(kPlan); ++s) {
    const PlanEntry& size = kPlan[s];
    lib.sizes.push_back({size.cellWidth, size.cellHeight});
    const double unit = std::min(size.cellWidth, size.cellHeight);
    const BevelStyle bevel = bevelForCell(size.cellWidth);
    for (bool vertical : {false, true}) {
      EdgeStrata draws(r, size.perOrientation);
      // The knob and the bevel round it stay clear of the strip's far rows.
      const double room = halfDepth(vertical ? size.cellWidth : size.cellHeight) - bevel.lines - 2.0;
      for (int i = 0; i < size.perOrientation; ++i) {
        GeneratedTemplate t = sizedTemplate(size, uint8_t(s), vertical);
        KnobShape knob = randomKnob(r, stripLength(t), unit, draws.next(i));
        if (knob.height > room) scaleKnob(knob, room / knob.height);
        const EdgeField field = buildKnobField(knobOutline(knob, stripLength(t), stripDepth(t), vertical), t.width,
                                               t.height, vertical, float(bevel.lines) + 3.0f);
        auto mask = [&](bool sideA) {
          return encodeMaskRows(t.width, t.height,
                                [&](int32_t x, int32_t y) { return knobMaskPixel(field, x, y, sideA, bevel); });
        };
        t.mask0 = mask(true);
        t.mask1 = mask(false);
        lib.templates.push_back(std::move(t));
      }
    }
  }
  return lib;
}

}  // namespace

std::vector<uint8_t> generateTemplateLibrary(uint32_t seed) { return encodeTemplateLibrary(generateTemplates(seed)); }

}  // namespace old_templategen
