// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine_test_lib.h"
#include "platform/core/streams.h"
#include "support/simple_templates.h"

namespace {
// Pieces of 40 x 30 laid out apart, 30 pixels between neighbours: no two fit together.
SyntheticCut spreadCut(int32_t cols, int32_t rows, int32_t x0 = 50, int32_t y0 = 50) {
  SyntheticCut cut = makeSyntheticCut(cols, rows, 40, 30);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      // The grid is indexed by row first, while most helpers here and the hit results name a piece
      // as (col, row). Piece (2,1) in that notation is pieces[1][2].
      Piece& p = cut.pieces[size_t(r)][size_t(c)];
      // The step is the piece width plus the gap, 40 + 30 = 70 across and 30 + 30 = 60 down. With
      // the default origin, piece (1,0) lies at (120, 50) and piece (2,1) at (190, 110). Tests
      // that use literal press points depend on these numbers.
      p.x = x0 + c * 70;
      p.y = y0 + r * 60;
    }
  return cut;
}

// Width and height are those of the unturned piece. A 40 x 30 piece at (50, 50) gives (70, 65).
// After an odd number of quarter turns the result is no longer the middle, though (20, 15) from
// the corner still falls within the 30 x 40 box.
Point centre(const Piece& p) { return Point{p.x + p.width / 2, p.y + p.height / 2}; }

// Where (col, row) fits beside its neighbour (ncol, nrow) as the snap computes it.
Point fitBeside(PuzzleBoard& e, int32_t col, int32_t row, int32_t ncol, int32_t nrow) {
  const Piece& n = e.pieces()[size_t(nrow)][size_t(ncol)];
  // The arguments come in as (col, row), but rotatedHome takes (row, col), so they are swapped
  // here. Each call uses that piece's own turn, which matters when the two pieces are turned
  // differently.
  const Point hp = e.rotatedHome(row, col), hn = e.rotatedHome(nrow, ncol);
  // The neighbour's shift from its home is applied to the moving piece's home. With (0,0) at (50,
  // 50) and homes 40 pixels apart, piece (1,0) fits at (40 + 50 - 0, 0 + 50 - 0) = (90, 50).
  return Point{hp.x + n.x - hn.x, hp.y + n.y - hn.y};
}

// Drags the piece by (dx, dy) from its centre.
void dragBy(EngineRig& rig, int32_t col, int32_t row, int32_t dx, int32_t dy) {
  // The start is copied before the drag, because the piece itself moves while the drag runs.
  // Grabbing by the centre keeps the press clear of the transparent notch near the corner.
  const Point from = centre(rig.e().pieces()[size_t(row)][size_t(col)]);
  rig.drag(from, Point{from.x + dx, from.y + dy});
}

int32_t countEvents(const EngineRig& rig, const std::string& prefix) {
  int32_t n = 0;
  // Searching backwards from position 0 can only match at the start of the string, so this is a
  // prefix test whose result adds 0 or 1. A bare "place" counts the event for any piece, while
  // "place 1 0" counts it for one piece.
  for (const std::string& s : rig.events) n += s.rfind(prefix, 0) == 0;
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
    // The column and row of the expected piece, or (-1, -1) for a miss.
    Point want;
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
    SyntheticCut cut = spreadCut(2, 1, 300, 300);
    cut.pieces[0][0].x = cut.pieces[0][0].y = 100;
    // With the lower piece at (96, 96), the press at (101, 101) is 5 pixels into it and finds an
    // opaque pixel. At (100, 100) the two notches coincide and the same press passes through both.
    cut.pieces[0][1].x = c.belowX;
    cut.pieces[0][1].y = c.belowY;
    EngineRig rig(cut.source());
    EXPECT_EQ(rig.e().hitTest(c.pressX, c.pressY), c.want);
    // The same point is put to the reference hit test, so the engine and the model used by later
    // tests are both held to the expected table.
    EXPECT_EQ(referenceHit(rig.e(), c.pressX, c.pressY), c.want);
    // A hit also records the piece as the current one and as the hint, and solveOnePiece later
    // works on that hint. For a miss, only the returned value is checked.
    if (c.want.x >= 0) {
      EXPECT_EQ(rig.e().currentCol(), c.want.x);
      EXPECT_EQ(rig.e().hintCol(), c.want.x);
    }
  }
}

TEST(HitTest, TurnedPiecesAreHitOnTheirTurnedPixels) {
  SyntheticCut cut = spreadCut(1, 1, 100, 100);
  cut.pieces[0][0].quarterTurns = 1;  // 30 x 40 now; the notch is at the top-right
  EngineRig rig(cut.source());
  EXPECT_EQ(rig.e().hitTest(129, 100), (Point{-1, -1}));
  EXPECT_EQ(rig.e().hitTest(100, 100), (Point{0, 0}));
  // The last pixel of the turned box: 100 + 30 - 1 = 129 across and 100 + 40 - 1 = 139 down.
  EXPECT_EQ(rig.e().hitTest(129, 139), (Point{0, 0}));
  // This point is inside the unturned 40-pixel width but past the turned 30-pixel width, so a hit
  // test that still used the old box would report a piece here.
  EXPECT_EQ(rig.e().hitTest(131, 110), (Point{-1, -1}));
}

