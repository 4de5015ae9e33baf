// SPDX-License-Identifier: GPL-2.0-or-later
#include "template_generator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <span>
#include <thread>

#include "mask_coder.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "template_plan.h"
#include "templategen_layer.h"

namespace jig::templategen {

namespace {

double lerp(double lo, double hi, double t) { return lo + (hi - lo) * t; }

// The largest |baseline| over the shoulders as they show, between the straight ends and a little
// short of the knob's feet.
double shoulderDeviation(const EdgeShape& e, double length) {
  const double margin = 0.06 * length;
  const double feet[2][2] = {{e.straight, e.centre - e.neckLeft - e.filletLeft - margin},
                             {e.centre + e.neckRight + e.filletRight + margin, length - e.straight}};
  double m = 0;
  for (const auto& f : feet)
    for (int i = 0; i <= 64; ++i) m = std::max(m, std::abs(baselineAt(e, length, lerp(f[0], f[1], i / 64.0))));
  return m;
}

// One edge. The t values in [0, 1) come from strata shared out among the templates of a size,
// so neighbouring edges differ in position, size and neck, not only by chance.
//   length: of the edge; across: the cell across it; straight: of each straight end;
//   room: how far the knob's top may reach from the middle line.
EdgeShape randomEdge(GeneratorRandom& r, double length, double across, double straight, double room, double centreT,
                      double sizeT, double neckT, int direction) {
  EdgeShape e;
  e.direction = direction;
  e.straight = straight;
  e.centre = length * (0.40 + 0.20 * centreT);
  e.lean = r.uniform(-0.10, 0.10);
  // A bulb about a third of the side wide on a neck about half as wide.
  e.bulbRadiusU = length * lerp(0.150, 0.176, 0.8 * sizeT + 0.2 * r.unit());
  e.bulbSkew = e.bulbRadiusU * r.uniform(-0.08, 0.08);
  // Where the strip leaves little room, the neck joins the bulb nearer its equator, so the bulb
  // stays round above a neck that still shows.
  const bool tight = room < 0.3 * across;
  const double joinLo = tight ? 0.38 : 0.50, joinHi = tight ? 0.60 : 0.80;
  e.joinLeft = r.uniform(joinLo, joinHi);
  e.joinRight = std::clamp(e.joinLeft + r.uniform(-0.12, 0.12), joinLo, joinHi);
  // cos(0.80) = 0.70: the bulb overhangs the widest neck on both sides.
  const double neck = e.bulbRadiusU * lerp(0.48, 0.58, neckT);
  e.neckLeft = neck * r.uniform(0.96, 1.04);
  e.neckRight = neck * r.uniform(0.96, 1.04);
  e.filletLeft = length * r.uniform(0.055, 0.085);
  e.filletRight = length * r.uniform(0.055, 0.085);

  // The shoulders: a blend of C, S and double wave, scaled to a few percent of the cell.
  e.curl = r.uniform(-1, 1);
  e.sway = r.uniform(-1, 1);
  e.wave = r.uniform(-0.6, 0.6);
  const double want = across * r.uniform(0.020, 0.034), got = shoulderDeviation(e, length);
  const double f = got > 0 ? want / got : 0;
  e.curl *= f;
  e.sway *= f;
  e.wave *= f;

  // The top reaches a quarter to a third of the cell past the edge line, within the room; the
  // knob's own height counts from its foot, which the shoulders have lifted or lowered.
  const double uL = e.centre - e.neckLeft - e.filletLeft, uR = e.centre + e.neckRight + e.filletRight;
  const double foot = (baselineAt(e, length, uL) + baselineAt(e, length, uR)) / 2;
  const double top = std::min(across * lerp(0.27, 0.32, 0.6 * sizeT + 0.4 * r.unit()), room);
  const double height = top - foot;
  // A round bulb when there is height to spare, flatter when the neck would get too short.
  const double joinSin = std::max(std::sin(e.joinLeft), std::sin(e.joinRight));
  const double neckRoom = std::max(0.06 * across, 3.5);
  e.bulbRadiusV = std::min(e.bulbRadiusU * r.uniform(0.82, 0.98), (height - neckRoom) / (1 + joinSin));
  e.equator = height - e.bulbRadiusV;
  const double lowJoin = e.equator - e.bulbRadiusV * joinSin;
  e.neckHeight = lowJoin * r.uniform(0.45, 0.65);
  return e;
}

GeneratedTemplate makeTemplate(const PlanEntry& size, uint8_t sizeIndex, bool vertical, const EdgeShape& edge) {
  GeneratedTemplate t = sizedTemplate(size, sizeIndex, vertical);
  const BevelStyle bevel = bevelForCell(size.cellWidth);
  // Far enough for the bevel's last row, Lines + 1.5 pixels inside the outline.
  const float band = float(bevel.lines) + 1.6f;
  const EdgeField field =
      buildEdgeField(edgeOutline(edge, stripLength(t), stripDepth(t), vertical), t.width, t.height, vertical, band);
  t.mask0 = encodeMask(field, true, bevel);
  t.mask1 = encodeMask(field, false, bevel);
  return t;
}

}  // namespace

namespace {
// The pixels of one edge's strip, read from the cell its knob bulges into: claims(a, i) is true
// when the pixel i rows into that cell, a pixels along the edge from its start (left or top), is
// the knob piece's. Its own cell's pixels past the middle line on the other side are counted
// in spills, those past `beyond` rows.
struct KnobClaims {
  int32_t length = 0;
  int32_t half = 0;  // rows into the cell the strip covers
  std::vector<uint8_t> bits;  // [a * half + i]
  // One knob on its own side between 39 % and 61 % of the edge, bent shoulders beside it, and
  // nothing of the other piece past the shoulders.
  bool oneSided = true;
  // And the knob measures as the pixels show them: bulb, neck, reach, place and shoulders.
  bool measured = false;
  std::vector<uint8_t> spills;  // the other piece's pixels in the knob piece's cell, as bits
  bool at(int32_t a, int32_t i) const {
    return a >= 0 && a < length && i >= 0 && i < half && bits[size_t(a) * size_t(half) + size_t(i)] != 0;
  }
};

// Whether the knob keeps the measures every template is held to, read from its pixels: the
// bulb about a third of the edge wide, the neck about half the bulb, a quarter to a third of the
// cell high, between 38 % and 62 % of the edge, and shoulders that bend by a few percent. The
// parameters of an edge aim inside these; a rare mix of them, rasterised, lands just outside.
bool measuresFit(const KnobClaims& c, const std::vector<uint8_t>& spills, int32_t across, int32_t straightEnds) {
  const int32_t length = c.length, half = c.half;
  auto knob = [&](int32_t a, int32_t i) { return c.bits[size_t(a) * size_t(half) + size_t(i)] != 0; };
  int32_t depth = 0;
  while (depth < half && [&] {
    for (int32_t a = 0; a < length; ++a)
      if (knob(a, depth)) return true;
    return false;
  }())
    ++depth;
  // From the top row down, the run overlapping the one above: widening over the bulb, narrowing
  // to the neck, widening again at the foot until it is wider than the bulb.
  int32_t lo = 0, hi = length, bulb = 0, neck = length;
  double centre = 0;
  bool belowBulb = false;
  for (int32_t i = depth - 1; i >= 0; --i) {
    int32_t bestLo = -1, bestHi = -1;
    for (int32_t a = 0; a < length;) {
      if (!knob(a, i)) {
        ++a;
        continue;
      }
      int32_t e = a;
      while (e < length && knob(e, i)) ++e;
      if (e > lo && a < hi && e - a > bestHi - bestLo) bestLo = a, bestHi = e;
      a = e;
    }
    if (bestLo < 0) break;
    const int32_t width = bestHi - bestLo;
    if (!belowBulb && width >= bulb) {
      bulb = width;
      centre = (bestLo + bestHi) / 2.0;
    } else {
      if (width > bulb) break;
      belowBulb = true;
      neck = std::min(neck, width);
    }
    lo = bestLo;
    hi = bestHi;
  }
  if (!belowBulb) return false;
  // Beside the knob, clear of its feet, the edge's largest offset from its middle line.
  const double clear = bulb / 2.0 + 0.04 * length;
  int32_t shoulder = 0;
  for (int32_t a = straightEnds; a < length - straightEnds; ++a) {
    if (std::abs(a + 0.5 - centre) < clear) continue;
    int32_t offset = 0;
    for (int32_t i = 0; i < half; ++i) {
      const size_t k = size_t(a) * size_t(half) + size_t(i);
      offset += int32_t(c.bits[k]) - int32_t(spills[k]);
    }
    shoulder = std::max(shoulder, std::abs(offset));
  }
  // With the pixel of slack a measure of pixels needs.
  return bulb >= 0.28 * length - 1 && bulb <= 0.38 * length + 1 && neck >= 0.40 * (bulb - 1) - 1 &&
         neck <= 0.65 * (bulb + 1) + 1 && depth >= 0.25 * across - 1 && depth <= 0.34 * across + 1 &&
         centre > 0.38 * length && centre < 0.62 * length && shoulder + 0.5 >= std::max(1.0, 0.015 * across) &&
         shoulder <= 0.06 * across + 1;
}

KnobClaims claimsOf(const PlanEntry& size, bool vertical, const EdgeShape& edge) {
  const GeneratedTemplate t = sizedTemplate(size, 0, vertical);
  const int32_t length = stripLength(t), depth = stripDepth(t), half = depth / 2;
  const EdgeField f = edgeSides(edgeOutline(edge, length, depth, vertical), t.width, t.height, vertical);
  // Side A lies below a horizontal edge and left of a vertical one; a knob with direction +1
  // belongs to side A and bulges into side B.
  KnobClaims c;
  c.length = length;
  c.half = half;
  c.bits.assign(size_t(length) * size_t(half), 0);
  std::vector<uint8_t> spills(c.bits.size(), 0);
  const int32_t acrossCell = vertical ? size.cellWidth : size.cellHeight;
  const int32_t beyond = int32_t(0.06 * acrossCell) + 2;
  for (int32_t a = 0; a < length; ++a)
    for (int32_t i = 0; i < half; ++i) {
      // Strip coordinates of the pixel i rows from the line on side B, and on side A.
      const int32_t onB = vertical ? half + i : half - 1 - i, onA = vertical ? half - 1 - i : half + i;
      const bool aOnB = f.sideA[vertical ? f.index(onB, a) : f.index(a, onB)] != 0;
      const bool aOnA = f.sideA[vertical ? f.index(onA, a) : f.index(a, onA)] != 0;
      // Into the knob's cell, the knob piece's pixels; on the other side, the other piece's.
      const size_t k = size_t(a) * size_t(half) + size_t(i);
      c.bits[k] = edge.direction > 0 ? aOnB : !aOnA;
      spills[k] = edge.direction > 0 ? !aOnA : aOnB;
      if (spills[k] && i >= beyond) c.oneSided = false;
    }
  // As the pixels show it: the knob's widest run sits between 39 % and 61 % of the edge, and
  // beside it the edge leaves its middle line somewhere (the shoulders bend).
  int32_t widest = 0, widestMid2 = 0, knobFirst = length, knobLast = -1;
  for (int32_t i = beyond; i < half; ++i) {
    int32_t first = -1, last = -1;
    for (int32_t a = 0; a < length; ++a)
      if (c.bits[size_t(a) * size_t(half) + size_t(i)]) {
        if (first < 0) first = a;
        last = a;
      }
    if (first < 0) continue;
    knobFirst = std::min(knobFirst, first);
    knobLast = std::max(knobLast, last);
    if (last - first + 1 > widest) {
      widest = last - first + 1;
      widestMid2 = first + last + 1;
    }
  }
  if (widest == 0 || widestMid2 < 0.78 * length || widestMid2 > 1.22 * length) c.oneSided = false;
  const int32_t clear = int32_t(0.06 * length) + 1;
  bool bent = false;
  for (int32_t a = 0; a < length && !bent; ++a)
    if (a < knobFirst - clear || a > knobLast + clear)
      bent = c.bits[size_t(a) * size_t(half)] != 0 || spills[size_t(a) * size_t(half)] != 0;
  if (!bent) c.oneSided = false;
  c.measured = c.oneSided && measuresFit(c, spills, acrossCell, bevelForCell(size.cellWidth).lines + 2);
  c.spills = std::move(spills);
  return c;
}

// Whether the knobs of a horizontal and a vertical edge can meet: where the two edges bound the
// same cell and both bulge into it, they share one of its corners. The cell's piece draws each
// edge's outline and bevel round the other piece's knob, opaque, so a knob that comes within
// Margin pixels of the other's would get pixels of the cell's piece drawn over it.
bool knobsMeet(const KnobClaims& h, int hDirection, const KnobClaims& v, int vDirection, int32_t margin) {
  // The cell both bulge into: above a horizontal edge with direction +1 (side B), right of a
  // vertical one with +1. So the corner is at the vertical edge's bottom end when the horizontal
  // knob points up, and at the horizontal edge's left end when the vertical knob points right.
  const bool hFromStart = vDirection > 0, vFromStart = hDirection < 0;
  const int32_t w = v.half + margin, ht = h.half + margin;
  auto hAt = [&](int32_t x, int32_t y) { return h.at(hFromStart ? x : h.length - 1 - x, y); };
  auto vAt = [&](int32_t x, int32_t y) { return v.at(vFromStart ? y : v.length - 1 - y, x); };
  // Sums of the vertical knob's pixels over [0, x) x [0, y), so each box round a horizontal
  // knob's pixel costs four reads.
  const int32_t sw = w + margin + 1, sh = ht + margin + 1;
  std::vector<int32_t> sums(size_t(sw) * size_t(sh), 0);
  for (int32_t y = 1; y < sh; ++y)
    for (int32_t x = 1; x < sw; ++x)
      sums[size_t(y) * size_t(sw) + size_t(x)] = int32_t(vAt(x - 1, y - 1)) + sums[size_t(y - 1) * size_t(sw) + size_t(x)] +
                                                 sums[size_t(y) * size_t(sw) + size_t(x - 1)] -
                                                 sums[size_t(y - 1) * size_t(sw) + size_t(x - 1)];
  auto sum = [&](int32_t x, int32_t y) {
    return sums[size_t(std::clamp(y, 0, sh - 1)) * size_t(sw) + size_t(std::clamp(x, 0, sw - 1))];
  };
  for (int32_t y = 0; y < ht; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (!hAt(x, y)) continue;
      const int32_t x0 = x - margin, y0 = y - margin, x1 = x + margin + 1, y1 = y + margin + 1;
      if (sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0) > 0) return true;
    }
  return false;
}

// Whether two knobs bulging the same way differ by more than a thin sliver of their strip.
bool differ(const KnobClaims& a, const KnobClaims& b) {
  int64_t n = 0;
  for (size_t k = 0; k < a.bits.size(); ++k) n += (a.bits[k] != b.bits[k]) + (a.spills[k] != b.spills[k]);
  return n > int64_t(a.bits.size()) / 25;  // of the half strip: 2 % of the whole
}

struct TemplateJobShape {
  bool vertical;
  EdgeShape edge;
};

// What an edge of one orientation of a size is drawn with, besides its strata.
struct EdgeFrame {
  const PlanEntry* size;
  bool vertical;
  double length, across, straight, room;
  int lines;

