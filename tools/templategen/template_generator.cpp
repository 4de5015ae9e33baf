// SPDX-License-Identifier: GPL-2.0-or-later
#include "template_generator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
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

GeneratedLibrary generateTemplates(uint32_t seed, unsigned threads) {
  GeneratedLibrary lib;
  GeneratorRandom r(seed);
  struct TemplateJob {
    const PlanEntry* size;
    uint8_t sizeIndex;
    bool vertical;
    EdgeShape edge;
  };
  std::vector<TemplateJob> jobs;
  uint8_t sizeIndex = 0;
  for (const PlanEntry& size : kPlan) {
    lib.sizes.push_back({size.cellWidth, size.cellHeight});
    for (bool vertical : {false, true}) {
      const int count = size.perOrientation;
      EdgeStrata draws(r, count);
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
      for (int i = 0; i < count; ++i) {
        const EdgeStrata::Draw d = draws.next(i);
        jobs.push_back({&size, sizeIndex, vertical,
                        randomEdge(r, length, across, straight, room, d.centreT, d.sizeT, d.neckT, d.direction)});
      }
    }
    ++sizeIndex;
  }
  // Every random number is drawn above, in order; the drawing is spread over the cores and
  // gives the same bytes on any number of them.
  lib.templates.resize(jobs.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();)
      lib.templates[i] = makeTemplate(*jobs[i].size, jobs[i].sizeIndex, jobs[i].vertical, jobs[i].edge);
  };
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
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
