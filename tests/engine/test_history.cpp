// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and redo of the player's moves, gathering the edge pieces and spreading the inner ones.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine/sprite_blit.h"
#include "engine_test_lib.h"
#include "platform/core/geometry.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"
#include "support/photo_picture.h"
#include "support/simple_templates.h"

namespace {

// Every piece as undo restores it, and the stacking order.
struct BoardState {
  // Filled row by row, in the same order as allPieces, so that an index means the same piece in
  // both.
  std::vector<PieceMark> marks;
  StackOrder order;
  int32_t piecesLeft = 0;
  // The comparison covers the marks, the stacking order and the count of loose pieces. Tests that
  // expect the count to differ compare the marks alone.
  bool operator==(const BoardState&) const = default;
};

BoardState stateOf(const PuzzleBoard& e) {
  BoardState s;
  for (const auto& row : e.pieces())
    for (const Piece& p : row) s.marks.push_back(PieceMark{p.x, p.y, p.quarterTurns, p.state, p.selected});
  s.order = e.zOrder();
  s.piecesLeft = e.piecesLeft();
  return s;
}

// Width and height are not swapped for a turned piece. For the 40 x 30 pieces used here the point
// is 20 right and 15 down, which is still inside the 30 x 40 box of a piece turned once.
Point centre(const Piece& p) { return Point{p.x + p.width / 2, p.y + p.height / 2}; }

// Pieces of 40 x 30 apart from each other on a 4 x 3 grid; (0,0) and (1,0) joined at home + 100.
SyntheticCut playCut() {
  SyntheticCut cut = makeSyntheticCut(4, 3, 40, 30);
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 4; ++c) {
      Piece& p = cut.pieces[size_t(r)][size_t(c)];
      // Steps of 90 and 80 leave gaps of 50 between pieces of 40 x 30, wide enough for a short
      // drag to end in free space without joining.
      p.x = 300 + c * 90;
      p.y = 250 + r * 80;
    }
  // The first two pieces of row 0 are taken off the grid again and put side by side at x = 100 and
  // 140, so each case starts with one group and ten loose pieces.
  for (int32_t c = 0; c < 2; ++c) {
    Piece& p = cut.pieces[0][size_t(c)];
    p.x = 100 + c * 40;
    p.y = 100;
    p.state = 1;
  }
  return cut;
}

// Gives the place where a piece fits its neighbour exactly. The parameters are column before row
// while rotatedHome takes row before column. With homes at x = 40 and 0 and the neighbour at 100,
// the piece belongs at 140.
Point fitBeside(PuzzleBoard& e, int32_t col, int32_t row, int32_t ncol, int32_t nrow) {
  const Piece& n = e.pieces()[size_t(nrow)][size_t(ncol)];
  const Point hp = e.rotatedHome(row, col), hn = e.rotatedHome(nrow, ncol);
  return Point{hp.x + n.x - hn.x, hp.y + n.y - hn.y};
}

void runAnimation(EngineRig& rig) {
  // The limit of 2000 rounds of 20 ms ends the loop even if a solve does not finish, so the test
  // fails in its later checks instead of hanging.
  for (int i = 0; i < 2000 && (rig.e().onePieceSolving() || rig.e().autoSolving()); ++i)
    rig.host.app.advanceTime(20);
}

}  // namespace

// ---- undo and redo ----