  EdgeFrame(const PlanEntry& s, bool v) : size(&s), vertical(v) {
    length = vertical ? s.cellHeight : s.cellWidth;
    across = vertical ? s.cellWidth : s.cellHeight;
    const int32_t half = halfDepth(vertical ? s.cellWidth : s.cellHeight);
    // The knob's top, its outline and the bevel of the neighbour round it stay clear of the
    // strip's far rows; the bevel reaches Lines + 1.5 pixels from the outline.
    lines = bevelForCell(s.cellWidth).lines;
    room = half - lines - 2.25;
    // The perpendicular edges of a corner draw their bevels over these first pixels, so the
    // edge stays on the middle line there.
    straight = lines + 3;
  }
  EdgeShape draw(GeneratorRandom& r, const EdgeStrata::Draw& d) const {
    return randomEdge(r, length, across, straight, room, d.centreT, d.sizeT, d.neckT, d.direction);
  }
  int32_t margin() const { return lines + 2; }
};

// The edge a checked draw falls back on for the i-th of count edges bulging that way, when its
// own draws keep failing: drawn from a source of its own, so it depends on nothing but the cell
// and the slot, with the knob near the middle of the edge, of the smaller sizes and reaches, so
// that the corners keep room. Of the few candidates, the first whose knob keeps the measures and
// meets none of Others (the fallbacks of the other orientation) is taken; some candidate always
// does for every cell a large level can have, which the tests scan.
struct Fallback {
  EdgeShape edge;
  KnobClaims claims;
  bool fits = false;  // false only where no candidate fits, which the tests show never happens
};
Fallback fallbackEdge(const EdgeFrame& f, int i, int count, int direction,
                      const std::vector<std::pair<KnobClaims, int>>* others) {
  constexpr int kCandidates = 8;
  Fallback best;
  for (int k = 0; k < kCandidates; ++k) {
    GeneratorRandom r(0xC0E7F1A5ull ^ (uint64_t(i) << 16) ^ (uint64_t(k) << 24) ^ (direction > 0 ? 1u : 0u));
    // Centres 0.47 to 0.53 of the edge in the slots' order, and the bulb's size alternating
    // between the slots of a side, so the fallbacks of a set differ as its draws do.
    const double centreT = 0.35 + 0.3 * (i + 0.5) / count;
    EdgeStrata::Draw d{centreT, 0.05 + 0.2 * ((i / 2) % 2) + 0.05 * r.unit(), 0.3 + 0.4 * r.unit(), direction};
    best.edge = f.draw(r, d);
    best.claims = claimsOf(*f.size, f.vertical, best.edge);
    bool fits = best.claims.measured;
    if (fits && others)
      for (const auto& [v, vDirection] : *others)
        if (knobsMeet(best.claims, direction, v, vDirection, f.margin())) {
          fits = false;
          break;
        }
    if (fits) {
      best.fits = true;
      break;
    }
  }
  return best;
}

// The fallbacks of a size's vertical edges, each slot in either direction, which every
// horizontal edge of the last round must clear.
std::vector<std::pair<KnobClaims, int>> verticalFallbacks(const PlanEntry& size) {
  const EdgeFrame f(size, true);
  std::vector<std::pair<KnobClaims, int>> out;
  for (int i = 0; i < size.perOrientation; ++i)
    for (int direction : {-1, 1})
      out.emplace_back(fallbackEdge(f, i, size.perOrientation, direction, nullptr).claims, direction);
  return out;
}

// The templates of every size of Plan, drawn from R in the plan's order: all the random numbers
// first, then the drawing spread over the cores, so any thread count gives the same bytes.
// Checked draws (the cells drawn for a round) redraw an edge whose knob misses the measures or
// spills past its shoulders to the other side, or a vertical edge whose knob can meet a
// horizontal one's at a corner: a few draws in a size's dozens would otherwise do that. They
// always end, and always fit: each edge gets at most kMaxRedraws + 1 draws in each of at most
// kMaxSets sets of its orientation, in at most kRounds rounds; in the last set of the last round
// an edge whose draws all fail takes its fallback. A vertical fallback fits every horizontal edge
// of that round, since each is drawn to clear them all, and a horizontal fallback is chosen to
// clear them too.
GeneratedLibrary generateForPlan(const PlanEntry* plan, size_t planSize, GeneratorRandom& r, unsigned threads,
                                 bool checked) {
  constexpr int kMaxRedraws = 8, kMaxSets = 32, kRounds = 4;
  GeneratedLibrary lib;
  struct TemplateJob {
    const PlanEntry* size;
    uint8_t sizeIndex;
    bool vertical;
    EdgeShape edge;
  };
  std::vector<TemplateJob> jobs;
  uint8_t sizeIndex = 0;
  for (const PlanEntry& size : std::span(plan, planSize)) {
    lib.sizes.push_back({size.cellWidth, size.cellHeight});
    // Filled for the last round only, the one whose horizontal edges must clear them.
    std::vector<std::pair<KnobClaims, int>> verticalFallback;
    std::vector<std::pair<KnobClaims, int>> horizontal;
    std::vector<EdgeShape> edges[2];
    // The edges of one orientation, in sets; whether they all fit. In the last round they always
    // do: there an edge whose draws all fail in the last set takes its fallback.
    auto drawOrientation = [&](bool vertical, bool lastRound) {
      const int count = size.perOrientation;
      const EdgeFrame frame(size, vertical);
      // The knobs of an edge against those it can meet at a corner: a vertical edge's against
      // the horizontal edges drawn, a horizontal edge's in the last round against the vertical
      // fallbacks.
      auto clear = [&](const KnobClaims& claims, int direction) {
        for (const auto& [h, hDirection] : vertical ? horizontal : verticalFallback)
          if (vertical ? knobsMeet(h, hDirection, claims, direction, frame.margin())
                       : knobsMeet(claims, direction, h, hDirection, frame.margin()))
            return false;
        return true;
      };
      // Before the fallback, which sits in the middle of the edge, knobs on the way to it from
      // the slot's own stratum: the first that fits and differs from those of its side drawn
      // before it keeps the set as varied as its draws would have been.
      auto nearerFallback = [&](int i, int direction, const std::vector<std::pair<KnobClaims, int>>& before) {
        constexpr int kSteps = 6;
        const double own = (i + (2 * i < count ? 0.85 : 0.15)) / count;  // the stratum's end nearer the middle
        Fallback f;
        for (int k = 0; k < kSteps && !f.fits; ++k) {
          GeneratorRandom fr(0x5EA7C0DEull ^ (uint64_t(i) << 16) ^ (uint64_t(k) << 24) ^ (direction > 0 ? 1u : 0u));
          const EdgeStrata::Draw d{own + (0.5 - own) * k / kSteps, fr.unit(), fr.unit(), direction};
          f.edge = frame.draw(fr, d);
          f.claims = claimsOf(size, vertical, f.edge);
          f.fits = f.claims.measured && clear(f.claims, direction);
          for (const auto& [other, otherDirection] : before)
            if (f.fits && otherDirection == direction && !differ(f.claims, other)) f.fits = false;
        }
        return f;
      };
      // Checked draws take a whole new set of an orientation when redrawing single edges does not
      // help: the strata put the first and last knobs of a set near the ends, where they can
      // meet the other orientation's whatever their details.
      std::vector<std::pair<KnobClaims, int>> fitting;
      bool allFit = true;
      for (int set = 0; set < (checked ? kMaxSets : 1); ++set) {
        EdgeStrata draws(r, count);
        edges[vertical].clear();
        fitting.clear();
        allFit = true;
        for (int i = 0; i < count; ++i) {
          EdgeStrata::Draw d = draws.next(i);
          EdgeShape edge = frame.draw(r, d);
          for (int redraw = 0; checked; ++redraw) {
            KnobClaims claims = claimsOf(size, vertical, edge);
            const bool fits = claims.measured && clear(claims, edge.direction);
            if (fits) {
              fitting.emplace_back(std::move(claims), edge.direction);
              break;
            }
            if (redraw == kMaxRedraws) {
              if (lastRound && set + 1 == kMaxSets) {
                Fallback fb = nearerFallback(i, d.direction, fitting);
                if (!fb.fits) fb = fallbackEdge(frame, i, count, d.direction, vertical ? nullptr : &verticalFallback);
                edge = fb.edge;
                fitting.emplace_back(std::move(fb.claims), edge.direction);
              } else {
                allFit = false;
              }
              break;
            }
            d = draws.next(i);
            edge = frame.draw(r, d);
          }
          edges[vertical].push_back(edge);
        }
        if (allFit) break;
      }
      if (!vertical) horizontal = std::move(fitting);
      return allFit;
    };
    // Vertical edges that cannot be fitted to the horizontal ones drawn get new horizontal ones
    // too, for a few rounds; the last round draws horizontal edges that clear the vertical
    // fallbacks, so that it always ends in edges that fit.
    const int rounds = checked ? kRounds : 1;
    for (int round = 0; round < rounds; ++round) {
      const bool lastRound = round + 1 == rounds;
      if (checked && lastRound) verticalFallback = verticalFallbacks(size);
      if (drawOrientation(false, lastRound) && drawOrientation(true, lastRound)) break;
    }
    for (bool vertical : {false, true})
      for (const EdgeShape& edge : edges[vertical]) jobs.push_back({&size, sizeIndex, vertical, edge});
    ++sizeIndex;
  }
  lib.templates.resize(jobs.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();)
      lib.templates[i] = makeTemplate(*jobs[i].size, jobs[i].sizeIndex, jobs[i].vertical, jobs[i].edge);
  };
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  threads = unsigned(std::min<size_t>(threads, std::max<size_t>(jobs.size(), 1)));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return lib;
}
}  // namespace

