// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_lib.h"
#include "pieces/sprite_rle.h"

namespace {
std::string ZText(const TZPos& z) {
  std::string s;
  for (const TZPosEntry& e : z) s += "(" + std::to_string(e.Col) + "," + std::to_string(e.Row) + ")";
  return s;
}

std::string ListText(const TSelectedPieces& l) {
  std::string s;
  for (const TSelectedPiece& e : l) s += "(" + std::to_string(e.Row) + "," + std::to_string(e.Col) + ")";
  return s;
}
}  // namespace

TEST(Board, ConstructionState) {
  SyntheticCut cut = MakeSyntheticCut(4, 3, 40, 30);
  cut.Pieces[1][2].State = 1;
  EngineRig rig(cut.Source(), 640, 480);
  TSpriteDraw& e = rig.E();
  EXPECT_EQ(e.PiecesX(), 4);
  EXPECT_EQ(e.PiecesY(), 3);
  EXPECT_EQ(e.PiecesTotal(), 12);
  EXPECT_EQ(e.PiecesLeft(), 11);
  EXPECT_EQ(e.JigsawMagnet(), 5);
  EXPECT_TRUE(e.SilentPause());
  EXPECT_TRUE(e.EnabledTimer());
  EXPECT_TRUE(e.PiecesVisible());
  EXPECT_FALSE(e.FlatPiece());
  EXPECT_FALSE(e.GamePaused());
  EXPECT_FALSE(e.DrawContinue());
  EXPECT_FALSE(e.TimeTrialMode());
  EXPECT_EQ(e.Ticks(), 0);
  EXPECT_EQ(e.BoardOffX(), 0);
  EXPECT_EQ(e.BoardOffY(), 0);
  EXPECT_EQ(e.BackgroundStyle(), 0);
  EXPECT_EQ(e.MyLevel(), 1);
  EXPECT_EQ(e.BoardWidth(), 640);
  EXPECT_EQ(e.BoardHeight(), 480);
  EXPECT_FLOAT_EQ(e.CellWidth(), 40);
  EXPECT_FLOAT_EQ(e.CellHeight(), 30);
  // (board - solution) / 2: a 160 x 90 solution on 640 x 480.
  EXPECT_EQ(e.CenterOffX(), 240);
  EXPECT_EQ(e.CenterOffY(), 195);
  EXPECT_TRUE(e.SolutionBitmap() == cut.Solution);
  EXPECT_EQ(e.ClockTimer().Interval(), 1000);
  EXPECT_FALSE(e.ClockTimer().Enabled());
  EXPECT_EQ(e.AnimTimer(), nullptr);
  EXPECT_FALSE(rig.Host.App.HasIdle());
  // The engine's copy is its own.
  cut.Pieces[0][0].X = 999;
  EXPECT_NE(e.Pieces()[0][0].X, 999);
}

TEST(Board, HostHandlersAreChainedAndRestored) {
  SyntheticCut cut = MakeSyntheticCut(2, 2);
  EngineRig rig(cut.Source());
  rig.Move(-20, 1000);  // the host's handler sees the point unclamped
  rig.Release(3, 4);
  EXPECT_EQ(rig.HostEvents, (std::vector<std::string>{"move -20 1000", "up 3 4"}));
  rig.Host.App.SetOnIdle([](TObject*, bool&) {});
  rig.Engine.reset();
  EXPECT_FALSE(rig.Host.App.HasIdle());
  rig.Host.Image.MouseMove(1, 2);
  EXPECT_EQ(rig.HostEvents.back(), "move 1 2");
}

TEST(Board, FreshZOrderIsColumnMajorTopFirst) {
  SyntheticCut cut = MakeSyntheticCut(3, 2);
  EngineRig rig(cut.Source());
  EXPECT_EQ(ZText(rig.E().ZOrder()), "(0,0)(0,1)(1,0)(1,1)(2,0)(2,1)");
}