TEST(MouseDown, IgnoredWhilePausedHiddenOrSolving) {
  struct Case {
    const char* name;
    void (*setup)(PuzzleBoard&);
  } cases[] = {
      {"paused", [](PuzzleBoard& e) { e.togglePause(); }},
      {"pieces hidden", [](PuzzleBoard& e) { e.setPiecesVisible(false); }},
      {"solving all", [](PuzzleBoard& e) { e.solveAll(0); }},
      {"solving one", [](PuzzleBoard& e) {
         // solveOnePiece has no argument and takes the hinted piece, so a hit test must come
         // first. The point (75, 70) is inside piece (0,0), which covers 50 to 89 across and 50 to
         // 79 down.
         e.hitTest(75, 70);  // (0,0) becomes the hint
         e.solveOnePiece();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = spreadCut(2, 2);
    EngineRig rig(cut.source());
    c.setup(rig.e());
    // The point is the centre of piece (0,0), which would be picked up in the normal state. The
    // press must therefore report a miss and start neither a drag nor a selection band.
    EXPECT_EQ(rig.press(70, 65), (Point{-1, -1}));
    EXPECT_FALSE(rig.e().draggingPiece());
    EXPECT_FALSE(rig.e().bandActive());
    EXPECT_TRUE(rig.events.empty());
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
    SyntheticCut cut = spreadCut(3, 2);
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    e.setJigsawMagnet(c.magnet);
    // Drag (1,0) to beside (0,0), off by (dx, dy).
    const Point fit = fitBeside(e, 1, 0, 0, 0);
    // A reference into the engine's grid, not a copy: after the drag it reads the dropped position
    // and the new state.
    const Piece& p = e.pieces()[0][1];
    // The distance is measured from where the piece lies to the fitting place plus the case's
    // error. With the fit at (90, 50), the piece at (120, 50) and an error of 5, the drag is -25
    // pixels across.
    dragBy(rig, 1, 0, fit.x + c.dx - p.x, fit.y + c.dy - p.y);
    if (c.snaps) {
      EXPECT_EQ((Point{p.x, p.y}), fit);
      EXPECT_EQ(p.state, 1);
      EXPECT_EQ(e.pieces()[0][0].state, 1);
      // Joining two loose pieces takes both off the count, so 6 becomes 4 rather than 5.
      EXPECT_EQ(e.piecesLeft(), 4);
      EXPECT_EQ(countEvents(rig, "place 1 0"), 1);
    } else {
      // Outside the magnet the piece stays exactly where it was dropped, error included; nothing
      // pulls it part of the way.
      EXPECT_EQ((Point{p.x, p.y}), (Point{fit.x + c.dx, fit.y + c.dy}));
      EXPECT_EQ(p.state, 0);
      EXPECT_EQ(e.piecesLeft(), 6);
      EXPECT_EQ(countEvents(rig, "place"), 0);
    }
  }
}

TEST(Snap, ADifferentTurnNeverSnapsASinglePiece) {
  SyntheticCut cut = spreadCut(2, 1);
  cut.pieces[0][0].quarterTurns = 1;
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  // The candidate the formula gives, with each piece's own turn.
  const Point fit = fitBeside(e, 1, 0, 0, 0);
  const Piece& p = e.pieces()[0][1];
  // The drop is exact, so distance cannot be what refuses the join and only the differing turn is
  // left. A dragged group behaves differently: it does join a turned neighbour.
  dragBy(rig, 1, 0, fit.x - p.x, fit.y - p.y);
  EXPECT_EQ(p.state, 0);
  EXPECT_EQ(countEvents(rig, "place"), 0);
}

TEST(Snap, TheFirstFittingNeighbourInRowMajorOrderWins) {
  // (1,1) dropped where it fits (0,1) above it and, 3 pixels off, (1,0) on its left.
  SyntheticCut cut = spreadCut(2, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  // piece() takes (row, col), so this moves the piece below and to the left. With the upper
  // neighbour at (120, 50) it goes to (83, 80), where (1,1) would fit at (123, 80). The upper
  // neighbour wants it at (120, 80), so both are within the magnet.
  e.piece(1, 0).x = e.pieces()[0][1].x - 40 + 3;
  e.piece(1, 0).y = e.pieces()[0][1].y + 30;
  // The position was written straight into the piece, so the board is redrawn before any mouse
  // input relies on it.
  e.redraw(true);
  const Point fitAbove = fitBeside(e, 1, 1, 1, 0);
  const Piece& p = e.pieces()[1][1];
  dragBy(rig, 1, 1, fitAbove.x - p.x, fitAbove.y - p.y);
  // The final place tells the two candidates apart: joining the left neighbour would have put the
  // piece 3 pixels further right.
  EXPECT_EQ((Point{p.x, p.y}), fitAbove);
  EXPECT_EQ(e.pieces()[0][1].state, 1);
  EXPECT_EQ(e.pieces()[1][0].state, 0);  // only the neighbour that fitted first is joined
}

TEST(Drag, JoiningTheLastPieceFiresEventsInOrderAndWinsOnce) {
  SyntheticCut cut = spreadCut(2, 1);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  const Point fit = fitBeside(e, 1, 0, 0, 0);
  const Piece& p = e.pieces()[0][1];
  const Point from = centre(p);
  // The mouse has to travel as far as the piece does, so the target is the press point plus the
  // piece's way to its fitting place.
  const Point to{from.x + fit.x - p.x, from.y + fit.y - p.y};
  rig.press(from.x, from.y);
  rig.move(from.x + 10, from.y + 5);
  rig.move(to.x, to.y);
  rig.release(to.x, to.y);
  // The piece is already at its final place when this list is built, so its start is found by
  // taking the mouse travel off again. From (120, 50) the first move reports 130 and 55, and the
  // second reports the fit at 90 and 50. The win comes after the host has had its mouse-up.
  EXPECT_EQ(rig.events, (std::vector<std::string>{
                            "click 1 0",
                            "drag 1 0 " + std::to_string(p.x - (to.x - from.x) + 10) + " " +
                                std::to_string(p.y - (to.y - from.y) + 5),
                            "drag 1 0 " + std::to_string(fit.x) + " " + std::to_string(fit.y),
                            "place 1 0",
                            "host-up",
                            "win",
                        }));
  EXPECT_EQ(e.piecesLeft(), 0);
  EXPECT_TRUE(e.finished());
  // Another drop after the win fires nothing more.
  const Point again = centre(e.pieces()[0][1]);
  // Both pieces are joined by now, so this drags the finished picture by one pixel. The board is
  // still complete at the drop, which is what could fire a second win.
  rig.drag(again, Point{again.x + 1, again.y});
  EXPECT_EQ(countEvents(rig, "win"), 1);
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
    SyntheticCut cut = spreadCut(1, 1, 200, 200);
    EngineRig rig(cut.source(), 800, 600);
    // The piece lies at (200, 200), so this press takes it 10 pixels across and 15 down from its
    // corner. Adding that offset to the corner below gives the grab point back.
    rig.press(210, 215);
    rig.move(c.x, c.y);
    const Piece& p = rig.e().pieces()[0][0];
    EXPECT_EQ(p.x + 10, c.wantX);
    EXPECT_EQ(p.y + 15, c.wantY);
    rig.release(c.x, c.y);
    // Only the grab point is held within 5 to 795 and 5 to 595. The host is still told the mouse
    // position as it came, for example -100 and -50.
    EXPECT_EQ(rig.hostEvents.back(), "up " + std::to_string(c.x) + " " + std::to_string(c.y));
  }
}

TEST(Drag, PickBringsThePieceOnTopAndDeselectsAll) {
  SyntheticCut cut = spreadCut(3, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.selectAll();
  // Pressing a piece that is still selected would drag the whole selection. Taking this one out
  // first makes the next press an ordinary pick while the others remain selected.
  rig.press(centre(e.pieces()[1][2]).x, centre(e.pieces()[1][2]).y, MouseButton::Left, key_modifier::kCtrl);  // unselect (2,1)
  EXPECT_FALSE(e.allSelected());
  const Point at = centre(e.pieces()[1][2]);
  rig.press(at.x, at.y);
  // Index 0 is the top of the stack, and a stack entry holds the column before the row, so this is
  // pieces[1][2].
  EXPECT_EQ(e.zOrder()[0], (StackEntry{2, 1}));
  EXPECT_TRUE(e.draggingPiece());
  EXPECT_EQ(e.grabOffset(), (Point{20, 15}));
  for (const auto& row : e.pieces())
    for (const Piece& p : row) EXPECT_FALSE(p.selected);
  EXPECT_TRUE(e.needFullRedraw());
  rig.release(at.x, at.y);
  EXPECT_FALSE(e.draggingPiece());
}

// ---- turning ----

TEST(Turn, RightPressTurnsALoosePieceAboutItsCorner) {
  SyntheticCut cut = spreadCut(2, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  const Piece& p = e.pieces()[1][1];
  const Point corner{p.x, p.y};
  for (int turn = 1; turn <= 4; ++turn) {
    SCOPED_TRACE(turn);
    // The visible point is looked up anew each time, because the box alternates between 40 x 30
    // and 30 x 40 and an earlier point may no longer be on the piece.
    const Point at = rig.visiblePoint(1, 1);
    EXPECT_EQ(rig.press(at.x, at.y, MouseButton::Right), (Point{1, 1}));
    EXPECT_EQ(p.quarterTurns, turn % 4);
    EXPECT_EQ((Point{p.x, p.y}), corner);
    // Shadows are kept per turn, so the press must have produced the one for the turn now shown:
    // indexes 1, 2, 3 and then 0.
    EXPECT_FALSE(p.shadows[size_t(turn % 4)].empty());
    EXPECT_EQ(e.zOrder()[0], (StackEntry{1, 1}));
    EXPECT_TRUE(e.rightClick());
    rig.release(at.x, at.y, MouseButton::Right);
  }
  EXPECT_EQ(countEvents(rig, "rotate 1 1"), 4);
}

TEST(Turn, RightPressOnASelectedPieceOnlyDeselectsIt) {
  // State 0 is a loose piece and 1 a joined one. Without the selection, the press would turn the
  // piece or its group, so both paths have to give way to deselecting.
  for (const uint8_t state : {0, 1}) {
    SCOPED_TRACE(int(state));
    SyntheticCut cut = spreadCut(2, 1);
    cut.pieces[0][0].state = state;
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    const Point at = centre(e.pieces()[0][0]);
    rig.press(at.x, at.y, MouseButton::Left, key_modifier::kCtrl);
    ASSERT_TRUE(e.pieces()[0][0].selected);
    rig.press(at.x, at.y, MouseButton::Right);
    EXPECT_FALSE(e.pieces()[0][0].selected);
    EXPECT_EQ(e.pieces()[0][0].quarterTurns, 0);
    EXPECT_EQ(countEvents(rig, "rotate"), 0);
  }
}

TEST(Turn, NoPieceRotationMakesARightPressOnlyRedraw) {
  SyntheticCut cut = spreadCut(2, 1);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.setNoPieceRotation(true);
  // The drawing log is emptied after the set-up, so anything found in it later was drawn by the
  // press itself.
  rig.host.image.clearLog();
  const Point at = centre(e.pieces()[0][1]);
  // The press still reports the piece under it even though turning is switched off.
  EXPECT_EQ(rig.press(at.x, at.y, MouseButton::Right), (Point{1, 0}));
  EXPECT_EQ(e.pieces()[0][1].quarterTurns, 0);
  EXPECT_TRUE(rig.events.empty());
  EXPECT_FALSE(e.rightClick());
  EXPECT_GT(rig.host.image.log.size(), 0u);  // redrawn
}

// The box the turned sprites of the pieces (row, col) cover.
Rect spritesBox(const PuzzleBoard& e, const std::vector<Point>& cells) {
  // The box starts inside out, so the first piece replaces all four sides. An empty list would
  // return it in that state, so callers pass at least one cell.
  Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const Point& rc : cells) {
    // The points in this list hold the row in x and the column in y, the reverse of the points
    // that hit tests return.
    const Piece& p = e.pieces()[size_t(rc.x)][size_t(rc.y)];
    // An odd number of quarter turns swaps width and height. The right and bottom sides are
    // exclusive: an upright piece at x = 200 ends at 240.
    const bool across = (p.quarterTurns & 1) != 0;
    const int32_t w = across ? p.height : p.width, h = across ? p.width : p.height;
    box = Rect{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + w),
               std::max(box.bottom, p.y + h)};
  }
  return box;
}

TEST(Turn, AGroupTurnsAboutItsCentre) {
  // A 2 x 3 group at home, shifted to (200, 150); pressed on (1,1).
  SyntheticCut cut = makeSyntheticCut(3, 3, 40, 30);
  const std::vector<Point> group = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};  // (row, col)
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      Piece& p = cut.pieces[size_t(r)][size_t(c)];
      const bool inGroup = r < 2;
      // The same shift is added to each home, so the six pieces fit together. The third row is
      // spread out near (500, 500), away from the group both before and after it turns.
      p.x = inGroup ? 200 + p.homeX : 500 + c * 60;
      p.y = inGroup ? 150 + p.homeY : 400 + r * 50;
      p.state = inGroup ? 1 : 0;
    }
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  const Rect start = spritesBox(e, group);
  for (int turn = 1; turn <= 4; ++turn) {
    SCOPED_TRACE(turn);
    const Point at = rig.visiblePoint(1, 1);
    rig.press(at.x, at.y, MouseButton::Right);
    // The flag lasts from the press to the release, while the working list of group members is
    // already empty once the press returns.
    EXPECT_TRUE(e.groupRotated());
    EXPECT_TRUE(e.group().empty());
    // The pieces keep their places in the group, turned with it.
    const Point h = e.rotatedHome(1, 1);
    const Piece& pressed = e.pieces()[1][1];
    for (const Point& rc : group) {
      const Piece& q = e.pieces()[size_t(rc.x)][size_t(rc.y)];
      EXPECT_EQ(q.quarterTurns, turn % 4);
      const Point hq = e.rotatedHome(rc.x, rc.y);
      EXPECT_EQ(q.x - pressed.x, hq.x - h.x);
      EXPECT_EQ(q.y - pressed.y, hq.y - h.y);
      EXPECT_FALSE(q.shadows[size_t(turn % 4)].empty());
    }
    // About the centre of the box it covers, to the pixel a halving allows.
    const Rect box = spritesBox(e, group);
    // The sum of two opposite sides is twice the centre, so comparing sums avoids a division. The
    // box starts as (200, 150) to (320, 210), with sums 520 and 360; a difference of 1 means the
    // centre is half a pixel off.
    EXPECT_LE(std::abs((box.left + box.right) - (start.left + start.right)), 1);
    EXPECT_LE(std::abs((box.top + box.bottom) - (start.top + start.bottom)), 1);
    // The 120 x 60 box becomes 60 x 120 on odd turns and goes back on even ones.
    EXPECT_EQ(box.width(), turn % 2 ? start.height() : start.width());
    EXPECT_EQ(e.pieces()[2][2].quarterTurns, 0);  // not in the group
    rig.release(at.x, at.y, MouseButton::Right);
    EXPECT_FALSE(e.groupRotated());
  }
  // The group ends where it began.
  EXPECT_EQ(spritesBox(e, group), start);
  EXPECT_EQ(countEvents(rig, "rotate 1 1"), 4);
  EXPECT_EQ(countEvents(rig, "click"), 0);
}

