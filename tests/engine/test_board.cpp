// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine_test_lib.h"
#include "pieces/sprite_rle.h"

namespace {
// Column comes first here while listText puts the row first: "(2,0)" is column 2, row 0 in a
// stacking text but row 2, column 0 in a selection text.
std::string zText(const StackOrder& z) {
  std::string s;
  for (const StackEntry& e : z) s += "(" + std::to_string(e.column) + "," + std::to_string(e.row) + ")";
  return s;
}

// Keeps the list's own order, so comparing the text checks the order of collecting as well as
// which pieces were taken.
std::string listText(const Selection& l) {
  std::string s;
  for (const SelectedPiece& e : l) s += "(" + std::to_string(e.row) + "," + std::to_string(e.column) + ")";
  return s;
}
}  // namespace

TEST(Board, ConstructionState) {
  SyntheticCut cut = makeSyntheticCut(4, 3, 40, 30);
  // One of the twelve pieces arrives already joined, which is why piecesLeft() starts at 11 and
  // not at 12.
  cut.pieces[1][2].state = 1;
  EngineRig rig(cut.source(), 640, 480);
  PuzzleBoard& e = rig.e();
  EXPECT_EQ(e.piecesX(), 4);
  EXPECT_EQ(e.piecesY(), 3);
  EXPECT_EQ(e.piecesTotal(), 12);
  EXPECT_EQ(e.piecesLeft(), 11);
  EXPECT_EQ(e.snapDistance(), 5);
  EXPECT_TRUE(e.silentPause());
  EXPECT_TRUE(e.enabledTimer());
  EXPECT_TRUE(e.piecesVisible());
  EXPECT_FALSE(e.flatPiece());
  EXPECT_FALSE(e.gamePaused());
  EXPECT_FALSE(e.drawContinue());
  EXPECT_FALSE(e.timeTrialMode());
  EXPECT_EQ(e.ticks(), 0);
  EXPECT_EQ(e.boardOffX(), 0);
  EXPECT_EQ(e.boardOffY(), 0);
  EXPECT_EQ(e.backgroundStyle(), 0);
  EXPECT_EQ(e.myLevel(), 1);
  EXPECT_EQ(e.boardWidth(), 640);
  EXPECT_EQ(e.boardHeight(), 480);
  EXPECT_FLOAT_EQ(e.cellWidth(), 40);
  EXPECT_FLOAT_EQ(e.cellHeight(), 30);
  // (board - solution) / 2: a 160 x 90 solution on 640 x 480.
  EXPECT_EQ(e.centerOffX(), 240);
  EXPECT_EQ(e.centerOffY(), 195);
  EXPECT_TRUE(e.solutionBitmap() == cut.solution);
  EXPECT_EQ(e.clockTimer().interval(), 1000);
  EXPECT_FALSE(e.clockTimer().enabled());
  EXPECT_EQ(e.animTimer(), nullptr);
  EXPECT_FALSE(rig.host.app.hasIdle());
  // The engine's copy is its own.
  cut.pieces[0][0].x = 999;
  EXPECT_NE(e.pieces()[0][0].x, 999);
}

