// SPDX-License-Identifier: GPL-2.0-or-later
// Levels 6 to 9: the grid for a photo's size and shape, the range each stands for, and cuts of the
// photo at its own pixels with templates drawn for the cell.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "piece_test_lib.h"
#include "pieces/large_levels.h"
#include "pieces/piece_cutter.h"
#include "pieces/sprite_rle.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"

namespace {

TEST(LargeLevels, GridsFitTheirRangeOverPhotoSizesAndShapes) {
  struct Case {
    uint8_t level;
    int32_t w, h;
    int32_t cols, rows, cellW, cellH;
    double scale;  // 1: the photo's own pixels
  };
  const Case cases[] = {
      // 4:3, as close to the middle as square cells allow; 500 pieces fill the photo exactly.
      {6, 4000, 3000, 25, 20, 160, 150, 1.0},
      {7, 4000, 3000, 37, 27, 108, 111, 1.0},
      {8, 4000, 3000, 51, 39, 78, 76, 1.0},
      {9, 4000, 3000, 82, 61, 48, 49, 1.0},
      // 16:9 and the same photo upright.
      {9, 5120, 2880, 94, 53, 54, 54, 1.0},
      {8, 3000, 4000, 39, 51, 76, 78, 1.0},
      // A 3:1 panorama.
      {7, 6000, 2000, 55, 18, 109, 111, 1.0},
      // Too few pixels for 38-pixel cells: stretched no further than they need.
      {8, 1920, 1080, 59, 34, 38, 38, 38.0 / (1080.0 / 34)},
      // Cells would pass 250 pixels: the photo is shrunk to them.
      {6, 8000, 6000, 25, 20, 250, 234, 250.0 / 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
    const LargeGrid g = largeGridFor(c.level, c.w, c.h);
    EXPECT_EQ(g.cols, c.cols);
    EXPECT_EQ(g.rows, c.rows);
    EXPECT_EQ(g.cellWidth, c.cellW);
    EXPECT_EQ(g.cellHeight, c.cellH);
    EXPECT_NEAR(g.scale, c.scale, 1e-9);
    const PieceCountRange range = countRangeForLevel(c.level);
    EXPECT_GE(g.cols * g.rows, range.minCount);
    EXPECT_LE(g.cols * g.rows, range.maxCount);
    EXPECT_GE(std::min(g.cellWidth, g.cellHeight), kMinLargeCell);
    EXPECT_LE(std::max(g.cellWidth, g.cellHeight), kMaxLargeCell);
    // The grid covers the scaled photo but for less than a pixel per cell on each axis.
    EXPECT_LE(g.workWidth(), std::lround(c.w * g.scale));
    EXPECT_LE(g.workHeight(), std::lround(c.h * g.scale));
    EXPECT_GT(g.workWidth() + g.cols, std::lround(c.w * g.scale));
    EXPECT_GT(g.workHeight() + g.rows, std::lround(c.h * g.scale));
  }
}

TEST(LargeLevels, APhotoTooSmallForTheLevelNamesTheSizeItNeeds) {
  try {
    largeGridFor(9, 1024, 768);
    FAIL() << "no error";
  } catch (const PieceTemplateError& e) {
    EXPECT_EQ(e.message(), "This difficulty level needs a larger photo: at least 1558 x 1169 pixels.");
  }
  // That size is enough.
  EXPECT_EQ(largeGridFor(9, 1558, 1169).cellWidth, kMinLargeCell);
  EXPECT_EQ(largeGridFor(6, 0, 768).cols, 0);  // an empty photo chooses nothing
  EXPECT_EQ(largeGridFor(5, 4000, 3000).cols, 0);  // not a large level
}

TEST(LargeLevels, ARangeInsideALevelsRangePlaysThatLevel) {
  struct Case {
    int32_t min, max, level;
  };
  const Case cases[] = {
      {400, 600, 6},    {800, 1200, 7}, {1600, 2400, 8}, {4000, 6000, 9}, {500, 500, 6}, {6000, 6000, 9},
      {399, 600, -1},   {400, 601, -1}, {600, 800, -1},  {201, 65535, -1}, {101, 150, -1}, {0, 24, -1},
      {600, 400, -1},   {-1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    EXPECT_EQ(largeLevelForRange(c.min, c.max), c.level);
  }
}

std::unique_ptr<PieceCutter> largeCut(uint8_t level, const Bitmap32& photo, int32_t threads, uint32_t seed = 7) {
  auto c = std::make_unique<PieceCutter>(photo);
  MemoryStream lib(simpleLibraryBytes({{40, 40}}, 2));  // the large levels do not use it
  c->templates().readFrom(lib);
  c->setBoardWidth(1600);
  c->setBoardHeight(1000);
  c->setBoardRect(Rect{0, 0, 1600, 1000});
  c->setLevel(level);
  c->setNoPieceRotation(true);
  c->setThreadCount(threads);
  setRandomSeed(seed);
  c->build();
  return c;
}

// The pixels of a piece are the photo's own at its home, offset by the centred grid, and the
// neighbours' codes agree on every shared edge.
TEST(LargeLevels, ACutTakesThePhotosOwnPixelsWithTemplatesOfItsCell) {
  const Bitmap32 photo = photoPicture(1040, 790, 3);
  const auto c = largeCut(6, photo, 0);
  const LargeGrid g = largeGridFor(6, 1040, 790);
  ASSERT_EQ(c->cols(), g.cols);
  ASSERT_EQ(c->rows(), g.rows);
  ASSERT_TRUE(c->templates().workFromSource());
  EXPECT_TRUE(c->templates().workPicture().empty());  // the photo is not copied
  const Point at = c->templates().workOffset();
  EXPECT_EQ(at, (Point{(1040 - g.workWidth()) / 2, (790 - g.workHeight()) / 2}));
  EXPECT_EQ(c->templates().templateCount(), 2 * kLargeTemplatesPerOrientation);
  for (int32_t i = 0; i < c->templates().templateCount(); ++i) {
    const EdgeTemplate& t = c->templates().templateAt(i);
    EXPECT_EQ(t.vertical ? t.height : t.width, t.vertical ? g.cellHeight : g.cellWidth) << i;
  }
  std::vector<Argb32> px;
  for (int32_t r = 0; r < c->rows(); ++r)
    for (int32_t k = 0; k < c->cols(); ++k) {
      const Piece& p = c->pieces()[size_t(r)][size_t(k)];
      if (k + 1 < c->cols()) {
        ASSERT_EQ(p.rightCode, c->pieces()[size_t(r)][size_t(k + 1)].leftCode);
      }
      if (r + 1 < c->rows()) {
        ASSERT_EQ(p.bottomCode, c->pieces()[size_t(r + 1)][size_t(k)].topCode);
      }
      ASSERT_TRUE(turnPixelsOf(p, 0, px));
      // Shadows are left to the engine, which makes one when the piece first casts it.
      for (const auto& shadow : p.shadows) ASSERT_TRUE(shadow.empty()) << r << "," << k;
      // The middle of the cell lies inside the piece whatever its knobs.
      const int32_t cx = k * g.cellWidth + g.cellWidth / 2, cy = r * g.cellHeight + g.cellHeight / 2;
      const Argb32 got = px[size_t(cy - p.homeY) * size_t(p.width) + size_t(cx - p.homeX)];
      ASSERT_EQ(got, photo.pixel(cx + at.x, cy + at.y) | 0xFF000000u) << r << "," << k;
    }
}

// Every draw happens before the pixel work, so one thread and many cut the same pieces, and the
// templates come from the seed alone.
TEST(LargeLevels, ASeededCutIsTheSameOnOneThreadAndOnMany) {
  const Bitmap32 photo = photoPicture(1200, 900, 5);
  const auto one = largeCut(7, photo, 1), many = largeCut(7, photo, 4);
  EXPECT_EQ(one->templates().largeCut().templateSeed, largeTemplateSeed()) << "a fresh cut draws from the default seed";
  ASSERT_EQ(one->cols() * one->rows(), many->cols() * many->rows());
  EXPECT_GE(one->cols() * one->rows(), 800);
  for (int32_t i = 0; i < one->templates().templateCount(); ++i)
    ASSERT_EQ(one->templates().templateAt(i).masks, many->templates().templateAt(i).masks) << i;
  for (int32_t r = 0; r < one->rows(); ++r)
    for (int32_t k = 0; k < one->cols(); ++k) {
      const Piece& a = one->pieces()[size_t(r)][size_t(k)];
      const Piece& b = many->pieces()[size_t(r)][size_t(k)];
      ASSERT_EQ(a.arrayData(), b.arrayData());
      ASSERT_EQ(a.sprites, b.sprites);
    }
}

// A photo stretched for its cells is stretched once, whole, and the grid taken from its middle.
TEST(LargeLevels, ASmallPhotoIsStretchedNoFurtherThanItsCellsNeed) {
  const Bitmap32 photo = photoPicture(800, 600, 9);
  const auto c = largeCut(6, photo, 0);
  const LargeGrid g = largeGridFor(6, 800, 600);
  ASSERT_GT(g.scale, 1.0);
  EXPECT_FALSE(c->templates().workFromSource());
  EXPECT_EQ(c->templates().workPicture().width(), std::max(int32_t(std::lround(800 * g.scale)), g.workWidth()));
  EXPECT_EQ(std::min(g.cellWidth, g.cellHeight), kMinLargeCell);
  EXPECT_EQ(c->cols() * c->rows(), g.cols * g.rows);
}

// Choosing a level 0..5 after a large one brings the library's own sizes back.
TEST(LargeLevels, TheLibrarysSizesComeBackForTheSmallLevels) {
  TemplateLibrary lib = simpleLibrary(typicalLibrarySizes(), 2);
  const size_t sizes = lib.sizes().size();
  const int32_t templates = lib.templateCount();
  lib.setLevel(8);
  lib.chooseSizeFor(4000, 3000);
  EXPECT_EQ(lib.sizes().size(), 1u);
  EXPECT_EQ(lib.cols() * lib.rows(), 51 * 39);
  lib.setLevel(2);
  lib.chooseSizeFor(1024, 768);
  EXPECT_EQ(lib.sizes().size(), sizes);
  EXPECT_EQ(lib.templateCount(), templates);
  EXPECT_TRUE(lib.largeCut().empty());
}

}  // namespace