// A long group turned by an edge of the board stays on it, whole, where it can be taken again.
TEST(Turn, AGroupTurnedAtAnEdgeStaysOnTheBoard) {
  struct Case {
    const char* name;
    // The group is 160 x 30 upright and 30 x 160 turned. At the top edge its centre is at y = 15,
    // and a plain turn about it would cover -65 to 95, so the engine has to push the group down.
    // At the left edge the turned box covers 65 to 95 across and fits as it is.
    int32_t x, y;  // where the 4 x 1 group's first piece lies
  } cases[] = {
      {"left edge", 0, 300}, {"right edge", 800 - 160, 300}, {"top edge", 300, 0}, {"bottom edge", 300, 600 - 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = makeSyntheticCut(4, 2, 40, 30);
    std::vector<Point> group;
    for (int32_t col = 0; col < 4; ++col) {
      Piece& p = cut.pieces[0][size_t(col)];
      p.x = c.x + p.homeX;
      p.y = c.y + p.homeY;
      p.state = 1;
      group.push_back({0, col});
      // The second row stays loose, so the group does not cover the whole cut and the other pieces
      // must not turn with it.
      Piece& loose = cut.pieces[1][size_t(col)];
      loose.x = 100 + col * 50;
      loose.y = 100;
    }
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    for (int turn = 1; turn <= 4; ++turn) {
      SCOPED_TRACE(turn);
      const Point at = rig.visiblePoint(0, 0);
      rig.press(at.x, at.y, MouseButton::Right);
      rig.release(at.x, at.y, MouseButton::Right);
      const Rect box = spritesBox(e, group);
      EXPECT_GE(box.left, 0);
      EXPECT_GE(box.top, 0);
      EXPECT_LE(box.right, e.boardWidth());
      EXPECT_LE(box.bottom, e.boardHeight());
    }
  }
}

TEST(Turn, TurningTheWholeBoardBackUprightWins) {
  SyntheticCut cut = makeSyntheticCut(2, 2, 40, 30);
  for (auto& row : cut.pieces)
    for (Piece& p : row) p.state = 1, p.x += 100, p.y += 100;
  EngineRig rig(cut.source());
  for (int turn = 1; turn <= 4; ++turn) {
    const Point at = rig.visiblePoint(0, 0);
    rig.press(at.x, at.y, MouseButton::Right);
    rig.release(at.x, at.y, MouseButton::Right);
    // All pieces are joined throughout, but the first three turns leave the picture on its side or
    // upside down, so the win must wait for the fourth.
    EXPECT_EQ(countEvents(rig, "win"), turn == 4 ? 1 : 0);
  }
}

// ---- groups ----

TEST(GroupDrag, MovesTheGroupAndOnlyTheNeighboursOfThePressedPieceSnap) {
  // (0,0) and (0,1) joined at (100, 100); (0,2) loose. The group is pressed on (0,0) and dropped
  // with (0,1) exactly where it fits (0,2): the pressed piece has no neighbour outside the
  // group, so nothing snaps.
  SyntheticCut cut = makeSyntheticCut(3, 1, 40, 30);
  for (int32_t col = 0; col < 2; ++col) {
    cut.pieces[0][size_t(col)].x = 100 + col * 40;
    cut.pieces[0][size_t(col)].y = 100;
    cut.pieces[0][size_t(col)].state = 1;
  }
  cut.pieces[0][2].x = 400;
  cut.pieces[0][2].y = 300;
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  // The fit is that of the second piece beside the loose one: (400 - 40, 300) = (360, 300). From
  // (140, 100) this is a drag of 220 across and 200 down.
  const Point fit1 = fitBeside(e, 1, 0, 2, 0);
  const Point at = centre(e.pieces()[0][0]);
  rig.press(at.x, at.y);
  EXPECT_TRUE(e.draggingGroup());
  EXPECT_EQ(e.group().size(), 2u);
  const int32_t dx = fit1.x - e.pieces()[0][1].x, dy = fit1.y - e.pieces()[0][1].y;
  rig.move(at.x + dx, at.y + dy);
  EXPECT_TRUE(e.groupMoved());
  EXPECT_TRUE(rig.host.app.hasIdle());  // a moving group is drawn from the idle hook
  rig.runIdle();
  EXPECT_EQ((Point{e.pieces()[0][1].x, e.pieces()[0][1].y}), fit1);
  EXPECT_EQ((Point{e.pieces()[0][0].x, e.pieces()[0][0].y}), (Point{fit1.x - 40, fit1.y}));
  rig.release(at.x + dx, at.y + dy);
  // The release has to clear the drag, the moved flag and the member list even when nothing
  // snapped, otherwise the next press would start from stale state.
  EXPECT_FALSE(e.draggingGroup());
  EXPECT_FALSE(e.groupMoved());
  EXPECT_TRUE(e.group().empty());
  EXPECT_EQ(e.pieces()[0][2].state, 0);
  EXPECT_EQ(countEvents(rig, "place"), 0);
  EXPECT_EQ((Point{e.pieces()[0][1].x, e.pieces()[0][1].y}), fit1);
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
    SyntheticCut cut = makeSyntheticCut(3, 1, 40, 30);
    for (int32_t col = 1; col < 3; ++col) {
      cut.pieces[0][size_t(col)].x = 300 + col * 40;
      cut.pieces[0][size_t(col)].y = 300;
      cut.pieces[0][size_t(col)].state = 1;
    }
    cut.pieces[0][0].x = 100;
    cut.pieces[0][0].y = 100;
    // The neighbour's turn is set before the fitting place is computed, because that calculation
    // uses the turned home of the neighbour.
    cut.pieces[0][0].quarterTurns = c.neighbourTurn;
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    const Point fit = fitBeside(e, 1, 0, 0, 0);
    const Point at = centre(e.pieces()[0][1]);
    // For the exact upright case, the fit is (140, 100) and the pressed piece starts at (340,
    // 300), so the group moves by -200 both ways.
    const int32_t dx = fit.x + c.offX - e.pieces()[0][1].x, dy = fit.y + c.offY - e.pieces()[0][1].y;
    rig.drag(at, Point{at.x + dx, at.y + dy});
    const Point want = c.snaps ? fit : Point{fit.x + c.offX, fit.y + c.offY};
    EXPECT_EQ((Point{e.pieces()[0][1].x, e.pieces()[0][1].y}), want);
    // The correction made by the snap applies to the whole group, so the piece that was not
    // pressed must still be 40 pixels to the right.
    EXPECT_EQ((Point{e.pieces()[0][2].x, e.pieces()[0][2].y}), (Point{want.x + 40, want.y}));
    EXPECT_EQ(e.pieces()[0][0].state, c.snaps ? 1 : 0);
    EXPECT_EQ(countEvents(rig, "place 1 0"), c.snaps ? 1 : 0);
    // Two of the three pieces are joined from the start, so one is left. The snap brings that to 0
    // even when the neighbour is turned, which is why the count alone does not mean a win.
    EXPECT_EQ(e.piecesLeft(), c.snaps ? 0 : 1);
    // A turned neighbour joins, but the board is not solved with it turned.
    EXPECT_EQ(countEvents(rig, "win"), c.snaps && c.neighbourTurn == 0 ? 1 : 0);
  }
}

