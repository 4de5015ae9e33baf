// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/all_layers.h"
#include "piece_test_lib.h"
#include "pieces/template_library.h"
#include "platform/core/streams.h"

namespace {
// Checks how a TemplateLibrary picks a cell size, and with it a grid, for a picture and a
// difficulty level. A test gives the library its sizes, sets the level, then calls chooseSize for
// a picture it holds or chooseSizeFor for bare dimensions, and reads back the chosen index, the
// grid and the work picture. Each call of this helper reads the shared bytes into a new library,
// so no choice carries over from one test to the next.
TemplateLibrary typicalLibrary() {
  MemoryStream s(typicalLibraryBytes());
  TemplateLibrary lib;
  lib.readFrom(s);
  return lib;
}
}  // namespace

TEST(ChooseSize, TypicalLibraryAtLevelTwo) {
  // In range at scale 1.0: 90x90 (99), 114x120 (54), 116x116 (63), 114x110 (63); the last one
  // stays chosen because no other scale beats its Best of 3588.
  TemplateLibrary lib = typicalLibrary();
  lib.setPicture(photoPicture(1024, 768));
  lib.setLevel(2);
  lib.chooseSize();
  EXPECT_EQ(lib.chosenSize(), 14);
  EXPECT_EQ(lib.sizes()[14], (CellSize{114, 110}));
  EXPECT_EQ(lib.cols(), 9);
  EXPECT_EQ(lib.rows(), 7);
  // The grid is made of whole cells: 9 x 114 = 1026 and 7 x 110 = 770. That is 2 more each way
  // than the picture, so the work picture is resized and the choice does not count as exact.
  EXPECT_EQ(lib.width(), 1026);
  EXPECT_EQ(lib.height(), 770);
  EXPECT_EQ(lib.workPicture().width(), 1026);
  EXPECT_EQ(lib.workPicture().height(), 770);
  EXPECT_FALSE(lib.chosenExact());

  // The size-only choice agrees and leaves the work picture alone.
  TemplateLibrary bare = typicalLibrary();
  bare.setLevel(2);
  bare.chooseSizeFor(1024, 768);
  EXPECT_EQ(bare.chosenSize(), 14);
  EXPECT_EQ(bare.width(), 1026);
  EXPECT_EQ(bare.height(), 770);
  EXPECT_TRUE(bare.workPicture().empty());
}

