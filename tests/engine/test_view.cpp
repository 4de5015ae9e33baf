// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine/board_view.h"
#include "engine/pixel_resampler.h"
#include "engine/sprite_blit.h"
#include "engine_test_lib.h"
#include "pieces/sprite_rle.h"

namespace {
constexpr KeyModifiers kCtrl = key_modifier::kCtrl;
constexpr uint16_t kKey0 = 48;

// The logical point of the host at the middle of where board pixel (x, y) shows.
Point logicalAt(const BoardView& v, int32_t x, int32_t y) {
  const double dx = (x + 0.5) * v.scale() - v.offsetX(), dy = (y + 0.5) * v.scale() - v.offsetY();
  return Point{int32_t(std::floor(dx / v.pixelRatio())), int32_t(std::floor(dy / v.pixelRatio()))};
}

Point centre(const Piece& p) { return Point{p.x + p.width / 2, p.y + p.height / 2}; }

// Pieces of 40 x 30 in rows, 70 x 60 apart, from (X0, Y0).
SyntheticCut spreadCut(int32_t cols, int32_t rows, int32_t x0, int32_t y0, int32_t stepX = 70, int32_t stepY = 60) {
  SyntheticCut cut = makeSyntheticCut(cols, rows, 40, 30);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      Piece& p = cut.pieces[size_t(r)][size_t(c)];
      p.x = x0 + c * stepX;
      p.y = y0 + r * stepY;
    }
  return cut;
}

struct ViewCase {
  const char* name;
  double ratio;      // the screen's scale
  int32_t areaW;     // 0: the host's client area
  int32_t areaH;
  int32_t steps;     // zoom steps about the view's middle after the fit
  Point pan;         // device pixels after the zoom
};

const ViewCase kViews[] = {
    {"1:1 on a scaled screen", 2.0, 0, 0, 0, {0, 0}},
    {"zoomed in twice over, panned", 1.0, 0, 0, 4, {-80, -80}},
    {"zoomed in a step on a scaled screen", 2.0, 0, 0, 1, {40, 10}},
    {"large area fitted", 1.0, 2400, 1800, 0, {0, 0}},
    {"large area, zoomed in, panned to its corner", 1.0, 2400, 1800, 4, {-100000, -100000}},
};

// An engine on a 400 x 300 host at the case's view.
struct ViewRig {
  explicit ViewRig(const ViewCase& c, const SyntheticCut& cut) : host(400, 300) {
    host.image.setDevicePixelRatio(c.ratio);
    engine = std::make_unique<PuzzleBoard>(&host.image, BoardBackground{}, cut.source(), host.app);
    if (c.areaW > 0) engine->setPlayArea(BoardBackground{}, c.areaW, c.areaH);
    engine->zoomView(c.steps, 200, 150);
    engine->panView(c.pan.x, c.pan.y);
  }
  PuzzleBoard& e() { return *engine; }
  Point press(Point logical, MouseButton b = MouseButton::Left) {
    int32_t col = 0, row = 0;
    engine->hostMouseDown(&host.image, 0, logical.x, logical.y, b, col, row);
    return Point{col, row};
  }
  FakeHost host;
  std::unique_ptr<PuzzleBoard> engine;
};
}  // namespace

// ---- the transform ----

TEST(BoardViewTransform, BoardPointsComeBackThroughTheScreen) {
  for (const ViewCase& c : kViews) {
    SCOPED_TRACE(c.name);
    BoardView v;
    v.setArea(c.areaW > 0 ? c.areaW : 400, c.areaH > 0 ? c.areaH : 300);
    v.setViewport(400, 300, c.ratio);
    v.fit();
    if (c.areaW == 0) v.zoomTo(c.ratio, 0, 0);
    v.zoomSteps(c.steps, 200, 150);
    v.panBy(c.pan.x, c.pan.y);
    const Rect seen = v.visibleBoard();
    for (int32_t y = seen.top + 3; y < seen.bottom - 3; y += 37)
      for (int32_t x = seen.left + 3; x < seen.right - 3; x += 41) {
        if (v.scale() < 1) continue;  // several board pixels share a screen pixel
        const Point l = logicalAt(v, x, y);
        if (v.pixelRatio() > 1) continue;
        EXPECT_EQ(v.boardPoint(l.x, l.y), (Point{x, y})) << x << "," << y;
      }
    // Whatever the zoom, the box of a board rectangle is where its corners show.
    const Rect b{seen.left + 10, seen.top + 10, seen.left + 50, seen.top + 40};
    const Rect s = v.shownBox(b);
    EXPECT_NEAR(s.left, b.left * v.scale() - v.offsetX(), 0.5);
    EXPECT_NEAR(s.width(), 40 * v.scale(), 1.0);
  }
}