TEST(History, EveryKindOfStepIsUndoneAndRedoneExactly) {
  // Setup runs before the state is taken: selecting is no step of its own.
  struct Case {
    const char* name;
    StepKind kind;
    // Makes exactly one step in the history, however many events or animation frames that takes.
    std::function<void(EngineRig&)> step;
    std::function<void(EngineRig&)> setup = nullptr;
  };
  const Case cases[] = {
      {"drag a loose piece", StepKind::Move,
       [](EngineRig& rig) {
         const Point from = centre(rig.e().pieces()[2][3]);
         rig.drag(from, Point{from.x - 37, from.y + 21});
       }},
      {"drag a group", StepKind::Move,
       [](EngineRig& rig) {
         const Point from = centre(rig.e().pieces()[0][1]);
         rig.drag(from, Point{from.x + 150, from.y + 40});
       }},
      {"turn a loose piece", StepKind::Move,
       [](EngineRig& rig) {
         const Point at = centre(rig.e().pieces()[1][2]);
         rig.press(at.x, at.y, MouseButton::Right);
         rig.release(at.x, at.y, MouseButton::Right);
       }},
      {"turn a group", StepKind::Move,
       [](EngineRig& rig) {
         const Point at = centre(rig.e().pieces()[0][0]);
         rig.press(at.x, at.y, MouseButton::Right);
         rig.release(at.x, at.y, MouseButton::Right);
       }},
      {"move what a band selected", StepKind::Move,
       [](EngineRig& rig) {
         const Point from = centre(rig.e().pieces()[1][0]);
         rig.drag(from, Point{from.x + 60, from.y - 30});
       },
       [](EngineRig& rig) {
         // The band covers x 290 to 560 and y 320 to 500. Columns 0 to 2 end at x = 520 and fall
         // inside, while column 3 starts at 570; row 0 ends at y = 280, above the band.
         rig.drag(Point{290, 320}, Point{560, 500});  // rows 1 and 2 but the last column
         ASSERT_EQ(rig.e().pieces()[1][0].selected, 1);
         ASSERT_EQ(rig.e().pieces()[2][3].selected, 0);
       }},
      {"nudge the selection", StepKind::Nudge, [](EngineRig& rig) { rig.e().keyDown(37); },
       [](EngineRig& rig) {
         const Point at = centre(rig.e().pieces()[2][2]);
         rig.press(at.x, at.y, MouseButton::Left, key_modifier::kCtrl);
         rig.release(at.x, at.y);
       }},
      {"nudge the first group", StepKind::Nudge, [](EngineRig& rig) { rig.e().keyDown(40); }},
      {"a drop that joins", StepKind::Move,
       [](EngineRig& rig) {
         PuzzleBoard& e = rig.e();
         const Point fit = fitBeside(e, 3, 1, 3, 2);
         const Piece& p = e.pieces()[1][3];
         const Point from = centre(p);
         // The drop is 2 pixels right and 1 up from the exact fit, so the step holds both the drag
         // and the pull into place, and undoing it must take back the two together.
         rig.drag(from, Point{from.x + fit.x - p.x + 2, from.y + fit.y - p.y - 1});
         ASSERT_EQ(e.pieces()[1][3].state, 1);
       }},
      {"a group dropped onto a piece", StepKind::Move,
       [](EngineRig& rig) {
         PuzzleBoard& e = rig.e();
         const Point fit = fitBeside(e, 0, 0, 0, 1);  // the pressed piece beside (0,1)
         const Piece& p = e.pieces()[0][0];
         const Point from = centre(p);
         // The whole group is carried by its pressed piece, which is aimed 3 pixels below the
         // exact fit. The join then marks a piece that was not dragged, and undo has to restore
         // that one as well.
         rig.drag(from, Point{from.x + fit.x - p.x, from.y + fit.y - p.y + 3});
         ASSERT_EQ(e.pieces()[1][0].state, 1);
       }},
      {"solve one piece", StepKind::SolveOne,
       [](EngineRig& rig) {
         PuzzleBoard& e = rig.e();
         // The result is not used: the call is made for its effect, telling the engine which piece
         // solveOnePiece is to work on.
         e.hitTest(centre(e.pieces()[2][1]).x, centre(e.pieces()[2][1]).y);
         e.solveOnePiece();
         runAnimation(rig);
         ASSERT_EQ(e.pieces()[2][1].state, 1);
       }},
      {"gather the edges", StepKind::Gather, [](EngineRig& rig) { ASSERT_TRUE(rig.e().gatherEdges()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = playCut();
    // One piece starts turned, so undoing a turn has to bring back a turn of 1 and not merely 0.
    cut.pieces[1][2].quarterTurns = 1;
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    e.redraw(true);
    if (c.setup) c.setup(rig);
    ASSERT_EQ(e.history().undoCount(), 0u);
    const BoardState before = stateOf(e);
    c.step(rig);
    const BoardState after = stateOf(e);
    // Had the step changed nothing, undo would pass without doing anything, so the test insists on
    // a difference first and then on exactly one recorded step.
    ASSERT_NE(after.marks, before.marks);
    ASSERT_EQ(e.history().undoCount(), 1u);

    EXPECT_EQ(e.undo(), c.kind);
    EXPECT_EQ(stateOf(e), before);
    // Nothing asks for a redraw after undo or redo, so both must refresh the bitmap themselves.
    EXPECT_EQ(firstDifference(rig.host.image.bitmap(), referenceFrame(e, referenceLayer(e))), "");
    EXPECT_EQ(e.redo(), c.kind);
    EXPECT_EQ(stateOf(e), after);
    EXPECT_EQ(firstDifference(rig.host.image.bitmap(), referenceFrame(e, referenceLayer(e))), "");
    // At the end of the history redo gives no value and changes nothing. The undo that follows
    // shows that redo had put the step back for undoing.
    EXPECT_EQ(e.redo(), std::nullopt);
    EXPECT_EQ(e.undo(), c.kind);
    EXPECT_EQ(stateOf(e), before);
    EXPECT_EQ(e.undo(), std::nullopt);
  }
}

TEST(History, AnUndoneJoinSplitsThePiecesAndCountsThemLooseAgain) {
  // Four pieces in a row: (1,0) dropped onto (0,0), then (2,0) onto (1,0).
  SyntheticCut cut4 = makeSyntheticCut(4, 1, 40, 30);
  for (int32_t c = 0; c < 4; ++c) {
    cut4.pieces[0][size_t(c)].x = 100 + c * 120;
    cut4.pieces[0][size_t(c)].y = 200;
  }
  EngineRig rig4(cut4.source());
  PuzzleBoard& f = rig4.e();
  for (int32_t col : {1, 2}) {
    // The fit is worked out anew for each piece, because the neighbour of the second one has
    // itself just moved. Starting 120 apart from x = 100, the pieces end at 100, 140 and 180, and
    // the fourth stays at 460.
    const Point fit = fitBeside(f, col, 0, col - 1, 0);
    const Piece& p = f.pieces()[0][size_t(col)];
    const Point from = centre(p);
    rig4.drag(from, Point{from.x + fit.x - p.x, from.y + fit.y - p.y});
  }
  // The first join takes two pieces off the loose count, from 4 to 2, and the second takes one
  // more. Undoing has to give them back in the same amounts.
  ASSERT_EQ(f.piecesLeft(), 1);
  Selection group;
  f.collectGroup(0, 0, true, true, group, 0, 0);
  ASSERT_EQ(group.size(), 3u);

  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.piecesLeft(), 2);
  EXPECT_EQ(f.pieces()[0][2].state, 0);
  EXPECT_EQ(f.pieces()[0][1].state, 1);
  f.collectGroup(0, 0, true, true, group, 0, 0);
  EXPECT_EQ(group.size(), 2u);
  // The piece is loose again where it was dropped from: a drag takes it alone.
  const Point at = centre(f.pieces()[0][2]);
  // A press and release without a move records no step. The undo after it must therefore reach the
  // first join, and both joins must still be there to redo.
  rig4.press(at.x, at.y);
  EXPECT_TRUE(f.draggingPiece());
  rig4.release(at.x, at.y);
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.piecesLeft(), 4);
  for (const Piece& p : f.pieces()[0]) EXPECT_EQ(p.state, 0);
  // Redone, the joins come back and the last one is the group of three again.
  ASSERT_TRUE(f.redo());
  ASSERT_TRUE(f.redo());
  f.collectGroup(0, 0, true, true, group, 0, 0);
  EXPECT_EQ(group.size(), 3u);
  // Back to the count before the two undos: redo counts the joined pieces again and not just their
  // places.
  EXPECT_EQ(f.piecesLeft(), 1);
}

TEST(History, ANewStepDropsWhatCouldBeRedoneAndPicksAreNoSteps) {
  SyntheticCut cut = playCut();
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  const Point a = centre(e.pieces()[2][3]);
  rig.press(a.x, a.y);  // a pick without a move, and a Ctrl-press selecting: no steps
  rig.release(a.x, a.y);
  rig.press(a.x, a.y, MouseButton::Left, key_modifier::kCtrl);
  rig.release(a.x, a.y);
  EXPECT_EQ(e.history().undoCount(), 0u);
  // The plain drag is the first recorded step and the arrow key after it the second.
  rig.drag(a, Point{a.x + 20, a.y});
  e.keyDown(39);
  ASSERT_EQ(e.history().undoCount(), 2u);
  ASSERT_TRUE(e.undo());
  EXPECT_TRUE(e.history().canRedo());
  // A new step after an undo takes the place of the undone one: one step left plus this one makes
  // 2, and nothing remains to redo.
  e.keyDown(38);
  EXPECT_FALSE(e.history().canRedo());
  EXPECT_EQ(e.history().undoCount(), 2u);
}

TEST(History, KeepsAtLeastFiveHundredSteps) {
  SyntheticCut cut = playCut();
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  const Point start{e.pieces()[0][0].x, e.pieces()[0][0].y};
  // Even rounds press down (40) and odd ones left (37). Nothing is selected, so the keys move the
  // first group, which piece (0, 0) belongs to.
  for (int i = 0; i < 1200; ++i) e.keyDown(i % 2 ? 37 : 40);
  EXPECT_GE(e.history().undoCount(), 500u);
  // The history may drop its oldest steps but must stay within its limit. The exact number is left
  // open, which is why the steps undone are counted below.
  EXPECT_LE(e.history().undoCount(), BoardHistory::kMaxSteps);
  int undone = 0;
  while (e.undo()) ++undone;
  EXPECT_GE(undone, 500);
  // 1200 nudges of which the last ones came back: 600 down, 600 left, the oldest kept.
  const int32_t kept = 1200 - undone;
  // Steps lost from the history stay on the board, and they are the oldest. They begin with a down
  // of 4 pixels and alternate, so of 3 kept steps 2 are downs: (3 + 1) / 2 = 2, which moves the
  // piece 8 pixels.
  EXPECT_EQ(e.pieces()[0][0].y, start.y + 4 * ((kept + 1) / 2));
}

TEST(History, NothingUndoneWhilePausedCarriedOrFinished) {
  SyntheticCut cut = playCut();
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.keyDown(39);
  e.togglePause();
  EXPECT_EQ(e.undo(), std::nullopt);
  e.togglePause();
  const Point a = centre(e.pieces()[2][3]);
  rig.press(a.x, a.y);
  rig.move(a.x + 30, a.y);
  // The refusal must leave the drag alive and the history whole: after the release there are two
  // steps, the nudge and this drag.
  EXPECT_EQ(e.undo(), std::nullopt);
  rig.release(a.x + 30, a.y);
  EXPECT_EQ(e.history().undoCount(), 2u);
  EXPECT_EQ(e.undo(), StepKind::Move);
}

// The host opens its menu on a right press on empty space, and the menu takes the release.
TEST(History, AMenuOpenedOnTheBoardHoldsNothingUp) {
  SyntheticCut cut = playCut();
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.keyDown(39);
  // No release follows the right presses in this test, as the menu would take it. The engine must
  // not go on treating the button as held, or the undo, redo and gathering below would be refused.
  ASSERT_EQ(rig.press(700, 50, MouseButton::Right), (Point{-1, -1}));
  EXPECT_EQ(e.undo(), StepKind::Nudge);
  rig.press(700, 50, MouseButton::Right);
  EXPECT_EQ(e.redo(), StepKind::Nudge);
  rig.press(700, 50, MouseButton::Right);
  EXPECT_TRUE(e.gatherEdges());
  // A left band being drawn does hold them up.
  ASSERT_EQ(rig.press(400, 300), (Point{-1, -1}));
  rig.move(460, 340);
  EXPECT_EQ(e.undo(), std::nullopt);
  EXPECT_FALSE(e.gatherEdges());
  rig.release(460, 340);
  // The undo and gathering refused during the band added and removed nothing, so the last step is
  // still the first gathering.
  EXPECT_EQ(e.undo(), StepKind::Gather);
}

TEST(History, UndoingARunningSolveTakesItBackWhole) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "solve all" : "solve one");
    SyntheticCut cut = playCut();
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    const BoardState before = stateOf(e);
    // Makes this piece the one solveOnePiece works on. Solving all does not depend on it, but the
    // same piece is checked at the end in both rounds.
    e.hitTest(centre(e.pieces()[2][1]).x, centre(e.pieces()[2][1]).y);
    if (all)
      e.solveAll(0);
    else
      e.solveOnePiece();
    // A single tick of 20 ms leaves the solve under way, which the next assertion makes sure of. A
    // finished solve would turn this into an ordinary undo.
    rig.host.app.advanceTime(20);
    ASSERT_TRUE(e.autoSolving() || e.onePieceSolving());
    EXPECT_EQ(e.redo(), std::nullopt);  // nothing to redo, and the solve runs on
    EXPECT_TRUE(e.autoSolving() || e.onePieceSolving());
    EXPECT_EQ(e.undo(), all ? StepKind::SolveAll : StepKind::SolveOne);
    EXPECT_FALSE(e.autoSolving() || e.onePieceSolving());
    // Only the marks are compared, together with the count below; the stacking order is not part
    // of this check.
    EXPECT_EQ(stateOf(e).marks, before.marks);
    EXPECT_EQ(e.piecesLeft(), before.piecesLeft);
    // Further time must change nothing. A timer left running by the cancelled solve would move the
    // pieces again or raise an event.
    rig.host.app.advanceTime(200);
    EXPECT_EQ(stateOf(e).marks, before.marks);
    EXPECT_TRUE(rig.events.empty());
    // Done again, the solve ends where it would have ended: all solved is a win.
    EXPECT_EQ(e.redo(), all ? StepKind::SolveAll : StepKind::SolveOne);
    EXPECT_EQ(e.pieces()[2][1].state, 1);
    if (all) {
      EXPECT_EQ(rig.lastEvent(), "win");
    }
  }
}

