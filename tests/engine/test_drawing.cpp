// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine_test_lib.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

namespace {
// The engine's frame, and what the screen shows, against the plain drawing of its state.
void expectFrameAsDrawn(EngineRig& rig, const std::string& when) {
  // The assertions below are fatal, but in a void helper they return from the helper alone. The
  // calling test runs on to its next stage, so one run can report several stages, and this trace
  // tells them apart.
  SCOPED_TRACE(when);
  // The expected picture is built from the engine's state as it is now. A match therefore proves
  // that the state was drawn correctly, not that the pieces lie where the test wanted them;
  // positions need checks of their own.
  const Bitmap32 want = referenceFrame(rig.e(), referenceLayer(rig.e()));
  ASSERT_EQ(firstDifference(rig.e().backBuffer(), want), "");
  // The screen is compared apart from the back buffer because a frame can be composed correctly
  // and still be presented in part. A changed area missing from the presented rectangle leaves
  // stale pixels here and nowhere else.
  ASSERT_EQ(firstDifference(rig.host.image.screen(), want), "");
}

// Joins a block of pieces at home, unturned, shifted by (dx, dy).
void joinBlock(PuzzleBoard& e, int32_t r0, int32_t c0, int32_t rows, int32_t cols, int32_t dx, int32_t dy) {
  // The fields are written straight into the pieces, so nothing is redrawn and no step is
  // recorded; the caller has to redraw. One shared shift from home for the whole block is what
  // makes the joined pieces fit together.
  for (int32_t r = r0; r < r0 + rows; ++r)
    for (int32_t c = c0; c < c0 + cols; ++c) {
      Piece& p = e.piece(r, c);
      p.quarterTurns = 0;
      p.state = 1;
      p.x = p.homeX + dx;
      p.y = p.homeY + dy;
    }
}

// JPEG loses detail even at this quality, so tests that use these bytes decode them again for the
// expected picture and do not compare with the bitmap passed in.
std::vector<uint8_t> jpegOf(const Bitmap32& b) { return encodeJpeg(b, 95); }
}  // namespace

// ---- pixel identity with the plain drawing ----