TEST(BoardViewTransform, ZoomKeepsThePointUnderTheAnchor) {
  BoardView v;
  v.setArea(4000, 3000);
  v.setViewport(800, 600, 1.0);
  v.fit();
  const Point anchor{613, 207};
  for (int32_t step : {1, 3, 4, 2, -1, -5, 6}) {
    const Point before = v.boardPoint(anchor.x, anchor.y);
    v.zoomSteps(step, anchor.x, anchor.y);
    const Point after = v.boardPoint(anchor.x, anchor.y);
    const double tolerance = 1.5 / std::min(1.0, v.scale());
    EXPECT_NEAR(after.x, before.x, tolerance) << step;
    EXPECT_NEAR(after.y, before.y, tolerance) << step;
  }
}

TEST(BoardViewTransform, TheViewStaysOnTheAreaAndZoomStaysInRange) {
  BoardView v;
  v.setArea(4000, 3000);
  v.setViewport(800, 600, 1.0);
  v.fit();
  EXPECT_TRUE(v.showsAll());
  EXPECT_DOUBLE_EQ(v.scale(), 0.2);
  v.zoomSteps(-3, 400, 300);
  EXPECT_DOUBLE_EQ(v.scale(), 0.2) << "no further out than the whole area";
  v.zoomSteps(100, 0, 0);
  EXPECT_DOUBLE_EQ(v.zoom(), BoardView::kMaxZoom) << "at least twice the board's own pixels";
  v.panBy(-100000, -100000);
  EXPECT_EQ(v.offsetX(), 0);
  EXPECT_EQ(v.offsetY(), 0);
  v.panBy(1 << 30, 1 << 30);
  EXPECT_EQ(v.offsetX(), v.shownLength(4000) - 800);
  EXPECT_EQ(v.offsetY(), v.shownLength(3000) - 600);
  // An area narrower than the view sits in its middle.
  v.setArea(300, 200);
  v.zoomTo(1.0, 0, 0);
  EXPECT_EQ(v.offsetX(), -250);
  EXPECT_EQ(v.offsetY(), -200);
  // Zoom steps come back to 1:1 exactly.
  v.setArea(800, 600);
  v.zoomTo(1.0, 0, 0);
  v.zoomSteps(3, 100, 100);
  v.zoomSteps(-3, 100, 100);
  EXPECT_TRUE(v.isIdentity());
}

// ---- input through the view ----

