// SPDX-License-Identifier: GPL-2.0-or-later
// The templates a large level draws assemble and keep their knob measures at every cell it can
// have, not only at the cells of a few photo sizes: where two knobs meet at a corner of a cell,
// each pixel still belongs to exactly one piece.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "pieces/large_levels.h"
#include "templategen/template_test_util.h"

namespace {

// Every cell a large level can have, both sides 38..250 and within 15 % of square (the grid's
// widest skew), in order of width and height; every stride-th from the first. The environment's
// JIG_CELL_SCAN_STRIDE overrides the stride, 1 scanning them all.
std::vector<CellSize> largeCells(int stride) {
  if (const char* s = std::getenv("JIG_CELL_SCAN_STRIDE")) stride = std::max(1, std::atoi(s));
  std::vector<CellSize> cells;
  int k = 0;
  for (int32_t w = kMinLargeCell; w <= kMaxLargeCell; ++w)
    for (int32_t h = kMinLargeCell; h <= kMaxLargeCell; ++h)
      if (h * 1.15 >= w && w * 1.15 >= h && k++ % stride == 0) cells.push_back({uint8_t(w), uint8_t(h)});
  return cells;
}

std::string name(const CellSize& c) { return std::to_string(c.cellWidth) + "x" + std::to_string(c.cellHeight); }

// Every knob's measures, the variety of each orientation's knobs (of a set a draw gives), and
// every horizontal and vertical pair round a corner; the faults found.
std::vector<std::string> faultsOf(const CellLibrary& c, bool aSet = true) {
  std::vector<std::string> faults;
  const int straightEnds = bevelForCellWidth(c.cell.cellWidth).lines + 2;
  for (int32_t i = 0; i < c.lib.templateCount(); ++i) {
    const std::string miss = knobMisses(measureKnob(c.lib.templateAt(i), c.cell, straightEnds));
    if (!miss.empty()) faults.push_back(name(c.cell) + " template " + std::to_string(i) + ": " + miss);
  }
  for (const std::vector<int32_t>* indexes : {&c.horizontal, &c.vertical}) {
    if (!aSet) break;
    std::vector<EdgeTemplate> group;
    for (int32_t i : *indexes) group.push_back(c.lib.templateAt(i));
    const std::string miss = groupMisses(group, c.cell, straightEnds);
    if (!miss.empty())
      faults.push_back(name(c.cell) + (indexes == &c.vertical ? " vertical: " : " horizontal: ") + miss);
  }
  for (int32_t h : c.horizontal)
    for (int32_t v : c.vertical) {
      const CornerCount n = countRoundCorner(c, h, v);
      if (!n.exact())
        faults.push_back(name(c.cell) + " templates " + std::to_string(h) + " and " + std::to_string(v) + ": " +
                         std::to_string(n.holes) + " holes, " + std::to_string(n.doubles) + " doubles, " +
                         std::to_string(n.outside) + " outside");
    }
  return faults;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The cut's own draw (its seed, its count) over a spread of the cells: the stride is prime to
// the number of heights per width, so the sample moves across the aspects as the width grows.
TEST(CellScan, DrawnTemplatesAssembleAndKeepTheirMeasuresAcrossTheCells) {
  std::vector<std::string> faults;
  const std::vector<CellSize> cells = largeCells(197);
  ASSERT_GE(cells.size(), 30u);
  for (const CellSize& cell : cells) {
    const CellLibrary c = cellLibrary(
        generateTemplatesForCell(cell.cellWidth, cell.cellHeight, kLargeTemplatesPerOrientation, largeTemplateSeed()));
    ASSERT_EQ(c.lib.chosenSize(), 0) << name(cell);
    const std::vector<std::string> f = faultsOf(c);
    faults.insert(faults.end(), f.begin(), f.end());
  }
  EXPECT_EQ(joined(faults), "");
}

// The fallbacks are what makes every draw end in a fitting set: each slot's, in either
// direction, keeps the measures and clears every other-orientation fallback, by the generator's
// own checks at every cell, and as the composed pieces show it at the extreme cells.
TEST(CellScan, EveryCellHasFallbacksThatFit) {
  std::string misses;
  for (const CellSize& cell : largeCells(23))
    if (const int n = fallbackMisses(cell.cellWidth, cell.cellHeight, kLargeTemplatesPerOrientation))
      misses += name(cell) + ": " + std::to_string(n) + "\n";
  EXPECT_EQ(misses, "");
}

TEST(CellScan, FallbacksAssembleAtTheExtremeCells) {
  const CellSize cells[] = {{38, 43}, {43, 38}, {250, 218}, {217, 249}};
  for (const CellSize& cell : cells) {
    const CellLibrary c =
        cellLibrary(fallbackTemplatesForCell(cell.cellWidth, cell.cellHeight, kLargeTemplatesPerOrientation));
    ASSERT_EQ(c.horizontal.size(), 2u * kLargeTemplatesPerOrientation);
    EXPECT_EQ(joined(faultsOf(c, false)), "");
  }
}

}  // namespace
