// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing of a large level's templates as it was before every corner was made to fit: the
// baseline of the cell benchmark. Its checked draws could give up with knobs that meet.
#include "old_cell_generator.h"

#include "templategen/template_generator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <span>
#include <thread>

#include "templategen/mask_coder.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "templategen/template_plan.h"

namespace old_cellgen {

using namespace jig::templategen;
using jig::core::Error;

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
  bool at(int32_t a, int32_t i) const {
    return a >= 0 && a < length && i >= 0 && i < half && bits[size_t(a) * size_t(half) + size_t(i)] != 0;
  }
};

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

// The templates of every size of Plan, drawn from R in the plan's order: all the random numbers
// first, then the drawing spread over the cores, so any thread count gives the same bytes.
// Checked draws (the cells drawn for a round) redraw an edge whose knob spills past its shoulders
// to the other side, or a vertical edge whose knob can meet a horizontal one's at a corner: a few
// draws in a size's dozens would otherwise do that.
GeneratedLibrary generateForPlan(const PlanEntry* plan, size_t planSize, GeneratorRandom& r, unsigned threads,
                                 bool checked) {
  constexpr int kMaxRedraws = 8, kMaxSets = 32;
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
    std::vector<std::pair<KnobClaims, int>> horizontal;
    for (bool vertical : {false, true}) {
      const int count = size.perOrientation;
      const double length = vertical ? size.cellHeight : size.cellWidth;
      const int32_t half = halfDepth(vertical ? size.cellWidth : size.cellHeight);
      // The knob's top, its outline and the bevel of the neighbour round it stay clear of the
      // strip's far rows; the bevel reaches Lines + 1.5 pixels from the outline.
      const int lines = bevelForCell(size.cellWidth).lines;
      const double room = half - lines - 2.25;
      // The perpendicular edges of a corner draw their bevels over these first pixels, so the
      // edge stays on the middle line there.
      const double straight = lines + 3;
      const double across = vertical ? size.cellWidth : size.cellHeight;
      // Checked draws take a whole new set of an orientation when redrawing single edges does not
      // help: the strata put the first and last knobs of a set near the ends, where they can
      // meet the other orientation's whatever their details.
      std::vector<EdgeShape> edges;
      std::vector<std::pair<KnobClaims, int>> fitting;
      for (int set = 0; set < (checked ? kMaxSets : 1); ++set) {
        EdgeStrata draws(r, count);
        edges.clear();
        fitting.clear();
        bool allFit = true;
        for (int i = 0; i < count; ++i) {
          EdgeStrata::Draw d = draws.next(i);
          EdgeShape edge = randomEdge(r, length, across, straight, room, d.centreT, d.sizeT, d.neckT, d.direction);
          for (int redraw = 0; checked; ++redraw) {
            KnobClaims claims = claimsOf(size, vertical, edge);
            bool fits = claims.oneSided;
            for (const auto& [h, hDirection] : horizontal)
              if (fits && vertical && knobsMeet(h, hDirection, claims, edge.direction, lines + 2)) fits = false;
            if (fits) fitting.emplace_back(std::move(claims), edge.direction);
            if (fits || redraw == kMaxRedraws) {
              allFit = allFit && fits;
              break;
            }
            d = draws.next(i);
            edge = randomEdge(r, length, across, straight, room, d.centreT, d.sizeT, d.neckT, d.direction);
          }
          edges.push_back(edge);
        }
        if (allFit) break;
      }
      if (!vertical) horizontal = std::move(fitting);
      for (const EdgeShape& edge : edges) jobs.push_back({&size, sizeIndex, vertical, edge});
    }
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

GeneratedLibrary generateTemplatesForCell(uint8_t cellWidth, uint8_t cellHeight, int perOrientation, uint32_t seed,
                                          unsigned threads) {
  if (cellWidth < kMinGeneratedCell || cellHeight < kMinGeneratedCell || perOrientation < 2 || perOrientation > 127)
    throw Error("No templates can be drawn for that cell.");
  // The cell is mixed into the seed, so every size has edges of its own from the one seed.
  GeneratorRandom r(uint64_t(seed) ^ (uint64_t(cellWidth) << 40) ^ (uint64_t(cellHeight) << 48));
  const PlanEntry entry{cellWidth, cellHeight, perOrientation & ~1};
  return generateForPlan(&entry, 1, r, threads, true);
}

}  // namespace old_cellgen