// A fresh cut lays every piece, as it is turned, wholly on the board: on a board much larger than
// the pieces, on one just a little larger, and on one given an offset.
TEST(Board, AFreshCutScattersEveryPieceWithinTheBoard) {
  struct Case {
    const char* name;
    int32_t boardW, boardH;
    Rect scatter;
  } cases[] = {
      {"roomy board", 800, 600, {}},
      {"tight board", 300, 220, {}},
      {"board with an offset", 800, 600, Rect{100, 50, 500, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t seed : {1u, 2u, 3u}) {
      const auto cut = makeRealCut(seed, 280, 200, c.boardW, c.boardH, false, c.scatter);
      // An empty scatter rectangle stands for the whole board; otherwise the pieces have to stay
      // inside the rectangle itself.
      const Rect board = c.scatter.isEmpty() ? Rect{0, 0, c.boardW, c.boardH} : c.scatter;
      for (const auto& row : cut->pieces())
        for (const Piece& p : row) {
          // After an odd number of quarter turns the sides change places: a piece 50 wide and 40
          // high takes 40 across and 50 down. x and y are the corner of the turned box, so the far
          // edges must be worked out with the swapped sides.
          const bool across = (p.quarterTurns & 1) != 0;
          EXPECT_GE(p.x, board.left);
          EXPECT_GE(p.y, board.top);
          EXPECT_LE(p.x + (across ? p.height : p.width), board.right);
          EXPECT_LE(p.y + (across ? p.width : p.height), board.bottom);
          EXPECT_EQ(p.startX, p.x);
          EXPECT_EQ(p.startY, p.y);
        }
    }
  }
}

TEST(Board, HostHandlersAreChainedAndRestored) {
  SyntheticCut cut = makeSyntheticCut(2, 2);
  EngineRig rig(cut.source());
  rig.move(-20, 1000);  // the host's handler sees the point unclamped
  rig.release(3, 4);
  EXPECT_EQ(rig.hostEvents, (std::vector<std::string>{"move -20 1000", "up 3 4"}));
  // Gives the application an idle handler just before the engine is destroyed, so that the check
  // after reset() proves the destructor clears it. Without this line the check could pass with
  // nothing to clear.
  rig.host.app.setOnIdle([](EventSender*, bool&) {});
  rig.engine.reset();
  EXPECT_FALSE(rig.host.app.hasIdle());
  // With the engine gone, the event goes straight to the image and must still reach the handler
  // the host had installed before.
  rig.host.image.mouseMove(1, 2);
  EXPECT_EQ(rig.hostEvents.back(), "move 1 2");
}

TEST(Board, FreshZOrderIsColumnMajorTopFirst) {
  SyntheticCut cut = makeSyntheticCut(3, 2);
  EngineRig rig(cut.source());
  // The first entry is the topmost piece. Column 0 is listed with all its rows before column 1
  // begins.
  EXPECT_EQ(zText(rig.e().zOrder()), "(0,0)(0,1)(1,0)(1,1)(2,0)(2,1)");
}

TEST(Board, IndexWritesOutsideTheGridAreIgnored) {
  SyntheticCut cut = makeSyntheticCut(3, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  struct Case {
    const char* name;
    int32_t x, y, wantX, wantY;
  } cases[] = {
      {"inside", 2, 1, 2, 1},     {"x = PiecesX", 3, 0, 2, 0}, {"y = PiecesY", 1, 2, 1, 0},
      {"negative", -1, -1, 1, 0}, {"zero", 0, 0, 0, 0},
  };
  // The cases share one engine, so each starts from the indexes the last one left and their order
  // matters. From (2,1), x = 3 is refused and y = 0 taken, giving (2,0); then x = 1 is taken and y
  // = 2 refused, giving (1,0), which both negative writes leave as it is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.setIndexX(c.x);
    e.setIndexY(c.y);
    EXPECT_EQ(e.indexX(), c.wantX);
    EXPECT_EQ(e.indexY(), c.wantY);
  }
}

TEST(Board, NoPieceRotationKeepsOnlyTheUnturnedSprite) {
  SyntheticCut cut = makeSyntheticCut(2, 2);
  // A piece handed over with a half turn must come out upright, since without rotation there is no
  // turned sprite to show it with.
  cut.pieces[0][1].quarterTurns = 2;
  cut.noPieceRotation = true;
  EngineRig rig(cut.source());
  for (const auto& row : rig.e().pieces())
    for (const Piece& p : row) {
      EXPECT_FALSE(p.sprites[0].empty());
      for (int j = 1; j < 4; ++j) EXPECT_TRUE(p.sprites[size_t(j)].empty());
      EXPECT_EQ(p.quarterTurns, 0);
    }
}

TEST(Board, RestoredGameWithEveryPieceJoinedHasNoneLeft) {
  SyntheticCut cut = makeSyntheticCut(3, 3);
  for (auto& row : cut.pieces)
    for (Piece& p : row) p.state = 1;
  EngineRig rig(cut.source());
  EXPECT_EQ(rig.e().piecesLeft(), 0);
  EXPECT_EQ(rig.e().countLoose(), 0);
}

// The expected answers are those of row and column distances that add up to exactly 1: (1,1) and
// (2,1) give 1, while the diagonal (0,0) and (1,1) gives 2 and a piece with itself gives 0.
TEST(Board, IsAdjacent) {
  struct Case {
    int32_t r1, c1, r2, c2;
    bool want;
  } cases[] = {{0, 0, 0, 1, true},  {0, 1, 0, 0, true},  {1, 1, 0, 1, true},  {1, 1, 2, 1, true},
               {0, 0, 1, 1, false}, {0, 0, 0, 0, false}, {0, 0, 0, 2, false}, {2, 0, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.r1) + "," + std::to_string(c.c1) + " " + std::to_string(c.r2) + "," +
                 std::to_string(c.c2));
    EXPECT_EQ(PuzzleBoard::isAdjacent(c.r1, c.c1, c.r2, c.c2), c.want);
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
    SyntheticCut cut = makeSyntheticCut(2, 1);
    // Both pieces get the same shift from home, so their offsets agree until the case moves the
    // neighbour by (dx, dy). A difference of 1 on each axis is still accepted, 2 on either axis is
    // not, and a loose neighbour stays out even when its place fits.
    for (Piece& p : cut.pieces[0]) {
      p.x += 100;
      p.y += 50;
      p.state = 1;
    }
    Piece& n = cut.pieces[0][1];
    n.x += c.dx;
    n.y += c.dy;
    n.state = c.joined ? 1 : 0;
    EngineRig rig(cut.source());
    Selection list;
    rig.e().collectGroup(0, 0, true, true, list, 300, 200);
    EXPECT_EQ(list.size(), c.together ? 2u : 1u);
    // The starting piece is the first entry. Its dx and dy are the given point minus the piece's
    // position, here 200 and 150, so a drag can keep the piece at the same distance from the
    // pointer.
    EXPECT_EQ(list[0].dx, 300 - 100);
    EXPECT_EQ(list[0].dy, 200 - 50);
  }
}

