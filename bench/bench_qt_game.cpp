// SPDX-License-Identifier: GPL-2.0-or-later
// The real playing-area widget under Qt (offscreen unless QT_QPA_PLATFORM says otherwise):
// frames per second while a group of 100 joined pieces is dragged over a board of about 1000
// real cut pieces, next to the floor of a full-HD frame: one memcpy plus a widget repaint of the
// same size, in the same run.
//
// Each iteration is one frame: a mouse move sent through the widget's own handlers, the idle
// hook composing and presenting the frame, and the widget painting it. items_per_second is
// frames per second.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "app/all_layers.h"
#include "engine/puzzle_board.h"
#include "pieces/piece_cutter.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"
#include "platform/qt/qt_play_area_widget.h"
#include "platform/qt/qt_window_system.h"
#include "support/simple_templates.h"

namespace {
constexpr int32_t kBoardW = 1920, kBoardH = 1080;
constexpr int32_t kGroupSide = 10;  // a 10 x 10 block of joined pieces

QtWindowSystem* gWS = nullptr;  // the application's timers and idle hook, made in main

// Gradients with noise: photo-like as far as the cutter and the sprite coder can tell.
Bitmap32 picture(int32_t w, int32_t h, uint32_t seed) {
  Bitmap32 b(w, h);
  uint32_t s = seed;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      const uint32_t n = (s >> 24) & 31;
      b.setPixel(x, y, color32(uint8_t(x / 7 + n), uint8_t(y / 4 + n), uint8_t((x + y) / 12 + n)));
    }
  return b;
}

// One real cut of 20 x 13 pieces in cells of 40 x 40 (a library of that one size), scattered
// over the whole board.
std::unique_ptr<PieceCutter> cut260(uint32_t seed) {
  auto c = std::make_unique<PieceCutter>(picture(800, 530, seed));
  MemoryStream lib(simpleLibraryBytes({{40, 40}}, 4));
  c->templates().readFrom(lib);
  c->setBoardWidth(kBoardW);
  c->setBoardHeight(kBoardH);
  c->setBoardRect(Rect{0, 0, kBoardW, kBoardH});
  c->setLevel(5);
  c->setThreadCount(0);
  setRandomSeed(seed);
  c->build();
  return c;
}

// About 1000 pieces as one board: four real cuts side by side, 2 x 2, in one grid. The cutter
// works on pictures of at most 1024 x 768, so one cut of 1000 pieces would have cells of about
// 25 pixels; four give the 40-pixel cells a full-HD board of 1000 pieces has.
struct Board1000 {
  PieceRows pieces;
  Bitmap32 solution;
  BoardInput source;
};

std::unique_ptr<Board1000> board1000() {
  auto b = std::make_unique<Board1000>();
  int32_t cols = 0, rows = 0, w = 0, h = 0;
  uint8_t level = 0;
  for (int k = 0; k < 4; ++k) {
    const auto cut = cut260(uint32_t(101 + k));
    const TemplateLibrary& t = cut->templates();
    if (k == 0) {
      cols = t.cols(), rows = t.rows(), w = t.width(), h = t.height(), level = uint8_t(t.level());
      b->pieces.assign(size_t(2 * rows), std::vector<Piece>(size_t(2 * cols)));
    }
    if (t.cols() != cols || t.rows() != rows || t.width() != w || t.height() != h) return nullptr;
    const int32_t kc = k % 2, kr = k / 2;
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < cols; ++c) {
        Piece p = cut->pieces()[size_t(r)][size_t(c)];
        p.homeX += kc * w;
        p.homeY += kr * h;
        b->pieces[size_t(kr * rows + r)][size_t(kc * cols + c)] = std::move(p);
      }
  }
  b->solution = Bitmap32(2 * w, 2 * h, color32(90, 120, 150));
  b->source.pieces = &b->pieces;
  b->source.cols = 2 * cols;
  b->source.rows = 2 * rows;
  b->source.width = 2 * w;
  b->source.height = 2 * h;
  b->source.level = level;
  b->source.solution = &b->solution;
  return b;
}