TEST(History, ClearedItHoldsNothing) {
  SyntheticCut cut = playCut();
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.keyDown(39);
  e.keyDown(39);
  // One undo out of two leaves one step on either side, so clearing is tested for undo and redo
  // alike.
  ASSERT_TRUE(e.undo());
  e.clearHistory();
  EXPECT_FALSE(e.history().canUndo());
  EXPECT_FALSE(e.history().canRedo());
  EXPECT_EQ(e.undo(), std::nullopt);
}

// ---- gathering ----

namespace {

struct Grid {
  int32_t picW, picH;
  uint16_t level;
};

std::unique_ptr<PieceCutter> cutAt(const Grid& g, bool noPieceRotation, uint32_t seed) {
  auto c = std::make_unique<PieceCutter>(photoPicture(g.picW, g.picH, seed));
  MemoryStream lib(simpleLibraryBytes(typicalLibrarySizes(), 2));
  c->templates().readFrom(lib);
  c->setBoardWidth(1000);
  c->setBoardHeight(750);
  c->setBoardRect(Rect{0, 0, 1000, 750});
  c->setLevel(g.level);
  c->setNoPieceRotation(noPieceRotation);
  // One thread, with the seed set just before the build, makes the same arguments give the same
  // cut and the same scattering each time.
  c->setThreadCount(1);
  setRandomSeed(seed);
  c->build();
  return c;
}

// The box a piece really takes up on the board: an odd number of quarter turns swaps its sides. A
// 40 x 30 piece at (100, 100) turned once takes 100 to 130 across and 100 to 140 down.
Rect boxOf(const Piece& p) {
  const bool odd = p.quarterTurns & 1;
  return Rect{p.x, p.y, p.x + (odd ? p.height : p.width), p.y + (odd ? p.width : p.height)};
}

// A code of 0 means a flat side, so one such side makes an edge piece. In a cut made of flat
// pieces, each one therefore counts as an edge and there are no inner ones.
bool isEdge(const Piece& p) { return !p.leftCode || !p.topCode || !p.rightCode || !p.bottomCode; }

// The pointers lead to the board's own pieces, so they show later moves as well; a state to
// compare with must be taken by stateOf instead.
std::vector<const Piece*> allPieces(const PuzzleBoard& e) {
  std::vector<const Piece*> out;
  for (const auto& row : e.pieces())
    for (const Piece& p : row) out.push_back(&p);
  return out;
}

// Joins a block of 2 x 2 pieces in the grid's middle, moved to the board's middle.
void joinMiddleBlock(PuzzleBoard& e) {
  // With 6 rows this gives rows 2 and 3. A grid of at least 4 x 4 keeps the block clear of the
  // edge pieces, so that none of them is joined.
  const int32_t r0 = e.piecesY() / 2 - 1, c0 = e.piecesX() / 2 - 1;
  for (int32_t r = r0; r < r0 + 2; ++r)
    for (int32_t c = c0; c < c0 + 2; ++c) {
      Piece& p = e.piece(r, c);
      p.state = 1;
      p.quarterTurns = 0;
      p.x = p.homeX + 300;
      p.y = p.homeY + 200;
    }
}

}  // namespace