TEST(Frame, OnePieceDragIsDrawnAsThePlainOrderGives) {
  auto cut = makeRealCut(11);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  e.redraw(true);
  expectFrameAsDrawn(rig, "at rest");
  // A piece low in the z-order, so it passes under and over others.
  const StackEntry z = e.zOrder()[e.zOrder().size() / 2];
  // A piece halfway down the z-order may be covered in places, so the press point has to be a
  // pixel where this piece shows. A negative x means there is no such pixel, which the assertion
  // after it rules out.
  const Point at = rig.visiblePoint(z.column, z.row);
  ASSERT_GE(at.x, 0);
  rig.press(at.x, at.y);
  rig.runIdle();
  expectFrameAsDrawn(rig, "picked");
  // The path mixes short steps, where the old and new places overlap, with a one-pixel move and
  // long jumps, where they lie apart. At (5, 590) the pointer is 5 pixels from the left edge, so
  // drawing has to clip there too.
  const Point path[] = {{at.x + 3, at.y + 1}, {at.x + 40, at.y - 25}, {at.x + 41, at.y - 25}, {300, 200},
                         {790, 10},           {5, 590},             {400, 300}};
  for (const Point& p : path) {
    rig.move(p.x, p.y);
    rig.runIdle();
    expectFrameAsDrawn(rig, "dragged to " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  // The release is at the last point of the path, so dropping adds no movement. What changes in
  // this frame is the piece going from carried to resting.
  rig.release(400, 300);
  expectFrameAsDrawn(rig, "dropped");
  EXPECT_EQ(firstDifference(rig.host.image.bitmap(), e.backBuffer()), "");
}

TEST(Frame, GroupDragIsDrawnAsThePlainOrderGives) {
  auto cut = makeRealCut(12);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  // joinBlock takes row before column: this joins rows 1 to 3 of columns 2 to 4. visiblePoint
  // below takes column before row, so (2, 2) is the middle piece of the block's left side.
  joinBlock(e, 1, 2, 3, 3, 150, 120);
  e.redraw(true);
  expectFrameAsDrawn(rig, "at rest");
  const Point at = rig.visiblePoint(2, 2);
  rig.press(at.x, at.y);
  ASSERT_TRUE(e.draggingGroup());
  ASSERT_EQ(e.group().size(), 9u);
  rig.runIdle();
  expectFrameAsDrawn(rig, "picked");
  for (int i = 1; i <= 6; ++i) {
    rig.move(at.x + i * 17, at.y + i * 9);
    rig.runIdle();
    expectFrameAsDrawn(rig, "step " + std::to_string(i));
  }
  // These offsets are those of the sixth step, 6 * 17 = 102 and 6 * 9 = 54, so the drop happens
  // where the group already is.
  rig.release(at.x + 102, at.y + 54);
  expectFrameAsDrawn(rig, "dropped");
}

TEST(Frame, RubberBandIsOutlinedOverASnapshot) {
  auto cut = makeRealCut(13);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  e.redraw(false);  // a fresh engine's first refresh rebuilds; the band's first frame would too
  ASSERT_FALSE(e.needFullRedraw());
  // Find an empty point to start from.
  Point start{-1, -1};
  // The inner break leaves one row of the scan; the outer loop then stops because start.x is no
  // longer negative. If no point is free, start keeps its -1 and the assertion after the loops
  // ends the test.
  for (int32_t y = 10; y < 590 && start.x < 0; y += 7)
    for (int32_t x = 10; x < 790; x += 7)
      if (referenceHit(e, x, y).x < 0) {
        start = Point{x, y};
        break;
      }
  ASSERT_GE(start.x, 0);
  // Copied before the press, so it holds no outline. Each band frame is compared with this copy
  // plus one outline, and any remains of the previous outline show up as a difference.
  const Bitmap32 snapshot = e.backBuffer();
  EXPECT_EQ(rig.press(start.x, start.y), (Point{-1, -1}));
  // The band grows, shrinks, crosses to the left of its start and then above it, and ends near the
  // far corner. Shrinking and crossing are the cases in which old outline pixels lie outside the
  // new box and must be restored.
  const Point path[] = {{start.x + 50, start.y + 40}, {start.x + 200, start.y + 150}, {start.x + 60, start.y + 30},
                         {start.x - 30, start.y + 20}, {start.x - 40, start.y - 30}, {795, 595}};
  for (const Point& p : path) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    rig.move(p.x, p.y);
    rig.runIdle();
    const Rect b = e.bandRect();  // as the mouse made it: the outline covers it either way
    // Dragging left or up leaves the band's corners unsorted. Going from (100, 100) to (60, 70),
    // for example, has to give the box 60, 70, 100, 100, whichever corner came first.
    const Rect box{std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
                    std::max(b.top, b.bottom)};
    EXPECT_EQ(e.bandBox(), box);
    const Bitmap32 want = referenceBand(snapshot, box);
    ASSERT_EQ(firstDifference(e.backBuffer(), want), "");
    ASSERT_EQ(firstDifference(rig.host.image.screen(), want), "");
  }
  rig.release(795, 595);
  expectFrameAsDrawn(rig, "released: the selected pieces show at half strength");
}

TEST(Frame, SelectedPiecesAreDrawnAtHalfStrength) {
  auto cut = makeRealCut(14);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  e.redraw(true);
  // The pairs are column first, then row, as visiblePoint takes them; the piece array itself is
  // indexed by row first.
  for (const auto& [c, r] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 2}, {6, 4}, {2, 1}}) {
    const Point at = rig.visiblePoint(c, r);
    rig.press(at.x, at.y, MouseButton::Left, key_modifier::kCtrl);
    expectFrameAsDrawn(rig, "selected " + std::to_string(c) + "," + std::to_string(r));
  }
  // Drag the selection around.
  const Point at = rig.visiblePoint(3, 2);
  // This press has no Ctrl and lands on (3, 2), one of the pieces selected above, so it starts a
  // drag of the selection.
  rig.press(at.x, at.y);
  for (int i = 1; i <= 4; ++i) {
    rig.move(at.x - i * 23, at.y + i * 11);
    rig.runIdle();
    expectFrameAsDrawn(rig, "selection step " + std::to_string(i));
  }
  rig.release(at.x - 92, at.y + 44);
  expectFrameAsDrawn(rig, "selection dropped");
  e.selectAll();
  // With false the call does not demand a full redraw. The frame can be right only if selectAll
  // itself made the engine repaint the pieces whose strength changed; the same holds for
  // deselectAll below.
  e.redraw(false);
  expectFrameAsDrawn(rig, "all selected");
  e.deselectAll();
  e.redraw(false);
  expectFrameAsDrawn(rig, "none selected");
}

