// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine_test_lib.h"

namespace {
int32_t count(const EngineRig& rig, const std::string& prefix) {
  int32_t n = 0;
  for (const std::string& s : rig.events) n += s.rfind(prefix, 0) == 0;
  return n;
}

// Drags a piece so that its top-left corner ends at Target, from a pixel of its own.
void dragPieceTo(EngineRig& rig, int32_t col, int32_t row, Point target) {
  const Piece& p = rig.e().pieces()[size_t(row)][size_t(col)];
  const Point at = rig.visiblePoint(col, row);
  ASSERT_GE(at.x, 0);
  const Point to{at.x + target.x - p.x, at.y + target.y - p.y};
  EXPECT_EQ(rig.press(at.x, at.y), (Point{col, row}));
  for (int i = 1; i <= 4; ++i) {
    rig.move(at.x + (to.x - at.x) * i / 4, at.y + (to.y - at.y) * i / 4);
    rig.runIdle();
  }
  rig.release(to.x, to.y);
}
}  // namespace

TEST(Game, APuzzlePlayedThroughTheMouseToAWin) {
  // Pieces are scattered over the top-left; they are first turned upright and laid out apart on
  // the right, then assembled below, each dropped beside its left or upper neighbour.
  const int32_t w = 1000, h = 700;
  auto cut = makeRealCut(51, 160, 120, w, h, false, Rect{0, 0, 300, 250});
  EngineRig rig(*cut, w, h);
  PuzzleBoard& e = rig.e();
  int32_t ticks = 0;
  e.setOnTicks([&](EventSender*, int32_t& counter) { ticks = counter; });
  const int32_t cols = e.piecesX(), rows = e.piecesY();
  ASSERT_GE(cols * rows, 9);
  e.redraw(true);

  std::vector<bool> staged(size_t(cols * rows), false);
  for (int32_t k = 0; k < cols * rows; ++k) {
    SCOPED_TRACE("staging " + std::to_string(k));
    // The loose piece highest in the z-order has nothing but staged pieces above it.
    StackEntry top{};
    for (const StackEntry& z : e.zOrder())
      if (!staged[size_t(z.row * cols + z.column)]) {
        top = z;
        break;
      }
    staged[size_t(top.row * cols + top.column)] = true;
    while (e.pieces()[top.row][top.column].quarterTurns != 0) {
      const Point at = rig.visiblePoint(top.column, top.row);
      EXPECT_EQ(rig.press(at.x, at.y, MouseButton::Right), (Point{top.column, top.row}));
      rig.release(at.x, at.y, MouseButton::Right);
    }
    dragPieceTo(rig, top.column, top.row, Point{420 + (k % 6) * 90, 20 + (k / 6) * 90});
    rig.host.app.advanceTime(1000);
  }
  EXPECT_EQ(count(rig, "place"), 0);
  EXPECT_EQ(e.piecesLeft(), cols * rows);

  dragPieceTo(rig, 0, 0, Point{60, 400});
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      if (r == 0 && c == 0) continue;
      SCOPED_TRACE("placing " + std::to_string(c) + "," + std::to_string(r));
      const int32_t nc = c > 0 ? c - 1 : c, nr = c > 0 ? r : r - 1;
      const Piece& n = e.pieces()[size_t(nr)][size_t(nc)];
      const Point hp = e.rotatedHome(r, c), hn = e.rotatedHome(nr, nc);
      const Point fit{hp.x + n.x - hn.x, hp.y + n.y - hn.y};
      // Dropped 3 pixels off: the magnet puts it in place.
      dragPieceTo(rig, c, r, Point{fit.x + 3, fit.y - 2});
      const Piece& p = e.pieces()[size_t(r)][size_t(c)];
      EXPECT_EQ((Point{p.x, p.y}), fit);
      EXPECT_EQ(p.state, 1);
      EXPECT_EQ(rig.lastEvent(), r == rows - 1 && c == cols - 1 ? "win" : "host-up");
      rig.host.app.advanceTime(1000);
    }
  EXPECT_EQ(count(rig, "place"), cols * rows - 1);
  EXPECT_EQ(count(rig, "win"), 1);
  EXPECT_EQ(e.piecesLeft(), 0);
  EXPECT_TRUE(e.finished());
  EXPECT_FALSE(e.clockTimer().enabled());
  const int32_t atWin = ticks;
  EXPECT_EQ(atWin, 2 * cols * rows - 2);  // a second after each move but the winning one
  rig.host.app.advanceTime(5000);
  EXPECT_EQ(ticks, atWin);
  EXPECT_EQ(firstDifference(rig.host.image.screen(), referenceFrame(e, referenceLayer(e))), "");
}