TEST(GroupDrag, PressBringsTheGroupOnTopSmallestFirst) {
  SyntheticCut cut = makeSyntheticCut(3, 2, 40, 30);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 1; c < 3; ++c) {
      Piece& p = cut.pieces[size_t(r)][size_t(c)];
      p.x += 100;
      p.y += 100;
      p.state = 1;
    }
  cut.pieces[0][0].x = cut.pieces[1][0].x = 500;
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  const Point at = centre(e.pieces()[1][2]);
  rig.press(at.x, at.y);
  const StackOrder& z = e.zOrder();
  // The group takes the top four places in row-major order. The pressed piece (2,1) comes last
  // among them and gets no place of its own in front.
  EXPECT_EQ(z[0], (StackEntry{1, 0}));
  EXPECT_EQ(z[1], (StackEntry{2, 0}));
  EXPECT_EQ(z[2], (StackEntry{1, 1}));
  EXPECT_EQ(z[3], (StackEntry{2, 1}));
  EXPECT_EQ(rig.events, (std::vector<std::string>{"click 2 1"}));
}

// ---- selection ----

TEST(Band, SelectsLoosePiecesWhoseCentreLiesInside) {
  struct Case {
    const char* name;
    Point from, to;
    MouseButton button;
    int32_t selected;  // of the 3 x 2 spread pieces, (0,1) joined
  } cases[] = {
      {"all, down and right", {20, 20}, {400, 300}, MouseButton::Left, 5},
      {"all, up and left", {400, 300}, {20, 20}, MouseButton::Left, 5},
      {"all, up and right", {20, 300}, {400, 20}, MouseButton::Left, 5},
      {"all, down and left", {400, 20}, {20, 300}, MouseButton::Left, 5},
      {"first column, its joined piece left out", {20, 20}, {100, 300}, MouseButton::Left, 1},
      {"first column, dragged up and left", {100, 300}, {20, 20}, MouseButton::Left, 1},
      {"right button selects nothing", {20, 20}, {400, 300}, MouseButton::Right, 0},
      // Piece (0, 0) has its centre at (70, 65); the band covers [left, right) x [top, bottom).
      // Each edge on its own: only one coordinate of the centre lies on it.
      {"centre on the left edge is inside", {70, 20}, {400, 300}, MouseButton::Left, 5},
      {"centre one left of the left edge", {71, 20}, {400, 300}, MouseButton::Left, 4},
      {"centre on the top edge is inside", {20, 65}, {400, 300}, MouseButton::Left, 5},
      {"centre one above the top edge", {20, 66}, {400, 300}, MouseButton::Left, 2},
      {"centre on the right edge is outside", {20, 20}, {70, 300}, MouseButton::Left, 0},
      {"right edge one past the centre", {20, 20}, {71, 300}, MouseButton::Left, 1},
      {"centre on the bottom edge is outside", {20, 20}, {400, 65}, MouseButton::Left, 0},
      {"bottom edge one past the centre", {20, 20}, {400, 66}, MouseButton::Left, 3},
      {"dragged up and left: the start is the right edge", {70, 300}, {20, 20}, MouseButton::Left, 0},
      {"dragged up and left, one further", {71, 300}, {20, 20}, MouseButton::Left, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = spreadCut(3, 2);
    // This is the piece in column 0, row 1, with its centre at (70, 125). Being joined, it is
    // passed over by the band, which leaves 5 of the 6 pieces to select.
    cut.pieces[1][0].state = 1;
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    // The start points all lie on empty background, since a press on a piece would pick it up. The
    // right button opens a band as well; it just selects nothing at the end.
    EXPECT_EQ(rig.press(c.from.x, c.from.y, c.button), (Point{-1, -1}));
    EXPECT_TRUE(e.bandActive());
    // The band is moved in two steps, so it has to be redrawn from an intermediate size before it
    // reaches its final one.
    rig.move((c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2);
    rig.move(c.to.x, c.to.y);
    rig.runIdle();
    rig.release(c.to.x, c.to.y, c.button);
    int32_t n = 0;
    for (const auto& row : e.pieces())
      for (const Piece& p : row) n += p.selected;
    EXPECT_EQ(n, c.selected);
    EXPECT_FALSE(e.pieces()[1][0].selected);
    EXPECT_FALSE(e.bandActive());
    // Selecting with a band fires no piece events; only the host's mouse-up is recorded.
    EXPECT_TRUE(rig.events.size() == 1 && rig.events[0] == "host-up");
  }
}

TEST(Selection, CtrlPressTogglesAndDragMovesTheSelectionTogether) {
  SyntheticCut cut = spreadCut(3, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  const Point a = centre(e.pieces()[0][0]), b = centre(e.pieces()[1][2]);
  rig.press(a.x, a.y, MouseButton::Left, key_modifier::kCtrl);
  rig.press(b.x, b.y, MouseButton::Left, key_modifier::kCtrl);
  rig.press(b.x, b.y, MouseButton::Left, key_modifier::kCtrl);  // off again
  rig.press(b.x, b.y, MouseButton::Left, key_modifier::kCtrl);  // and on
  EXPECT_TRUE(e.pieces()[0][0].selected);
  EXPECT_TRUE(e.pieces()[1][2].selected);
  // Both corners are noted before the drag so that each can be checked against the same shift.
  const Point a0{e.pieces()[0][0].x, e.pieces()[0][0].y}, b0{e.pieces()[1][2].x, e.pieces()[1][2].y};
  rig.drag(b, Point{b.x + 33, b.y - 7});
  EXPECT_EQ((Point{e.pieces()[0][0].x, e.pieces()[0][0].y}), (Point{a0.x + 33, a0.y - 7}));
  EXPECT_EQ((Point{e.pieces()[1][2].x, e.pieces()[1][2].y}), (Point{b0.x + 33, b0.y - 7}));
  EXPECT_TRUE(e.pieces()[0][0].selected);  // still selected after the drop
  // The working list of dragged pieces is emptied at the drop, while the selected flags on the
  // pieces themselves stay set.
  EXPECT_TRUE(e.selection().empty());
  EXPECT_EQ(countEvents(rig, "click 2 1"), 1);
  // The Ctrl presses fire nothing, so entry 0 is the click and entry 1 the first of three drag
  // steps. A third of (33, -7), rounded towards zero, is (11, -2).
  EXPECT_EQ(rig.events[1], "drag 2 1 " + std::to_string(b0.x + 11) + " " + std::to_string(b0.y - 2));
}

TEST(Selection, SelectAllAndDeselectAll) {
  SyntheticCut cut = spreadCut(2, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.selectAll();
  EXPECT_TRUE(e.allSelected());
  for (const auto& row : e.pieces())
    for (const Piece& p : row) EXPECT_TRUE(p.selected);
  // This redraw clears the pending full redraw, so the flag seen after deselectAll can only have
  // been set by that call.
  e.redraw(false);
  EXPECT_FALSE(e.needFullRedraw());
  e.deselectAll();
  EXPECT_FALSE(e.allSelected());
  EXPECT_TRUE(e.needFullRedraw());
  for (const auto& row : e.pieces())
    for (const Piece& p : row) EXPECT_FALSE(p.selected);
}

// ---- keys ----

TEST(Keys, ArrowsNudgeTheSelectionByFourPixels) {
  struct Case {
    uint16_t key;
    int32_t dx, dy;
  } cases[] = {{37, -4, 0}, {38, 0, -4}, {39, 4, 0}, {40, 0, 4}, {41, 0, 0}, {36, 0, 0}, {65, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    SyntheticCut cut = spreadCut(2, 2);
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    const Point at = centre(e.pieces()[0][1]);
    rig.press(at.x, at.y, MouseButton::Left, key_modifier::kCtrl);
    const Point p0{e.pieces()[0][1].x, e.pieces()[0][1].y}, q0{e.pieces()[1][1].x, e.pieces()[1][1].y};
    e.keyDown(c.key);
    EXPECT_EQ((Point{e.pieces()[0][1].x, e.pieces()[0][1].y}), (Point{p0.x + c.dx, p0.y + c.dy}));
    // A second, unselected piece shows that the nudge is limited to the selection.
    EXPECT_EQ((Point{e.pieces()[1][1].x, e.pieces()[1][1].y}), q0);
    EXPECT_TRUE(e.selection().empty());
  }
}

TEST(Keys, WithoutASelectionTheFirstJoinedGroupMoves) {
  SyntheticCut cut = spreadCut(3, 2);
  // (1,1) and (1,2) joined side by side; (0,0) loose.
  cut.pieces[1][1].state = cut.pieces[1][2].state = 1;
  // The joined pieces are put flush, 40 pixels apart, so that they form a real group and not just
  // two pieces with the same state.
  cut.pieces[1][2].x = cut.pieces[1][1].x + 40;
  cut.pieces[1][2].y = cut.pieces[1][1].y;
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  const int32_t x11 = e.pieces()[1][1].x, x12 = e.pieces()[1][2].x, x00 = e.pieces()[0][0].x;
  e.keyDown(39);
  EXPECT_EQ(e.pieces()[1][1].x, x11 + 4);
  EXPECT_EQ(e.pieces()[1][2].x, x12 + 4);
  EXPECT_EQ(e.pieces()[0][0].x, x00);
  EXPECT_TRUE(e.group().empty());
  // Nudges never snap or win.
  EXPECT_TRUE(rig.events.empty());
}

TEST(Keys, NothingJoinedAndNothingSelectedMovesNothing) {
  SyntheticCut cut = spreadCut(2, 2);
  EngineRig rig(cut.source());
  // A copy of the whole grid, not a reference; otherwise the comparison below would read the moved
  // values on both sides. Comparing y is enough, since this key moves pieces downwards.
  const PieceRows before = rig.e().pieces();
  rig.e().keyDown(40);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(rig.e().pieces()[size_t(r)][size_t(c)].y, before[size_t(r)][size_t(c)].y);
}

TEST(Paused, InputIsIgnored) {
  SyntheticCut cut = spreadCut(2, 2);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  const Point at = centre(e.pieces()[0][0]);
  // A piece is selected before pausing, so the arrow key has something to move and only the pause
  // can stop it.
  rig.press(at.x, at.y, MouseButton::Left, key_modifier::kCtrl);
  e.togglePause();
  const PieceRows before = e.pieces();
  EXPECT_EQ(rig.press(at.x, at.y), (Point{-1, -1}));
  rig.move(at.x + 50, at.y);
  rig.release(at.x + 50, at.y);
  e.keyDown(39);
  EXPECT_EQ(e.pieces()[0][0].x, before[0][0].x);
  // The move and the release are not passed on to the host either while the game is paused.
  EXPECT_TRUE(rig.hostEvents.empty());
  e.togglePause();
  // The same key works again after resuming, which also shows that the selection survived the
  // pause.
  e.keyDown(39);
  EXPECT_EQ(e.pieces()[0][0].x, before[0][0].x + 4);
}

TEST(Events, CarryTheirSenders) {
  // Mouse events name the object the mouse event came with; the win on a release names the engine.
  SyntheticCut cut = spreadCut(2, 1);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  std::vector<EventSender*> senders;
  // These assignments replace the handlers the rig installed, so the events go into the sender
  // list instead of the rig's text log.
  e.onPiecesClick = [&](EventSender* s, int32_t, int32_t) { senders.push_back(s); };
  e.onPiecesDrag = [&](EventSender* s, int32_t, int32_t, int32_t, int32_t) { senders.push_back(s); };
  e.onPiecesInRightPlace = [&](EventSender* s, int32_t, int32_t) { senders.push_back(s); };
  e.onWin = [&](EventSender* s) { senders.push_back(s); };
  const Piece& p = e.pieces()[0][1];
  const Point fit = fitBeside(e, 1, 0, 0, 0);
  dragBy(rig, 1, 0, fit.x - p.x, fit.y - p.y);
  // An assertion that ends the test, because the checks below index up to entry 5.
  ASSERT_EQ(senders.size(), 6u);  // click, three drags, place, win
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(senders[i], &rig.host.image) << i;
  EXPECT_EQ(senders[5], &e);
}

// ---- turns made on first use ----

namespace {
// Every turn of every piece made at once: what the turns the engine makes must come out as.
PieceRows everyTurn(const PieceRows& pieces) {
  // The work is done on a copy, so the cut passed in keeps its pending turns.
  PieceRows all = pieces;
  for (auto& row : all)
    for (Piece& p : row)
      for (int32_t j = 0; j < 4; ++j) makeMissingTurn(p, j);
  return all;
}

// A cut restored from the records of makeRealCut(Seed) with every piece turned on by one more than
// its place in the grid, so that most show a turn the cut did not code.
struct RestoredCut {
  SavedCut saved;
  // Declared after the saved cut, so it is destroyed before the data it was built from.
  std::unique_ptr<PieceCutter> creator;
};
std::unique_ptr<RestoredCut> restoreTurned(uint32_t seed, bool noPieceRotation) {
  const auto fresh = makeRealCut(seed);
  // Allocated on the heap so that the saved cut keeps its address when the result is returned and
  // the cutter built from it stays valid.
  auto r = std::make_unique<RestoredCut>();
  r->saved.level = 1;
  r->saved.piecesX = fresh->cols();
  r->saved.piecesY = fresh->rows();
  r->saved.picture = photoPicture(280, 200, seed);
  for (const auto& row : fresh->pieces())
    for (const Piece& p : row) {
      StoredPieceRecord d = p.arrayData();
      // The number of records stored so far is the piece's place in the grid. Place 0 turns on by
      // 1 and place 1 by 2, while place 3 turns on by 4 and so keeps its turn.
      d.quarterTurns = uint8_t((d.quarterTurns + 1 + r->saved.pieces.size()) % 4);
      r->saved.pieces.push_back(d);
    }
  r->creator = std::make_unique<PieceCutter>(r->saved);
  MemoryStream lib(simpleLibraryBytes({{40, 40}}, 4));
  r->creator->templates().readFrom(lib);
  r->creator->setNoPieceRotation(noPieceRotation);
  r->creator->setThreadCount(1);
  // The template library, the rotation setting and the thread count are all given before this
  // call, since building is what uses them.
  r->creator->build();
  return r;
}

void join(PuzzleBoard& e, int32_t rows, int32_t cols) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      Piece& p = e.piece(r, c);
      // The members of a group have to share one turn and one shift from home to fit together, so
      // any turn the cut gave them is reset and the same (100, 80) is added to each.
      p.quarterTurns = 0;
      p.state = 1;
      p.x = p.homeX + 100;
      p.y = p.homeY + 80;
    }
  // The fields were written directly, so a full redraw brings the picture in line before the first
  // press.
  e.redraw(true);
}

void turnByPress(EngineRig& rig, int32_t col, int32_t row, int times) {
  for (int i = 0; i < times; ++i) {
    // Each turn changes the outline of the piece, and a group may move it too, so the press point
    // is found again every time.
    const Point at = rig.visiblePoint(col, row);
    rig.press(at.x, at.y, MouseButton::Right);
    rig.release(at.x, at.y, MouseButton::Right);
  }
}

void runAnimation(EngineRig& rig) {
  // The tick limit keeps a solve that does not finish from hanging the run; the assertion after
  // the loop then reports it.
  for (int ticks = 0; (rig.e().autoSolving() || rig.e().onePieceSolving()) && ticks < 2000; ++ticks)
    rig.host.app.advanceTime(20);
  ASSERT_FALSE(rig.e().autoSolving() || rig.e().onePieceSolving());
}
}  // namespace

TEST(LazyTurns, EveryWayOfShowingATurnMakesItFirst) {
  constexpr uint32_t kSeed = 17;
  // The expected sprites come from a separate cut made with the same seed, so the cut under test
  // does not get its missing turns made by the comparison.
  const PieceRows every = everyTurn(makeRealCut(kSeed)->pieces());
  struct Case {
    const char* name;
    bool restored = false;
    bool noRotation = false;
    std::function<void(EngineRig&)> act;
  };
  const Case cases[] = {
      {"a fresh cut as it starts", false, false, [](EngineRig&) {}},
      {"a loose piece turned by right presses", false, false, [](EngineRig& rig) { turnByPress(rig, 0, 0, 4); }},
      {"a group turned by right presses", false, false,
       [](EngineRig& rig) {
         join(rig.e(), 2, 3);
         turnByPress(rig, 1, 1, 3);
       }},
      {"the whole board turned as one group", false, false,
       [](EngineRig& rig) {
         join(rig.e(), rig.e().piecesY(), rig.e().piecesX());
         turnByPress(rig, 0, 0, 2);
       }},
      {"turns set by the host, then a redraw", false, false,
       [](EngineRig& rig) {
         PuzzleBoard& e = rig.e();
         // Writing the turn field makes no sprite. The engine has to notice, at the redraw that
         // follows, that the turn now shown is still missing.
         for (int32_t r = 0; r < e.piecesY(); ++r)
           for (int32_t c = 0; c < e.piecesX(); ++c) e.piece(r, c).quarterTurns = uint8_t((e.piece(r, c).quarterTurns + 1) % 4);
         e.redraw(true);
       }},
      {"a turn set by the host, then only a hit test", false, false,
       [](EngineRig& rig) {
         PuzzleBoard& e = rig.e();
         Piece& p = e.piece(0, 0);  // on top of the z-order
         p.quarterTurns = uint8_t((p.quarterTurns + 1) % 4);
         // The box to search has its sides swapped for an odd turn. The exact outline of a real
         // piece is not known here, so the box is scanned until one pixel hits.
         const bool odd = p.quarterTurns & 1;
         bool hit = false;
         for (int32_t y = p.y; y < p.y + (odd ? p.width : p.height) && !hit; ++y)
           for (int32_t x = p.x; x < p.x + (odd ? p.height : p.width) && !hit; ++x) hit = e.hitTest(x, y) == Point{0, 0};
         EXPECT_TRUE(hit) << "the turned piece is hit before anything draws it";
         e.redraw(true);
       }},
      {"every piece solved home", false, false,
       [](EngineRig& rig) {
         rig.e().solveAll(0);
         runAnimation(rig);
       }},
      {"one piece solved beside its neighbour", false, false,
       [](EngineRig& rig) {
         PuzzleBoard& e = rig.e();
         // A solved piece takes on its neighbour's turn, so the neighbour is set one turn away
         // from (0,0), which forces the animation to end in a different turn.
         e.piece(0, 1).quarterTurns = uint8_t((e.piece(0, 0).quarterTurns + 1) % 4);  // the turn (0,0) takes on
         e.redraw(true);
         const Point at = rig.visiblePoint(0, 0);
         // The hit test makes (0,0) the hint, which solveOnePiece then uses.
         e.hitTest(at.x, at.y);
         e.solveOnePiece();
         runAnimation(rig);
       }},
      {"a restored game whose pieces are turned", true, false, [](EngineRig&) {}},
      {"a restored game with turns stored while rotation is off", true, true, [](EngineRig&) {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // Exactly one of this cut and the restored one below is set. Both are declared before the rig,
    // so they outlive the engine that works on them.
    const auto cut = t.restored ? nullptr : makeRealCut(kSeed);
    const auto restored = t.restored ? restoreTurned(kSeed, t.noRotation) : nullptr;
    EngineRig rig(t.restored ? *restored->creator : *cut);
    PuzzleBoard& e = rig.e();
    // A first full redraw settles the starting picture, so each action begins from a board that
    // has already been drawn.
    e.redraw(true);
    t.act(rig);
    // In a function of its own so that a failed assertion ends this case only.
    [&] {
      int32_t turned = 0;
      for (int32_t r = 0; r < e.piecesY(); ++r)
        for (int32_t c = 0; c < e.piecesX(); ++c) {
          SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
          const Piece& p = e.pieces()[size_t(r)][size_t(c)];
          const size_t rot = size_t(p.quarterTurns & 3);
          turned += rot != 0;
          // The pieces are examined before the hit tests further down, because a hit test can
          // itself make a missing turn and would hide one that was left undone.
          EXPECT_FALSE(p.turnToMake(int32_t(rot)));
          // This ends the case if the sprite is empty, since comparing its contents would then add
          // nothing.
          ASSERT_FALSE(p.sprites[rot].empty());
          // A turn made on first use must match, byte for byte, the one made in advance from the
          // same cut.
          EXPECT_EQ(p.sprites[rot], every[size_t(r)][size_t(c)].sprites[rot]);
          EXPECT_EQ(p.spriteSizes[rot], int32_t(p.sprites[rot].size()));
          if (t.noRotation) {
            // With rotation off, the stored turns are dropped on restoring: no turn is pending,
            // the three turned sprites stay empty and each piece shows turn 0.
            EXPECT_EQ(p.lazyTurns, 0);
            for (size_t j = 1; j < 4; ++j) {
              EXPECT_TRUE(p.sprites[j].empty());
            }
          }
        }
      if (t.noRotation) {
        EXPECT_EQ(turned, 0);
      }
      // The difference is an empty text when the frames match. This compares the whole picture, so
      // it also catches a right sprite drawn in the wrong place or order.
      EXPECT_EQ(firstDifference(e.backBuffer(), referenceFrame(e, referenceLayer(e))), "");
      // Every seventh pixel each way covers the 800 x 600 board at a fraction of the cost of
      // testing them all. The first mismatch ends the case instead of reporting thousands.
      for (int32_t y = 0; y < 600; y += 7)
        for (int32_t x = 0; x < 800; x += 7) {
          const Point hit = e.hitTest(x, y);
          ASSERT_EQ(hit, referenceHit(e, x, y)) << x << "," << y;
        }
    }();
  }
}