TEST(Frame, AnyHistoryRedrawsAsAFreshRebuildWould) {
  // Random presses, drags, turns, selections and keys; after each, a full redraw must give what
  // rebuilding everything from scratch gives, whatever the kept layer went through.
  auto cut = makeRealCut(21, 280, 200, 480, 360);
  EngineRig rig(*cut, 480, 360);
  PuzzleBoard& e = rig.e();
  // Seeding comes after the cut and the rig are built, so random numbers drawn while building them
  // do not shift the steps. The trace in the loop gives the number of a failing step.
  setRandomSeed(77);
  auto rnd = [](int32_t n) { return randomBelow(n); };
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE(step);
    const int32_t x = rnd(480), y = rnd(360);
    switch (rnd(9)) {
      case 0:
      case 1: {  // drag whatever is there
        rig.press(x, y);
        for (int i = 0; i < 3; ++i) {
          // The offsets run from -40 to 40 and from -30 to 30 around the press point. Near an edge
          // the pointer can leave the board, for example x = 479 + 40 = 519 on a width of 480.
          rig.move(x + rnd(81) - 40, y + rnd(61) - 30);
          rig.runIdle();
          // While something is carried the kept layer is the one a rebuild would make.
          if (e.draggingPiece() || e.draggingGroup()) expectFrameAsDrawn(rig, "while dragging");
        }
        // The release goes back to the press point instead of the last move, so the drop can come
        // up to 40 by 30 pixels away from the last frame drawn.
        rig.release(x, y);
        break;
      }
      case 2: rig.press(x, y, MouseButton::Right); rig.release(x, y, MouseButton::Right); break;
      case 3: rig.press(x, y, MouseButton::Left, key_modifier::kCtrl); break;
      // 37 to 40 are the key codes of the four arrow keys, so this nudges in a random direction.
      case 4: e.keyDown(uint16_t(37 + rnd(4))); break;
      case 5: e.selectAll(); break;
      case 6: e.deselectAll(); break;
      case 7: {  // put a piece beside a neighbour, so groups form
        // The column is drawn from one less than the count, so that the neighbour at c + 1 still
        // exists in the last case.
        const int32_t r = rnd(e.piecesY()), c = rnd(e.piecesX() - 1);
        Piece& p = e.piece(r, c + 1);
        const Piece& n = e.pieces()[size_t(r)][size_t(c)];
        // The turn is copied before rotatedHome is asked, because the home of a turned piece
        // depends on its turn. The difference between the two homes is then added to the
        // neighbour's place: homes at 40 and 0 with the neighbour at x = 100 put this piece at x =
        // 140.
        p.quarterTurns = n.quarterTurns;
        const Point hp = e.rotatedHome(r, c + 1), hn = e.rotatedHome(r, c);
        p.x = hp.x + n.x - hn.x;
        p.y = hp.y + n.y - hn.y;
        p.state = 1;
        e.piece(r, c).state = 1;
        break;
      }
      default: rig.runIdle(); break;
    }
    // Some steps, such as the one that joins two pieces by hand, change the state behind the
    // engine's back. Only a full redraw can be expected to show those changes.
    e.redraw(true);
    expectFrameAsDrawn(rig, "after the step");
    EXPECT_EQ(firstDifference(rig.host.image.bitmap(), e.backBuffer()), "");
  }
}