TEST(Board, CollectGroupFillsDepthFirstLeftRightUpDown) {
  // Every piece joined at home: the fill from (1,1) goes left to (1,0), then from there up to
  // (0,0), right to (0,1), (0,2), down to (1,2), (2,2), left (2,1), (2,0).
  SyntheticCut cut = makeSyntheticCut(3, 3);
  for (auto& row : cut.pieces)
    for (Piece& p : row) p.state = 1;
  EngineRig rig(cut.source());
  Selection list;
  // Pieces already listed are not entered again. The path therefore runs round the block in one
  // go, and when it comes back to (1,1) the neighbours to the right, above and below are already
  // taken.
  rig.e().collectGroup(1, 1, true, true, list, 0, 0);
  EXPECT_EQ(listText(list), "(1,1)(1,0)(0,0)(0,1)(0,2)(1,2)(2,2)(2,1)(2,0)");
  // Without clearing, the start entry is appended again and nothing else.
  rig.e().collectGroup(0, 0, true, false, list, 0, 0);
  EXPECT_EQ(list.size(), 10u);
}

TEST(Board, ShadowFlagsMarkPiecesWhoseShadowShows) {
  // A 3 x 3 block, unturned, without (1,2): a shadow is hidden only for a piece outside the last
  // row and column whose neighbours above, left, right and below (where it has them) are all in
  // the group.
  SyntheticCut cut = makeSyntheticCut(3, 3);
  for (auto& row : cut.pieces)
    for (Piece& p : row) p.state = 1;
  cut.pieces[1][2].state = 0;
  EngineRig rig(cut.source());
  Selection list;
  rig.e().collectGroup(1, 1, false, true, list, 0, 0);
  ASSERT_EQ(list.size(), 8u);
  for (const SelectedPiece& e : list) {
    SCOPED_TRACE(std::to_string(e.row) + "," + std::to_string(e.column));
    // Of the eight pieces, (0,0), (0,1) and (1,0) have all their neighbours in the group. (1,1)
    // lacks its right neighbour (1,2), so its shadow shows, and the other four lie in the last row
    // or column.
    const bool hidden = (e.row == 0 && e.column <= 1) || (e.row == 1 && e.column == 0);
    EXPECT_EQ(e.shadowFlag, hidden ? 0 : 1);
  }
}