// Shows w at full-HD size and waits until the platform has exposed it.
bool showAndExpose(QWidget& w) {
  w.resize(kBoardW, kBoardH);
  w.show();
  QElapsedTimer t;
  t.start();
  while (!(w.windowHandle() && w.windowHandle()->isExposed()) && t.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QCoreApplication::processEvents();
  return w.windowHandle() && w.windowHandle()->isExposed() && w.width() == kBoardW && w.height() == kBoardH;
}

void sendMouse(QWidget& w, QEvent::Type type, int32_t x, int32_t y, Qt::MouseButton button,
               Qt::MouseButtons held) {
  const QPointF at(x, y);
  QMouseEvent e(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

// A pixel where the hit test finds the piece, or (-1, -1).
Point pointOn(PuzzleBoard& e, int32_t col, int32_t row) {
  const Piece& p = e.pieces()[size_t(row)][size_t(col)];
  const bool odd = p.quarterTurns & 1;
  const int32_t w = odd ? p.height : p.width, h = odd ? p.width : p.height;
  for (int32_t y = h / 2; y < h; ++y)
    for (int32_t x = w / 2; x < w; ++x)
      if (e.hitTest(p.x + x, p.y + y) == Point{col, row}) return Point{p.x + x, p.y + y};
  return Point{-1, -1};
}

// 0, 1, ..., n, n - 1, ..., 1, 0, 1, ...: the mouse goes to and fro a few pixels at a time.
int32_t toAndFro(int32_t i, int32_t n) {
  const int32_t k = i % (2 * n);
  return k <= n ? k : 2 * n - k;
}

void BM_QtDragGroup100(benchmark::State& state) {
  const auto board = board1000();
  if (!board || board->source.cols < kGroupSide || board->source.rows < kGroupSide) {
    state.SkipWithError("the cuts did not make one board");
    return;
  }
  PieceRows& pieces = board->pieces;
  // The grid's top-left block joined at home, moved as one to (200, 100) and unturned.
  for (int32_t r = 0; r < kGroupSide; ++r)
    for (int32_t c = 0; c < kGroupSide; ++c) {
      Piece& p = pieces[size_t(r)][size_t(c)];
      p.quarterTurns = 0;
      p.state = 1;
      p.x = 200 + p.homeX;
      p.y = 100 + p.homeY;
    }

  QtPlayAreaWidget image;
  if (!showAndExpose(image)) {
    state.SkipWithError("the widget was not shown at 1920 x 1080");
    return;
  }
  PuzzleBoard engine(&image, BoardBackground{}, board->source, *gWS);
  image.onMouseDown = [&](MouseButton b, KeyModifiers s, int32_t x, int32_t y) {
    int32_t c = -1, r = -1;
    engine.mouseDown(&image, s, x, y, b, c, r);
  };
  engine.redraw(true);
  QCoreApplication::processEvents();

  const Point at = pointOn(engine, kGroupSide / 2, kGroupSide / 2);
  sendMouse(image, QEvent::MouseMove, at.x, at.y, Qt::NoButton, Qt::NoButton);
  sendMouse(image, QEvent::MouseButtonPress, at.x, at.y, Qt::LeftButton, Qt::LeftButton);
  if (!engine.draggingGroup() || engine.group().size() != size_t(kGroupSide * kGroupSide)) {
    state.SkipWithError("no group of 100 under the mouse");
    return;
  }
  QCoreApplication::processEvents();

  const int64_t paintedBefore = image.pixelsPainted();
  int32_t i = 0;
  int64_t missed = 0;
  for (auto _ : state) {
    ++i;
    const int64_t before = image.pixelsPainted();
    sendMouse(image, QEvent::MouseMove, at.x + toAndFro(i, 40) * 4, at.y + toAndFro(i, 25) * 3, Qt::NoButton,
              Qt::LeftButton);
    // The idle hook runs from the event loop; the frame counts once the widget has painted it.
    int spins = 0;
    while (image.pixelsPainted() == before && spins++ < 100) QCoreApplication::processEvents();
    if (image.pixelsPainted() == before) ++missed;
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["pieces"] = double(engine.piecesTotal());
  state.counters["px_painted"] =
      benchmark::Counter(double(image.pixelsPainted() - paintedBefore), benchmark::Counter::kAvgIterations);
  state.counters["missed"] = double(missed);
  sendMouse(image, QEvent::MouseButtonRelease, at.x, at.y, Qt::LeftButton, Qt::NoButton);
  QCoreApplication::processEvents();
}
BENCHMARK(BM_QtDragGroup100)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- processor time of a held drag, against the same time idle ----

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One iteration is a second of the event loop with a mouse move every 16 ms (range 0: no move,
// no drag, the board idle). cpu_share is the process's processor time over that wall time.
void BM_QtHeldDragCpuShare(benchmark::State& state) {
  const bool drag = state.range(0) != 0;
  const auto board = board1000();
  if (!board) {
    state.SkipWithError("the cuts did not make one board");
    return;
  }
  for (int32_t r = 0; r < kGroupSide; ++r)
    for (int32_t c = 0; c < kGroupSide; ++c) {
      Piece& p = board->pieces[size_t(r)][size_t(c)];
      p.quarterTurns = 0;
      p.state = 1;
      p.x = 200 + p.homeX;
      p.y = 100 + p.homeY;
    }
  QtPlayAreaWidget image;
  if (!showAndExpose(image)) {
    state.SkipWithError("the widget was not shown at 1920 x 1080");
    return;
  }
  PuzzleBoard engine(&image, BoardBackground{}, board->source, *gWS);
  image.onMouseDown = [&](MouseButton b, KeyModifiers s, int32_t x, int32_t y) {
    int32_t c = -1, r = -1;
    engine.mouseDown(&image, s, x, y, b, c, r);
  };
  engine.redraw(true);
  QCoreApplication::processEvents();
  const Point at = pointOn(engine, kGroupSide / 2, kGroupSide / 2);
  if (drag) {
    sendMouse(image, QEvent::MouseMove, at.x, at.y, Qt::NoButton, Qt::NoButton);
    sendMouse(image, QEvent::MouseButtonPress, at.x, at.y, Qt::LeftButton, Qt::LeftButton);
  }
  double cpu = 0, wall = 0;
  int32_t i = 0;
  for (auto _ : state) {
    const double cpu0 = processCpuSeconds();
    QElapsedTimer t;
    t.start();
    // The loop sleeps between events as the game's own does; a timer plays the mouse.
    QEventLoop loop;
    QTimer mover;
    mover.setInterval(16);
    QObject::connect(&mover, &QTimer::timeout, [&] {
      if (t.elapsed() >= 1000) {
        loop.quit();
        return;
      }
      if (!drag) return;
      ++i;
      sendMouse(image, QEvent::MouseMove, at.x + toAndFro(i, 40) * 4, at.y + toAndFro(i, 25) * 3, Qt::NoButton,
                Qt::LeftButton);
    });
    mover.start();
    loop.exec();
    cpu += processCpuSeconds() - cpu0;
    wall += double(t.nsecsElapsed()) * 1e-9;
  }
  state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
  if (drag) sendMouse(image, QEvent::MouseButtonRelease, at.x, at.y, Qt::LeftButton, Qt::NoButton);
  QCoreApplication::processEvents();
}
BENCHMARK(BM_QtHeldDragCpuShare)->ArgName("drag")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the floor: a full-HD frame copied and a widget repainted at the same size ----

// A plain widget: Qt paints its background, nothing else.
void BM_Baseline_MemcpyPlainRepaint(benchmark::State& state) {
  std::vector<uint32_t> a(size_t(kBoardW) * kBoardH, 0xFF123456u), b(a.size());
  QWidget w;
  if (!showAndExpose(w)) {
    state.SkipWithError("the widget was not shown at 1920 x 1080");
    return;
  }
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
    w.repaint();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_Baseline_MemcpyPlainRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The copied frame painted whole, the way the host image paints a bitmap.
class FrameWidget : public QWidget {
 public:
  explicit FrameWidget(const std::vector<uint32_t>& frame) : m_frame(frame) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    const QImage img(reinterpret_cast<const uchar*>(m_frame.data()), kBoardW, kBoardH, kBoardW * 4,
                     QImage::Format_RGB32);
    QPainter p(this);
    p.drawImage(event->rect().topLeft(), img, event->rect());
  }

 private:
  const std::vector<uint32_t>& m_frame;
};

void BM_Baseline_MemcpyImageRepaint(benchmark::State& state) {
  std::vector<uint32_t> a(size_t(kBoardW) * kBoardH, 0xFF123456u), b(a.size());
  FrameWidget w(b);
  if (!showAndExpose(w)) {
    state.SkipWithError("the widget was not shown at 1920 x 1080");
    return;
  }
  uint32_t k = 0;
  for (auto _ : state) {
    a[size_t(k++ % a.size())] ^= 1;  // a frame that is not the same as the last one
    std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
    w.repaint();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_Baseline_MemcpyImageRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
  // No display is needed unless one is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  int rc = 0;
  {
    QtWindowSystem ws;
    gWS = &ws;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      rc = 1;
    } else {
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
    }
    gWS = nullptr;
  }
  return rc;
}