TEST(Frame, ADragRepaintsOnlyWhatChanged) {
  auto cut = makeRealCut(15);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  e.redraw(true);
  const Point at = rig.visiblePoint(3, 2);
  rig.press(at.x, at.y);
  rig.runIdle();
  // The pick has its own frame. Clearing the log after it leaves just the presentations caused by
  // the moves below.
  rig.host.image.clearLog();
  for (int i = 1; i <= 10; ++i) {
    rig.move(at.x + i * 2, at.y + i);
    rig.runIdle();
  }
  const auto& log = rig.host.image.log;
  // Ten moves must give ten partial presentations, one for each, and no whole frame.
  ASSERT_EQ(rig.host.image.count(FakeImage::Op::Rect), 10);
  EXPECT_EQ(rig.host.image.count(FakeImage::Op::Frame), 0);
  // Moves are 2 pixels across and 1 down, so the old and new places nearly coincide and one
  // rectangle around both stays close to a single piece's size. A bound of 100 would be broken by
  // any repaint of a larger region.
  for (const auto& rec : log) {
    // A 40-pixel cell with tabs and the shadow: the piece's old and new places, nothing more.
    EXPECT_LE(rec.r.width(), 100);
    EXPECT_LE(rec.r.height(), 100);
  }
  // A move is drawn by one idle call, which then waits for the next event: a held drag does not
  // keep the hook spinning.
  rig.move(at.x + 23, at.y + 11);
  // runIdle reports how many idle calls it made. One means that the call which drew the move also
  // said it had nothing left to do.
  EXPECT_EQ(rig.host.app.runIdle(), 1);
  EXPECT_TRUE(rig.host.app.hasIdle()) << "the drag goes on";
  // Idle calls without a move compose nothing new and present nothing.
  rig.host.image.clearLog();
  rig.host.app.idleOnce();
  rig.host.app.idleOnce();
  EXPECT_EQ(rig.host.image.count(FakeImage::Op::Rect) + rig.host.image.count(FakeImage::Op::Frame), 0);
  rig.release(at.x + 20, at.y + 10);
}

// ---- shadows, visibility, presentation ----

// A large level's cut leaves the shadows to the engine: the first one a piece casts, alone or in
// a carried group (composed or not), at 1:1 or zoomed, is drawn as the one the cut would make.
TEST(Frame, AShadowLeftToTheEngineIsCastAsTheCutsOwn) {
  struct Case {
    const char* name;
    int32_t joined;  // pieces of row 4 joined from column 4 on; 80: every piece (composed)
    int32_t zoomSteps;
  };
  const Case cases[] = {{"one loose piece", 0, 0},     {"a joined pair", 2, 0},          {"a composed group", 80, 0},
                        {"one loose piece zoomed", 0, 2}, {"a composed group zoomed", 80, 2}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    SyntheticCut cut = makeSyntheticCut(10, 8, 40, 30);
    for (int32_t r = 0; r < 8; ++r)
      for (int32_t c = 0; c < 10; ++c) {
        Piece& p = cut.pieces[size_t(r)][size_t(c)];
        // The same shift is added to each piece, so those marked as joined below still fit
        // together.
        p.x += 60;
        p.y += 40;
        // The conditional applies to the whole condition before it. With joined = 2 it marks
        // columns 4 and 5 of row 4; with 0 the range is empty and no piece is marked.
        p.state = t.joined == 80 || (r == 4 && c >= 4 && c < 4 + t.joined) ? 1 : 0;
      }
    // This rig has to be built while the cut still holds its shadows. Were they cleared first,
    // both rigs would cast their own and the comparison would prove nothing.
    EngineRig eager(cut.source(), 800, 600);
    for (auto& row : cut.pieces)
      for (Piece& p : row) p.shadows = {};
    EngineRig lazy(cut.source(), 800, 600);
    for (EngineRig* rig : {&eager, &lazy}) {
      // Zooming comes before the search for a visible point, so the press position is right for
      // the view as zoomed. Both rigs get the same events and must end with the same picture.
      rig->e().zoomView(t.zoomSteps, 0, 0);
      const Point at = rig->visiblePoint(4, 4);
      rig->press(at.x, at.y);
      rig->move(at.x + 37, at.y + 21);
      rig->runIdle();
    }
    // A lone piece is not carried as a group, so the size is 0 for the loose cases, 2 for the pair
    // and 80 for the whole board.
    ASSERT_EQ(eager.e().group().size(), size_t(t.joined));
    ASSERT_EQ(firstDifference(lazy.host.image.screen(), eager.host.image.screen()), "");
    // Only the shadows cast were made, each as the cut's; a group's inner pieces cast none.
    int32_t made = 0;
    for (int32_t r = 0; r < 8; ++r)
      for (int32_t c = 0; c < 10; ++c)
        for (size_t j = 0; j < 4; ++j) {
          // Each piece has one shadow slot for each of the four turns, and an empty one means that
          // it was not cast. Looking at the slots shows which shadows the engine made for itself.
          const std::vector<Argb32>& s = lazy.e().piece(r, c).shadows[j];
          if (s.empty()) continue;
          ++made;
          EXPECT_EQ(s, eager.e().piece(r, c).shadows[j]) << r << "," << c << " turn " << j;
        }
    EXPECT_GE(made, 1);
    // The upper bound matters for the group of 80: staying below it means that at least some
    // pieces were left without a shadow, as those inside the group should be.
    EXPECT_LT(made, 80);
  }
}

