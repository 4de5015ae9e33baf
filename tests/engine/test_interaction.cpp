// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine_test_lib.h"
#include "support/simple_templates.h"
#include "platform/core/streams.h"

namespace {
// Pieces of 40 x 30 laid out apart, 30 pixels between neighbours: no two fit together.
SyntheticCut SpreadCut(int32_t cols, int32_t rows, int32_t x0 = 50, int32_t y0 = 50) {
  SyntheticCut cut = MakeSyntheticCut(cols, rows, 40, 30);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TPieceRec& p = cut.Pieces[size_t(r)][size_t(c)];
      p.X = x0 + c * 70;
      p.Y = y0 + r * 60;
    }
  return cut;
}

TPoint Centre(const TPieceRec& p) { return TPoint{p.X + p.Width / 2, p.Y + p.Height / 2}; }

// Where (col, row) fits beside its neighbour (ncol, nrow) as the snap computes it.
TPoint FitBeside(TSpriteDraw& e, int32_t col, int32_t row, int32_t ncol, int32_t nrow) {
  const TPieceRec& n = e.Pieces()[size_t(nrow)][size_t(ncol)];
  const TPoint hp = e.RotatedHome(row, col), hn = e.RotatedHome(nrow, ncol);
  return TPoint{hp.X + n.X - hn.X, hp.Y + n.Y - hn.Y};
}

// Drags the piece by (dx, dy) from its centre.
void DragBy(EngineRig& rig, int32_t col, int32_t row, int32_t dx, int32_t dy) {
  const TPoint from = Centre(rig.E().Pieces()[size_t(row)][size_t(col)]);
  rig.Drag(from, TPoint{from.X + dx, from.Y + dy});
}

int32_t CountEvents(const EngineRig& rig, const std::string& prefix) {
  int32_t n = 0;
  for (const std::string& s : rig.Events) n += s.rfind(prefix, 0) == 0;
  return n;
}
}  // namespace

// ---- hit test ----