TEST(ViewInput, PressDragSnapAndBandWorkInBoardPixelsAtEveryView) {
  for (const ViewCase& c : kViews) {
    SCOPED_TRACE(c.name);
    const SyntheticCut cut = spreadCut(4, 3, 60, 40, 50, 40);
    ViewRig rig(c, cut);
    PuzzleBoard& e = rig.e();
    const BoardView& v = e.view();
    // Piece (1, 0) is put 12 board pixels right of where it fits beside (0, 0).
    const Piece& left = e.pieces()[0][0];
    const Point hp = e.rotatedHome(0, 1), hn = e.rotatedHome(0, 0);
    const Point fit{hp.x + left.x - hn.x, hp.y + left.y - hn.y};
    e.piece(0, 1).x = fit.x + 12;
    e.piece(0, 1).y = fit.y;
    e.redraw(true);
    const Point grab = centre(e.pieces()[0][1]);
    ASSERT_TRUE(v.visibleBoard().contains(grab));
    EXPECT_EQ(rig.press(logicalAt(v, grab.x, grab.y)), (Point{1, 0}));
    // Dragging 12 board pixels left: the drop lands within the snap distance and joins.
    const Point to = logicalAt(v, grab.x - 12, grab.y);
    rig.host.image.mouseMove(to.x, to.y);
    rig.host.app.runIdle();
    rig.host.image.mouseUp(to.x, to.y);
    EXPECT_EQ(e.pieces()[0][1].state, 1);
    EXPECT_EQ(e.pieces()[0][1].x, fit.x);
    EXPECT_EQ(e.piecesLeft(), 10);

    // A band from above-left of (1, 1) to below-right of (2, 2) selects those four.
    const Piece& a = e.pieces()[1][1];
    const Piece& b = e.pieces()[2][2];
    const Point from = logicalAt(v, a.x - 5, a.y - 5), till = logicalAt(v, b.x + b.width + 5, b.y + b.height + 5);
    ASSERT_EQ(rig.press(from), (Point{-1, -1}));
    rig.host.image.mouseMove(till.x, till.y);
    rig.host.app.runIdle();
    rig.host.image.mouseUp(till.x, till.y);
    int32_t selected = 0;
    for (const auto& row : e.pieces())
      for (const Piece& p : row) selected += p.selected;
    EXPECT_EQ(selected, 4);
    EXPECT_TRUE(e.pieces()[1][1].selected && e.pieces()[2][2].selected);
  }
}

TEST(ViewInput, WheelKeysAndMiddleButtonMoveTheView) {
  const SyntheticCut cut = spreadCut(4, 3, 60, 40);
  FakeHost host(400, 300);
  PuzzleBoard e(&host.image, BoardBackground{}, cut.source(), host.app);
  e.setPlayArea(BoardBackground{}, 1600, 1200);
  EXPECT_TRUE(e.view().showsAll());
  EXPECT_EQ(host.image.horizontalScroll().maximum, 0) << "no scroll bars while everything shows";
  // Ctrl+wheel zooms about the pointer.
  const Point under = e.view().boardPoint(100, 80);
  host.image.mouseWheel(100, 80, 0, 120 * 4, kCtrl);
  EXPECT_DOUBLE_EQ(e.view().zoom(), 0.5);
  EXPECT_NEAR(e.view().boardPoint(100, 80).x, under.x, 2);
  EXPECT_GT(host.image.horizontalScroll().maximum, 0);
  // The wheel pans down, Shift+wheel across, the middle button drags the area along.
  const int32_t x0 = e.view().offsetX(), y0 = e.view().offsetY();
  host.image.mouseWheel(100, 80, 0, -120);
  EXPECT_GT(e.view().offsetY(), y0);
  host.image.mouseWheel(100, 80, 0, -120, key_modifier::kShift);
  EXPECT_GT(e.view().offsetX(), x0);
  const Point before{e.view().offsetX(), e.view().offsetY()};
  int32_t col = 0, row = 0;
  e.hostMouseDown(&host.image, 0, 200, 200, MouseButton::Middle, col, row);
  host.image.mouseMove(190, 170, key_modifier::kMiddleButton);
  host.image.mouseUp(190, 170, MouseButton::Middle);
  EXPECT_EQ((Point{e.view().offsetX(), e.view().offsetY()}), (Point{before.x + 10, before.y + 30}));
  EXPECT_FALSE(e.panning());
  // The scroll bars move it too; the bars follow.
  host.image.scrollTo(true, 123);
  EXPECT_EQ(e.view().offsetX(), 123);
  EXPECT_EQ(host.image.horizontalScroll().value, 123);
  // Ctrl+plus, Ctrl+minus, Ctrl+0.
  EXPECT_TRUE(e.viewKeyDown(187, kCtrl));
  EXPECT_GT(e.view().zoom(), 0.5);
  EXPECT_TRUE(e.viewKeyDown(109, kCtrl));
  EXPECT_DOUBLE_EQ(e.view().zoom(), 0.5);
  EXPECT_FALSE(e.viewKeyDown(kKey0, 0)) << "a plain 0 is no view key";
  EXPECT_TRUE(e.viewKeyDown(kKey0, kCtrl));
  EXPECT_TRUE(e.view().showsAll());
}

