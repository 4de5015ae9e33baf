// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the library is drawn to, whatever the edges look like: the cell sizes, the random source,
// the strata the edges of one size share and the strips they are drawn in. The benchmark's copy
// of the old generator draws to it as well.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "template_generator.h"
#include "templategen_layer.h"

namespace jig::templategen {

struct PlanEntry {
  uint8_t cellWidth;
  uint8_t cellHeight;
  int perOrientation;  // horizontal templates, and as many vertical ones
};

// The sizes in the order the size choice expects them. Small cells make many pieces, so they
// get the most templates; the large ones the fewest.
inline constexpr PlanEntry kPlan[] = {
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

// Half the depth of the strip: three eighths of the cell, room for a knob of up to about 0.3 of
// the cell across with its outline and the neighbour's bevel round it.
inline int32_t halfDepth(int cell) { return (3 * cell + 4) / 8; }

// One value in [0, 1) per template, one from each of count equal strata, in random order.
inline std::vector<double> strata(GeneratorRandom& r, int count) {
  std::vector<double> t;
  for (int i = 0; i < count; ++i) t.push_back((i + r.uniform(0.15, 0.85)) / count);
  r.shuffle(t);
  return t;
}

// The t values the count edges of one orientation of a size share out. Positions rise with i
// and the bulge side alternates with it, so two knobs on the same side sit at least two strata
// apart; the knobs of one side also get a size each from strata of their own, and the necks are
// spread over all.
class EdgeStrata {
 public:
  struct Draw {
    double centreT;
    double sizeT;
    double neckT;
    int direction;  // +1: bulges into side B; -1: into side A
  };

  // Draws the sizes, the necks and the first side, in that order (the members' order).
  EdgeStrata(GeneratorRandom& r, int count)
      : m_random(r), m_count(count), m_sizesA(strata(r, count / 2)), m_sizesB(strata(r, count / 2)),
        m_necks(strata(r, count)), m_firstSide(r.below(2)) {}

  // The edge i's values; its position is drawn now, so the edges are taken in order and each
  // edge's own draws follow its position's.
  Draw next(int i) {
    const double centreT = (i + m_random.uniform(0.15, 0.85)) / m_count;
    const int direction = (i + m_firstSide) % 2 ? 1 : -1;
    return {centreT, (direction > 0 ? m_sizesA : m_sizesB)[size_t(i / 2)], m_necks[size_t(i)], direction};
  }

 private:
  GeneratorRandom& m_random;
  int m_count;
  std::vector<double> m_sizesA, m_sizesB, m_necks;
  int m_firstSide;
};

// A template of size with its strip sized and no masks yet. A horizontal strip is the cell's
// width long and twice halfDepth of its height deep; a vertical one the other way round.
inline GeneratedTemplate sizedTemplate(const PlanEntry& size, uint8_t sizeIndex, bool vertical) {
  GeneratedTemplate t;
  t.vertical = vertical;
  t.sizeIndex = sizeIndex;
  const int32_t length = vertical ? size.cellHeight : size.cellWidth;
  const int32_t depth = 2 * halfDepth(vertical ? size.cellWidth : size.cellHeight);
  t.width = uint8_t(vertical ? depth : length);
  t.height = uint8_t(vertical ? length : depth);
  return t;
}

// The strip's size along its edge and across it.
inline int32_t stripLength(const GeneratedTemplate& t) { return t.vertical ? t.height : t.width; }
inline int32_t stripDepth(const GeneratedTemplate& t) { return t.vertical ? t.width : t.height; }

}  // namespace jig::templategen