TEST(Frame, ADraggedPieceCastsItsShadowAndRestsWithout) {
  SyntheticCut cut = makeSyntheticCut(2, 1, 40, 30);
  cut.pieces[0][0].x = 100;
  cut.pieces[0][0].y = 100;
  cut.pieces[0][1].x = 400;
  cut.pieces[0][1].y = 300;
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  e.redraw(true);
  // The rig has no background picture, so the board is one plain colour and the corner pixel
  // stands for all of it. The second piece lies far away and cannot disturb the pixels sampled
  // below.
  const Argb32 bg = e.background().pixel(0, 0);
  // (120, 115) is the middle of the 40 x 30 piece at (100, 100). The move by one pixel makes the
  // engine draw it as carried.
  rig.press(120, 115);
  rig.move(121, 115);
  rig.runIdle();
  // The piece now lies at (101, 100); its shadow reaches 4 pixels further right and down.
  const Bitmap32& screen = rig.host.image.screen();
  // The piece covers x 101 to 140 and y 100 to 129, and its shadow x 105 to 144 and y 104 to 133.
  // So (142, 131) is in shadow, (145, 134) is the first pixel past its corner, and below the piece
  // (102, 132) is clear while (107, 132) is dark.
  EXPECT_NE(screen.pixel(101 + 40 + 1, 100 + 30 + 1), bg);
  EXPECT_EQ(screen.pixel(101 + 40 + 4, 100 + 30 + 4), bg);
  EXPECT_EQ(screen.pixel(101 + 1, 100 + 30 + 2), bg);  // not under the piece's left part: offset by 4
  EXPECT_NE(screen.pixel(101 + 6, 100 + 30 + 2), bg);
  expectFrameAsDrawn(rig, "dragged");
  rig.release(121, 115);
  EXPECT_EQ(rig.host.image.screen().pixel(101 + 40 + 1, 100 + 30 + 1), bg);
  expectFrameAsDrawn(rig, "at rest");
}

TEST(Frame, HiddenPiecesAreNeitherDrawnNorHit) {
  auto cut = makeRealCut(16);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  e.setPiecesVisible(false);
  e.redraw(true);
  EXPECT_EQ(firstDifference(rig.host.image.screen(), e.background()), "");
  const Point any{e.pieces()[0][0].x + e.pieces()[0][0].width / 2, e.pieces()[0][0].y + e.pieces()[0][0].height / 2};
  EXPECT_EQ(rig.press(any.x, any.y), (Point{-1, -1}));
  // The press found no piece, which would otherwise start a rubber band. With the pieces hidden
  // there is nothing to select, so no band may begin either.
  EXPECT_FALSE(e.bandActive());
  e.setPiecesVisible(true);
  e.redraw(true);
  expectFrameAsDrawn(rig, "shown again");
}

TEST(Frame, OnPiecesDrawTakesOverThePresentation) {
  auto cut = makeRealCut(17);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  int32_t calls = 0;
  const Argb32* given = nullptr;
  e.setOnPiecesDraw([&](EventSender* sender, Argb32* pixels) {
    EXPECT_EQ(sender, &e);
    ++calls;
    given = pixels;
  });
  // Setting the handler is enough to have an idle hook, with no drag or animation going on.
  EXPECT_TRUE(rig.host.app.hasIdle());
  rig.host.image.clearLog();
  e.redraw(true);
  EXPECT_EQ(calls, 1);
  // The handler is given the back buffer's own pixels, not a copy of them.
  EXPECT_EQ(given, e.backBuffer().pixels());
  EXPECT_EQ(rig.host.image.count(FakeImage::Op::Frame) + rig.host.image.count(FakeImage::Op::Rect), 0);
  EXPECT_EQ(firstDifference(rig.host.image.bitmap(), e.backBuffer()), "");  // the bitmap is still kept
  const Point at = rig.visiblePoint(1, 1);
  rig.press(at.x, at.y);
  rig.move(at.x + 5, at.y + 5);
  rig.runIdle();
  // The count goes on from the 1 above, so the press, the move and the idle calls together must
  // add at least two.
  EXPECT_GE(calls, 3);
  EXPECT_EQ(rig.host.image.count(FakeImage::Op::Frame) + rig.host.image.count(FakeImage::Op::Rect), 0);
  // expectFrameAsDrawn cannot be used here: it also compares the screen, which the engine no
  // longer presents to while a handler is set.
  const Bitmap32 want = referenceFrame(e, referenceLayer(e));
  EXPECT_EQ(firstDifference(e.backBuffer(), want), "");
}