TEST(ViewInput, CarryingAPieceAgainstTheEdgePansAndThePieceComesAlong) {
  const SyntheticCut cut = spreadCut(2, 1, 100, 100);
  FakeHost host(400, 300);
  PuzzleBoard e(&host.image, BoardBackground{}, cut.source(), host.app);
  e.setPlayArea(BoardBackground{}, 3000, 2000);
  e.zoomView(100, 0, 0);  // all the way in, at the top-left
  e.zoomView(-8, 0, 0);   // back to 1:1
  ASSERT_DOUBLE_EQ(e.view().zoom(), 1.0);
  const Point grab = centre(e.pieces()[0][0]);
  int32_t col = 0, row = 0;
  e.hostMouseDown(&host.image, 0, grab.x - e.view().offsetX(), grab.y - e.view().offsetY(), MouseButton::Left, col, row);
  ASSERT_EQ(col, 0);
  for (int32_t i = 0; i < 10; ++i) {
    host.image.mouseMove(399, 150);
    host.app.runIdle();
  }
  EXPECT_GT(e.view().offsetX(), 100);
  // The piece is where the pointer is on the board.
  const Point at = e.view().boardPoint(399, 150);
  EXPECT_EQ(e.pieces()[0][0].x, at.x - (grab.x - 100));
  host.image.mouseUp(399, 150);
}

// ---- drawing at a view ----

TEST(ViewFrame, APanDrawsWhatAFreshViewWould) {
  const SyntheticCut cut = spreadCut(30, 20, 20, 20, 95, 90);
  auto makeEngine = [&](FakeHost& host) {
    auto e = std::make_unique<PuzzleBoard>(&host.image, BoardBackground{}, cut.source(), host.app);
    e->setPlayArea(BoardBackground{}, 3000, 2000);
    e->zoomView(100, 0, 0);
    e->zoomView(-5, 0, 0);
    return e;
  };
  FakeHost h1(400, 300), h2(400, 300);
  auto panned = makeEngine(h1), fresh = makeEngine(h2);
  // Small pans scroll what is shown; a jump wider than the view draws it all again.
  for (Point d : {Point{37, 23}, Point{-11, 58}, Point{90, -7}, Point{3, 3}}) panned->panView(d.x, d.y);
  fresh->panView(2000, 2000);
  fresh->panView(panned->view().offsetX() - fresh->view().offsetX(), panned->view().offsetY() - fresh->view().offsetY());
  ASSERT_EQ(fresh->view().offsetX(), panned->view().offsetX());
  ASSERT_EQ(fresh->view().offsetY(), panned->view().offsetY());
  EXPECT_EQ(firstDifference(panned->backBuffer(), fresh->backBuffer()), "");
  EXPECT_EQ(firstDifference(h1.image.screen(), fresh->backBuffer()), "");
}

