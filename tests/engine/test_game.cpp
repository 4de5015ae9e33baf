// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_lib.h"

namespace {
int32_t Count(const EngineRig& rig, const std::string& prefix) {
  int32_t n = 0;
  for (const std::string& s : rig.Events) n += s.rfind(prefix, 0) == 0;
  return n;
}

// Drags a piece so that its top-left corner ends at Target, from a pixel of its own.
void DragPieceTo(EngineRig& rig, int32_t col, int32_t row, TPoint target) {
  const TPieceRec& p = rig.E().Pieces()[size_t(row)][size_t(col)];
  const TPoint at = rig.VisiblePoint(col, row);
  ASSERT_GE(at.X, 0);
  const TPoint to{at.X + target.X - p.X, at.Y + target.Y - p.Y};
  EXPECT_EQ(rig.Press(at.X, at.Y), (TPoint{col, row}));
  for (int i = 1; i <= 4; ++i) {
    rig.Move(at.X + (to.X - at.X) * i / 4, at.Y + (to.Y - at.Y) * i / 4);
    rig.RunIdle();
  }
  rig.Release(to.X, to.Y);
}
}  // namespace

TEST(Game, APuzzlePlayedThroughTheMouseToAWin) {
  // Pieces are scattered over the top-left; they are first turned upright and laid out apart on
  // the right, then assembled below, each dropped beside its left or upper neighbour.
  const int32_t W = 1000, H = 700;
  auto cut = MakeRealCut(51, 160, 120, W, H, false, Rect(0, 0, 300, 250));
  EngineRig rig(*cut, W, H);
  TSpriteDraw& e = rig.E();
  int32_t ticks = 0;
  e.SetOnTicks([&](TObject*, int32_t& counter) { ticks = counter; });
  const int32_t cols = e.PiecesX(), rows = e.PiecesY();
  ASSERT_GE(cols * rows, 9);
  e.Redraw(true);

  std::vector<bool> staged(size_t(cols * rows), false);
  for (int32_t k = 0; k < cols * rows; ++k) {
    SCOPED_TRACE("staging " + std::to_string(k));
    // The loose piece highest in the z-order has nothing but staged pieces above it.
    TZPosEntry top{};
    for (const TZPosEntry& z : e.ZOrder())
      if (!staged[size_t(z.Row * cols + z.Col)]) {
        top = z;
        break;
      }
    staged[size_t(top.Row * cols + top.Col)] = true;
    while (e.Pieces()[top.Row][top.Col].Rotation != 0) {
      const TPoint at = rig.VisiblePoint(top.Col, top.Row);
      EXPECT_EQ(rig.Press(at.X, at.Y, mbRight), (TPoint{top.Col, top.Row}));
      rig.Release(at.X, at.Y, mbRight);
    }
    DragPieceTo(rig, top.Col, top.Row, TPoint{420 + (k % 6) * 90, 20 + (k / 6) * 90});
    rig.Host.App.AdvanceTime(1000);
  }
  EXPECT_EQ(Count(rig, "place"), 0);
  EXPECT_EQ(e.PiecesLeft(), cols * rows);

  DragPieceTo(rig, 0, 0, TPoint{60, 400});
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      if (r == 0 && c == 0) continue;
      SCOPED_TRACE("placing " + std::to_string(c) + "," + std::to_string(r));
      const int32_t nc = c > 0 ? c - 1 : c, nr = c > 0 ? r : r - 1;
      const TPieceRec& n = e.Pieces()[size_t(nr)][size_t(nc)];
      const TPoint hp = e.RotatedHome(r, c), hn = e.RotatedHome(nr, nc);
      const TPoint fit{hp.X + n.X - hn.X, hp.Y + n.Y - hn.Y};
      // Dropped 3 pixels off: the magnet puts it in place.
      DragPieceTo(rig, c, r, TPoint{fit.X + 3, fit.Y - 2});
      const TPieceRec& p = e.Pieces()[size_t(r)][size_t(c)];
      EXPECT_EQ((TPoint{p.X, p.Y}), fit);
      EXPECT_EQ(p.State, 1);
      EXPECT_EQ(rig.LastEvent(), r == rows - 1 && c == cols - 1 ? "win" : "host-up");
      rig.Host.App.AdvanceTime(1000);
    }
  EXPECT_EQ(Count(rig, "place"), cols * rows - 1);
  EXPECT_EQ(Count(rig, "win"), 1);
  EXPECT_EQ(e.PiecesLeft(), 0);
  EXPECT_TRUE(e.Finished());
  EXPECT_FALSE(e.ClockTimer().Enabled());
  const int32_t atWin = ticks;
  EXPECT_EQ(atWin, 2 * cols * rows - 2);  // a second after each move but the winning one
  rig.Host.App.AdvanceTime(5000);
  EXPECT_EQ(ticks, atWin);
  EXPECT_EQ(FirstDifference(rig.Host.Image.Screen(), ReferenceFrame(e, ReferenceLayer(e))), "");
}
