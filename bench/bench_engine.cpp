// SPDX-License-Identifier: GPL-2.0-or-later
// The play engine on a full-HD board: composing drag frames against a plain frame copy, hit
// tests and snap searches with many pieces, undo, redo and gathering against a full redraw, and
// the saved-game file against raw file I/O.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine/headless_host.h"
#include "engine/puzzle_board.h"
#include "engine/saved_game.h"
#include "pieces/piece_cutter.h"
#include "pieces/sprite_rle.h"
#include "platform/core/file_contents.h"
#include "platform/core/random.h"
#include "session/round_autosave.h"

namespace {
constexpr int32_t kBoardW = 1920, kBoardH = 1080;

// A piece image: a rounded blob with a soft edge, transparent corners and a tab on the right.
Bitmap32 pieceImage(int32_t w, int32_t h, uint32_t seed) {
  Bitmap32 b(w, h);
  const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, rx = w * 0.42, ry = h * 0.42;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      double d = std::sqrt(dx * dx + dy * dy);
      const double tx = (x - (w - 1 - w * 0.12)) / (w * 0.12), ty = (y - cy) / (h * 0.12);
      d = std::min(d, std::sqrt(tx * tx + ty * ty));
      if (d > 1.05) continue;
      const auto a = uint8_t(d > 0.95 ? 255 * (1.05 - d) / 0.1 : 255);
      b.setPixel(x, y, color32(uint8_t(seed * 13 + x * 2), uint8_t(seed * 7 + y * 3), uint8_t(seed), a));
    }
  return b;
}

struct Board {
  PieceRows pieces;
  int32_t cols = 0, rows = 0, cellW = 0, cellH = 0;
  Bitmap32 solution;
  std::unique_ptr<HeadlessPlayArea> image;
  std::unique_ptr<HeadlessHostServices> app;
  std::unique_ptr<PuzzleBoard> engine;
};

// Cols x Rows pieces scattered at random over the board; a block of GroupSide x GroupSide pieces
// at the grid's top-left is joined at home, shifted to (GroupX, GroupY).
// Lazy: each piece has only the turn it shows coded, as a cut leaves it, and its shadow (the
// joined ones the shadows of every turn unless lazyShadows); the other turns are made when first
// shown.
std::unique_ptr<Board> makeBoard(int32_t cols, int32_t rows, int32_t cellW, int32_t cellH, int32_t groupSide = 0,
                                 int32_t groupX = 300, int32_t groupY = 200, bool lazy = false,
                                 bool lazyShadows = false) {
  auto b = std::make_unique<Board>();
  b->cols = cols;
  b->rows = rows;
  b->cellW = cellW;
  b->cellH = cellH;
  setRandomSeed(12345);
  const int32_t tab = cellW / 4;
  b->pieces.assign(size_t(rows), std::vector<Piece>(size_t(cols)));
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      Piece& p = b->pieces[size_t(r)][size_t(c)];
      const Bitmap32 img = pieceImage(cellW + tab, cellH, uint32_t(r * cols + c));
      p.width = img.width();
      p.height = img.height();
      p.pixelCount = p.width * p.height;
      p.homeX = c * cellW;
      p.homeY = r * cellH;
      p.rightCode = c + 1 < cols ? 1 : 0;
      p.rightDepth = uint8_t(tab * 2);
      const bool grouped = r < groupSide && c < groupSide;
      p.quarterTurns = grouped ? 0 : uint8_t(randomBelow(4));
      p.state = grouped ? 1 : 0;
      p.x = grouped ? groupX + p.homeX : randomBelow(kBoardW - p.width / 2);
      p.y = grouped ? groupY + p.homeY : randomBelow(kBoardH - p.height / 2);
      for (int j = 0; j < 4; ++j) {
        const bool code = !lazy || j == p.quarterTurns;
        const bool shadow = j == p.quarterTurns || (p.state == 1 && !lazyShadows);
        if (!code) p.lazyTurns = uint8_t(p.lazyTurns | 1u << j);
        if (!code && !shadow) continue;
        Bitmap32 t = img;
        if (j == 1) t.rotate90();
        if (j == 2) t.rotate180();
        if (j == 3) t.rotate270();
        if (code) {
          p.sprites[size_t(j)] = SpriteRunLength::encodeBytes(t.pixels(), size_t(t.width()) * size_t(t.height()) * 4);
          p.spriteSizes[size_t(j)] = int32_t(p.sprites[size_t(j)].size());
        }
        if (shadow) p.shadows[size_t(j)] = makeShadow(t);
      }
    }
  b->solution.setSize(std::min(cols * cellW, kBoardW), std::min(rows * cellH, kBoardH));
  BoardInput src;
  src.pieces = &b->pieces;
  src.cols = cols;
  src.rows = rows;
  src.width = cols * cellW;
  src.height = rows * cellH;
  src.solution = &b->solution;
  b->image = std::make_unique<HeadlessPlayArea>(kBoardW, kBoardH);
  b->app = std::make_unique<HeadlessHostServices>();
  b->engine = std::make_unique<PuzzleBoard>(b->image.get(), BoardBackground{}, src, *b->app);
  b->engine->redraw(true);
  b->engine->redraw(false);
  return b;
}