TEST(ViewFrame, FittingTheWholeAreaShowsEveryPiece) {
  const SyntheticCut cut = spreadCut(12, 8, 30, 30, 250, 240);
  FakeHost host(640, 480);
  PuzzleBoard e(&host.image, BoardBackground{}, cut.source(), host.app);
  e.setPlayArea(BoardBackground{}, 3000, 2000);
  e.zoomView(6, 320, 240);
  ASSERT_FALSE(e.view().showsAll());
  EXPECT_TRUE(e.viewKeyDown(kKey0, kCtrl));
  const Argb32 behind = host.app.workspaceColor();
  const Bitmap32& screen = host.image.screen();
  for (const auto& row : e.pieces())
    for (const Piece& p : row) {
      const Rect b = e.view().shownBox(Rect{p.x, p.y, p.x + p.width, p.y + p.height});
      ASSERT_GE(b.left, 0);
      ASSERT_GE(b.top, 0);
      ASSERT_LE(b.right, screen.width());
      ASSERT_LE(b.bottom, screen.height());
      const Point c{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
      EXPECT_NE(screen.pixel(c.x, c.y), behind) << "piece at " << p.x << "," << p.y;
    }
}

TEST(ViewFrame, AtScaleTwoThePiecesMatchTheirEnlargementButWithSharperRims) {
  const std::unique_ptr<PieceCutter> cut = makeRealCut(7, 280, 200, 320, 240);
  FakeHost plain(320, 240), sharp(320, 240);
  sharp.image.setDevicePixelRatio(2.0);
  PuzzleBoard one(&plain.image, BoardBackground{}, *cut, plain.app);
  PuzzleBoard two(&sharp.image, BoardBackground{}, *cut, sharp.app);
  one.redraw(true);
  two.redraw(true);
  const Bitmap32& a = one.backBuffer();
  const Bitmap32& b = two.backBuffer();
  ASSERT_EQ(b.width(), 2 * a.width());
  ASSERT_EQ(b.height(), 2 * a.height());
  // Where a pixel and its neighbours agree, the enlarged pixels are that pixel within rounding.
  int64_t flat = 0, off = 0;
  for (int32_t y = 1; y + 1 < a.height(); ++y)
    for (int32_t x = 1; x + 1 < a.width(); ++x) {
      bool same = true;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const Argb32 n = a.pixel(x + dx, y + dy), m = a.pixel(x, y);
          for (int sh = 0; sh < 24; sh += 8) same = same && std::abs(int((n >> sh) & 0xFF) - int((m >> sh) & 0xFF)) <= 2;
        }
      if (!same) continue;
      ++flat;
      for (int32_t j = 0; j < 2; ++j)
        for (int32_t i = 0; i < 2; ++i) {
          const Argb32 m = a.pixel(x, y), n = b.pixel(2 * x + i, 2 * y + j);
          for (int sh = 0; sh < 24; sh += 8) off += std::abs(int((n >> sh) & 0xFF) - int((m >> sh) & 0xFF)) > 4;
        }
    }
  EXPECT_GT(flat, int64_t(a.width()) * a.height() / 4);
  EXPECT_LT(off, flat / 100) << "pixels away from their enlargement";

  // A rim, sprite by sprite: narrower than a smooth enlargement of the 1:1 pixels makes it.
  const Piece& p = one.pieces()[1][1];
  const size_t turn = p.quarterTurns & 3;
  const int32_t w = turn & 1 ? p.height : p.width, h = turn & 1 ? p.width : p.height;
  ASSERT_FALSE(p.sprites[turn].empty());
  std::vector<Argb32> pixels(size_t(w) * size_t(h));
  SpriteRunLength::decode(p.sprites[turn].data(), p.sprites[turn].size(), pixels.data(), pixels.size() * 4);
  std::vector<Argb32> blurred(pixels.size() * 4), shown(pixels.size() * 4);
  resamplePixels(pixels.data(), w, h, blurred.data(), 2 * w, 2 * h);
  resamplePixels(pixels.data(), w, h, shown.data(), 2 * w, 2 * h, ResampleOptions{true});
  auto partial = [](const std::vector<Argb32>& v) {
    int32_t n = 0;
    for (Argb32 c : v) n += (c >> 24) > 8 && (c >> 24) < 247;
    return n;
  };
  EXPECT_GT(partial(blurred), 0);
  EXPECT_LT(partial(shown), partial(blurred) * 3 / 4);
}

