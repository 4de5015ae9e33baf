#include "uTemplateGen.h"

#include <algorithm>
#include <cmath>

#include "platform/uException.h"
#include "platform/uStreamPrims.h"
#include "platform/uStreams.h"
#include "uMaskCoder.h"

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
