// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "platform/uBitmap32.h"

// Checks the bitmap's pixel arithmetic and drawing on small images whose results can be worked out
// by hand: combining two colours, lines and filled rectangles, quarter turns, clipped drawing and
// stretching. Each test fills a bitmap with known values, applies the operation and compares
// single pixels or whole bitmaps.
TEST(Combine, BlendKeepsDestinationAlphaMergeComposites) {
  const struct {
    const char* name;
    TColor32 f, b, blend, merge;
  } cases[] = {
      {"transparent source", 0x00FF0000, 0x80102030, 0x80102030, 0x80102030},
      {"opaque source", 0xFFFF0000, 0x80102030, 0xFFFF0000, 0xFFFF0000},
      {"half black over opaque white", 0x80000000, 0xFFFFFFFF, 0xFF7F7F7F, 0xFF7F7F7F},
      {"black 224 over transparent", 0xE0000000, 0x00000000, 0x00000000 + 0x00000000, 0xE0000000},
      {"black 224 over half grey", 0xE0000000, 0x80808080, 0x80101010, 0xF0080808},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BlendReg(c.f, c.b), c.blend);
    EXPECT_EQ(MergeReg(c.f, c.b), c.merge);
  }
  // Alpha 255 scaled by 127 leaves the black at 127, so 128 of the white remains, which is 0x80.
  EXPECT_EQ(BlendRegEx(0xFF000000, 0xFFFFFFFF, 127), 0xFF808080u);  // master alpha scales the source
}

TEST(Bitmap, LinesAreInclusiveAndClipped) {
  TBitmap32 b(5, 3);
  b.HorzLineS(-10, 1, 2, 7);
  // The end points may come in either order: from 2 up to -3 is clipped to rows 0 to 2.
  b.VertLineS(4, 2, -3, 9);
  b.HorzLineS(0, 3, 4, 5);  // below the bottom: nothing
  const TColor32 want[3][5] = {{0, 0, 0, 0, 9}, {7, 7, 7, 0, 9}, {0, 0, 0, 0, 9}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b.Pixel(x, y), want[y][x]) << x << "," << y;
  b.FillRect(3, 0, 100, 1, 1);  // right edge exclusive, clipped
  EXPECT_EQ(b.Pixel(3, 0), 1u);
  EXPECT_EQ(b.Pixel(3, 1), 0u);
}

TEST(Bitmap, QuarterTurnsMapPixelsClockwise) {
  TBitmap32 b(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) b.SetPixel(x, y, TColor32(10 * y + x + 1));
  TBitmap32 r = b;
  r.Rotate90();
  ASSERT_EQ(r.Width(), 2);
  ASSERT_EQ(r.Height(), 3);
  // Pixel (0, 0) moves to (1, 0), so the first row reads 11, 1 after the turn.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(r.Pixel(2 - 1 - y, x), b.Pixel(x, y));
  TBitmap32 twice = r;
  twice.Rotate90();
  TBitmap32 half = b;
  half.Rotate180();
  EXPECT_EQ(twice, half);
  twice.Rotate90();
  TBitmap32 ccw = b;
  ccw.Rotate270();
  EXPECT_EQ(twice, ccw);
}

TEST(Bitmap, DrawClipsOnBothSidesAndHonoursDrawMode) {
  TBitmap32 dst(4, 4, 0xFF0000FF);
  TBitmap32 src(3, 3, 0x80FF0000);
  src.SetDrawMode(dmBlend);
  // Clipping the source from x -5 to 0 moves the target start to 4, just past the width, so
  // nothing is drawn. Pixel (2, 3) is therefore blended once, by the next call.
  dst.Draw(-1, 2, Rect(-5, 0, 3, 3), src);  // only src x 0..2 in range; lands at x -1+5
  dst.Draw(2, 3, src);
  EXPECT_EQ(dst.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(dst.Pixel(2, 3), BlendReg(0x80FF0000, 0xFF0000FF));
  EXPECT_EQ(dst.Pixel(3, 3), BlendReg(0x80FF0000, 0xFF0000FF));
  src.SetDrawMode(dmOpaque);
  // Opaque mode copies the source pixel with its alpha of 0x80.
  dst.Draw(0, 0, Rect(0, 0, 1, 1), src);
  EXPECT_EQ(dst.Pixel(0, 0), 0x80FF0000u);
}

TEST(Bitmap, NearestNeighbourStretchSamplesCentres) {
  TBitmap32 src(2, 1);
  src.SetPixel(0, 0, 1);
  src.SetPixel(1, 0, 2);
  TBitmap32 out;
  out.StretchFrom(src, 4, 2);
  const TColor32 row[4] = {1, 1, 2, 2};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out.Pixel(x, y), row[x]);
  // The centre of the single pixel falls at 0.5 * 2 = 1, the second source pixel; sampling at the
  // left edge would give 1.
  out.StretchFrom(src, 1, 1);
  EXPECT_EQ(out.Pixel(0, 0), 2u);
}