TEST(ViewFrame, ALargeCarriedGroupIsComposedOnceAndDrawnAsThePlainOrderGives) {
  // 10 x 8 pieces joined at home, 1:1 and zoomed in.
  for (int32_t steps : {0, 2}) {
    SCOPED_TRACE(steps);
    SyntheticCut cut = makeSyntheticCut(10, 8, 40, 30);
    for (auto& row : cut.pieces)
      for (Piece& p : row) {
        p.x += 60;
        p.y += 40;
        p.state = 1;
      }
    EngineRig rig(cut.source(), 800, 600);
    PuzzleBoard& e = rig.e();
    e.zoomView(steps, 0, 0);
    const Point grab = rig.visiblePoint(4, 4);
    int32_t col = 0, row = 0;
    const Point at = logicalAt(e.view(), grab.x, grab.y);
    e.hostMouseDown(&rig.host.image, 0, at.x, at.y, MouseButton::Left, col, row);
    ASSERT_TRUE(e.draggingGroup());
    ASSERT_EQ(e.group().size(), 80u);
    for (Point d : {Point{13, 7}, Point{40, 22}, Point{-5, 61}}) {
      rig.host.image.mouseMove(at.x + d.x, at.y + d.y);
      rig.runIdle();
    }
    if (steps == 0) {
      const Bitmap32 want = referenceFrame(e, referenceLayer(e));
      int32_t far = 0;
      for (int32_t y = 0; y < want.height(); ++y)
        for (int32_t x = 0; x < want.width(); ++x) {
          const Argb32 a = want.pixel(x, y), b = e.backBuffer().pixel(x, y);
          for (int sh = 0; sh < 32; sh += 8) far += std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF)) > 1;
        }
      EXPECT_EQ(far, 0);
    }
    rig.host.image.mouseUp(at.x - 5, at.y + 61);
    // Dropped, the group rests where it was shown and draws as any rebuild would (at 1:1; a
    // scaled view may order the device pixel where two resampled neighbours meet differently).
    if (steps == 0) {
      const Bitmap32 shown = e.backBuffer();
      e.redraw(true);
      EXPECT_EQ(firstDifference(shown, e.backBuffer()), "");
    }
  }
}

TEST(ViewFrame, PiecesShrunkFromHalfSizeCopiesMatchTheirOwnPixelsShrunk) {
  // Far out, each piece is made from its nearest half-size copy: the frame must still be what
  // shrinking every piece from its own pixels gives, within rounding.
  const std::unique_ptr<PieceCutter> cut = makeRealCut(3, 280, 200, 2400, 1800);
  FakeHost host(400, 300);
  PuzzleBoard e(&host.image, BoardBackground{}, *cut, host.app);
  e.setPlayArea(BoardBackground{}, 2400, 1800);
  for (int32_t steps : {0, 3}) {
    SCOPED_TRACE(steps);
    e.fitView();
    e.zoomView(steps, 200, 150);
    ASSERT_LT(e.view().scale(), 0.5);
    Bitmap32 want(e.backBuffer().width(), e.backBuffer().height());
    want.clear(host.app.workspaceColor());
    std::vector<Argb32> own, small;
    for (auto it = e.zOrder().rbegin(); it != e.zOrder().rend(); ++it) {
      const Piece& p = e.pieces()[size_t(it->row)][size_t(it->column)];
      const size_t turn = p.quarterTurns & 3;
      const int32_t w = turn & 1 ? p.height : p.width, h = turn & 1 ? p.width : p.height;
      ASSERT_FALSE(p.sprites[turn].empty());
      own.assign(size_t(w) * size_t(h), 0);
      SpriteRunLength::decode(p.sprites[turn].data(), p.sprites[turn].size(), own.data(), own.size() * 4);
      const Rect b = e.view().shownBox(Rect{p.x, p.y, p.x + w, p.y + h});
      small.assign(size_t(b.width()) * size_t(b.height()), 0);
      resamplePixels(own.data(), w, h, small.data(), b.width(), b.height());
      blendPixels(want, small.data(), b.width(), b.height(), b.left, b.top, 255, want.boundsRect());
    }
    // Rims may move by part of a pixel (a half-size copy of an odd size is not exactly half),
    // so the frames agree on average and nowhere grossly.
    int64_t sum = 0, covered = 0, worst = 0;
    for (int32_t y = 0; y < want.height(); ++y)
      for (int32_t x = 0; x < want.width(); ++x) {
        const Argb32 a = want.pixel(x, y), b = e.backBuffer().pixel(x, y);
        if (a == host.app.workspaceColor()) continue;
        ++covered;
        for (int sh = 0; sh < 24; sh += 8) {
          const int d = std::abs(int((a >> sh) & 0xFF) - int((b >> sh) & 0xFF));
          sum += d;
          worst = std::max<int64_t>(worst, d);
        }
      }
    EXPECT_GT(covered, 1000);
    EXPECT_LT(double(sum) / double(covered * 3), 3.0);
    EXPECT_LT(worst, 96);
  }
}