TEST(Frame, PauseShowsTheBackgroundAndResumeRedrawsFully) {
  auto cut = makeRealCut(18);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  e.redraw(true);
  // No redraw is asked for after either toggle, so pausing and resuming must each bring the bitmap
  // and the screen up to date themselves.
  e.togglePause();
  EXPECT_EQ(firstDifference(rig.host.image.bitmap(), e.background()), "");
  EXPECT_EQ(firstDifference(rig.host.image.screen(), e.background()), "");
  e.togglePause();
  expectFrameAsDrawn(rig, "resumed");
}

TEST(Frame, LayingTheBoardOutAgainFollowsTheNewSize) {
  auto cut = makeRealCut(19);
  EngineRig rig(*cut);
  PuzzleBoard& e = rig.e();
  e.redraw(true);
  e.layoutBoard({}, 640, 480);
  e.redraw(true);
  EXPECT_EQ(e.boardWidth(), 640);
  EXPECT_EQ(rig.host.image.bitmap().width(), 640);
  EXPECT_EQ(e.backBuffer().height(), 480);
  EXPECT_EQ(firstDifference(e.backBuffer(), referenceFrame(e, referenceLayer(e))), "");
  EXPECT_EQ(firstDifference(rig.host.image.bitmap(), e.backBuffer()), "");
}

// A smaller board leaves nothing out of reach: what reaches past an edge comes just inside it,
// a joined group as a whole, and what lies inside stays where it is.
TEST(Frame, ASmallerBoardBringsEveryPieceBackInside) {
  struct Case {
    const char* name;
    int32_t boardW, boardH;
    Point loose;       // where piece (0, 2) lies
    Point group;       // the joined block (0..1, 0..1) shifted this far from home
    // -1 can serve as a marker because no expected place is negative: whatever is brought inside
    // ends at 0 or more.
    Point wantLoose;   // where it ends; -1: the right or bottom edge
    Point wantGroup;   // the block's shift afterwards; -1: against the right or bottom edge
  };
  const Case cases[] = {
      {"all inside: nothing moves", 400, 300, {200, 100}, {10, 20}, {200, 100}, {10, 20}},
      {"past the right edge", 400, 300, {390, 100}, {350, 20}, {-1, 100}, {-1, 20}},
      {"past the bottom edge", 400, 300, {200, 295}, {10, 280}, {200, -1}, {10, -1}},
      {"past the left and top edges", 400, 300, {-30, -25}, {-15, -40}, {0, 0}, {0, 0}},
      {"a block larger than the board keeps its top-left corner on it", 60, 40, {500, 500}, {300, 300}, {-1, -1},
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = makeSyntheticCut(3, 2, 40, 30, true);
    EngineRig rig(cut.source());
    PuzzleBoard& e = rig.e();
    joinBlock(e, 0, 0, 2, 2, c.group.x, c.group.y);
    Piece& loose = e.piece(0, 2);
    loose.x = c.loose.x;
    loose.y = c.loose.y;
    // This piece lies at the corner, inside even the smallest board of the cases. It is the
    // bystander that must not move, which is checked at the end.
    e.piece(1, 2).x = e.piece(1, 2).y = 0;
    e.layoutBoard({}, c.boardW, c.boardH);
    // The call returns whether anything was moved, so the expected value is whether the case's
    // wanted places differ from the given ones. A marker of -1 counts as different, since no case
    // starts a piece or block at -1.
    EXPECT_EQ(e.keepPiecesOnBoard(), c.loose.x != c.wantLoose.x || c.loose.y != c.wantLoose.y ||
                                         c.group.x != c.wantGroup.x || c.group.y != c.wantGroup.y);
    e.redraw(true);
    const int32_t blockW = e.solvedRect(0, 1).right - e.solvedRect(0, 0).left;
    const int32_t blockH = e.solvedRect(1, 0).bottom - e.solvedRect(0, 0).top;
    // Against the far edge, the place is the board's size less the piece's: 400 less a width of 40
    // gives 360.
    const Point wantLoose{c.wantLoose.x < 0 ? c.boardW - loose.width : c.wantLoose.x,
                           c.wantLoose.y < 0 ? c.boardH - loose.height : c.wantLoose.y};
    EXPECT_EQ((Point{loose.x, loose.y}), wantLoose);
    // The wanted value is a shift from home, so the home of the block's first piece is taken off
    // as well. A block 80 wide with its home at 0 on a board of 400 gets a shift of 320.
    const Point wantGroup{c.wantGroup.x < 0 ? c.boardW - blockW - e.piece(0, 0).homeX : c.wantGroup.x,
                           c.wantGroup.y < 0 ? c.boardH - blockH - e.piece(0, 0).homeY : c.wantGroup.y};
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t col = 0; col < 2; ++col) {
        const Piece& p = e.piece(r, col);
        // One equal shift for the four pieces shows that the block moved as a whole; pieces
        // brought in one by one would end with different shifts.
        EXPECT_EQ((Point{p.x - p.homeX, p.y - p.homeY}), wantGroup) << "piece " << r << "," << col << " keeps its joins";
      }
    EXPECT_EQ((Point{e.piece(1, 2).x, e.piece(1, 2).y}), (Point{0, 0}));
    EXPECT_EQ(firstDifference(e.backBuffer(), referenceFrame(e, referenceLayer(e))), "") << "drawn where they now lie";
    EXPECT_EQ(firstDifference(rig.host.image.bitmap(), e.backBuffer()), "");
  }
}

