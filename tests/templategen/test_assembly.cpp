// SPDX-License-Identifier: GPL-2.0-or-later
// Pieces composed by the game from the generated templates fit together: round every inner
// corner of the grid, every picture pixel is opaque in exactly one piece.
#include <gtest/gtest.h>

#include <string>

#include "templategen/template_test_util.h"

namespace {

class TemplateAssembly : public ::testing::TestWithParam<int> {
 protected:
  // A library of the one size under test, so the size choice has no other option, and a picture
  // of 3 x 2 of its cells (6 pieces, inside the easiest level's range).
  void SetUp() override {
    const TemplateLibrary& all = sizesUnderTest();
    m_cell = all.sizes()[size_t(GetParam())];
    m_lib.setSizes({m_cell});
    for (int32_t i = 0; i < all.templateCount(); ++i) {
      EdgeTemplate t = all.templateAt(i);
      if (t.sizeIndex != GetParam()) continue;
      t.sizeIndex = 0;
      (t.vertical ? m_vertical : m_horizontal).push_back(m_lib.templateCount());
      m_lib.addTemplate(std::move(t));
    }
    Bitmap32 picture(3 * m_cell.cellWidth, 2 * m_cell.cellHeight);
    for (int32_t y = 0; y < picture.height(); ++y)
      for (int32_t x = 0; x < picture.width(); ++x)
        picture.setPixel(x, y, color32(uint8_t(x * 7), uint8_t(y * 5), uint8_t(x + y)));
    m_lib.setPicture(picture);
    m_lib.setLevel(0);
    m_lib.chooseSize();
  }

  TemplateLibrary m_lib;
  CellSize m_cell;
  std::vector<int32_t> m_horizontal, m_vertical;
};

TEST_P(TemplateAssembly, FourPiecesRoundACornerCoverEveryPixelOnce) {
  ASSERT_EQ(m_lib.chosenSize(), 0);
  ASSERT_TRUE(m_lib.chosenExact());
  ASSERT_FALSE(m_horizontal.empty());
  ASSERT_FALSE(m_vertical.empty());
  const int32_t cw = m_cell.cellWidth, ch = m_cell.cellHeight;
  // Every horizontal template against every vertical one, so each pair meets in all four
  // corners of a cell, once with each of its masks.
  for (int32_t h : m_horizontal) {
    for (int32_t v : m_vertical) {
      SCOPED_TRACE("horizontal " + std::to_string(h) + ", vertical " + std::to_string(v));
      const int32_t l = m_lib.templateAt(v).width / 2, t = m_lib.templateAt(h).height / 2;
      struct Piece {
        int32_t top, right, bottom, left, x, y;
      };
      const Piece pieces[] = {
          {-1, v, h, -1, 0, 0},
          {-1, -1, h, v, cw - l, 0},
          {h, v, -1, -1, 0, ch - t},
          {h, -1, -1, v, cw - l, ch - t},
      };
      std::vector<int> count(size_t(3 * cw) * size_t(2 * ch), 0);
      for (const Piece& p : pieces) {
        Bitmap32 bmp;
        m_lib.buildPieceBitmap(m_lib.workPicture(), bmp, p.top, p.right, p.bottom, p.left, p.x, p.y);
        for (int32_t y = 0; y < bmp.height(); ++y)
          for (int32_t x = 0; x < bmp.width(); ++x)
            if (alphaOf(bmp.pixel(x, y)) == 255) {
              const int32_t px = p.x + x, py = p.y + y;
              ASSERT_TRUE(px >= 0 && py >= 0 && px < 3 * cw && py < 2 * ch);
              ++count[size_t(py) * size_t(3 * cw) + size_t(px)];
            }
      }
      int holes = 0, doubles = 0, outside = 0;
      for (int32_t y = 0; y < 2 * ch; ++y)
        for (int32_t x = 0; x < 3 * cw; ++x) {
          const int n = count[size_t(y) * size_t(3 * cw) + size_t(x)];
          if (x >= 2 * cw) {
            outside += n != 0;
          } else {
            holes += n == 0;
            doubles += n > 1;
          }
        }
      EXPECT_EQ(holes, 0);
      EXPECT_EQ(doubles, 0);
      EXPECT_EQ(outside, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EverySize, TemplateAssembly, ::testing::Range(0, shippedSizeCount()), cellName);
// The cells of levels 6 to 9, whose templates are drawn when a round needs them.
INSTANTIATE_TEST_SUITE_P(LargeLevelCells, TemplateAssembly, ::testing::Range(shippedSizeCount(), sizeUnderTestCount()),
                         cellName);

}  // namespace