TEST(Gather, EdgePiecesLieUprightAlongTheRimCoveringNothing) {
  const Grid grids[] = {{240, 180, 0}, {400, 300, 1}, {520, 400, 2}, {640, 480, 3}};
  for (const Grid& g : grids)
    for (const bool noRotation : {false, true}) {
      SCOPED_TRACE(std::to_string(g.picW) + " level " + std::to_string(g.level) + (noRotation ? " unturned" : ""));
      auto cut = cutAt(g, noRotation, 7 + g.level);
      // A board whose rim holds every edge piece in one band.
      EngineRig rig(*cut, 1600, 1200);
      PuzzleBoard& e = rig.e();
      joinMiddleBlock(e);
      e.redraw(true);
      ASSERT_TRUE(e.gatherEdges());
      const std::vector<const Piece*> pieces = allPieces(e);
      int32_t pitchW = 0, pitchH = 0, edges = 0;
      // The largest width and height among the loose edge pieces give the depth of the band along
      // the rim that the check below allows.
      for (const Piece* p : pieces)
        if (isEdge(*p) && p->state == 0) pitchW = std::max(pitchW, p->width), pitchH = std::max(pitchH, p->height), ++edges;
      ASSERT_GT(edges, 0);
      for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = *pieces[i];
        if (!isEdge(p) || p.state != 0) continue;
        EXPECT_EQ(p.quarterTurns, 0);
        const Rect b = boxOf(p);
        // On the board, and in the band of slots along one of its sides.
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.top, 0);
        EXPECT_LE(b.right, e.boardWidth());
        EXPECT_LE(b.bottom, e.boardHeight());
        // Touching the band on one side is enough. On a board 1600 wide with pieces up to 60 wide,
        // a right side beyond 1540 counts as lying along the right edge.
        EXPECT_TRUE(b.left < pitchW || b.top < pitchH || b.right > e.boardWidth() - pitchW ||
                    b.bottom > e.boardHeight() - pitchH)
            << "an edge piece inside at " << b.left << "," << b.top;
        for (size_t j = 0; j < pieces.size(); ++j) {
          const Piece& q = *pieces[j];
          // Loose inner pieces are passed over, because gathering does not clear them away and an
          // edge piece may come to lie on one. Other edge pieces and joined groups must stay
          // uncovered.
          if (j == i || (q.state == 0 && !isEdge(q))) continue;
          EXPECT_FALSE(rectsOverlap(b, boxOf(q))) << "covers another at " << q.x << "," << q.y;
        }
      }
      EXPECT_EQ(firstDifference(rig.host.image.bitmap(), referenceFrame(e, referenceLayer(e))), "");
    }
}