TEST(Frame, NothingIsBroughtInsideWhileItIsCarried) {
  SyntheticCut cut = makeSyntheticCut(2, 1, 40, 30, true);
  EngineRig rig(cut.source());
  PuzzleBoard& e = rig.e();
  // 700 lies outside the board of 300 x 200 set below, so this piece has to be brought in. The
  // other piece is the one carried, and its drag alone must hold that back.
  e.piece(0, 1).x = 700;
  const Point at = rig.visiblePoint(0, 0);
  rig.press(at.x, at.y);
  rig.move(at.x + 5, at.y + 5);
  e.layoutBoard({}, 300, 200);
  EXPECT_FALSE(e.keepPiecesOnBoard());
  EXPECT_EQ(e.piece(0, 1).x, 700);
  rig.release(at.x + 5, at.y + 5);
  // The refused call has not used up the work: once the piece is dropped, the same call moves the
  // other one.
  EXPECT_TRUE(e.keepPiecesOnBoard());
  EXPECT_EQ(e.piece(0, 1).x, 300 - e.piece(0, 1).width);
}

// ---- background ----

TEST(Background, StylesPlaceThePicture) {
  const Bitmap32 source = photoPicture(300, 200, 4);
  const std::vector<uint8_t> jpeg = jpegOf(source);
  const Bitmap32 pic = decodeJpeg(jpeg.data(), jpeg.size());
  struct Case {
    const char* name;
    int32_t style;
    // Gives the expected pixel of the board at (x, y); ws is the workspace colour, for the places
    // the picture does not reach.
    Argb32 (*want)(const Bitmap32& pic, int32_t x, int32_t y, Argb32 ws);
  } cases[] = {
      {"0: top-left", 0,
       [](const Bitmap32& p, int32_t x, int32_t y, Argb32 ws) { return x < 300 && y < 200 ? p.pixel(x, y) : ws; }},
      {"1: centred", 1,
       [](const Bitmap32& p, int32_t x, int32_t y, Argb32 ws) {
         // Centring a 300 x 200 picture on 800 x 600 leaves (800 - 300) / 2 = 250 at the left and
         // (600 - 200) / 2 = 200 at the top.
         const int32_t px = x - 250, py = y - 200;
         return px >= 0 && py >= 0 && px < 300 && py < 200 ? p.pixel(px, py) : ws;
       }},
      {"2: tiled, 4 x 4", 2,
       [](const Bitmap32& p, int32_t x, int32_t y, Argb32) { return p.pixel(x % 300, y % 200); }},
      {"9: unknown style draws nothing", 9, [](const Bitmap32&, int32_t, int32_t, Argb32 ws) { return ws; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = makeSyntheticCut(2, 2);
    MemoryStream stream(jpeg);
    stream.seek(0, SeekOrigin::End);  // the engine rewinds it
    BoardBackground param;
    param.backgroundStream = &stream;
    param.backgroundStyle = c.style;
    EngineRig rig(cut.source(), 800, 600, param);
    const Bitmap32& bg = rig.e().background();
    EXPECT_EQ(rig.e().backgroundStyle(), c.style);
    const Argb32 ws = rig.host.app.workspaceColor();
    Bitmap32 want(800, 600);
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 800; ++x) want.setPixel(x, y, c.want(pic, x, y, ws));
    EXPECT_EQ(firstDifference(bg, want), "");
  }
}

TEST(Background, StretchedFillsTheBoard) {
  const std::vector<uint8_t> jpeg = jpegOf(photoPicture(300, 200, 5));
  const Bitmap32 pic = decodeJpeg(jpeg.data(), jpeg.size());
  SyntheticCut cut = makeSyntheticCut(2, 2);
  MemoryStream stream(jpeg);
  BoardBackground param{"", &stream, 3};
  EngineRig rig(cut.source(), 800, 600, param);
  Bitmap32 want(800, 600);
  // The picture fills the board in both directions without keeping its proportions: 300 x 200
  // becomes 800 x 600.
  want.stretchDraw(want.boundsRect(), pic);
  EXPECT_EQ(firstDifference(rig.e().background(), want), "");
}

TEST(Background, APictureCoveringTheBoardIsUsedUnscaledWhateverTheStyle) {
  const std::vector<uint8_t> jpeg = jpegOf(photoPicture(900, 700, 6));
  const Bitmap32 pic = decodeJpeg(jpeg.data(), jpeg.size());
  for (int32_t style = 0; style < 4; ++style) {
    SCOPED_TRACE(style);
    SyntheticCut cut = makeSyntheticCut(2, 2);
    MemoryStream stream(jpeg);
    BoardBackground param{"", &stream, style};
    EngineRig rig(cut.source(), 800, 600, param);
    // The expected part starts at the top-left corner even for the centred style, which would
    // otherwise show the middle of the 900 x 700 picture.
    EXPECT_EQ(firstDifference(rig.e().background(), pic.crop(Rect{0, 0, 800, 600})), "");
  }
}

TEST(Background, NoStreamLeavesTheWorkspaceColour) {
  SyntheticCut cut = makeSyntheticCut(2, 2);
  EngineRig rig(cut.source(), 320, 240);
  const Bitmap32 want(320, 240, rig.host.app.workspaceColor());
  EXPECT_EQ(firstDifference(rig.e().background(), want), "");
}

TEST(Background, SettersReplaceItOnBlack) {
  TempDir dir;
  const Bitmap32 pic = photoPicture(100, 80, 7);
  const std::vector<uint8_t> png = encodePng(pic);
  const std::string file = dir.file("bg.png");
  writeFileBytes(file, Bytes(png.begin(), png.end()));
  SyntheticCut cut = makeSyntheticCut(2, 2);
  EngineRig rig(cut.source(), 320, 240);
  PuzzleBoard& e = rig.e();
  e.setBackgroundName(file);
  // Outside the picture the setters leave black, unlike a background given at construction, which
  // leaves the workspace colour. PNG is lossless, so the original bitmap can be compared directly.
  Bitmap32 want(320, 240, kBlack32);
  want.draw(0, 0, pic);
  EXPECT_EQ(firstDifference(e.background(), want), "");
  e.redraw(true);
  expectFrameAsDrawn(rig, "after the name");

  const std::vector<uint8_t> jpeg = jpegOf(photoPicture(60, 50, 8));
  const Bitmap32 decoded = decodeJpeg(jpeg.data(), jpeg.size());
  MemoryStream stream(jpeg);
  e.setBackgroundStream(&stream);
  Bitmap32 want2(320, 240, kBlack32);
  want2.draw(0, 0, decoded);
  EXPECT_EQ(firstDifference(e.background(), want2), "");
  // There is no redraw between the setter and this check, while the name above was followed by
  // one. Setting the stream has to refresh the picture by itself.
  expectFrameAsDrawn(rig, "after the stream, which rebuilds the layer");
}

TEST(Background, AnUndecodableStreamIsAnError) {
  SyntheticCut cut = makeSyntheticCut(2, 2);
  MemoryStream stream(std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0x00});
  BoardBackground param{"", &stream, 0};
  // The background is read while the rig is being constructed, so the construction as a whole is
  // what must throw.
  EXPECT_THROW(EngineRig(cut.source(), 320, 240, param), Error);
}
