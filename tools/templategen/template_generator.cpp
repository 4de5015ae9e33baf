// SPDX-License-Identifier: GPL-2.0-or-later
#include "template_generator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "mask_coder.h"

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

// Half the depth of the strip: three eighths of the cell, room for a knob of up to about 0.3 of
// the cell across with its outline and the neighbour's bevel round it.
int32_t HalfDepth(int cell) { return (3 * cell + 4) / 8; }

double Lerp(double lo, double hi, double t) { return lo + (hi - lo) * t; }

// The largest |baseline| over the shoulders as they show, between the straight ends and a little
// short of the knob's feet.
double ShoulderDeviation(const TEdgeShape& e, double length) {
  const double margin = 0.06 * length;
  const double feet[2][2] = {{e.Straight, e.Centre - e.NeckLeft - e.FilletLeft - margin},
                             {e.Centre + e.NeckRight + e.FilletRight + margin, length - e.Straight}};
  double m = 0;
  for (const auto& f : feet)
    for (int i = 0; i <= 64; ++i) m = std::max(m, std::abs(BaselineAt(e, length, Lerp(f[0], f[1], i / 64.0))));
  return m;
}

// One edge. The t values in [0, 1) come from strata shared out among the templates of a size,
// so neighbouring edges differ in position, size and neck, not only by chance.
//   length: of the edge; across: the cell across it; straight: of each straight end;
//   room: how far the knob's top may reach from the middle line.
TEdgeShape RandomEdge(TGenRandom& r, double length, double across, double straight, double room, double centreT,
                      double sizeT, double neckT, int direction) {
  TEdgeShape e;
  e.Direction = direction;
  e.Straight = straight;
  e.Centre = length * (0.40 + 0.20 * centreT);
  e.Lean = r.Uniform(-0.10, 0.10);
  // A bulb about a third of the side wide on a neck about half as wide.
  e.BulbRadiusU = length * Lerp(0.150, 0.176, 0.8 * sizeT + 0.2 * r.Unit());
  e.BulbSkew = e.BulbRadiusU * r.Uniform(-0.08, 0.08);
  // Where the strip leaves little room, the neck joins the bulb nearer its equator, so the bulb
  // stays round above a neck that still shows.
  const bool tight = room < 0.3 * across;
  const double joinLo = tight ? 0.38 : 0.50, joinHi = tight ? 0.60 : 0.80;
  e.JoinLeft = r.Uniform(joinLo, joinHi);
  e.JoinRight = std::clamp(e.JoinLeft + r.Uniform(-0.12, 0.12), joinLo, joinHi);
  // cos(0.80) = 0.70: the bulb overhangs the widest neck on both sides.
  const double neck = e.BulbRadiusU * Lerp(0.48, 0.58, neckT);
  e.NeckLeft = neck * r.Uniform(0.96, 1.04);
  e.NeckRight = neck * r.Uniform(0.96, 1.04);
  e.FilletLeft = length * r.Uniform(0.055, 0.085);
  e.FilletRight = length * r.Uniform(0.055, 0.085);

  // The shoulders: a blend of C, S and double wave, scaled to a few percent of the cell.
  e.Curl = r.Uniform(-1, 1);
  e.Sway = r.Uniform(-1, 1);
  e.Wave = r.Uniform(-0.6, 0.6);
  const double want = across * r.Uniform(0.020, 0.034), got = ShoulderDeviation(e, length);
  const double f = got > 0 ? want / got : 0;
  e.Curl *= f;
  e.Sway *= f;
  e.Wave *= f;

  // The top reaches a quarter to a third of the cell past the edge line, within the room; the
  // knob's own height counts from its foot, which the shoulders have lifted or lowered.
  const double uL = e.Centre - e.NeckLeft - e.FilletLeft, uR = e.Centre + e.NeckRight + e.FilletRight;
  const double foot = (BaselineAt(e, length, uL) + BaselineAt(e, length, uR)) / 2;
  const double top = std::min(across * Lerp(0.27, 0.32, 0.6 * sizeT + 0.4 * r.Unit()), room);
  const double height = top - foot;
  // A round bulb when there is height to spare, flatter when the neck would get too short.
  const double joinSin = std::max(std::sin(e.JoinLeft), std::sin(e.JoinRight));
  const double neckRoom = std::max(0.06 * across, 3.5);
  e.BulbRadiusV = std::min(e.BulbRadiusU * r.Uniform(0.82, 0.98), (height - neckRoom) / (1 + joinSin));
  e.Equator = height - e.BulbRadiusV;
  const double lowJoin = e.Equator - e.BulbRadiusV * joinSin;
  e.NeckHeight = lowJoin * r.Uniform(0.45, 0.65);
  return e;
}

