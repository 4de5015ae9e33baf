// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/all_layers.h"
#include "platform/core/bitmap32.h"

// Pins down the pixel arithmetic and the bitmap operations with small pictures whose results can
// be worked out by hand. Single colours are combined first, then lines, turns, drawing and
// stretching are compared pixel by pixel, and last come memory and copying. The drawing test takes
// its expected colours from blendReg, so it relies on the combine test for their values.
TEST(Combine, BlendKeepsDestinationAlphaMergeComposites) {
  // Blend keeps the destination's alpha unless the source is opaque, which replaces the pixel
  // whole. In the last row 255 - 224 = 31, so blend leaves 128 * 31 / 255, about 16 or 0x10. Merge
  // gets alpha 224 + 16 = 240 or 0xF0, and its grey drops to 8.
  const struct {
    const char* name;
    Argb32 f, b, blend, merge;
  } cases[] = {
      {"transparent source", 0x00FF0000, 0x80102030, 0x80102030, 0x80102030},
      {"opaque source", 0xFFFF0000, 0x80102030, 0xFFFF0000, 0xFFFF0000},
      {"half black over opaque white", 0x80000000, 0xFFFFFFFF, 0xFF7F7F7F, 0xFF7F7F7F},
      {"black 224 over transparent", 0xE0000000, 0x00000000, 0x00000000 + 0x00000000, 0xE0000000},
      {"black 224 over half grey", 0xE0000000, 0x80808080, 0x80101010, 0xF0080808},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(blendReg(c.f, c.b), c.blend);
    EXPECT_EQ(mergeReg(c.f, c.b), c.merge);
  }
  // The white keeps 255 - 127 = 128, which is 0x80.
  EXPECT_EQ(blendRegEx(0xFF000000, 0xFFFFFFFF, 127), 0xFF808080u);  // master alpha scales the source
}

TEST(Bitmap, LinesAreInclusiveAndClipped) {
  Bitmap32 b(5, 3);
  b.horzLineS(-10, 1, 2, 7);
  // The ends are given in reverse order and one lies above the top, yet rows 0 to 2 are all set.
  b.vertLineS(4, 2, -3, 9);
  b.horzLineS(0, 3, 4, 5);  // below the bottom: nothing
  const Argb32 want[3][5] = {{0, 0, 0, 0, 9}, {7, 7, 7, 0, 9}, {0, 0, 0, 0, 9}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b.pixel(x, y), want[y][x]) << x << "," << y;
  b.fillRect(3, 0, 100, 1, 1);  // right edge exclusive, clipped
  EXPECT_EQ(b.pixel(3, 0), 1u);
  EXPECT_EQ(b.pixel(3, 1), 0u);
}

TEST(Bitmap, QuarterTurnsMapPixelsClockwise) {
  Bitmap32 b(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) b.setPixel(x, y, Argb32(10 * y + x + 1));
  Bitmap32 r = b;
  r.rotate90();
  ASSERT_EQ(r.width(), 2);
  ASSERT_EQ(r.height(), 3);
  // With height 2, pixel (x, y) goes to (1 - y, x), so the top left 1 ends at the top right. All
  // values differ, so a misplaced pixel shows.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(r.pixel(2 - 1 - y, x), b.pixel(x, y));
  Bitmap32 twice = r;
  twice.rotate90();
  Bitmap32 half = b;
  half.rotate180();
  EXPECT_EQ(twice, half);
  twice.rotate90();
  Bitmap32 ccw = b;
  ccw.rotate270();
  EXPECT_EQ(twice, ccw);
}

TEST(Bitmap, DrawClipsOnBothSidesAndHonoursDrawMode) {
  Bitmap32 dst(4, 4, 0xFF0000FF);
  Bitmap32 src(3, 3, 0x80FF0000);
  src.setDrawMode(DrawMode::Blend);
  // Column 4 is past the right edge, so nothing is drawn. Otherwise pixel (2, 3) could be blended
  // twice and miss the value expected below.
  dst.draw(-1, 2, Rect{-5, 0, 3, 3}, src);  // only src x 0..2 in range; lands at x -1+5
  dst.draw(2, 3, src);
  EXPECT_EQ(dst.pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(dst.pixel(2, 3), blendReg(0x80FF0000, 0xFF0000FF));
  EXPECT_EQ(dst.pixel(3, 3), blendReg(0x80FF0000, 0xFF0000FF));
  // Opaque mode copies the source pixel as it is, alpha 0x80 included.
  src.setDrawMode(DrawMode::Opaque);
  dst.draw(0, 0, Rect{0, 0, 1, 1}, src);
  EXPECT_EQ(dst.pixel(0, 0), 0x80FF0000u);
}

TEST(Bitmap, NearestNeighbourStretchSamplesCentres) {
  Bitmap32 src(2, 1);
  src.setPixel(0, 0, 1);
  src.setPixel(1, 0, 2);
  Bitmap32 out;
  out.stretchFrom(src, 4, 2);
  // Centres map to 0.25, 0.75, 1.25 and 1.75 in the source, giving pixels 0, 0, 1, 1. For a single
  // output pixel the centre is 1.0, which picks the second.
  const Argb32 row[4] = {1, 1, 2, 2};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out.pixel(x, y), row[x]);
  out.stretchFrom(src, 1, 1);
  EXPECT_EQ(out.pixel(0, 0), 2u);
}

// New pixels are 0 however the bitmap got its memory (fresh, the same size again, after other
// contents), and a copy owns pixels of its own.
TEST(Bitmap, NewPixelsAreZeroAndCopiesAreIndependent) {
  struct Case {
    const char* name;
    int32_t w, h;  // the size set after the bitmap held 3 x 2 pixels of 0xFFFFFFFF
  };
  const Case cases[] = {{"same size", 3, 2}, {"smaller", 2, 1}, {"larger", 700, 500}, {"empty", 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from white makes a leftover pixel visible.
    Bitmap32 b(3, 2, kWhite32);
    b.setSize(c.w, c.h);
    ASSERT_EQ(b.width(), c.w);
    ASSERT_EQ(b.height(), c.h);
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x) ASSERT_EQ(b.pixel(x, y), 0u) << x << "," << y;
  }

  Bitmap32 a(4, 3, 0xFF102030);
  Bitmap32 copy(a);
  EXPECT_TRUE(copy == a);
  copy.setPixel(1, 1, kBlack32);
  EXPECT_EQ(a.pixel(1, 1), 0xFF102030u);
  EXPECT_FALSE(copy == a);
  Bitmap32 same(4, 3);
  same = a;  // same size: copied into its own pixels
  EXPECT_TRUE(same == a);
  // A different size means the target cannot reuse its pixels as above. Changing a afterwards
  // shows that other does not share them.
  Bitmap32 other(1, 1);
  other = a;
  EXPECT_TRUE(other == a);
  a.setPixel(0, 0, kBlack32);
  EXPECT_EQ(other.pixel(0, 0), 0xFF102030u);
  Bitmap32 moved(std::move(other));
  EXPECT_EQ(moved.pixel(3, 2), 0xFF102030u);
}