TEST(Board, ShadowFlagsFollowTheTurnedGrid) {
  // Turned by a half, the top-left cell becomes the turned grid's bottom-right: shown.
  SyntheticCut cut = makeSyntheticCut(3, 3);
  for (auto& row : cut.pieces)
    for (Piece& p : row) p.state = 1, p.quarterTurns = 2;
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      // Turned pieces left at their upright homes would not have matching offsets. Moving each one
      // to its turned home makes the nine a single group again.
      const Point h = e.rotatedHome(r, c);
      e.piece(r, c).x = h.x;
      e.piece(r, c).y = h.y;
    }
  Selection list;
  e.collectGroup(1, 1, false, true, list, 0, 0);
  ASSERT_EQ(list.size(), 9u);
  for (const SelectedPiece& s : list) {
    SCOPED_TRACE(std::to_string(s.row) + "," + std::to_string(s.column));
    // A half turn sends (r, c) to (2 - r, 2 - c), so row 0 and column 0 become the last row and
    // column, whose shadows always show. The other four pieces are enclosed and stay hidden.
    EXPECT_EQ(s.shadowFlag, (s.row == 0 || s.column == 0) ? 1 : 0);
  }
}

TEST(Board, CollectSelectionTakesTheGroupsOfSelectedJoinedPieces) {
  SyntheticCut cut = makeSyntheticCut(3, 2);
  cut.pieces[0][0].state = cut.pieces[0][1].state = 1;  // joined at home
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  rig.press(e.pieces()[0][0].x + 20, e.pieces()[0][0].y + 15, MouseButton::Left, key_modifier::kCtrl);  // select (0,0)
  rig.press(e.pieces()[1][2].x + 20, e.pieces()[1][2].y + 15, MouseButton::Left, key_modifier::kCtrl);  // and (1,2)
  Selection list;
  e.collectSelection(500, 400, list);
  // (0,1) was never clicked: it comes in through the group of (0,0), right after it, and ends up
  // selected too. The loose (1,2) brings only itself.
  EXPECT_EQ(listText(list), "(0,0)(0,1)(1,2)");
  EXPECT_TRUE(e.pieces()[0][1].selected);
  for (const SelectedPiece& s : list) {
    EXPECT_EQ(s.dx, 500 - e.pieces()[size_t(s.row)][size_t(s.column)].x);
    EXPECT_EQ(s.dy, 400 - e.pieces()[size_t(s.row)][size_t(s.column)].y);
  }
}