TEST(Board, IndexWritesOutsideTheGridAreIgnored) {
  SyntheticCut cut = MakeSyntheticCut(3, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  struct Case {
    const char* name;
    int32_t x, y, wantX, wantY;
  } cases[] = {
      {"inside", 2, 1, 2, 1},     {"x = PiecesX", 3, 0, 2, 0}, {"y = PiecesY", 1, 2, 1, 0},
      {"negative", -1, -1, 1, 0}, {"zero", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.SetIndexX(c.x);
    e.SetIndexY(c.y);
    EXPECT_EQ(e.IndexX(), c.wantX);
    EXPECT_EQ(e.IndexY(), c.wantY);
  }
}

TEST(Board, NoPieceRotationKeepsOnlyTheUnturnedSprite) {
  SyntheticCut cut = MakeSyntheticCut(2, 2);
  cut.Pieces[0][1].Rotation = 2;
  cut.NoPieceRotation = true;
  EngineRig rig(cut.Source());
  for (const auto& row : rig.E().Pieces())
    for (const TPieceRec& p : row) {
      EXPECT_FALSE(p.Sprites[0].empty());
      for (int j = 1; j < 4; ++j) EXPECT_TRUE(p.Sprites[size_t(j)].empty());
      EXPECT_EQ(p.Rotation, 0);
    }
}

TEST(Board, RestoredGameWithEveryPieceJoinedHasNoneLeft) {
  SyntheticCut cut = MakeSyntheticCut(3, 3);
  for (auto& row : cut.Pieces)
    for (TPieceRec& p : row) p.State = 1;
  EngineRig rig(cut.Source());
  EXPECT_EQ(rig.E().PiecesLeft(), 0);
  EXPECT_EQ(rig.E().CountLoose(), 0);
}

TEST(Board, IsAdjacent) {
  struct Case {
    int32_t r1, c1, r2, c2;
    bool want;
  } cases[] = {{0, 0, 0, 1, true},  {0, 1, 0, 0, true},  {1, 1, 0, 1, true},  {1, 1, 2, 1, true},
               {0, 0, 1, 1, false}, {0, 0, 0, 0, false}, {0, 0, 0, 2, false}, {2, 0, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.r1) + "," + std::to_string(c.c1) + " " + std::to_string(c.r2) + "," +
                 std::to_string(c.c2));
    EXPECT_EQ(TSpriteDraw::IsAdjacent(c.r1, c.c1, c.r2, c.c2), c.want);
  }
}

TEST(Board, GroupsHoldPiecesWhoseOffsetsDifferByAtMostOnePixel) {
  struct Case {
    const char* name;
    int32_t dx, dy;
    bool joined;  // state of the neighbour
    bool together;
  } cases[] = {
      {"same offset", 0, 0, true, true},      {"1 in X", 1, 0, true, true},
      {"-1 in X, 1 in Y", -1, 1, true, true}, {"2 in X", 2, 0, true, false},
      {"2 in Y", 0, -2, true, false},         {"loose neighbour", 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = MakeSyntheticCut(2, 1);
    for (TPieceRec& p : cut.Pieces[0]) {
      p.X += 100;
      p.Y += 50;
      p.State = 1;
    }
    TPieceRec& n = cut.Pieces[0][1];
    n.X += c.dx;
    n.Y += c.dy;
    n.State = c.joined ? 1 : 0;
    EngineRig rig(cut.Source());
    TSelectedPieces list;
    rig.E().CollectGroup(0, 0, true, true, list, 300, 200);
    EXPECT_EQ(list.size(), c.together ? 2u : 1u);
    EXPECT_EQ(list[0].DX, 300 - 100);
    EXPECT_EQ(list[0].DY, 200 - 50);
  }
}

TEST(Board, CollectGroupFillsDepthFirstLeftRightUpDown) {
  // Every piece joined at home: the fill from (1,1) goes left to (1,0), then from there up to
  // (0,0), right to (0,1), (0,2), down to (1,2), (2,2), left (2,1), (2,0).
  SyntheticCut cut = MakeSyntheticCut(3, 3);
  for (auto& row : cut.Pieces)
    for (TPieceRec& p : row) p.State = 1;
  EngineRig rig(cut.Source());
  TSelectedPieces list;
  rig.E().CollectGroup(1, 1, true, true, list, 0, 0);
  EXPECT_EQ(ListText(list), "(1,1)(1,0)(0,0)(0,1)(0,2)(1,2)(2,2)(2,1)(2,0)");
  // Without clearing, the start entry is appended again and nothing else.
  rig.E().CollectGroup(0, 0, true, false, list, 0, 0);
  EXPECT_EQ(list.size(), 10u);
}

TEST(Board, ShadowFlagsMarkPiecesWhoseShadowShows) {
  // A 3 x 3 block, unturned, without (1,2): a shadow is hidden only for a piece outside the last
  // row and column whose neighbours above, left, right and below (where it has them) are all in
  // the group.
  SyntheticCut cut = MakeSyntheticCut(3, 3);
  for (auto& row : cut.Pieces)
    for (TPieceRec& p : row) p.State = 1;
  cut.Pieces[1][2].State = 0;
  EngineRig rig(cut.Source());
  TSelectedPieces list;
  rig.E().CollectGroup(1, 1, false, true, list, 0, 0);
  ASSERT_EQ(list.size(), 8u);
  for (const TSelectedPiece& e : list) {
    SCOPED_TRACE(std::to_string(e.Row) + "," + std::to_string(e.Col));
    const bool hidden = (e.Row == 0 && e.Col <= 1) || (e.Row == 1 && e.Col == 0);
    EXPECT_EQ(e.ShadowFlag, hidden ? 0 : 1);
  }
}

TEST(Board, ShadowFlagsFollowTheTurnedGrid) {
  // Turned by a half, the top-left cell becomes the turned grid's bottom-right: shown.
  SyntheticCut cut = MakeSyntheticCut(3, 3);
  for (auto& row : cut.Pieces)
    for (TPieceRec& p : row) p.State = 1, p.Rotation = 2;
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      const TPoint h = e.RotatedHome(r, c);
      e.Piece(r, c).X = h.X;
      e.Piece(r, c).Y = h.Y;
    }
  TSelectedPieces list;
  e.CollectGroup(1, 1, false, true, list, 0, 0);
  ASSERT_EQ(list.size(), 9u);
  for (const TSelectedPiece& s : list) {
    SCOPED_TRACE(std::to_string(s.Row) + "," + std::to_string(s.Col));
    EXPECT_EQ(s.ShadowFlag, (s.Row == 0 || s.Col == 0) ? 1 : 0);
  }
}

TEST(Board, CollectSelectionTakesTheGroupsOfSelectedJoinedPieces) {
  SyntheticCut cut = MakeSyntheticCut(3, 2);
  cut.Pieces[0][0].State = cut.Pieces[0][1].State = 1;  // joined at home
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  rig.Press(e.Pieces()[0][0].X + 20, e.Pieces()[0][0].Y + 15, mbLeft, ssCtrl);  // select (0,0)
  rig.Press(e.Pieces()[1][2].X + 20, e.Pieces()[1][2].Y + 15, mbLeft, ssCtrl);  // and (1,2)
  TSelectedPieces list;
  e.CollectSelection(500, 400, list);
  EXPECT_EQ(ListText(list), "(0,0)(0,1)(1,2)");
  EXPECT_TRUE(e.Pieces()[0][1].Selected);
  for (const TSelectedPiece& s : list) {
    EXPECT_EQ(s.DX, 500 - e.Pieces()[size_t(s.Row)][size_t(s.Col)].X);
    EXPECT_EQ(s.DY, 400 - e.Pieces()[size_t(s.Row)][size_t(s.Col)].Y);
  }
}

TEST(Board, BringToFrontAndGroupToFront) {
  SyntheticCut cut = MakeSyntheticCut(3, 2);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.BringToFront(2, 0);
  EXPECT_EQ(ZText(e.ZOrder()), "(2,0)(0,0)(0,1)(1,0)(1,1)(2,1)");
  e.BringToFront(2, 0);  // already on top
  EXPECT_EQ(ZText(e.ZOrder()), "(2,0)(0,0)(0,1)(1,0)(1,1)(2,1)");
  TSelectedPieces group{{0, 1, 0, 0, 0}, {1, 2, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 2, 0, 0, 0}};
  e.BringGroupToFront(group);
  // Sorted by row, then column, descending; the smallest ends on top.
  EXPECT_EQ(ListText(group), "(1,2)(1,0)(0,2)(0,1)");
  EXPECT_EQ(ZText(e.ZOrder()), "(1,0)(2,0)(0,1)(2,1)(0,0)(1,1)");
}

TEST(Board, SolvedRectsFollowTheGridAndTheTabs) {
  auto cut = MakeRealCut(3);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  const int32_t cw = int32_t(e.CellWidth()), ch = int32_t(e.CellHeight());
  for (int32_t r = 0; r < e.PiecesY(); ++r)
    for (int32_t c = 0; c < e.PiecesX(); ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      const TPieceRec& p = e.Pieces()[size_t(r)][size_t(c)];
      const TRect s = e.SolvedRect(r, c);
      EXPECT_EQ(s.Left, c * cw - (p.LeftCode ? p.LeftDepth / 2 : 0));
      EXPECT_EQ(s.Top, r * ch - (p.TopCode ? p.TopDepth / 2 : 0));
      EXPECT_EQ(s.Width(), p.Width);
      EXPECT_EQ(s.Height(), p.Height);
      // The cut's own home positions are where the grid puts them.
      EXPECT_EQ(s.Left, p.HomeX);
      EXPECT_EQ(s.Top, p.HomeY);
    }
  EXPECT_EQ(e.RotatedHome(-1, 0), TPoint{});
  EXPECT_EQ(e.RotatedHome(0, -1), TPoint{});
}

TEST(Board, RotatedHomesAssembleTheTurnedPicture) {
  // All pieces turned alike and put at their RotatedHome make the unturned assembly turned.
  auto cut = MakeRealCut(5);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  auto assemble = [&](int32_t rot) {
    // Turned through the engine, whose next frame makes the turns the pieces had not shown yet.
    for (int32_t r = 0; r < e.PiecesY(); ++r)
      for (int32_t c = 0; c < e.PiecesX(); ++c) e.Piece(r, c).Rotation = uint8_t(rot);
    e.Redraw(true);
    const bool odd = rot & 1;
    const int32_t W = e.SolvedRect(0, e.PiecesX() - 1).Right, H = e.SolvedRect(e.PiecesY() - 1, 0).Bottom;
    TBitmap32 canvas(odd ? H : W, odd ? W : H);
    for (int32_t r = 0; r < e.PiecesY(); ++r)
      for (int32_t c = 0; c < e.PiecesX(); ++c) {
        const TPieceRec& p = e.Pieces()[size_t(r)][size_t(c)];
        const bool podd = rot & 1;
        TBitmap32 s(podd ? p.Height : p.Width, podd ? p.Width : p.Height);
        TRLE::Decode(p.Sprites[size_t(rot)].data(), p.Sprites[size_t(rot)].size(), s.Bits(),
                     size_t(s.Width()) * size_t(s.Height()) * 4);
        s.SetDrawMode(dmBlend);
        const TPoint h = e.RotatedHome(r, c, rot);
        canvas.Draw(h.X, h.Y, s);
      }
    return canvas;
  };
  const TBitmap32 upright = assemble(0);
  for (int32_t rot = 1; rot < 4; ++rot) {
    SCOPED_TRACE(rot);
    TBitmap32 want = upright;
    if (rot == 1) want.Rotate90();
    if (rot == 2) want.Rotate180();
    if (rot == 3) want.Rotate270();
    EXPECT_EQ(FirstDifference(assemble(rot), want), "");
  }
}