TEST(Gather, AGroupOnTheRimIsLeftFreeAndTheBandGoesRoundIt) {
  auto cut = cutAt(Grid{400, 300, 1}, false, 3);
  EngineRig rig(*cut, 1000, 750);
  PuzzleBoard& e = rig.e();
  // A group along the top edge of the board.
  for (int32_t c = 0; c < 3; ++c) {
    Piece& p = e.piece(1, c + 1);
    p.state = 1;
    p.quarterTurns = 0;
    p.x = p.homeX + 200;
    // Taking off the first piece's home puts that piece exactly at y = 0, and the other two keep
    // their offsets to it, so the joins still fit.
    p.y = p.homeY - e.pieces()[1][1].homeY;
  }
  ASSERT_TRUE(e.gatherEdges());
  for (const Piece* p : allPieces(e)) {
    if (!isEdge(*p) || p->state != 0) continue;
    for (int32_t c = 0; c < 3; ++c) EXPECT_FALSE(rectsOverlap(boxOf(*p), boxOf(e.pieces()[1][size_t(c + 1)])));
  }
}

TEST(Gather, AgainSpreadsTheInnerPiecesApartAndBothAreSteps) {
  for (const bool noRotation : {false, true}) {
    SCOPED_TRACE(noRotation ? "unturned" : "turned");
    auto cut = cutAt(Grid{520, 400, 2}, noRotation, 11);
    EngineRig rig(*cut, 1600, 1200);
    PuzzleBoard& e = rig.e();
    joinMiddleBlock(e);
    const BoardState start = stateOf(e);
    ASSERT_TRUE(e.gatherOrSpread());
    const BoardState gathered = stateOf(e);
    // The same call does the second half now: with the edge pieces already gathered, it spreads
    // the inner ones.
    ASSERT_TRUE(e.gatherOrSpread());
    const std::vector<const Piece*> pieces = allPieces(e);
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (isEdge(*pieces[i]) || pieces[i]->state != 0) continue;
      const Rect b = boxOf(*pieces[i]);
      EXPECT_GE(b.left, 0);
      EXPECT_GE(b.top, 0);
      EXPECT_LE(b.right, e.boardWidth());
      EXPECT_LE(b.bottom, e.boardHeight());
      for (size_t j = 0; j < pieces.size(); ++j) {
        // A spread piece is checked against all others, the gathered edges and the joined block
        // included, which is stricter than the check for gathering.
        if (j != i) {
          EXPECT_FALSE(rectsOverlap(b, boxOf(*pieces[j]))) << "spread piece covers " << j;
        }
      }
    }
    // Every piece of the edges stayed where the gathering put it.
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (isEdge(*pieces[i])) {
        // Both lists run row by row, so index i is the same piece in the two. The whole mark is
        // compared, so a turn or a change of state would show as well as a move.
        EXPECT_EQ(stateOf(e).marks[i], gathered.marks[i]);
      }
    }
    EXPECT_EQ(e.history().undoCount(), 2u);
    // (The pieces joined above by hand were not counted; the steps count them.)
    EXPECT_EQ(e.undo(), StepKind::Gather);
    EXPECT_EQ(stateOf(e).marks, gathered.marks);
    EXPECT_EQ(e.undo(), StepKind::Gather);
    EXPECT_EQ(stateOf(e).marks, start.marks);
    // The stacking order is checked apart from the marks, as raising or lowering a piece leaves
    // its mark unchanged.
    EXPECT_EQ(stateOf(e).order, start.order);
  }
}

