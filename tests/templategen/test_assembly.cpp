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
    const TQVJigsawPieceCollection& all = DefaultLibrary();
    cell = all.Sizes()[size_t(GetParam())];
    lib.SetSizes({cell});
    for (int32_t i = 0; i < all.TemplateCount(); ++i) {
      TQVPieceTemplate t = all.Template(i);
      if (t.SizeIndex != GetParam()) continue;
      t.SizeIndex = 0;
      (t.Vertical ? vertical : horizontal).push_back(lib.TemplateCount());
      lib.AddTemplate(std::move(t));
    }
    TBitmap32 picture(3 * cell.CellWidth, 2 * cell.CellHeight);
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x)
        picture.SetPixel(x, y, Color32(uint8_t(x * 7), uint8_t(y * 5), uint8_t(x + y)));
    lib.SetPicture(picture);
    lib.SetLevel(0);
    lib.ChooseSize();
  }

  TQVJigsawPieceCollection lib;
  TQVCellSize cell;
  std::vector<int32_t> horizontal, vertical;
};

TEST_P(TemplateAssembly, FourPiecesRoundACornerCoverEveryPixelOnce) {
  ASSERT_EQ(lib.ChosenSize(), 0);
  ASSERT_TRUE(lib.ChosenExact());
  ASSERT_FALSE(horizontal.empty());
  ASSERT_FALSE(vertical.empty());
  const int32_t CW = cell.CellWidth, CH = cell.CellHeight;
  // Every horizontal template against every vertical one, so each pair meets in all four
  // corners of a cell, once with each of its masks.
  for (int32_t h : horizontal) {
    for (int32_t v : vertical) {
      SCOPED_TRACE("horizontal " + std::to_string(h) + ", vertical " + std::to_string(v));
      const int32_t L = lib.Template(v).Width / 2, T = lib.Template(h).Height / 2;
      struct Piece {
        int32_t top, right, bottom, left, x, y;
      };
      const Piece pieces[] = {
          {-1, v, h, -1, 0, 0},
          {-1, -1, h, v, CW - L, 0},
          {h, v, -1, -1, 0, CH - T},
          {h, -1, -1, v, CW - L, CH - T},
      };
      std::vector<int> count(size_t(3 * CW) * size_t(2 * CH), 0);
      for (const Piece& p : pieces) {
        TBitmap32 bmp;
        lib.BuildPieceBitmap(lib.WorkPicture(), bmp, p.top, p.right, p.bottom, p.left, p.x, p.y);
        for (int32_t y = 0; y < bmp.Height(); ++y)
          for (int32_t x = 0; x < bmp.Width(); ++x)
            if (AlphaOf(bmp.Pixel(x, y)) == 255) {
              const int32_t px = p.x + x, py = p.y + y;
              ASSERT_TRUE(px >= 0 && py >= 0 && px < 3 * CW && py < 2 * CH);
              ++count[size_t(py) * size_t(3 * CW) + size_t(px)];
            }
      }
      int holes = 0, doubles = 0, outside = 0;
      for (int32_t y = 0; y < 2 * CH; ++y)
        for (int32_t x = 0; x < 3 * CW; ++x) {
          const int n = count[size_t(y) * size_t(3 * CW) + size_t(x)];
          if (x >= 2 * CW) {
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

INSTANTIATE_TEST_SUITE_P(EverySize, TemplateAssembly, ::testing::Range(0, 15),
                         [](const ::testing::TestParamInfo<int>& info) {
                           const TQVCellSize c = DefaultLibrary().Sizes()[size_t(info.param)];
                           return "Cell" + std::to_string(c.CellWidth) + "x" + std::to_string(c.CellHeight);
                         });

}  // namespace