TEST(ChooseSize, LargePicturesShrinkFirst) {
  struct Case {
    const char* name;
    int32_t w, h;
    CellSize size;
    uint8_t level;
    int32_t gridW, gridH;
    bool exact;
  };
  // The piece counts fit the levels: 27 x 7 = 189 lies in 150..200 for level 4, and 32 x 24 = 768
  // is above the 200 that level 5 asks for. The first case is not exact although 37 x 107 cells
  // divide 999 x 749 evenly, because the picture itself had another size.
  const Case cases[] = {
      // 999 = 27 x 37 and 749 = 7 x 107: only the shrunk size is cut without a difference.
      {"1025x768 shrinks once to 999x749", 1025, 768, {37, 107}, 4, 999, 749, false},
      {"1024x768 is not shrunk", 1024, 768, {32, 32}, 5, 1024, 768, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemplateLibrary lib = simpleLibrary({c.size});
    lib.setPicture(photoPicture(c.w, c.h));
    lib.setLevel(c.level);
    lib.chooseSize();
    EXPECT_EQ(lib.width(), c.gridW);
    EXPECT_EQ(lib.height(), c.gridH);
    EXPECT_EQ(lib.chosenExact(), c.exact);
    if (c.exact) {
      // An exact cut needs no resizing, so the work picture must have the very pixels of the
      // picture.
      EXPECT_TRUE(lib.workPicture() == lib.picture());
    }
    EXPECT_EQ(lib.workPicture().width(), c.gridW);
  }
}

TEST(ChooseSize, SmallPicturesAreDoubledUntilASizeFits) {
  TemplateLibrary lib = simpleLibrary({{40, 40}});
  lib.setLevel(0);
  // At its own size the picture does not hold one cell. Doubled to 80 x 80 it gives 4 cells, too
  // few for level 0, while 160 x 160 gives 16. The checks below accept any grid of whole cells
  // with 5 to 25 pieces.
  lib.chooseSizeFor(10, 10);
  ASSERT_EQ(lib.chosenSize(), 0);
  const int n = lib.cols() * lib.rows();
  EXPECT_GE(n, 5);
  EXPECT_LE(n, 25);
  EXPECT_EQ(lib.width() % 40, 0);
}

TEST(ChooseSize, NoSizeForTheLevelFails) {
  struct Case {
    const char* name;
    std::vector<CellSize> sizes;
    int32_t w, h;
    uint8_t level;
  };
  // In the first case 1024 x 768 holds about 5 x 4 cells of 180, far from 200 pieces. The zero
  // sides in the last one must be passed over and not divided by.
  const Case cases[] = {
      {"cells too large for 200 pieces", {{180, 180}}, 1024, 768, 5},
      {"small picture, cells too large", {{180, 180}}, 100, 100, 5},
      {"long thin picture", {{38, 38}}, 1000, 1, 3},
      {"a level outside 0..9 wants no pieces", {{40, 40}}, 400, 300, 10},
      {"no sizes", {}, 640, 480, 2},
      {"only sizes of zero width", {{0, 40}, {40, 0}}, 640, 480, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemplateLibrary lib;
    lib.setSizes(c.sizes);
    lib.setLevel(c.level);
    try {
      lib.chooseSizeFor(c.w, c.h);
      // Reached when nothing was thrown. An exception of another type is not caught here and fails
      // the test by itself.
      ADD_FAILURE() << "chose " << lib.chosenSize();
    } catch (const PieceTemplateError& e) {
      EXPECT_EQ(e.message(), "The piece library has no size for this difficulty level.");
    }
    // After a failure the library reports no choice, so callers cannot take up a half-made grid.
    EXPECT_EQ(lib.chosenSize(), -1);
    EXPECT_EQ(lib.cols(), 0);
  }
}

TEST(ChooseSize, EmptyPictureChoosesNothing) {
  TemplateLibrary lib = simpleLibrary({{40, 40}});
  lib.setLevel(0);
  // No picture was set. Unlike a level that no size fits, this is not an error: the call returns
  // and the grid stays empty.
  lib.chooseSize();
  EXPECT_EQ(lib.chosenSize(), -1);
  EXPECT_EQ(lib.cols(), 0);
  EXPECT_EQ(lib.rows(), 0);
  EXPECT_EQ(lib.width(), 0);
  EXPECT_TRUE(lib.workPicture().empty());
}

TEST(ChooseSize, CountRanges) {
  const uint16_t want[][2] = {{5, 25},    {25, 50},    {50, 100},     {100, 150},    {150, 200}, {200, 65535},
                              {400, 600}, {800, 1200}, {1600, 2400}, {4000, 6000}, {0, 0}};
  for (int level = 0; level <= 10; ++level) {
    SCOPED_TRACE(level);
    // The row in want is the level. Neighbouring ranges of levels 0 to 4 share their ends, so 25
    // pieces suit both level 0 and level 1, and level 10 gives the empty range.
    const PieceCountRange r = countRangeForLevel(uint8_t(level));
    EXPECT_EQ(r.minCount, want[level][0]);
    EXPECT_EQ(r.maxCount, want[level][1]);
  }
}

TEST(ChooseSize, EveryLevelOfTheTypicalLibraryStaysInRange) {
  // One library serves all pictures and levels, so each choice also has to replace the one before
  // it completely.
  TemplateLibrary lib = typicalLibrary();
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1024, 768}, {800, 600}, {640, 480}, {300, 900}}) {
    for (uint8_t level = 0; level <= 5; ++level) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " level " + std::to_string(level));
      lib.setLevel(level);
      lib.chooseSizeFor(w, h);
      const PieceCountRange r = countRangeForLevel(level);
      const int n = lib.cols() * lib.rows();
      EXPECT_GE(n, r.minCount);
      EXPECT_LE(n, r.maxCount);
      const CellSize s = lib.sizes()[size_t(lib.chosenSize())];
      EXPECT_EQ(lib.width(), lib.cols() * s.cellWidth);
      EXPECT_EQ(lib.height(), lib.rows() * s.cellHeight);
    }
  }
}
