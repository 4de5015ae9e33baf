// SPDX-License-Identifier: GPL-2.0-or-later
// Pieces composed by the game from the generated templates fit together: round every inner
// corner of the grid, every picture pixel is opaque in exactly one piece.
#include <gtest/gtest.h>

#include <string>

#include "templategen/template_test_util.h"

namespace {

class TemplateAssembly : public ::testing::TestWithParam<int> {
 protected:
  // A library of the one size under test, so the size choice has no other option.
  void SetUp() override {
    const TemplateLibrary& all = sizesUnderTest();
    std::vector<EdgeTemplate> templates;
    for (int32_t i = 0; i < all.templateCount(); ++i)
      if (all.templateAt(i).sizeIndex == GetParam()) templates.push_back(all.templateAt(i));
    m_cell = cellLibrary(templates, all.sizes()[size_t(GetParam())]);
  }

  CellLibrary m_cell;
};

TEST_P(TemplateAssembly, FourPiecesRoundACornerCoverEveryPixelOnce) {
  ASSERT_EQ(m_cell.lib.chosenSize(), 0);
  ASSERT_TRUE(m_cell.lib.chosenExact());
  ASSERT_FALSE(m_cell.horizontal.empty());
  ASSERT_FALSE(m_cell.vertical.empty());
  // Every horizontal template against every vertical one, so each pair meets in all four
  // corners of a cell, once with each of its masks.
  for (int32_t h : m_cell.horizontal) {
    for (int32_t v : m_cell.vertical) {
      SCOPED_TRACE("horizontal " + std::to_string(h) + ", vertical " + std::to_string(v));
      const CornerCount n = countRoundCorner(m_cell, h, v);
      EXPECT_EQ(n.holes, 0);
      EXPECT_EQ(n.doubles, 0);
      EXPECT_EQ(n.outside, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EverySize, TemplateAssembly, ::testing::Range(0, shippedSizeCount()), cellName);
// The cells of levels 6 to 9, whose templates are drawn when a round needs them.
INSTANTIATE_TEST_SUITE_P(LargeLevelCells, TemplateAssembly, ::testing::Range(shippedSizeCount(), sizeUnderTestCount()),
                         cellName);

}  // namespace