// A pixel where the hit test finds the piece.
Point pointOn(PuzzleBoard& e, int32_t col, int32_t row) {
  const Piece& p = e.pieces()[size_t(row)][size_t(col)];
  const bool odd = p.quarterTurns & 1;
  const int32_t w = odd ? p.height : p.width, h = odd ? p.width : p.height;
  for (int32_t y = h / 2; y < h; ++y)
    for (int32_t x = w / 2; x < w; ++x)
      if (e.hitTest(p.x + x, p.y + y) == Point{col, row}) return Point{p.x + x, p.y + y};
  return Point{-1, -1};
}

// ---- frames ----

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<Argb32> a(size_t(kBoardW) * kBoardH, 0xFF123456), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(Argb32));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size() * sizeof(Argb32)));
}
BENCHMARK(BM_FrameMemcpy);

// One mouse move and the idle frame it gives, while a single loose piece is dragged over 1000.
void BM_DragFrameOnePiece(benchmark::State& state) {
  auto b = makeBoard(40, 25, 48, 43);
  PuzzleBoard& e = *b->engine;
  const StackEntry z = e.zOrder()[500];
  const Point at = pointOn(e, z.column, z.row);
  int32_t c = 0, r = 0;
  e.mouseDown(b->image.get(), key_modifier::kLeftButton, at.x, at.y, MouseButton::Left, c, r);
  b->app->runIdle();
  int32_t i = 0;
  for (auto _ : state) {
    const int32_t x = 300 + (i % 200) * 7, y = 200 + (i % 130) * 5;
    b->image->mouseMove(x, y);
    b->app->idleOnce();
    ++i;
  }
  state.counters["px_shown"] = benchmark::Counter(double(b->image->pixelsShown()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DragFrameOnePiece);

// The same frame drawn the plain way: the layer copied whole, the piece and its shadow decoded
// into scratch bitmaps and drawn.
void BM_DragFrameOnePiecePlain(benchmark::State& state) {
  auto b = makeBoard(40, 25, 48, 43);
  PuzzleBoard& e = *b->engine;
  const Piece& p = e.pieces()[12][20];
  const bool odd = p.quarterTurns & 1;
  const int32_t w = odd ? p.height : p.width, h = odd ? p.width : p.height;
  Bitmap32 frame(kBoardW, kBoardH), sprite(w, h), shadow(w, h);
  sprite.setDrawMode(DrawMode::Blend);
  shadow.setDrawMode(DrawMode::Blend);
  shadow.setMasterAlpha(220);
  int32_t i = 0;
  for (auto _ : state) {
    std::memcpy(frame.pixels(), e.layer().pixels(), size_t(kBoardW) * kBoardH * 4);
    SpriteRunLength::decode(p.sprites[p.quarterTurns].data(), p.sprites[p.quarterTurns].size(), sprite.pixels(), size_t(w) * h * 4);
    std::memcpy(shadow.pixels(), p.shadows[p.quarterTurns].data(), size_t(w) * h * 4);
    const int32_t x = 300 + (i % 200) * 7, y = 200 + (i % 130) * 5;
    frame.draw(x + 4, y + 4, shadow);
    frame.draw(x, y, sprite);
    benchmark::DoNotOptimize(frame.pixels());
    ++i;
  }
}
BENCHMARK(BM_DragFrameOnePiecePlain);

// One mouse move and its frame while a group of 10 x 10 joined pieces is dragged.
void BM_DragFrameGroup100(benchmark::State& state) {
  auto b = makeBoard(40, 25, 48, 43, 10, 200, 100);
  PuzzleBoard& e = *b->engine;
  const Point at = pointOn(e, 5, 5);
  int32_t c = 0, r = 0;
  e.mouseDown(b->image.get(), key_modifier::kLeftButton, at.x, at.y, MouseButton::Left, c, r);
  if (!e.draggingGroup() || e.group().size() != 100) state.SkipWithError("no group of 100");
  b->app->runIdle();
  int32_t i = 0;
  for (auto _ : state) {
    const int32_t x = at.x + (i % 40) * 6, y = at.y + (i % 25) * 4;
    b->image->mouseMove(x, y);
    b->app->idleOnce();
    ++i;
  }
  state.counters["px_shown"] = benchmark::Counter(double(b->image->pixelsShown()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DragFrameGroup100);

// The same with a group of 32 x 32 joined pieces.
void BM_DragFrameGroup1000(benchmark::State& state) {
  auto b = makeBoard(50, 40, 30, 25, 32, 100, 100);
  PuzzleBoard& e = *b->engine;
  const Point at = pointOn(e, 5, 5);
  int32_t c = 0, r = 0;
  e.mouseDown(b->image.get(), key_modifier::kLeftButton, at.x, at.y, MouseButton::Left, c, r);
  if (!e.draggingGroup() || e.group().size() != 1024) state.SkipWithError("no group of 1024");
  b->app->runIdle();
  int32_t i = 0;
  for (auto _ : state) {
    b->image->mouseMove(at.x + (i % 40) * 6, at.y + (i % 25) * 4);
    b->app->idleOnce();
    ++i;
  }
}
BENCHMARK(BM_DragFrameGroup1000)->Unit(benchmark::kMillisecond);

// ---- a view of a large play area ----

// 100 x 50 pieces of 54 x 54 (a 5000-piece cut of a 5400 x 2700 picture) scattered over a
// 16000 x 12000 area, seen through the 1920 x 1080 host, all of it in view.
std::unique_ptr<Board> makeLargeRound(bool fitted = true) {
  auto b = makeBoard(100, 50, 54, 54, 0, 0, 0, true);
  PuzzleBoard& e = *b->engine;
  for (int32_t r = 0; r < 50; ++r)
    for (int32_t c = 0; c < 100; ++c) {
      e.piece(r, c).x = randomBelow(16000 - 80);
      e.piece(r, c).y = randomBelow(12000 - 60);
    }
  if (fitted) e.setPlayArea(BoardBackground{}, 16000, 12000);
  return b;
}

// The first view of the whole area: every piece shrunk for the first time, its half-size copies
// made on the way (later zoom steps start from them).
void BM_ViewFirstFit5000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto b = makeLargeRound(false);
    state.ResumeTiming();
    b->engine->setPlayArea(BoardBackground{}, 16000, 12000);
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ViewFirstFit5000)->Iterations(5)->Unit(benchmark::kMillisecond);

// The logical point of the host over the middle of a piece in view, or (-1, -1).
Point shownPiece(PuzzleBoard& e, int32_t& col, int32_t& row) {
  const BoardView& v = e.view();
  for (const StackEntry& z : e.zOrder()) {
    const Point at = pointOn(e, z.column, z.row);
    if (at.x < 0) continue;
    const auto x = int32_t((at.x * v.scale() - v.offsetX()) / v.pixelRatio());
    const auto y = int32_t((at.y * v.scale() - v.offsetY()) / v.pixelRatio());
    if (x < 100 || y < 100 || x >= kBoardW - 400 || y >= kBoardH - 300) continue;
    if (e.hitTest(v.boardPoint(x, y).x, v.boardPoint(x, y).y) != Point{z.column, z.row}) continue;
    col = z.column;
    row = z.row;
    return Point{x, y};
  }
  return Point{-1, -1};
}

// One mouse move and its frame, one piece carried among 5000: 0, the whole area in view; 1, at 1:1.
void BM_ViewDragOnePiece5000(benchmark::State& state) {
  auto b = makeLargeRound();
  PuzzleBoard& e = *b->engine;
  if (state.range(0) == 1) e.zoomView(100, kBoardW / 2, kBoardH / 2), e.zoomView(-8, kBoardW / 2, kBoardH / 2);
  int32_t c = 0, r = 0;
  const Point at = shownPiece(e, c, r);
  if (at.x < 0) state.SkipWithError("no piece in view");
  e.hostMouseDown(b->image.get(), key_modifier::kLeftButton, at.x, at.y, MouseButton::Left, c, r);
  if (!e.draggingPiece()) state.SkipWithError("no piece picked up");
  b->app->runIdle();
  const int64_t shownBefore = b->image->pixelsShown();
  int32_t i = 0;
  for (auto _ : state) {
    b->image->mouseMove(at.x + (i % 50) * 7, at.y + (i % 30) * 5);
    b->app->idleOnce();
    ++i;
  }
  // Zoomed out the piece is a few device pixels, so a frame is tiny: check that it was carried.
  const Point last = e.view().boardPoint(at.x + ((i - 1) % 50) * 7, at.y + ((i - 1) % 30) * 5);
  const Piece& p = e.piece(r, c);
  if (p.x != last.x - e.grabOffset().x || p.y != last.y - e.grabOffset().y)
    state.SkipWithError("the piece did not follow the pointer");
  state.counters["px_shown"] =
      benchmark::Counter(double(b->image->pixelsShown() - shownBefore), benchmark::Counter::kAvgIterations);
  state.counters["zoom"] = e.view().zoom();
}
BENCHMARK(BM_ViewDragOnePiece5000)->ArgName("at1to1")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A zoom step in and back out about the middle of the view, over 5000 pieces: each step draws
// the view again at a new scale, the pieces resampled for it. Arg: steps in from the whole area.
void BM_ViewZoomStep5000(benchmark::State& state) {
  auto b = makeLargeRound();
  PuzzleBoard& e = *b->engine;
  e.zoomView(int32_t(state.range(0)), kBoardW / 2, kBoardH / 2);
  int32_t i = 0;
  for (auto _ : state) {
    e.zoomView(i % 2 == 0 ? 1 : -1, kBoardW / 2, kBoardH / 2);
    ++i;
  }
  state.counters["cache_MB"] = double(e.scaledCacheBytes()) / (1 << 20);
}
BENCHMARK(BM_ViewZoomStep5000)->ArgName("from")->Arg(0)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The baseline of a zoom step: every piece in view decoded and resampled from its own pixels on
// one thread, as each step did before half-size copies and threads; the frame's blending left out.
void BM_ViewZoomStep5000Plain(benchmark::State& state) {
  auto b = makeLargeRound();
  PuzzleBoard& e = *b->engine;
  e.zoomView(int32_t(state.range(0)), kBoardW / 2, kBoardH / 2);
  std::vector<Argb32> plain, out;
  int32_t i = 0;
  for (auto _ : state) {
    BoardView v = e.view();
    v.zoomSteps(i % 2 == 0 ? 1 : -1, kBoardW / 2, kBoardH / 2);
    const Rect seen = v.visibleBoard();
    for (const auto& row : e.pieces())
      for (const Piece& p : row) {
        const int32_t t = p.quarterTurns & 3;
        const bool odd = t & 1;
        const int32_t w = odd ? p.height : p.width, h = odd ? p.width : p.height;
        if (p.x >= seen.right || p.y >= seen.bottom || p.x + w <= seen.left || p.y + h <= seen.top) continue;
        plain.assign(size_t(w) * size_t(h), 0);
        SpriteRunLength::decode(p.sprites[size_t(t)].data(), p.sprites[size_t(t)].size(), plain.data(), plain.size() * 4);
        const int32_t sw = v.shownLength(w), sh = v.shownLength(h);
        out.assign(size_t(sw) * size_t(sh), 0);
        resamplePixels(plain.data(), w, h, out.data(), sw, sh, ResampleOptions{true});
        benchmark::DoNotOptimize(out.data());
      }
    ++i;
  }
}
BENCHMARK(BM_ViewZoomStep5000Plain)->ArgName("from")->Arg(0)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// A pan frame over 5000 pieces, at a quarter and at 1:1.
void BM_ViewPanFrame5000(benchmark::State& state) {
  auto b = makeLargeRound();
  PuzzleBoard& e = *b->engine;
  e.zoomView(100, kBoardW / 2, kBoardH / 2);
  e.zoomView(-int32_t(state.range(0)), kBoardW / 2, kBoardH / 2);
  int32_t i = 0;
  for (auto _ : state) {
    const int32_t d = i % 2 == 0 ? 1 : -1;
    e.panView(d * 23, d * 11);
    ++i;
  }
  state.counters["zoom"] = e.view().zoom();
}
BENCHMARK(BM_ViewPanFrame5000)->ArgName("stepsOut")->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

// ---- turning a group ----

// A right press that turns a group of 1000 joined pieces (the whole 40 x 25 board) and its
// release, to a turn that is: 0, new to every piece, whose sprite and shadow of it are made then
// (a group joined in play); 1, new, with the shadows made already (a restored game's group gets
// the shadows of every turn at once); 2, shown before, so nothing is made.
void BM_GroupTurn1000(benchmark::State& state) {
  const int64_t made = state.range(0);
  auto board = [&] { return makeBoard(40, 25, 36, 34, 40, 100, 60, true, made == 0); };
  auto b = board();
  auto turn = [&] {
    PuzzleBoard& e = *b->engine;
    const Point at = pointOn(e, 20, 12);
    int32_t c = 0, r = 0;
    e.mouseDown(b->image.get(), key_modifier::kRightButton, at.x, at.y, MouseButton::Right, c, r);
    e.mouseUp(b->image.get(), MouseButton::Right, 0, at.x, at.y);
  };
  if (made == 2)
    for (int i = 0; i < 4; ++i) turn();
  for (auto _ : state) {
    if (made < 2) {
      state.PauseTiming();
      b = board();
      state.ResumeTiming();
    }
    turn();
    if (made < 2 && b->engine->pieces()[12][20].quarterTurns != 1) state.SkipWithError("the group did not turn");
  }
  int64_t shown = 0;
  for (const auto& row : b->engine->pieces())
    for (const Piece& p : row) shown += !p.sprites[size_t(p.quarterTurns & 3)].empty();
  state.counters["pieces_showing_a_coded_turn"] = double(shown);
}
BENCHMARK(BM_GroupTurn1000)->ArgName("made")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// ---- hit test and snap ----

std::unique_ptr<Board> boardOf(int64_t pieces) {
  return pieces <= 1000 ? makeBoard(40, 25, 48, 43) : makeBoard(100, 100, 19, 17);
}

void BM_HitTest(benchmark::State& state) {
  auto b = boardOf(state.range(0));
  PuzzleBoard& e = *b->engine;
  setRandomSeed(9);
  std::vector<Point> points(4096);
  for (Point& p : points) p = Point{randomBelow(kBoardW), randomBelow(kBoardH)};
  size_t i = 0;
  for (auto _ : state) {
    const Point& p = points[i++ & 4095];
    benchmark::DoNotOptimize(e.hitTest(p.x, p.y));
  }
}
BENCHMARK(BM_HitTest)->Arg(1000)->Arg(10000);

void BM_SnapSearch(benchmark::State& state) {
  auto b = boardOf(state.range(0));
  PuzzleBoard& e = *b->engine;
  int32_t k = 0;
  for (auto _ : state) {
    Point target, n;
    benchmark::DoNotOptimize(e.findSnapTarget(k % e.piecesX(), (k / e.piecesX()) % e.piecesY(), target, n));
    k = (k + 7919) % e.piecesTotal();
  }
}
BENCHMARK(BM_SnapSearch)->Arg(1000)->Arg(10000);

// A whole pick, short drag and drop of a loose piece: hit test, z-order, layer and frame updates.
void BM_PickAndDrop(benchmark::State& state) {
  auto b = boardOf(state.range(0));
  PuzzleBoard& e = *b->engine;
  const StackEntry z = e.zOrder()[e.zOrder().size() / 2];
  Point at = pointOn(e, z.column, z.row);
  int32_t i = 0;
  for (auto _ : state) {
    int32_t c = 0, r = 0;
    e.mouseDown(b->image.get(), key_modifier::kLeftButton, at.x, at.y, MouseButton::Left, c, r);
    const int32_t d = (i++ % 2) ? 9 : -9;
    b->image->mouseMove(at.x + d, at.y);
    b->app->idleOnce();
    b->image->mouseUp(at.x + d, at.y);
    at.x += d;
  }
}
BENCHMARK(BM_PickAndDrop)->Arg(1000)->Arg(10000);

// ---- undo, redo, gathering ----

// 5000 pieces scattered over the board with tabs on every inner side, as a cut has them: the
// edge pieces are the ring of the grid, the rest the inside.
std::unique_ptr<Board> board5000() {
  auto b = makeBoard(100, 50, 19, 21);
  PuzzleBoard& e = *b->engine;
  for (int32_t r = 0; r < e.piecesY(); ++r)
    for (int32_t c = 0; c < e.piecesX(); ++c) {
      Piece& p = e.piece(r, c);
      p.leftCode = c > 0;
      p.topCode = r > 0;
      p.rightCode = c + 1 < e.piecesX();
      p.bottomCode = r + 1 < e.piecesY();
    }
  return b;
}

// The baseline: the next frame after every piece moved, drawn with the layer rebuilt.
void BM_FullRedraw5000(benchmark::State& state) {
  auto b = board5000();
  PuzzleBoard& e = *b->engine;
  int32_t d = 1;
  for (auto _ : state) {
    for (int32_t r = 0; r < e.piecesY(); ++r)
      for (int32_t c = 0; c < e.piecesX(); ++c) e.piece(r, c).x += d;
    d = -d;
    e.redraw(true);
  }
}
BENCHMARK(BM_FullRedraw5000)->Unit(benchmark::kMillisecond);

// Gathering the edges of the scattered board, to its next frame; taken back untimed.
void BM_GatherEdges5000(benchmark::State& state) {
  auto b = board5000();
  PuzzleBoard& e = *b->engine;
  for (auto _ : state) {
    if (!e.gatherEdges()) state.SkipWithError("nothing gathered");
    state.PauseTiming();
    e.undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GatherEdges5000)->Unit(benchmark::kMillisecond);

// Spreading the 4704 inner pieces once the edges are gathered; taken back untimed.
void BM_SpreadInner5000(benchmark::State& state) {
  auto b = board5000();
  PuzzleBoard& e = *b->engine;
  e.gatherEdges();
  for (auto _ : state) {
    if (!e.spreadInnerPieces()) state.SkipWithError("nothing spread");
    state.PauseTiming();
    e.undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SpreadInner5000)->Unit(benchmark::kMillisecond);

// Undo (0) or redo (1) of the largest step there is, the spread of 4704 pieces, to the next
// frame; the other direction untimed.
void BM_UndoRedo5000(benchmark::State& state) {
  const bool redo = state.range(0) == 1;
  auto b = board5000();
  PuzzleBoard& e = *b->engine;
  e.gatherEdges();
  e.spreadInnerPieces();
  if (redo) e.undo();
  for (auto _ : state) {
    if (!(redo ? e.redo() : e.undo())) state.SkipWithError("nothing to take");
    state.PauseTiming();
    redo ? e.undo() : e.redo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoRedo5000)->ArgName("redo")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- saved game ----

struct TempFolder {
  TempFolder() {
    char tmpl[] = "/tmp/bench_engine_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  std::string path;
};

SavedGame gameOf1000(const Board& b) {
  SavedGame f;
  f.piecesX = b.cols;
  f.piecesY = b.rows;
  f.scale = 3;
  f.ticks = 1234;
  f.exeName = "/usr/local/games/jigsaw/puzzle";
  f.pictureId = 7;
  f.level = 5;
  f.setPieces(b.engine->pieces());
  return f;
}

void BM_SavedGameWrite(benchmark::State& state) {
  auto b = makeBoard(40, 25, 48, 43);
  TempFolder dir;
  SavedGame f = gameOf1000(*b);
  const std::string file = dir.path + "/game.jsw";
  for (auto _ : state) f.saveToFile(file);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.saveToBytes().size()));
}
BENCHMARK(BM_SavedGameWrite);

void BM_SavedGameWriteRawFile(benchmark::State& state) {
  auto b = makeBoard(40, 25, 48, 43);
  TempFolder dir;
  const std::vector<uint8_t> bytes = gameOf1000(*b).saveToBytes();
  const std::string file = dir.path + "/raw.bin";
  for (auto _ : state) atomicWriteFile(file, bytes.data(), bytes.size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_SavedGameWriteRawFile);

void BM_SavedGameRead(benchmark::State& state) {
  auto b = makeBoard(40, 25, 48, 43);
  TempFolder dir;
  const std::string file = dir.path + "/game.jsw";
  gameOf1000(*b).saveToFile(file);
  for (auto _ : state) {
    SavedGame f;
    f.loadFromFile(file);
    benchmark::DoNotOptimize(f.pieceData.data());
  }
}
BENCHMARK(BM_SavedGameRead);

void BM_SavedGameReadRawFile(benchmark::State& state) {
  auto b = makeBoard(40, 25, 48, 43);
  TempFolder dir;
  const std::string file = dir.path + "/game.jsw";
  gameOf1000(*b).saveToFile(file);
  for (auto _ : state) benchmark::DoNotOptimize(readWholeFile(file));
}
BENCHMARK(BM_SavedGameReadRawFile);

// The autosave of a 5000-piece round, timed as the GUI thread spends it: the whole save there
// (serialize, then the safe write with its sync to disk), against serializing there and handing
// the bytes to the writer's own thread.
void BM_Autosave5000AllOnGuiThread(benchmark::State& state) {
  auto b = makeBoard(100, 50, 19, 17);
  TempFolder dir;
  const std::string file = dir.path + "/round.autosave.jsw";
  for (auto _ : state) {
    SavedGame f = gameOf1000(*b);
    f.saveToFile(file);
  }
}
BENCHMARK(BM_Autosave5000AllOnGuiThread)->Unit(benchmark::kMicrosecond);

void BM_Autosave5000WrittenByWorker(benchmark::State& state) {
  auto b = makeBoard(100, 50, 19, 17);
  TempFolder dir;
  const std::string file = dir.path + "/round.autosave.jsw";
  AutosaveWriter writer;
  for (auto _ : state) {
    SavedGame f = gameOf1000(*b);
    writer.write(file, f.saveToBytes());
  }
  writer.flush();
}
BENCHMARK(BM_Autosave5000WrittenByWorker)->Unit(benchmark::kMicrosecond);
}  // namespace