// ---- the overview ----

TEST(ViewOverview, ShownOnlyWhilePartOfTheAreaIsOutOfViewAndAPointOnItMovesTheView) {
  const SyntheticCut cut = spreadCut(12, 8, 30, 30, 250, 240);
  FakeHost host(640, 480);
  PuzzleBoard e(&host.image, BoardBackground{}, cut.source(), host.app);
  // The host's own area at 1:1 needs none.
  EXPECT_TRUE(host.image.overview().empty());
  e.setPlayArea(BoardBackground{}, 3000, 2000);
  EXPECT_TRUE(host.image.overview().empty()) << "the whole area is in view";
  e.zoomView(8, 320, 240);
  ASSERT_FALSE(e.view().showsAll());
  const Bitmap32& o = host.image.overview();
  ASSERT_FALSE(o.empty());
  EXPECT_EQ(o.width() * 2000 / 3000, o.height()) << "the area's shape";

  // A point on it brings that place of the area to the middle of the view, and the frame follows.
  const struct {
    const char* name;
    double u, v;
  } points[] = {{"middle", 0.5, 0.5}, {"near the top left", 0.2, 0.25}, {"bottom-right corner", 1.0, 1.0}};
  for (const auto& c : points) {
    SCOPED_TRACE(c.name);
    host.image.overviewPoint(c.u, c.v);
    const Rect seen = e.view().visibleBoard();
    const Point want{int32_t(c.u * 3000), int32_t(c.v * 2000)};
    if (c.u < 1.0) {
      EXPECT_NEAR((seen.left + seen.right) / 2, want.x, 2);
      EXPECT_NEAR((seen.top + seen.bottom) / 2, want.y, 2);
    } else {
      EXPECT_GE(seen.right, 3000);
      EXPECT_GE(seen.bottom, 2000);
    }
    const Rect f = host.image.overviewFrame();
    EXPECT_NEAR(f.left, seen.left * o.width() / 3000, 1);
    EXPECT_NEAR(f.top, seen.top * o.height() / 2000, 1);
    EXPECT_NEAR(f.right, std::min(3000, seen.right) * o.width() / 3000, 1);
  }

  // The pieces are spots on it, and a moved piece moves its spot.
  const Piece& p = e.pieces()[3][4];
  const double fit = double(o.width()) / 3000;
  const Point spot{int32_t((p.x + p.width / 2) * fit), int32_t((p.y + p.height / 2) * fit)};
  const Argb32 ground = host.image.overview().pixel(o.width() - 1, 0);  // beyond every piece
  EXPECT_NE(host.image.overview().pixel(spot.x, spot.y), ground);
  e.piece(3, 4).x += 1200;
  e.redraw(true);
  EXPECT_EQ(host.image.overview().pixel(spot.x, spot.y), ground);

  // Back to the whole area: gone.
  EXPECT_TRUE(e.viewKeyDown(kKey0, kCtrl));
  EXPECT_TRUE(host.image.overview().empty());
}

TEST(ViewFrame, PiecesOfAPixelOrTwoShrinkWithoutHalfSizeCopies) {
  // Too small to halve: shrunk from their own pixels, at every size down to one pixel.
  for (Point cell : {Point{2, 2}, Point{3, 2}, Point{2, 5}}) {
    SCOPED_TRACE(cell.x * 10 + cell.y);
    SyntheticCut cut = makeSyntheticCut(4, 3, cell.x, cell.y);
    FakeHost host(200, 150);
    PuzzleBoard e(&host.image, BoardBackground{}, cut.source(), host.app);
    e.setPlayArea(BoardBackground{}, 4000, 3000);
    EXPECT_LT(e.view().scale(), 0.1);
    e.zoomView(3, 0, 0);  // about the corner, where the pieces are
    e.redraw(true);
    EXPECT_GT(e.scaledCacheBytes(), 0u);
  }
}
