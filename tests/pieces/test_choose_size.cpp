// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "piece_test_lib.h"
#include "pieces/template_library.h"
#include "platform/core/streams.h"

namespace {
TQVJigsawPieceCollection TypicalLibrary() {
  TMemoryStream s(TypicalLibraryBytes());
  TQVJigsawPieceCollection lib;
  lib.LoadFromStream(s);
  return lib;
}
}  // namespace

TEST(ChooseSize, TypicalLibraryAtLevelTwo) {
  // In range at scale 1.0: 90x90 (99), 114x120 (54), 116x116 (63), 114x110 (63); the last one
  // stays chosen because no other scale beats its Best of 3588.
  TQVJigsawPieceCollection lib = TypicalLibrary();
  lib.SetPicture(PhotoPicture(1024, 768));
  lib.SetLevel(2);
  lib.ChooseSize();
  EXPECT_EQ(lib.ChosenSize(), 14);
  EXPECT_EQ(lib.Sizes()[14], (TQVCellSize{114, 110}));
  EXPECT_EQ(lib.Cols(), 9);
  EXPECT_EQ(lib.Rows(), 7);
  EXPECT_EQ(lib.Width(), 1026);
  EXPECT_EQ(lib.Height(), 770);
  EXPECT_EQ(lib.WorkPicture().Width(), 1026);
  EXPECT_EQ(lib.WorkPicture().Height(), 770);
  EXPECT_FALSE(lib.ChosenExact());

  // The size-only choice agrees and leaves the work picture alone.
  TQVJigsawPieceCollection bare = TypicalLibrary();
  bare.SetLevel(2);
  bare.ChooseSizeFor(1024, 768);
  EXPECT_EQ(bare.ChosenSize(), 14);
  EXPECT_EQ(bare.Width(), 1026);
  EXPECT_EQ(bare.Height(), 770);
  EXPECT_TRUE(bare.WorkPicture().Empty());
}

TEST(ChooseSize, LargePicturesShrinkFirst) {
  struct Case {
    const char* name;
    int32_t w, h;
    TQVCellSize size;
    uint8_t level;
    int32_t gridW, gridH;
    bool exact;
  };
  const Case cases[] = {
      // 999 = 27 x 37 and 749 = 7 x 107: only the shrunk size is cut without a difference.
      {"1025x768 shrinks once to 999x749", 1025, 768, {37, 107}, 4, 999, 749, false},
      {"1024x768 is not shrunk", 1024, 768, {32, 32}, 5, 1024, 768, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQVJigsawPieceCollection lib = SimpleLibrary({c.size});
    lib.SetPicture(PhotoPicture(c.w, c.h));
    lib.SetLevel(c.level);
    lib.ChooseSize();
    EXPECT_EQ(lib.Width(), c.gridW);
    EXPECT_EQ(lib.Height(), c.gridH);
    EXPECT_EQ(lib.ChosenExact(), c.exact);
    if (c.exact) {
      EXPECT_TRUE(lib.WorkPicture() == lib.Picture());
    }
    EXPECT_EQ(lib.WorkPicture().Width(), c.gridW);
  }
}

TEST(ChooseSize, SmallPicturesAreDoubledUntilASizeFits) {
  TQVJigsawPieceCollection lib = SimpleLibrary({{40, 40}});
  lib.SetLevel(0);
  lib.ChooseSizeFor(10, 10);
  ASSERT_EQ(lib.ChosenSize(), 0);
  const int n = lib.Cols() * lib.Rows();
  EXPECT_GE(n, 5);
  EXPECT_LE(n, 25);
  EXPECT_EQ(lib.Width() % 40, 0);
}

TEST(ChooseSize, NoSizeForTheLevelFails) {
  struct Case {
    const char* name;
    std::vector<TQVCellSize> sizes;
    int32_t w, h;
    uint8_t level;
  };
  const Case cases[] = {
      {"cells too large for 200 pieces", {{180, 180}}, 1024, 768, 5},
      {"small picture, cells too large", {{180, 180}}, 100, 100, 5},
      {"long thin picture", {{38, 38}}, 1000, 1, 3},
      {"a level outside 0..5 wants no pieces", {{40, 40}}, 400, 300, 6},
      {"no sizes", {}, 640, 480, 2},
      {"only sizes of zero width", {{0, 40}, {40, 0}}, 640, 480, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQVJigsawPieceCollection lib;
    lib.SetSizes(c.sizes);
    lib.SetLevel(c.level);
    try {
      lib.ChooseSizeFor(c.w, c.h);
      ADD_FAILURE() << "chose " << lib.ChosenSize();
    } catch (const EPieceTemplateError& e) {
      EXPECT_EQ(e.Message(), "The piece library has no size for this difficulty level.");
    }
    EXPECT_EQ(lib.ChosenSize(), -1);
    EXPECT_EQ(lib.Cols(), 0);
  }
}

TEST(ChooseSize, EmptyPictureChoosesNothing) {
  TQVJigsawPieceCollection lib = SimpleLibrary({{40, 40}});
  lib.SetLevel(0);
  lib.ChooseSize();
  EXPECT_EQ(lib.ChosenSize(), -1);
  EXPECT_EQ(lib.Cols(), 0);
  EXPECT_EQ(lib.Rows(), 0);
  EXPECT_EQ(lib.Width(), 0);
  EXPECT_TRUE(lib.WorkPicture().Empty());
}

TEST(ChooseSize, CountRanges) {
  const uint16_t want[][2] = {{5, 25}, {25, 50}, {50, 100}, {100, 150}, {150, 200}, {200, 65535}, {0, 0}};
  for (int level = 0; level <= 6; ++level) {
    SCOPED_TRACE(level);
    const TCountRange r = CountRangeForLevel(uint8_t(level));
    EXPECT_EQ(r.MinCount, want[level][0]);
    EXPECT_EQ(r.MaxCount, want[level][1]);
  }
}

TEST(ChooseSize, EveryLevelOfTheTypicalLibraryStaysInRange) {
  TQVJigsawPieceCollection lib = TypicalLibrary();
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1024, 768}, {800, 600}, {640, 480}, {300, 900}}) {
    for (uint8_t level = 0; level <= 5; ++level) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " level " + std::to_string(level));
      lib.SetLevel(level);
      lib.ChooseSizeFor(w, h);
      const TCountRange r = CountRangeForLevel(level);
      const int n = lib.Cols() * lib.Rows();
      EXPECT_GE(n, r.MinCount);
      EXPECT_LE(n, r.MaxCount);
      const TQVCellSize s = lib.Sizes()[size_t(lib.ChosenSize())];
      EXPECT_EQ(lib.Width(), lib.Cols() * s.CellWidth);
      EXPECT_EQ(lib.Height(), lib.Rows() * s.CellHeight);
    }
  }
}