// One value in [0, 1) per template, one from each of count equal strata, in random order.
std::vector<double> Strata(TGenRandom& r, int count) {
  std::vector<double> t;
  for (int i = 0; i < count; ++i) t.push_back((i + r.Uniform(0.15, 0.85)) / count);
  r.Shuffle(t);
  return t;
}

TGenTemplate MakeTemplate(const TPlanEntry& size, uint8_t sizeIndex, bool vertical, const TEdgeShape& edge) {
  TGenTemplate t;
  t.Vertical = vertical;
  t.SizeIndex = sizeIndex;
  const int32_t length = vertical ? size.CellHeight : size.CellWidth;
  const int32_t depth = 2 * HalfDepth(vertical ? size.CellWidth : size.CellHeight);
  t.Width = uint8_t(vertical ? depth : length);
  t.Height = uint8_t(vertical ? length : depth);

  const TBevelStyle bevel = BevelForCell(size.CellWidth);
  // Far enough for the bevel's last row, Lines + 1.5 pixels inside the outline.
  const float band = float(bevel.Lines) + 1.6f;
  const TEdgeField field =
      BuildEdgeField(EdgeOutline(edge, length, depth, vertical), t.Width, t.Height, vertical, band);
  t.Mask0 = EncodeMask(field, true, bevel);
  t.Mask1 = EncodeMask(field, false, bevel);
  return t;
}

}  // namespace

TGenLibrary GenerateTemplates(uint32_t seed, unsigned threads) {
  TGenLibrary lib;
  TGenRandom r(seed);
  struct TJob {
    const TPlanEntry* Size;
    uint8_t SizeIndex;
    bool Vertical;
    TEdgeShape Edge;
  };
  std::vector<TJob> jobs;
  uint8_t sizeIndex = 0;
  for (const TPlanEntry& size : kPlan) {
    lib.Sizes.push_back({size.CellWidth, size.CellHeight});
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
      // The knob's top, its outline and the bevel of the neighbour round it stay clear of the
      // strip's far rows; the bevel reaches Lines + 1.5 pixels from the outline.
      const int lines = BevelForCell(size.CellWidth).Lines;
      const double room = half - lines - 2.25;
      // The perpendicular edges of a corner draw their bevels over these first pixels, so the
      // edge stays on the middle line there.
      const double straight = lines + 3;
      const double across = vertical ? size.CellWidth : size.CellHeight;
      for (int i = 0; i < count; ++i) {
        const double centre = (i + r.Uniform(0.15, 0.85)) / count;
        const int direction = (i + firstSide) % 2 ? 1 : -1;
        const double sizeT = (direction > 0 ? sizesA : sizesB)[size_t(i / 2)];
        jobs.push_back({&size, sizeIndex, vertical,
                        RandomEdge(r, length, across, straight, room, centre, sizeT, necks[size_t(i)], direction)});
      }
    }
    ++sizeIndex;
  }
  // Every random number is drawn above, in order; the drawing is spread over the cores and
  // gives the same bytes on any number of them.
  lib.Templates.resize(jobs.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();)
      lib.Templates[i] = MakeTemplate(*jobs[i].Size, jobs[i].SizeIndex, jobs[i].Vertical, jobs[i].Edge);
  };
  if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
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

std::vector<uint8_t> GenerateTemplateLibrary(uint32_t seed, unsigned threads) {
  return EncodeTemplateLibrary(GenerateTemplates(seed, threads));
}