TEST(Board, BringToFrontAndGroupToFront) {
  SyntheticCut cut = makeSyntheticCut(3, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  // The column is the first argument. The piece leaves its old place and goes to the front, while
  // the others keep their order.
  e.bringToFront(2, 0);
  EXPECT_EQ(zText(e.zOrder()), "(2,0)(0,0)(0,1)(1,0)(1,1)(2,1)");
  e.bringToFront(2, 0);  // already on top
  EXPECT_EQ(zText(e.zOrder()), "(2,0)(0,0)(0,1)(1,0)(1,1)(2,1)");
  // Entries begin with row, then column. The call sorts the caller's list in place and raises the
  // pieces in that order, so the last one raised, row 0 column 1, lands on top and reads "(1,0)"
  // in the stacking text. Pieces outside the group keep their order below.
  Selection group{{0, 1, 0, 0, 0}, {1, 2, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 2, 0, 0, 0}};
  e.bringGroupToFront(group);
  // Sorted by row, then column, descending; the smallest ends on top.
  EXPECT_EQ(listText(group), "(1,2)(1,0)(0,2)(0,1)");
  EXPECT_EQ(zText(e.zOrder()), "(1,0)(2,0)(0,1)(2,1)(0,0)(1,1)");
}

TEST(Board, SolvedRectsFollowTheGridAndTheTabs) {
  auto cut = makeRealCut(3);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  const int32_t cw = int32_t(e.cellWidth()), ch = int32_t(e.cellHeight());
  for (int32_t r = 0; r < e.piecesY(); ++r)
    for (int32_t c = 0; c < e.piecesX(); ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      const Piece& p = e.pieces()[size_t(r)][size_t(c)];
      const Rect s = e.solvedRect(r, c);
      // A side with a nonzero code pushes the sprite out by half its tab depth, rounded down. With
      // cells 40 wide and a depth of 19, column 2 starts at 80 - 9 = 71; with code 0 it starts at
      // 80.
      EXPECT_EQ(s.left, c * cw - (p.leftCode ? p.leftDepth / 2 : 0));
      EXPECT_EQ(s.top, r * ch - (p.topCode ? p.topDepth / 2 : 0));
      EXPECT_EQ(s.width(), p.width);
      EXPECT_EQ(s.height(), p.height);
      // The cut's own home positions are where the grid puts them.
      EXPECT_EQ(s.left, p.homeX);
      EXPECT_EQ(s.top, p.homeY);
    }
  // A row or column outside the grid yields the zero point and must not index the pieces.
  EXPECT_EQ(e.rotatedHome(-1, 0), Point{});
  EXPECT_EQ(e.rotatedHome(0, -1), Point{});
}

TEST(Board, RotatedHomesAssembleTheTurnedPicture) {
  // All pieces turned alike and put at their rotatedHome make the unturned assembly turned.
  auto cut = makeRealCut(5);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  auto assemble = [&](int32_t rot) {
    // Turned through the engine, whose next frame makes the turns the pieces had not shown yet.
    for (int32_t r = 0; r < e.piecesY(); ++r)
      for (int32_t c = 0; c < e.piecesX(); ++c) e.piece(r, c).quarterTurns = uint8_t(rot);
    e.redraw(true);
    const bool odd = rot & 1;
    const int32_t w = e.solvedRect(0, e.piecesX() - 1).right, h = e.solvedRect(e.piecesY() - 1, 0).bottom;
    // An odd turn swaps the sides of the assembled picture, and likewise those of each sprite
    // decoded below.
    Bitmap32 canvas(odd ? h : w, odd ? w : h);
    for (int32_t r = 0; r < e.piecesY(); ++r)
      for (int32_t c = 0; c < e.piecesX(); ++c) {
        const Piece& p = e.pieces()[size_t(r)][size_t(c)];
        const bool podd = rot & 1;
        Bitmap32 s(podd ? p.height : p.width, podd ? p.width : p.height);
        SpriteRunLength::decode(p.sprites[size_t(rot)].data(), p.sprites[size_t(rot)].size(), s.pixels(),
                     size_t(s.width()) * size_t(s.height()) * 4);
        s.setDrawMode(DrawMode::Blend);
        const Point home = e.rotatedHome(r, c, rot);
        // Pieces are drawn in the same row and column order for every turn, so where edge pixels
        // overlap the blending order is the same. Another order could change those pixels and
        // spoil the exact comparison.
        canvas.draw(home.x, home.y, s);
      }
    return canvas;
  };
  const Bitmap32 upright = assemble(0);
  for (int32_t rot = 1; rot < 4; ++rot) {
    SCOPED_TRACE(rot);
    // Starts from a new copy each time because the rotate calls change the bitmap in place. This
    // side turns the finished picture, the other side turns the pieces and puts them together.
    Bitmap32 want = upright;
    if (rot == 1) want.rotate90();
    if (rot == 2) want.rotate180();
    if (rot == 3) want.rotate270();
    EXPECT_EQ(firstDifference(assemble(rot), want), "");
  }
}