TEST(Gather, NothingToGatherOrRefusedMovesNothing) {
  // A board of flat pieces has no inside; a paused board, a carried piece and a won round keep still.
  SyntheticCut cut = playCut();
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  EXPECT_FALSE(e.spreadInnerPieces());
  e.togglePause();
  EXPECT_FALSE(e.gatherEdges());
  e.togglePause();
  const Point a = centre(e.pieces()[2][3]);
  // A press without a move already counts as carrying a piece, and gathering is refused until the
  // release.
  rig.press(a.x, a.y);
  EXPECT_FALSE(e.gatherEdges());
  rig.release(a.x, a.y);
  EXPECT_EQ(e.history().undoCount(), 0u);
  // After the refusals the same call succeeds, so neither the pause nor the pick has left anything
  // behind that blocks it.
  EXPECT_TRUE(e.gatherEdges());
  // Gathered already: the second gathering finds no inner pieces to spread.
  EXPECT_FALSE(e.gatherOrSpread());
  // A spreading that finds nothing to do must not record an empty step, which would make the next
  // undo appear to do nothing.
  EXPECT_EQ(e.history().undoCount(), 1u);
}

TEST(Gather, ATinyBoardPlacesWhatFitsAndCoversNothing) {
  auto cut = cutAt(Grid{640, 480, 3}, false, 5);
  EngineRig rig(*cut, 160, 120);
  PuzzleBoard& e = rig.e();
  // The results are not checked, since on 160 x 120 there may be no room for some or any of the
  // pieces. What counts is that the picture still agrees with the state afterwards.
  e.gatherEdges();
  e.spreadInnerPieces();
  EXPECT_EQ(firstDifference(rig.host.image.bitmap(), referenceFrame(e, referenceLayer(e))), "");
}