TEST(HitTest, TransparentPixelsLetThePressThrough) {
  // (0,0) is on top at (100, 100); (1,0) lies under it, shifted by the case's offset. The press
  // at (101, 101) is in the top piece's transparent notch.
  struct Case {
    const char* name;
    int32_t belowX, belowY, pressX, pressY;
    TPoint want;
  } cases[] = {
      {"notch over opaque", 96, 96, 101, 101, {1, 0}},
      {"notch over notch", 100, 100, 101, 101, {-1, -1}},
      {"opaque on top", 96, 96, 110, 110, {0, 0}},
      {"half-transparent edge is a hit", 96, 96, 139, 110, {0, 0}},
      {"beside the top piece's box", 96, 96, 97, 110, {1, 0}},
      {"nothing there", 96, 96, 400, 400, {-1, -1}},
      // The box is [100, 140) x [100, 130): its last column and row are hits, one past is not.
      {"the box's last column", 300, 300, 139, 110, {0, 0}},
      {"one past the right edge", 300, 300, 140, 110, {-1, -1}},
      {"the box's last row", 300, 300, 110, 129, {0, 0}},
      {"one past the bottom edge", 300, 300, 110, 130, {-1, -1}},
      {"the bottom-right corner pixel", 300, 300, 139, 129, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = SpreadCut(2, 1, 300, 300);
    cut.Pieces[0][0].X = cut.Pieces[0][0].Y = 100;
    cut.Pieces[0][1].X = c.belowX;
    cut.Pieces[0][1].Y = c.belowY;
    EngineRig rig(cut.Source());
    EXPECT_EQ(rig.E().HitTest(c.pressX, c.pressY), c.want);
    EXPECT_EQ(ReferenceHit(rig.E(), c.pressX, c.pressY), c.want);
    if (c.want.X >= 0) {
      EXPECT_EQ(rig.E().CurrentCol(), c.want.X);
      EXPECT_EQ(rig.E().HintCol(), c.want.X);
    }
  }
}

TEST(HitTest, TurnedPiecesAreHitOnTheirTurnedPixels) {
  SyntheticCut cut = SpreadCut(1, 1, 100, 100);
  cut.Pieces[0][0].Rotation = 1;  // 30 x 40 now; the notch is at the top-right
  EngineRig rig(cut.Source());
  EXPECT_EQ(rig.E().HitTest(129, 100), (TPoint{-1, -1}));
  EXPECT_EQ(rig.E().HitTest(100, 100), (TPoint{0, 0}));
  EXPECT_EQ(rig.E().HitTest(129, 139), (TPoint{0, 0}));
  EXPECT_EQ(rig.E().HitTest(131, 110), (TPoint{-1, -1}));
}

TEST(MouseDown, IgnoredWhilePausedHiddenOrSolving) {
  struct Case {
    const char* name;
    void (*setup)(TSpriteDraw&);
  } cases[] = {
      {"paused", [](TSpriteDraw& e) { e.TogglePause(); }},
      {"pieces hidden", [](TSpriteDraw& e) { e.SetPiecesVisible(false); }},
      {"solving all", [](TSpriteDraw& e) { e.SolveAll(0); }},
      {"solving one", [](TSpriteDraw& e) {
         e.HitTest(75, 70);  // (0,0) becomes the hint
         e.SolveOnePiece();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = SpreadCut(2, 2);
    EngineRig rig(cut.Source());
    c.setup(rig.E());
    EXPECT_EQ(rig.Press(70, 65), (TPoint{-1, -1}));
    EXPECT_FALSE(rig.E().DraggingPiece());
    EXPECT_FALSE(rig.E().BandActive());
    EXPECT_TRUE(rig.Events.empty());
  }
}

// ---- single drag and snap ----

TEST(Snap, WithinTheMagnetAndOnePast) {
  struct Case {
    const char* name;
    uint8_t magnet;
    int32_t dx, dy;
    bool snaps;
  } cases[] = {
      {"exact", 5, 0, 0, true},           {"5 right, magnet 5", 5, 5, 0, true},
      {"6 right, magnet 5", 5, 6, 0, false}, {"5 right, magnet 4", 4, 5, 0, false},
      {"-5, -5", 5, -5, -5, true},        {"6 down", 5, 0, 6, false},
      {"magnet 0, exact", 0, 0, 0, true}, {"magnet 0, 1 off", 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = SpreadCut(3, 2);
    EngineRig rig(cut.Source());
    TSpriteDraw& e = rig.E();
    e.SetJigsawMagnet(c.magnet);
    // Drag (1,0) to beside (0,0), off by (dx, dy).
    const TPoint fit = FitBeside(e, 1, 0, 0, 0);
    const TPieceRec& p = e.Pieces()[0][1];
    DragBy(rig, 1, 0, fit.X + c.dx - p.X, fit.Y + c.dy - p.Y);
    if (c.snaps) {
      EXPECT_EQ((TPoint{p.X, p.Y}), fit);
      EXPECT_EQ(p.State, 1);
      EXPECT_EQ(e.Pieces()[0][0].State, 1);
      EXPECT_EQ(e.PiecesLeft(), 4);
      EXPECT_EQ(CountEvents(rig, "place 1 0"), 1);
    } else {
      EXPECT_EQ((TPoint{p.X, p.Y}), (TPoint{fit.X + c.dx, fit.Y + c.dy}));
      EXPECT_EQ(p.State, 0);
      EXPECT_EQ(e.PiecesLeft(), 6);
      EXPECT_EQ(CountEvents(rig, "place"), 0);
    }
  }
}

TEST(Snap, ADifferentTurnNeverSnapsASinglePiece) {
  SyntheticCut cut = SpreadCut(2, 1);
  cut.Pieces[0][0].Rotation = 1;
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  // The candidate the formula gives, with each piece's own turn.
  const TPoint fit = FitBeside(e, 1, 0, 0, 0);
  const TPieceRec& p = e.Pieces()[0][1];
  DragBy(rig, 1, 0, fit.X - p.X, fit.Y - p.Y);
  EXPECT_EQ(p.State, 0);
  EXPECT_EQ(CountEvents(rig, "place"), 0);
}

TEST(Snap, TheFirstFittingNeighbourInRowMajorOrderWins) {
  // (1,1) dropped where it fits (0,1) above it and, 3 pixels off, (1,0) on its left.
  SyntheticCut cut = SpreadCut(2, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.Piece(1, 0).X = e.Pieces()[0][1].X - 40 + 3;
  e.Piece(1, 0).Y = e.Pieces()[0][1].Y + 30;
  e.Redraw(true);
  const TPoint fitAbove = FitBeside(e, 1, 1, 1, 0);
  const TPieceRec& p = e.Pieces()[1][1];
  DragBy(rig, 1, 1, fitAbove.X - p.X, fitAbove.Y - p.Y);
  EXPECT_EQ((TPoint{p.X, p.Y}), fitAbove);
  EXPECT_EQ(e.Pieces()[0][1].State, 1);
  EXPECT_EQ(e.Pieces()[1][0].State, 0);  // only the neighbour that fitted first is joined
}

TEST(Drag, JoiningTheLastPieceFiresEventsInOrderAndWinsOnce) {
  SyntheticCut cut = SpreadCut(2, 1);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  const TPoint fit = FitBeside(e, 1, 0, 0, 0);
  const TPieceRec& p = e.Pieces()[0][1];
  const TPoint from = Centre(p);
  const TPoint to{from.X + fit.X - p.X, from.Y + fit.Y - p.Y};
  rig.Press(from.X, from.Y);
  rig.Move(from.X + 10, from.Y + 5);
  rig.Move(to.X, to.Y);
  rig.Release(to.X, to.Y);
  EXPECT_EQ(rig.Events, (std::vector<std::string>{
                            "click 1 0",
                            "drag 1 0 " + std::to_string(p.X - (to.X - from.X) + 10) + " " +
                                std::to_string(p.Y - (to.Y - from.Y) + 5),
                            "drag 1 0 " + std::to_string(fit.X) + " " + std::to_string(fit.Y),
                            "place 1 0",
                            "host-up",
                            "win",
                        }));
  EXPECT_EQ(e.PiecesLeft(), 0);
  EXPECT_TRUE(e.Finished());
  // Another drop after the win fires nothing more.
  const TPoint again = Centre(e.Pieces()[0][1]);
  rig.Drag(again, TPoint{again.X + 1, again.Y});
  EXPECT_EQ(CountEvents(rig, "win"), 1);
}

TEST(Drag, TheGrabPointStaysFivePixelsInsideTheBoard) {
  struct Case {
    const char* name;
    int32_t x, y, wantX, wantY;  // mouse, and where the grab point ends
  } cases[] = {
      {"far left and up", -100, -50, 5, 5},
      {"far right and down", 5000, 4000, 795, 595},
      {"inside", 300, 200, 300, 200},
      {"on the edge", 4, 596, 5, 595},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = SpreadCut(1, 1, 200, 200);
    EngineRig rig(cut.Source(), 800, 600);
    rig.Press(210, 215);
    rig.Move(c.x, c.y);
    const TPieceRec& p = rig.E().Pieces()[0][0];
    EXPECT_EQ(p.X + 10, c.wantX);
    EXPECT_EQ(p.Y + 15, c.wantY);
    rig.Release(c.x, c.y);
    EXPECT_EQ(rig.HostEvents.back(), "up " + std::to_string(c.x) + " " + std::to_string(c.y));
  }
}

TEST(Drag, PickBringsThePieceOnTopAndDeselectsAll) {
  SyntheticCut cut = SpreadCut(3, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.SelectAll();
  rig.Press(Centre(e.Pieces()[1][2]).X, Centre(e.Pieces()[1][2]).Y, mbLeft, ssCtrl);  // unselect (2,1)
  EXPECT_FALSE(e.AllSelected());
  const TPoint at = Centre(e.Pieces()[1][2]);
  rig.Press(at.X, at.Y);
  EXPECT_EQ(e.ZOrder()[0], (TZPosEntry{2, 1}));
  EXPECT_TRUE(e.DraggingPiece());
  EXPECT_EQ(e.GrabOffset(), (TPoint{20, 15}));
  for (const auto& row : e.Pieces())
    for (const TPieceRec& p : row) EXPECT_FALSE(p.Selected);
  EXPECT_TRUE(e.NeedFullRedraw());
  rig.Release(at.X, at.Y);
  EXPECT_FALSE(e.DraggingPiece());
}

// ---- turning ----

TEST(Turn, RightPressTurnsALoosePieceAboutItsCorner) {
  SyntheticCut cut = SpreadCut(2, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  const TPieceRec& p = e.Pieces()[1][1];
  const TPoint corner{p.X, p.Y};
  for (int turn = 1; turn <= 4; ++turn) {
    SCOPED_TRACE(turn);
    const TPoint at = rig.VisiblePoint(1, 1);
    EXPECT_EQ(rig.Press(at.X, at.Y, mbRight), (TPoint{1, 1}));
    EXPECT_EQ(p.Rotation, turn % 4);
    EXPECT_EQ((TPoint{p.X, p.Y}), corner);
    EXPECT_FALSE(p.Shadows[size_t(turn % 4)].empty());
    EXPECT_EQ(e.ZOrder()[0], (TZPosEntry{1, 1}));
    EXPECT_TRUE(e.RightClick());
    rig.Release(at.X, at.Y, mbRight);
  }
  EXPECT_EQ(CountEvents(rig, "rotate 1 1"), 4);
}

TEST(Turn, RightPressOnASelectedPieceOnlyDeselectsIt) {
  for (const uint8_t state : {0, 1}) {
    SCOPED_TRACE(int(state));
    SyntheticCut cut = SpreadCut(2, 1);
    cut.Pieces[0][0].State = state;
    EngineRig rig(cut.Source());
    TSpriteDraw& e = rig.E();
    const TPoint at = Centre(e.Pieces()[0][0]);
    rig.Press(at.X, at.Y, mbLeft, ssCtrl);
    ASSERT_TRUE(e.Pieces()[0][0].Selected);
    rig.Press(at.X, at.Y, mbRight);
    EXPECT_FALSE(e.Pieces()[0][0].Selected);
    EXPECT_EQ(e.Pieces()[0][0].Rotation, 0);
    EXPECT_EQ(CountEvents(rig, "rotate"), 0);
  }
}

TEST(Turn, NoPieceRotationMakesARightPressOnlyRedraw) {
  SyntheticCut cut = SpreadCut(2, 1);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.SetNoPieceRotation(true);
  rig.Host.Image.ClearLog();
  const TPoint at = Centre(e.Pieces()[0][1]);
  EXPECT_EQ(rig.Press(at.X, at.Y, mbRight), (TPoint{1, 0}));
  EXPECT_EQ(e.Pieces()[0][1].Rotation, 0);
  EXPECT_TRUE(rig.Events.empty());
  EXPECT_FALSE(e.RightClick());
  EXPECT_GT(rig.Host.Image.Log.size(), 0u);  // redrawn
}

TEST(Turn, AGroupTurnsAboutThePressedPiece) {
  // A 2 x 2 group at home, shifted to (200, 150); pressed on (1,1).
  SyntheticCut cut = MakeSyntheticCut(3, 3, 40, 30);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      TPieceRec& p = cut.Pieces[size_t(r)][size_t(c)];
      const bool inGroup = r < 2 && c < 2;
      p.X = inGroup ? 200 + p.HomeX : 500 + c * 60;
      p.Y = inGroup ? 150 + p.HomeY : 400 + r * 50;
      p.State = inGroup ? 1 : 0;
    }
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  const TPoint pressed{e.Pieces()[1][1].X, e.Pieces()[1][1].Y};
  for (int turn = 1; turn <= 4; ++turn) {
    SCOPED_TRACE(turn);
    const TPoint at = rig.VisiblePoint(1, 1);
    rig.Press(at.X, at.Y, mbRight);
    EXPECT_TRUE(e.GroupRotated());
    EXPECT_TRUE(e.Group().empty());
    const TPoint h = e.RotatedHome(1, 1);
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 2; ++c) {
        const TPieceRec& q = e.Pieces()[size_t(r)][size_t(c)];
        EXPECT_EQ(q.Rotation, turn % 4);
        const TPoint hq = e.RotatedHome(r, c);
        EXPECT_EQ(q.X, pressed.X + hq.X - h.X);
        EXPECT_EQ(q.Y, pressed.Y + hq.Y - h.Y);
        EXPECT_FALSE(q.Shadows[size_t(turn % 4)].empty());
      }
    EXPECT_EQ(e.Pieces()[2][2].Rotation, 0);  // not in the group
    rig.Release(at.X, at.Y, mbRight);
    EXPECT_FALSE(e.GroupRotated());
  }
  // The group ends where it began.
  EXPECT_EQ(e.Pieces()[0][0].X, 200);
  EXPECT_EQ(e.Pieces()[0][0].Y, 150);
  EXPECT_EQ(CountEvents(rig, "rotate 1 1"), 4);
  EXPECT_EQ(CountEvents(rig, "click"), 0);
}

TEST(Turn, TurningTheWholeBoardBackUprightWins) {
  SyntheticCut cut = MakeSyntheticCut(2, 2, 40, 30);
  for (auto& row : cut.Pieces)
    for (TPieceRec& p : row) p.State = 1, p.X += 100, p.Y += 100;
  EngineRig rig(cut.Source());
  for (int turn = 1; turn <= 4; ++turn) {
    const TPoint at = rig.VisiblePoint(0, 0);
    rig.Press(at.X, at.Y, mbRight);
    rig.Release(at.X, at.Y, mbRight);
    EXPECT_EQ(CountEvents(rig, "win"), turn == 4 ? 1 : 0);
  }
}

// ---- groups ----

TEST(GroupDrag, MovesTheGroupAndOnlyTheNeighboursOfThePressedPieceSnap) {
  // (0,0) and (0,1) joined at (100, 100); (0,2) loose. The group is pressed on (0,0) and dropped
  // with (0,1) exactly where it fits (0,2): the pressed piece has no neighbour outside the
  // group, so nothing snaps.
  SyntheticCut cut = MakeSyntheticCut(3, 1, 40, 30);
  for (int32_t col = 0; col < 2; ++col) {
    cut.Pieces[0][size_t(col)].X = 100 + col * 40;
    cut.Pieces[0][size_t(col)].Y = 100;
    cut.Pieces[0][size_t(col)].State = 1;
  }
  cut.Pieces[0][2].X = 400;
  cut.Pieces[0][2].Y = 300;
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  const TPoint fit1 = FitBeside(e, 1, 0, 2, 0);
  const TPoint at = Centre(e.Pieces()[0][0]);
  rig.Press(at.X, at.Y);
  EXPECT_TRUE(e.DraggingGroup());
  EXPECT_EQ(e.Group().size(), 2u);
  const int32_t dx = fit1.X - e.Pieces()[0][1].X, dy = fit1.Y - e.Pieces()[0][1].Y;
  rig.Move(at.X + dx, at.Y + dy);
  EXPECT_TRUE(e.GroupMoved());
  EXPECT_TRUE(rig.Host.App.HasIdle());  // a moving group is drawn from the idle hook
  rig.RunIdle();
  EXPECT_EQ((TPoint{e.Pieces()[0][1].X, e.Pieces()[0][1].Y}), fit1);
  EXPECT_EQ((TPoint{e.Pieces()[0][0].X, e.Pieces()[0][0].Y}), (TPoint{fit1.X - 40, fit1.Y}));
  rig.Release(at.X + dx, at.Y + dy);
  EXPECT_FALSE(e.DraggingGroup());
  EXPECT_FALSE(e.GroupMoved());
  EXPECT_TRUE(e.Group().empty());
  EXPECT_EQ(e.Pieces()[0][2].State, 0);
  EXPECT_EQ(CountEvents(rig, "place"), 0);
  EXPECT_EQ((TPoint{e.Pieces()[0][1].X, e.Pieces()[0][1].Y}), fit1);
}

TEST(GroupDrag, SnapsWhenThePressedPieceFitsAndShiftsTheWholeGroup) {
  struct Case {
    const char* name;
    int32_t offX, offY;
    uint8_t neighbourTurn;
    bool snaps;
  } cases[] = {
      {"fits", 0, 0, 0, true},
      {"5 off", 5, -5, 0, true},
      {"6 off", 6, 0, 0, false},
      {"neighbour turned", 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // (0,1) and (0,2) joined; (0,0) loose. Pressed on (0,1), whose left neighbour is (0,0).
    SyntheticCut cut = MakeSyntheticCut(3, 1, 40, 30);
    for (int32_t col = 1; col < 3; ++col) {
      cut.Pieces[0][size_t(col)].X = 300 + col * 40;
      cut.Pieces[0][size_t(col)].Y = 300;
      cut.Pieces[0][size_t(col)].State = 1;
    }
    cut.Pieces[0][0].X = 100;
    cut.Pieces[0][0].Y = 100;
    cut.Pieces[0][0].Rotation = c.neighbourTurn;
    EngineRig rig(cut.Source());
    TSpriteDraw& e = rig.E();
    const TPoint fit = FitBeside(e, 1, 0, 0, 0);
    const TPoint at = Centre(e.Pieces()[0][1]);
    const int32_t dx = fit.X + c.offX - e.Pieces()[0][1].X, dy = fit.Y + c.offY - e.Pieces()[0][1].Y;
    rig.Drag(at, TPoint{at.X + dx, at.Y + dy});
    const TPoint want = c.snaps ? fit : TPoint{fit.X + c.offX, fit.Y + c.offY};
    EXPECT_EQ((TPoint{e.Pieces()[0][1].X, e.Pieces()[0][1].Y}), want);
    EXPECT_EQ((TPoint{e.Pieces()[0][2].X, e.Pieces()[0][2].Y}), (TPoint{want.X + 40, want.Y}));
    EXPECT_EQ(e.Pieces()[0][0].State, c.snaps ? 1 : 0);
    EXPECT_EQ(CountEvents(rig, "place 1 0"), c.snaps ? 1 : 0);
    EXPECT_EQ(e.PiecesLeft(), c.snaps ? 0 : 1);
    // A turned neighbour joins, but the board is not solved with it turned.
    EXPECT_EQ(CountEvents(rig, "win"), c.snaps && c.neighbourTurn == 0 ? 1 : 0);
  }
}

TEST(GroupDrag, PressBringsTheGroupOnTopSmallestFirst) {
  SyntheticCut cut = MakeSyntheticCut(3, 2, 40, 30);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 1; c < 3; ++c) {
      TPieceRec& p = cut.Pieces[size_t(r)][size_t(c)];
      p.X += 100;
      p.Y += 100;
      p.State = 1;
    }
  cut.Pieces[0][0].X = cut.Pieces[1][0].X = 500;
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  const TPoint at = Centre(e.Pieces()[1][2]);
  rig.Press(at.X, at.Y);
  const TZPos& z = e.ZOrder();
  EXPECT_EQ(z[0], (TZPosEntry{1, 0}));
  EXPECT_EQ(z[1], (TZPosEntry{2, 0}));
  EXPECT_EQ(z[2], (TZPosEntry{1, 1}));
  EXPECT_EQ(z[3], (TZPosEntry{2, 1}));
  EXPECT_EQ(rig.Events, (std::vector<std::string>{"click 2 1"}));
}

// ---- selection ----

TEST(Band, SelectsLoosePiecesWhoseCentreLiesInside) {
  struct Case {
    const char* name;
    TPoint from, to;
    TMouseButton button;
    int32_t selected;  // of the 3 x 2 spread pieces, (0,1) joined
  } cases[] = {
      {"all, down and right", {20, 20}, {400, 300}, mbLeft, 5},
      {"all, up and left", {400, 300}, {20, 20}, mbLeft, 5},
      {"all, up and right", {20, 300}, {400, 20}, mbLeft, 5},
      {"all, down and left", {400, 20}, {20, 300}, mbLeft, 5},
      {"first column, its joined piece left out", {20, 20}, {100, 300}, mbLeft, 1},
      {"first column, dragged up and left", {100, 300}, {20, 20}, mbLeft, 1},
      {"right button selects nothing", {20, 20}, {400, 300}, mbRight, 0},
      // Piece (0, 0) has its centre at (70, 65); the band covers [left, right) x [top, bottom).
      // Each edge on its own: only one coordinate of the centre lies on it.
      {"centre on the left edge is inside", {70, 20}, {400, 300}, mbLeft, 5},
      {"centre one left of the left edge", {71, 20}, {400, 300}, mbLeft, 4},
      {"centre on the top edge is inside", {20, 65}, {400, 300}, mbLeft, 5},
      {"centre one above the top edge", {20, 66}, {400, 300}, mbLeft, 2},
      {"centre on the right edge is outside", {20, 20}, {70, 300}, mbLeft, 0},
      {"right edge one past the centre", {20, 20}, {71, 300}, mbLeft, 1},
      {"centre on the bottom edge is outside", {20, 20}, {400, 65}, mbLeft, 0},
      {"bottom edge one past the centre", {20, 20}, {400, 66}, mbLeft, 3},
      {"dragged up and left: the start is the right edge", {70, 300}, {20, 20}, mbLeft, 0},
      {"dragged up and left, one further", {71, 300}, {20, 20}, mbLeft, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = SpreadCut(3, 2);
    cut.Pieces[1][0].State = 1;
    EngineRig rig(cut.Source());
    TSpriteDraw& e = rig.E();
    EXPECT_EQ(rig.Press(c.from.X, c.from.Y, c.button), (TPoint{-1, -1}));
    EXPECT_TRUE(e.BandActive());
    rig.Move((c.from.X + c.to.X) / 2, (c.from.Y + c.to.Y) / 2);
    rig.Move(c.to.X, c.to.Y);
    rig.RunIdle();
    rig.Release(c.to.X, c.to.Y, c.button);
    int32_t n = 0;
    for (const auto& row : e.Pieces())
      for (const TPieceRec& p : row) n += p.Selected;
    EXPECT_EQ(n, c.selected);
    EXPECT_FALSE(e.Pieces()[1][0].Selected);
    EXPECT_FALSE(e.BandActive());
    EXPECT_TRUE(rig.Events.size() == 1 && rig.Events[0] == "host-up");
  }
}

TEST(Selection, CtrlPressTogglesAndDragMovesTheSelectionTogether) {
  SyntheticCut cut = SpreadCut(3, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  const TPoint a = Centre(e.Pieces()[0][0]), b = Centre(e.Pieces()[1][2]);
  rig.Press(a.X, a.Y, mbLeft, ssCtrl);
  rig.Press(b.X, b.Y, mbLeft, ssCtrl);
  rig.Press(b.X, b.Y, mbLeft, ssCtrl);  // off again
  rig.Press(b.X, b.Y, mbLeft, ssCtrl);  // and on
  EXPECT_TRUE(e.Pieces()[0][0].Selected);
  EXPECT_TRUE(e.Pieces()[1][2].Selected);
  const TPoint a0{e.Pieces()[0][0].X, e.Pieces()[0][0].Y}, b0{e.Pieces()[1][2].X, e.Pieces()[1][2].Y};
  rig.Drag(b, TPoint{b.X + 33, b.Y - 7});
  EXPECT_EQ((TPoint{e.Pieces()[0][0].X, e.Pieces()[0][0].Y}), (TPoint{a0.X + 33, a0.Y - 7}));
  EXPECT_EQ((TPoint{e.Pieces()[1][2].X, e.Pieces()[1][2].Y}), (TPoint{b0.X + 33, b0.Y - 7}));
  EXPECT_TRUE(e.Pieces()[0][0].Selected);  // still selected after the drop
  EXPECT_TRUE(e.Selection().empty());
  EXPECT_EQ(CountEvents(rig, "click 2 1"), 1);
  EXPECT_EQ(rig.Events[1], "drag 2 1 " + std::to_string(b0.X + 11) + " " + std::to_string(b0.Y - 2));
}

TEST(Selection, SelectAllAndDeselectAll) {
  SyntheticCut cut = SpreadCut(2, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.SelectAll();
  EXPECT_TRUE(e.AllSelected());
  for (const auto& row : e.Pieces())
    for (const TPieceRec& p : row) EXPECT_TRUE(p.Selected);
  e.Redraw(false);
  EXPECT_FALSE(e.NeedFullRedraw());
  e.DeselectAll();
  EXPECT_FALSE(e.AllSelected());
  EXPECT_TRUE(e.NeedFullRedraw());
  for (const auto& row : e.Pieces())
    for (const TPieceRec& p : row) EXPECT_FALSE(p.Selected);
}

// ---- keys ----

TEST(Keys, ArrowsNudgeTheSelectionByFourPixels) {
  struct Case {
    uint16_t key;
    int32_t dx, dy;
  } cases[] = {{37, -4, 0}, {38, 0, -4}, {39, 4, 0}, {40, 0, 4}, {41, 0, 0}, {36, 0, 0}, {65, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SyntheticCut cut = SpreadCut(2, 2);
    EngineRig rig(cut.Source());
    TSpriteDraw& e = rig.E();
    const TPoint at = Centre(e.Pieces()[0][1]);
    rig.Press(at.X, at.Y, mbLeft, ssCtrl);
    const TPoint p0{e.Pieces()[0][1].X, e.Pieces()[0][1].Y}, q0{e.Pieces()[1][1].X, e.Pieces()[1][1].Y};
    e.KeyDown(c.key);
    EXPECT_EQ((TPoint{e.Pieces()[0][1].X, e.Pieces()[0][1].Y}), (TPoint{p0.X + c.dx, p0.Y + c.dy}));
    EXPECT_EQ((TPoint{e.Pieces()[1][1].X, e.Pieces()[1][1].Y}), q0);
    EXPECT_TRUE(e.Selection().empty());
  }
}

TEST(Keys, WithoutASelectionTheFirstJoinedGroupMoves) {
  SyntheticCut cut = SpreadCut(3, 2);
  // (1,1) and (1,2) joined side by side; (0,0) loose.
  cut.Pieces[1][1].State = cut.Pieces[1][2].State = 1;
  cut.Pieces[1][2].X = cut.Pieces[1][1].X + 40;
  cut.Pieces[1][2].Y = cut.Pieces[1][1].Y;
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  const int32_t x11 = e.Pieces()[1][1].X, x12 = e.Pieces()[1][2].X, x00 = e.Pieces()[0][0].X;
  e.KeyDown(39);
  EXPECT_EQ(e.Pieces()[1][1].X, x11 + 4);
  EXPECT_EQ(e.Pieces()[1][2].X, x12 + 4);
  EXPECT_EQ(e.Pieces()[0][0].X, x00);
  EXPECT_TRUE(e.Group().empty());
  // Nudges never snap or win.
  EXPECT_TRUE(rig.Events.empty());
}

TEST(Keys, NothingJoinedAndNothingSelectedMovesNothing) {
  SyntheticCut cut = SpreadCut(2, 2);
  EngineRig rig(cut.Source());
  const TPieces before = rig.E().Pieces();
  rig.E().KeyDown(40);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(rig.E().Pieces()[size_t(r)][size_t(c)].Y, before[size_t(r)][size_t(c)].Y);
}

TEST(Paused, InputIsIgnored) {
  SyntheticCut cut = SpreadCut(2, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  const TPoint at = Centre(e.Pieces()[0][0]);
  rig.Press(at.X, at.Y, mbLeft, ssCtrl);
  e.TogglePause();
  const TPieces before = e.Pieces();
  EXPECT_EQ(rig.Press(at.X, at.Y), (TPoint{-1, -1}));
  rig.Move(at.X + 50, at.Y);
  rig.Release(at.X + 50, at.Y);
  e.KeyDown(39);
  EXPECT_EQ(e.Pieces()[0][0].X, before[0][0].X);
  EXPECT_TRUE(rig.HostEvents.empty());
  e.TogglePause();
  e.KeyDown(39);
  EXPECT_EQ(e.Pieces()[0][0].X, before[0][0].X + 4);
}

TEST(Events, CarryTheirSenders) {
  // Mouse events name the object the mouse event came with; the win on a release names the engine.
  SyntheticCut cut = SpreadCut(2, 1);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  std::vector<TObject*> senders;
  e.OnPiecesClick = [&](TObject* s, int32_t, int32_t) { senders.push_back(s); };
  e.OnPiecesDrag = [&](TObject* s, int32_t, int32_t, int32_t, int32_t) { senders.push_back(s); };
  e.OnPiecesInRightPlace = [&](TObject* s, int32_t, int32_t) { senders.push_back(s); };
  e.OnWin = [&](TObject* s) { senders.push_back(s); };
  const TPieceRec& p = e.Pieces()[0][1];
  const TPoint fit = FitBeside(e, 1, 0, 0, 0);
  DragBy(rig, 1, 0, fit.X - p.X, fit.Y - p.Y);
  ASSERT_EQ(senders.size(), 6u);  // click, three drags, place, win
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(senders[i], &rig.Host.Image) << i;
  EXPECT_EQ(senders[5], &e);
}

// ---- turns made on first use ----

namespace {
// Every turn of every piece made at once: what the turns the engine makes must come out as.
TPieces EveryTurn(const TPieces& pieces) {
  TPieces all = pieces;
  for (auto& row : all)
    for (TPieceRec& p : row)
      for (int32_t j = 0; j < 4; ++j) MakeMissingTurn(p, j);
  return all;
}

// A cut restored from the records of MakeRealCut(Seed) with every piece turned on by one more than
// its place in the grid, so that most show a turn the cut did not code.
struct RestoredCut {
  TSavedCut Saved;
  std::unique_ptr<TJigsawSpriteCreator> Creator;
};
std::unique_ptr<RestoredCut> RestoreTurned(uint32_t Seed, bool NoPieceRotation) {
  const auto fresh = MakeRealCut(Seed);
  auto r = std::make_unique<RestoredCut>();
  r->Saved.Level = 1;
  r->Saved.PiecesX = fresh->Cols();
  r->Saved.PiecesY = fresh->Rows();
  r->Saved.Picture = PhotoLikePicture(280, 200, Seed);
  for (const auto& row : fresh->Pieces())
    for (const TPieceRec& p : row) {
      TJigsawArrayData d = p.ArrayData();
      d.Rotation = uint8_t((d.Rotation + 1 + r->Saved.Pieces.size()) % 4);
      r->Saved.Pieces.push_back(d);
    }
  r->Creator = std::make_unique<TJigsawSpriteCreator>(r->Saved);
  TMemoryStream lib(SimpleLibraryBytes({{40, 40}}, 4));
  r->Creator->Templates().LoadFromStream(lib);
  r->Creator->SetNoPieceRotation(NoPieceRotation);
  r->Creator->SetThreadCount(1);
  r->Creator->Build();
  return r;
}

void Join(TSpriteDraw& e, int32_t rows, int32_t cols) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      TPieceRec& p = e.Piece(r, c);
      p.Rotation = 0;
      p.State = 1;
      p.X = p.HomeX + 100;
      p.Y = p.HomeY + 80;
    }
  e.Redraw(true);
}

void TurnByPress(EngineRig& rig, int32_t col, int32_t row, int times) {
  for (int i = 0; i < times; ++i) {
    const TPoint at = rig.VisiblePoint(col, row);
    rig.Press(at.X, at.Y, mbRight);
    rig.Release(at.X, at.Y, mbRight);
  }
}

void RunAnimation(EngineRig& rig) {
  for (int ticks = 0; (rig.E().AutoSolving() || rig.E().OnePieceSolving()) && ticks < 2000; ++ticks)
    rig.Host.App.AdvanceTime(20);
  ASSERT_FALSE(rig.E().AutoSolving() || rig.E().OnePieceSolving());
}
}  // namespace

TEST(LazyTurns, EveryWayOfShowingATurnMakesItFirst) {
  constexpr uint32_t kSeed = 17;
  const TPieces every = EveryTurn(MakeRealCut(kSeed)->Pieces());
  struct Case {
    const char* name;
    bool restored = false;
    bool noRotation = false;
    std::function<void(EngineRig&)> act;
  };
  const Case cases[] = {
      {"a fresh cut as it starts", false, false, [](EngineRig&) {}},
      {"a loose piece turned by right presses", false, false, [](EngineRig& rig) { TurnByPress(rig, 0, 0, 4); }},
      {"a group turned by right presses", false, false,
       [](EngineRig& rig) {
         Join(rig.E(), 2, 3);
         TurnByPress(rig, 1, 1, 3);
       }},
      {"the whole board turned as one group", false, false,
       [](EngineRig& rig) {
         Join(rig.E(), rig.E().PiecesY(), rig.E().PiecesX());
         TurnByPress(rig, 0, 0, 2);
       }},
      {"turns set by the host, then a redraw", false, false,
       [](EngineRig& rig) {
         TSpriteDraw& e = rig.E();
         for (int32_t r = 0; r < e.PiecesY(); ++r)
           for (int32_t c = 0; c < e.PiecesX(); ++c) e.Piece(r, c).Rotation = uint8_t((e.Piece(r, c).Rotation + 1) % 4);
         e.Redraw(true);
       }},
      {"a turn set by the host, then only a hit test", false, false,
       [](EngineRig& rig) {
         TSpriteDraw& e = rig.E();
         TPieceRec& p = e.Piece(0, 0);  // on top of the z-order
         p.Rotation = uint8_t((p.Rotation + 1) % 4);
         const bool odd = p.Rotation & 1;
         bool hit = false;
         for (int32_t y = p.Y; y < p.Y + (odd ? p.Width : p.Height) && !hit; ++y)
           for (int32_t x = p.X; x < p.X + (odd ? p.Height : p.Width) && !hit; ++x) hit = e.HitTest(x, y) == TPoint{0, 0};
         EXPECT_TRUE(hit) << "the turned piece is hit before anything draws it";
         e.Redraw(true);
       }},
      {"every piece solved home", false, false,
       [](EngineRig& rig) {
         rig.E().SolveAll(0);
         RunAnimation(rig);
       }},
      {"one piece solved beside its neighbour", false, false,
       [](EngineRig& rig) {
         TSpriteDraw& e = rig.E();
         e.Piece(0, 1).Rotation = uint8_t((e.Piece(0, 0).Rotation + 1) % 4);  // the turn (0,0) takes on
         e.Redraw(true);
         const TPoint at = rig.VisiblePoint(0, 0);
         e.HitTest(at.X, at.Y);
         e.SolveOnePiece();
         RunAnimation(rig);
       }},
      {"a restored game whose pieces are turned", true, false, [](EngineRig&) {}},
      {"a restored game with turns stored while rotation is off", true, true, [](EngineRig&) {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const auto cut = t.restored ? nullptr : MakeRealCut(kSeed);
    const auto restored = t.restored ? RestoreTurned(kSeed, t.noRotation) : nullptr;
    EngineRig rig(t.restored ? *restored->Creator : *cut);
    TSpriteDraw& e = rig.E();
    e.Redraw(true);
    t.act(rig);
    // In a function of its own so that a failed assertion ends this case only.
    [&] {
      int32_t turned = 0;
      for (int32_t r = 0; r < e.PiecesY(); ++r)
        for (int32_t c = 0; c < e.PiecesX(); ++c) {
          SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
          const TPieceRec& p = e.Pieces()[size_t(r)][size_t(c)];
          const size_t rot = size_t(p.Rotation & 3);
          turned += rot != 0;
          EXPECT_FALSE(p.TurnToMake(int32_t(rot)));
          ASSERT_FALSE(p.Sprites[rot].empty());
          EXPECT_EQ(p.Sprites[rot], every[size_t(r)][size_t(c)].Sprites[rot]);
          EXPECT_EQ(p.SpriteSizes[rot], int32_t(p.Sprites[rot].size()));
          if (t.noRotation) {
            EXPECT_EQ(p.LazyTurns, 0);
            for (size_t j = 1; j < 4; ++j) {
              EXPECT_TRUE(p.Sprites[j].empty());
            }
          }
        }
      if (t.noRotation) {
        EXPECT_EQ(turned, 0);
      }
      EXPECT_EQ(FirstDifference(e.BackBuffer(), ReferenceFrame(e, ReferenceLayer(e))), "");
      for (int32_t y = 0; y < 600; y += 7)
        for (int32_t x = 0; x < 800; x += 7) {
          const TPoint hit = e.HitTest(x, y);
          ASSERT_EQ(hit, ReferenceHit(e, x, y)) << x << "," << y;
        }
    }();
  }
}