GeneratedLibrary generateTemplates(uint32_t seed, unsigned threads) {
  GeneratorRandom r(seed);
  return generateForPlan(kPlan, std::size(kPlan), r, threads, false);
}

GeneratedLibrary generateTemplatesForCell(uint8_t cellWidth, uint8_t cellHeight, int perOrientation, uint32_t seed,
                                          unsigned threads) {
  if (cellWidth < kMinGeneratedCell || cellHeight < kMinGeneratedCell || perOrientation < 2 || perOrientation > 127)
    throw Error("No templates can be drawn for that cell.");
  // The cell is mixed into the seed, so every size has edges of its own from the one seed.
  GeneratorRandom r(uint64_t(seed) ^ (uint64_t(cellWidth) << 40) ^ (uint64_t(cellHeight) << 48));
  const PlanEntry entry{cellWidth, cellHeight, perOrientation & ~1};
  return generateForPlan(&entry, 1, r, threads, true);
}

namespace {
// Every slot's fallback of the cell in either direction, horizontal first, and how many of them
// are a last resort rather than a fit.
std::pair<std::vector<TemplateJobShape>, int> cellFallbacks(const PlanEntry& size) {
  const std::vector<std::pair<KnobClaims, int>> verticalFallback = verticalFallbacks(size);
  std::pair<std::vector<TemplateJobShape>, int> out{{}, 0};
  for (bool vertical : {false, true}) {
    const EdgeFrame frame(size, vertical);
    for (int i = 0; i < size.perOrientation; ++i)
      for (int direction : {-1, 1}) {
        const Fallback fb =
            fallbackEdge(frame, i, size.perOrientation, direction, vertical ? nullptr : &verticalFallback);
        out.first.push_back({vertical, fb.edge});
        out.second += !fb.fits;
      }
  }
  return out;
}
}  // namespace

int fallbackMisses(uint8_t cellWidth, uint8_t cellHeight, int perOrientation) {
  return cellFallbacks(PlanEntry{cellWidth, cellHeight, perOrientation & ~1}).second;
}

GeneratedLibrary fallbackTemplatesForCell(uint8_t cellWidth, uint8_t cellHeight, int perOrientation) {
  const PlanEntry size{cellWidth, cellHeight, perOrientation & ~1};
  GeneratedLibrary lib;
  lib.sizes.push_back({cellWidth, cellHeight});
  for (const TemplateJobShape& j : cellFallbacks(size).first)
    lib.templates.push_back(makeTemplate(size, 0, j.vertical, j.edge));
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

std::vector<uint8_t> generateTemplateLibrary(uint32_t seed, unsigned threads) {
  return encodeTemplateLibrary(generateTemplates(seed, threads));
}

}  // namespace jig::templategen
