// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine_layer.h"
#include "engine/puzzle_board.h"
#include "engine/sprite_blit.h"
#include "pieces/parallel_for.h"
#include "pieces/sprite_rle.h"

namespace jig::engine {

// The view: zoom, pan and the scroll bars, the mapping of the host's mouse into board pixels,
// and the pieces resampled for a scaled view.

namespace {
// Ctrl with these keys: plus (main keyboard, keypad), minus (both), 0 (both).
constexpr uint16_t kKeyPlus = 187, kKeypadPlus = 107, kKeyMinus = 189, kKeypadMinus = 109, kKey0 = 48,
                   kKeypad0 = 96;
// Deltas are divided by this: 120 zooms one step or pans 96 logical pixels, and a delta of 60 pans
// 48.
constexpr int32_t kWheelNotch = 120;
constexpr int32_t kWheelPan = 96;  // logical pixels a notch pans
constexpr int32_t kEdge = 24;      // logical pixels from the view's edge where a carried piece pans
constexpr int32_t kEdgePan = 24;   // logical pixels a move there pans, at the very edge
// Resampled pictures beyond this are dropped, and remade for what is in view.
constexpr size_t kScaledCacheBudget = size_t(128) << 20;
// Half-size copies of the pieces, kept across zoom steps; beyond this, pieces shrink from their
// own pixels.
constexpr size_t kMipBudget = size_t(96) << 20;
// Threads that resample at once. From half-size copies a zoom step is a few milliseconds of work;
// more threads gain little, and on a busy machine the last of many to be scheduled holds the
// frame up.
constexpr int32_t kResampleThreads = 4;
// The overview fits in this many logical pixels, and in this part of the view.
constexpr int32_t kOverviewWidth = 200, kOverviewHeight = 150;
constexpr double kOverviewShare = 0.3;
}  // namespace

// Gives the board a size of its own, at least one pixel each way. Without a host, the client size
// counts as zero. The old view is copied after the layout, so viewChanged() compares just what
// fit() has changed.
void PuzzleBoard::setPlayArea(const BoardBackground& param, int32_t width, int32_t height) {
  m_ownArea = true;
  m_boardWidth = std::max(1, width);
  m_boardHeight = std::max(1, height);
  layoutBoard(param, m_host ? m_host->clientWidth() : 0, m_host ? m_host->clientHeight() : 0);
  const BoardView before = m_view;
  m_view.fit();
  viewChanged(before);
}

// Does nothing unless a play area was set. The view starts afresh before the layout, so no zoom or
// offset of the old area is carried over.
void PuzzleBoard::dropPlayArea(const BoardBackground& param) {
  if (!m_ownArea) return;
  m_ownArea = false;
  m_view = BoardView();
  layoutBoard(param, m_host ? m_host->clientWidth() : 0, m_host ? m_host->clientHeight() : 0);
}

// Changes of the view follow one pattern: copy it, change m_view, then hand the copy to
// viewChanged(). Without that last call the surfaces, the scroll bars and the overview would go on
// showing the old view.
void PuzzleBoard::zoomView(int32_t steps, int32_t x, int32_t y) {
  const BoardView before = m_view;
  m_view.zoomSteps(steps, x, y);
  viewChanged(before);
}

void PuzzleBoard::fitView() {
  const BoardView before = m_view;
  m_view.fit();
  viewChanged(before);
}

void PuzzleBoard::panView(int32_t dx, int32_t dy) {
  const BoardView before = m_view;
  m_view.panBy(dx, dy);
  viewChanged(before);
}

void PuzzleBoard::centreView(int32_t boardX, int32_t boardY) {
  const BoardView before = m_view;
  m_view.centreOn(boardX, boardY);
  viewChanged(before);
}

// True means that the key was used up. The view's size is in device pixels and the zoom point in
// logical ones, so a width of 1500 at a ratio of 1.5 has its middle at 500.
bool PuzzleBoard::viewKeyDown(uint16_t key, KeyModifiers shift) {
  if ((shift & key_modifier::kCtrl) == 0) return false;
  // Keys zoom about the middle of the view.
  const auto cx = int32_t(m_view.viewWidth() / m_view.pixelRatio() / 2),
             cy = int32_t(m_view.viewHeight() / m_view.pixelRatio() / 2);
  switch (key) {
    case kKeyPlus:
    case kKeypadPlus: zoomView(1, cx, cy); return true;
    case kKeyMinus:
    case kKeypadMinus: zoomView(-1, cx, cy); return true;
    case kKey0:
    case kKeypad0: fitView(); return true;
    default: return false;
  }
}

void PuzzleBoard::hostMouseDown(EventSender* sender, KeyModifiers shift, int32_t x, int32_t y, MouseButton button,
                                int32_t& col, int32_t& row) {
  col = -1;
  row = -1;
  if (button == MouseButton::Middle) {
    // No pan starts while something is carried or a band is drawn, because hostMouseMove() gives
    // its moves to the pan alone and the drag would stand still.
    if (m_draggingPiece || m_draggingGroup || m_bandActive) return;
    m_panning = true;
    m_panFrom = Point{x, y};
    return;
  }
  const Point b = m_view.boardPoint(x, y);
  mouseDown(sender, shift, b.x, b.y, button, col, row);
}

void PuzzleBoard::hostMouseMove(EventSender* sender, KeyModifiers shift, int32_t x, int32_t y) {
  if (m_panning) {
    const double ratio = m_view.pixelRatio();
    // The picture follows the pointer: a drag of 10 to the right at a ratio of 2 pans by -20. The
    // start point then moves along, so each event pans only its own distance.
    panView(int32_t(std::lround((m_panFrom.x - x) * ratio)), int32_t(std::lround((m_panFrom.y - y) * ratio)));
    m_panFrom = Point{x, y};
    if (m_savedMouseMove) m_savedMouseMove(sender, shift, x, y);
    return;
  }
  // The pan has to come before the mapping. The point under the pointer changes with the view's
  // offset, and a piece placed by the old one would lag behind.
  if (m_draggingPiece || m_draggingGroup) panAtEdge(x, y);
  const Point b = m_view.boardPoint(x, y);
  mouseMove(sender, shift, b.x, b.y);
}

void PuzzleBoard::hostMouseUp(EventSender* sender, MouseButton button, KeyModifiers shift, int32_t x, int32_t y) {
  // The end of a pan does not reach mouseUp(), which would settle drags and close the undo step.
  // The chained handler still hears of it, in host coordinates.
  if (button == MouseButton::Middle && m_panning) {
    m_panning = false;
    if (m_savedMouseUp) m_savedMouseUp(sender, button, shift, x, y);
    return;
  }
  const Point b = m_view.boardPoint(x, y);
  mouseUp(sender, button, shift, b.x, b.y);
}

// Pans while a carried piece is held near the edge of the view, and tells whether the view has
// moved. Positions are logical pixels, and the ratio turns the step into device pixels.
bool PuzzleBoard::panAtEdge(int32_t x, int32_t y) {
  if (m_view.showsAll()) return false;
  const double ratio = m_view.pixelRatio();
  const auto w = int32_t(m_view.viewWidth() / ratio), h = int32_t(m_view.viewHeight() / ratio);
  // Deeper into the edge pans faster.
  auto step = [](int32_t at, int32_t size) {
    // Near the left or top edge, 23 gives -2, 12 gives -13, and 0 or anything outside gives -25.
    // At the far edge of a view 800 long, 776 gives 2 and 799 gives 25.
    if (at < kEdge) return -kEdgePan * (kEdge - std::max(0, at)) / kEdge - 1;
    if (at >= size - kEdge) return kEdgePan * (at - (size - kEdge) + 1) / kEdge + 1;
    return 0;
  };
  const int32_t dx = step(x, w), dy = step(y, h);
  if (dx == 0 && dy == 0) return false;
  const BoardView before = m_view;
  m_view.panBy(int32_t(std::lround(dx * ratio)), int32_t(std::lround(dy * ratio)));
  // An unchanged offset means that the view had no room left to move, so there is nothing to
  // redraw.
  if (m_view.offsetX() == before.offsetX() && m_view.offsetY() == before.offsetY()) return false;
  viewChanged(before);
  return true;
}

void PuzzleBoard::mouseWheel(KeyModifiers shift, int32_t x, int32_t y, int32_t deltaX, int32_t deltaY) {
  // A change of view would end the band in viewChanged(), so the wheel is ignored until the band
  // is done.
  if (m_bandActive) return;
  if (shift & key_modifier::kCtrl) {
    const int32_t notches = (deltaY != 0 ? deltaY : deltaX) / kWheelNotch;
    // A delta short of a notch divides to zero but still zooms one step in its direction: 40 gives
    // one step in, -40 one step out, and 240 gives two.
    const int32_t steps = notches != 0 ? notches : (deltaY > 0 || deltaX > 0 ? 1 : (deltaY < 0 || deltaX < 0 ? -1 : 0));
    if (steps != 0) zoomView(steps, x, y);
    return;
  }
  int32_t across = deltaX, down = deltaY;
  // With Shift the axes trade places, so an ordinary wheel pans sideways.
  if (shift & key_modifier::kShift) std::swap(across, down);
  const double ratio = m_view.pixelRatio();
  // Turning the wheel towards oneself (a negative delta) moves the view down the area.
  panView(int32_t(std::lround(-across * kWheelPan * ratio / kWheelNotch)),
          int32_t(std::lround(-down * kWheelPan * ratio / kWheelNotch)));
  // The piece being carried stays under the pointer.
  if (m_draggingPiece || m_draggingGroup) {
    // The pointer has not moved but the view has, so the board point is worked out again and
    // passed on as a move.
    const Point b = m_view.boardPoint(x, y);
    mouseMove(this, shift, b.x, b.y);
  }
}

// ---- the view's surfaces ----

void PuzzleBoard::applyView() {
  // Sets up the surfaces afresh for the present view. An unscaled view works at board size and
  // gives the scaled background's memory back; a scaled one needs surfaces only as large as the
  // view.
  m_scaled = !m_view.isIdentity();
  const int32_t w = m_scaled ? m_view.viewWidth() : m_boardWidth;
  const int32_t h = m_scaled ? m_view.viewHeight() : m_boardHeight;
  m_backBuffer.setSize(w, h);
  m_layer.setSize(w, h);
  if (m_scaled) {
    m_viewBackground.setSize(w, h);
    paintViewBackground(m_viewBackground, m_viewBackground.boundsRect());
  } else {
    m_viewBackground = Bitmap32();
  }
  // The resampled pictures fit one scale only. A change of size alone keeps them.
  if (m_scaledFor != m_view.scale()) dropScaledCache();
  // The layer has no valid contents at its new size, and viewChanged() reads this flag to ask for
  // a full redraw.
  m_layerExact = false;
  backBufferReplaced();
  updateScrollBars();
  updateOverview(false);
}

void PuzzleBoard::viewChanged(const BoardView& before) {
  // True when at most the offset differs, the one change that scrolling can serve.
  const bool same = before.scale() == m_view.scale() && before.viewWidth() == m_view.viewWidth() &&
                    before.viewHeight() == m_view.viewHeight() && before.areaWidth() == m_view.areaWidth() &&
                    before.areaHeight() == m_view.areaHeight();
  const int32_t dx = m_view.offsetX() - before.offsetX(), dy = m_view.offsetY() - before.offsetY();
  if (same && dx == 0 && dy == 0) return;
  // Scrolling needs a layer that is up to date, no band on it, and a pan shorter than the view
  // both ways, as otherwise no old pixel would stay in sight. Any other change rebuilds the
  // surfaces.
  if (same && m_scaled && !m_view.isIdentity() && m_layerExact && !m_bandActive &&
      std::abs(dx) < m_view.viewWidth() && std::abs(dy) < m_view.viewHeight()) {
    // A pan: what stays in view moves, and only the strips it uncovers are drawn.
    scrollSurfaces(dx, dy);
    updateScrollBars();
  } else {
    applyView();
  }
  // The surfaces are ready by now, but the pieces must stay hidden, so the pause screen takes the
  // place of the redraw.
  if (m_gamePaused) {
    drawPauseScreen();
    return;
  }
  if (m_bandActive) {
    // The band's snapshot is gone with the old view: the frame is the layer again.
    m_bandActive = false;
    m_moved = false;
  }
  redraw(!m_layerExact);
  updateOverview(false);
}

namespace {
// Moves the contents by (-Dx, -Dy): the pixel at (x + dx, y + dy) comes to (x, y).
void scrollPixels(Bitmap32& b, int32_t dx, int32_t dy) {
  const int32_t w = b.width(), h = b.height();
  const int32_t n = w - std::abs(dx);
  if (n <= 0 || std::abs(dy) >= h) return;
  // With dx 30 and a width of 800, 770 pixels go from column 30 to column 0; with dx -30 the same
  // number go from column 0 to column 30.
  const int32_t fromX = std::max(0, dx), toX = std::max(0, -dx);
  auto row = [&](int32_t y) {
    // For a purely sideways pan, source and target overlap within one row, which memcpy does not
    // allow.
    std::memmove(b.scanLine(y) + toX, b.scanLine(y + dy) + fromX, size_t(n) * sizeof(Argb32));
  };
  // Each row must be read before it is overwritten. With dy 10, row 0 takes row 10, so the copy
  // runs downwards; with dy -10 the last row takes the one ten above it, so it runs upwards. The
  // wrong direction would repeat the same few rows over the whole picture.
  if (dy > 0)
    for (int32_t y = 0; y < h - dy; ++y) row(y);
  else
    for (int32_t y = h - 1; y >= -dy; --y) row(y);
}
}  // namespace

void PuzzleBoard::scrollSurfaces(int32_t dx, int32_t dy) {
  scrollPixels(m_viewBackground, dx, dy);
  scrollPixels(m_layer, dx, dy);
  const int32_t w = m_layer.width(), h = m_layer.height();
  // A pan uncovers at most one upright and one level strip, as dx and dy each have one sign. With
  // dx 30 and a width of 800, the upright one spans 770 to 800. On a slanting pan the two share a
  // corner, which is painted twice.
  Rect strips[2];
  int n = 0;
  if (dx > 0) strips[n++] = Rect{w - dx, 0, w, h};
  if (dx < 0) strips[n++] = Rect{0, 0, -dx, h};
  if (dy > 0) strips[n++] = Rect{0, h - dy, w, h};
  if (dy < 0) strips[n++] = Rect{0, 0, w, -dy};
  for (int i = 0; i < n; ++i) {
    paintViewBackground(m_viewBackground, strips[i]);
    repaintLayer(strips[i]);
  }
  // The places noted as changed belong to the old offset, so they are forgotten and the back
  // buffer counts as replaced.
  m_backDirty.clear();
  backBufferReplaced();
}

void PuzzleBoard::updateScrollBars() {
  if (!m_host) return;
  const double ratio = m_view.pixelRatio();
  // Gives the host its range, page and position in logical pixels. A length of 3000 in a view of
  // 1000, at offset 500 and ratio 2, becomes 1000, 500 and 250. An axis that fits gets an empty
  // state.
  auto bar = [ratio](int32_t shown, int32_t view, int32_t offset) {
    if (shown <= view) return ScrollState{};
    return ScrollState{int32_t((shown - view) / ratio), int32_t(view / ratio), int32_t(offset / ratio)};
  };
  m_host->setScrollBars(bar(m_view.shownLength(m_boardWidth), m_view.viewWidth(), m_view.offsetX()),
                        bar(m_view.shownLength(m_boardHeight), m_view.viewHeight(), m_view.offsetY()));
}

// ---- the overview ----

const std::vector<Argb32>& PuzzleBoard::pieceTints() {
  // A matching size counts as done, so new pictures for the same number of pieces show up here
  // only once m_tints has been cleared.
  if (m_tints.size() == size_t(m_piecesTotal)) return m_tints;
  m_tints.assign(size_t(m_piecesTotal), 0);
  constexpr int32_t kChunk = 64;
  // Each chunk writes just its own entries of a vector sized beforehand, so no lock is needed. The
  // count is rounded up: 130 pieces make chunks of 64, 64 and 2.
  pieces::parallelFor((m_piecesTotal + kChunk - 1) / kChunk, kResampleThreads, [&](int32_t c) {
    thread_local std::vector<Argb32> plain;
    for (int32_t k = c * kChunk; k < std::min(m_piecesTotal, (c + 1) * kChunk); ++k) {
      const Piece& p = at(k);
      // Every turn has the same colours: any coded one serves.
      const std::vector<uint8_t>* coded = nullptr;
      for (const std::vector<uint8_t>& s : p.sprites)
        if (!s.empty() && !coded) coded = &s;
      if (!coded || p.width <= 0 || p.height <= 0) continue;
      plain.assign(size_t(p.width) * size_t(p.height), 0);
      SpriteRunLength::decode(coded->data(), coded->size(), plain.data(), plain.size() * sizeof(Argb32));
      uint64_t a = 0, r = 0, g = 0, b = 0;
      for (Argb32 px : plain) {
        const uint64_t pa = px >> 24;
        // Colours are weighted by alpha, so that clear pixels do not darken the mean. One opaque
        // pixel with red 200 beside a clear one gives 255 * 200 / 255 = 200 and not 100.
        a += pa;
        r += pa * redOf(px);
        g += pa * greenOf(px);
        b += pa * blueOf(px);
      }
      // A tint is opaque and so differs from zero, which is left to mean that the piece has none;
      // updateOverview() passes over those.
      if (a > 0) m_tints[size_t(k)] = color32(uint8_t(r / a), uint8_t(g / a), uint8_t(b / a), 255);
    }
  });
  return m_tints;
}

void PuzzleBoard::updateOverview(bool pieces) {
  if (!m_host) return;
  if (m_view.showsAll() || m_boardWidth <= 0 || m_boardHeight <= 0) {
    // The host is told just once that the overview is gone, not at each later call.
    if (m_overviewShown) m_host->setOverview(Bitmap32(), Rect{});
    m_overviewShown = false;
    return;
  }
  const double ratio = m_view.pixelRatio();
  // The scale is the largest that meets the limits both ways. At ratio 1, a view of 1000 by 800
  // and a board of 4000 by 3000 give min(200, 300) / 4000 and min(150, 240) / 3000, both 0.05, so
  // the overview is 200 by 150.
  const double most = std::min({double(kOverviewWidth) * ratio, kOverviewShare * m_view.viewWidth()}) / m_boardWidth;
  const double fit = std::min(most, std::min(double(kOverviewHeight) * ratio, kOverviewShare * m_view.viewHeight()) / m_boardHeight);
  const int32_t w = std::max(1, int32_t(std::lround(m_boardWidth * fit)));
  const int32_t h = std::max(1, int32_t(std::lround(m_boardHeight * fit)));
  // The spots are painted anew only on request, or when the overview appears or changes size. A
  // plain pan keeps the picture and moves the frame.
  if (pieces || !m_overviewShown || m_overview.width() != w || m_overview.height() != h) {
    m_overview.setSize(w, h);
    m_overview.clear(m_backgroundBehind | 0xFF000000u);
    const std::vector<Argb32>& tints = pieceTints();
    const bool hidden = m_gamePaused || !m_piecesVisible;
    // Bottom first, so the spots stack as the pieces do.
    for (auto it = m_fzOrder.rbegin(); it != m_fzOrder.rend() && !hidden; ++it) {
      const int32_t k = cellIndex(it->row, it->column);
      const Piece& p = at(k);
      if (tints[size_t(k)] == 0) continue;
      const bool odd = (p.quarterTurns & 1) != 0;
      const int32_t pw = odd ? p.height : p.width, ph = odd ? p.width : p.height;
      const auto l = int32_t(std::floor(p.x * fit)), t = int32_t(std::floor(p.y * fit));
      // Rounded outwards and at least a pixel wide, so that even the smallest piece leaves a spot.
      const int32_t r = std::max(l + 1, int32_t(std::ceil((p.x + pw) * fit)));
      const int32_t b = std::max(t + 1, int32_t(std::ceil((p.y + ph) * fit)));
      const Rect spot = intersectRect(Rect{l, t, r, b}, m_overview.boundsRect());
      if (!spot.isEmpty()) m_overview.fillRect(spot.left, spot.top, spot.right, spot.bottom, tints[size_t(k)]);
    }
  }
  // Cut to the board first, so that the frame stays inside the overview even where the view
  // reaches past the board.
  const Rect seen = intersectRect(m_view.visibleBoard(), Rect{0, 0, m_boardWidth, m_boardHeight});
  const Rect frame{int32_t(std::floor(seen.left * fit)), int32_t(std::floor(seen.top * fit)),
                   std::min(w, int32_t(std::ceil(seen.right * fit))), std::min(h, int32_t(std::ceil(seen.bottom * fit)))};
  m_overviewShown = true;
  m_host->setOverview(m_overview, frame);
}

// ---- resampled pieces ----

void PuzzleBoard::dropScaledCache() {
  // Each piece has eight slots: 0 to 3 for its picture in each quarter turn, 4 to 7 for the
  // shadows. References handed out earlier end here. The half-size copies in m_mips do not depend
  // on the scale and are kept.
  m_scaledImages.assign(size_t(m_piecesTotal) * 8, ScaledImage{});
  m_scaledBytes = 0;
  m_scaledFor = m_view.scale();
}

// Makes the picture on first use. The reference holds only until the cache is next dropped, which
// a later call for another piece may do.
const ScaledImage& PuzzleBoard::scaledSprite(int32_t k, int32_t rotation) {
  if (m_scaledFor != m_view.scale() || m_scaledImages.size() != size_t(m_piecesTotal) * 8) dropScaledCache();
  const size_t slot = size_t(k) * 8 + size_t(rotation & 3);
  if (!m_scaledImages[slot].empty()) return m_scaledImages[slot];
  // Tested before the new picture is made, so that it cannot be dropped by its own making. The
  // total may therefore go past the budget by that one picture.
  if (m_scaledBytes > kScaledCacheBudget) dropScaledCache();
  makeShownTurn(at(k));
  resampleSprite(k, rotation, m_mipBytes < kMipBudget);
  m_scaledBytes += m_scaledImages[slot].bytes();
  m_mipBytes += mipBytes(k, rotation);
  return m_scaledImages[slot];
}

size_t PuzzleBoard::mipBytes(int32_t k, int32_t rotation) const {
  size_t n = 0;
  for (const ScaledImage& level : m_mips[size_t(k) * 4 + size_t(rotation & 3)]) n += level.bytes();
  return n;
}

// Writes to nothing but the slot and the half-size copies of this one piece and turn, so threads
// may run it for different ones at the same time. The caller has to size m_scaledImages, and also
// m_mips before starting threads, and keeps the byte counts itself.
void PuzzleBoard::resampleSprite(int32_t k, int32_t rotation, bool mipsAllowed) {
  if (m_mips.size() != size_t(m_piecesTotal) * 4) m_mips.assign(size_t(m_piecesTotal) * 4, {});
  const Piece& p = at(k);
  const std::vector<uint8_t>& coded = p.sprites[size_t(rotation & 3)];
  const Rect box = spriteBox(p, rotation, 0, 0);
  ScaledImage& out = m_scaledImages[size_t(k) * 8 + size_t(rotation & 3)];
  if (coded.empty() || box.isEmpty()) return;
  out.width = m_view.shownLength(box.width());
  out.height = m_view.shownLength(box.height());
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  std::vector<ScaledImage>& mips = m_mips[size_t(k) * 4 + size_t(rotation & 3)];
  // Copies serve from half size downwards. A piece of 100 by 80 shown at 50 by 40 can use them; at
  // 51 by 40 the largest copy would be too narrow and would have to be stretched.
  const bool shrinks = out.width * 2 <= box.width() && out.height * 2 <= box.height();
  auto fromOwnPixels = [&] {
    thread_local std::vector<Argb32> plain;
    plain.assign(size_t(rectArea(box)), 0);
    SpriteRunLength::decode(coded.data(), coded.size(), plain.data(), plain.size() * sizeof(Argb32));
    resamplePixels(plain.data(), box.width(), box.height(), out.pixels.data(), out.width, out.height,
                   ResampleOptions{true});
  };
  // The budget only stops new copies from being made; those already there are used all the same.
  if (!shrinks || (mips.empty() && !mipsAllowed)) {
    fromOwnPixels();
    return;
  }
  if (mips.empty()) {
    // Half-size copies down to a pixel or two, made once: every later shrink starts from the
    // nearest, so a zoom step costs about the pixels it shows, not the pieces' own.
    ScaledImage whole;
    whole.width = box.width();
    whole.height = box.height();
    whole.pixels.assign(size_t(rectArea(box)), 0);
    SpriteRunLength::decode(coded.data(), coded.size(), whole.pixels.data(), whole.pixels.size() * sizeof(Argb32));
    mips.push_back(std::move(whole));
    // Halves are rounded up: 100 by 60 goes to 50 by 30, 25 by 15, 13 by 8, 7 by 4 and 4 by 2,
    // where the height ends the loop.
    while (mips.back().width > 2 && mips.back().height > 2) {
      const ScaledImage& from = mips.back();
      ScaledImage half;
      half.width = (from.width + 1) / 2;
      half.height = (from.height + 1) / 2;
      half.pixels.assign(size_t(half.width) * size_t(half.height), 0);
      resamplePixels(from.pixels.data(), from.width, from.height, half.pixels.data(), half.width, half.height);
      // This may move the vector's contents and leave the reference named from dangling, so it
      // must not be used past this line.
      mips.push_back(std::move(half));
    }
    // The piece's own pixels stay coded: the full-size copy was only the first step down.
    mips.erase(mips.begin());
  }
  if (mips.empty()) {  // a piece of a pixel or two has no smaller copy
    fromOwnPixels();
    return;
  }
  // Steps down to the smallest copy that still covers the target both ways. For 20 by 12, with
  // copies of 50 by 30, 25 by 15 and 13 by 8, that is 25 by 15.
  size_t from = 0;
  while (from + 1 < mips.size() && mips[from + 1].width >= out.width && mips[from + 1].height >= out.height) ++from;
  const ScaledImage& level = mips[from];
  resamplePixels(level.pixels.data(), level.width, level.height, out.pixels.data(), out.width, out.height);
}

// Fills the cache for many pieces at once. The caller's list is packed in place and comes back
// holding just the pictures that were missing.
void PuzzleBoard::prepareScaledSprites(std::vector<ScaledWant>& wants) {
  if (m_scaledFor != m_view.scale() || m_scaledImages.size() != size_t(m_piecesTotal) * 8) dropScaledCache();
  if (m_mips.size() != size_t(m_piecesTotal) * 4) m_mips.assign(size_t(m_piecesTotal) * 4, {});
  // Only the missing ones, each once; their turns are made here, on this thread.
  size_t n = 0;
  for (const ScaledWant& w : wants) {
    ScaledImage& slot = m_scaledImages[size_t(w.piece) * 8 + size_t(w.rotation & 3)];
    if (!slot.empty() || slot.width < 0) continue;
    // The mark keeps a picture wanted twice from being listed twice, which would let two threads
    // write to one slot.
    slot.width = -1;  // taken
    makeShownTurn(at(w.piece));
    wants[n++] = w;
  }
  wants.resize(n);
  if (wants.empty()) return;
  if (m_scaledBytes > kScaledCacheBudget) {
    dropScaledCache();
  }
  // The marks go before the work starts: a turn without pixels returns early from
  // resampleSprite(), and a mark left on it would have it passed over by later calls.
  for (const ScaledWant& w : wants) m_scaledImages[size_t(w.piece) * 8 + size_t(w.rotation & 3)].width = 0;
  // Decided once for the whole batch, so that the threads share no changing count.
  const bool mipsAllowed = m_mipBytes < kMipBudget;
  constexpr int32_t kChunk = 32;
  // Rounded up, so 70 pictures make chunks of 32, 32 and 6. Fewer than 128 pictures stay on one
  // thread.
  const auto chunks = int32_t((wants.size() + kChunk - 1) / kChunk);
  // A few pieces (a drag frame, a pan strip) are not worth starting threads for.
  pieces::parallelFor(chunks, wants.size() < size_t(4 * kChunk) ? 1 : kResampleThreads, [&](int32_t c) {
    const size_t end = std::min(wants.size(), size_t(c + 1) * kChunk);
    for (size_t i = size_t(c) * kChunk; i < end; ++i) resampleSprite(wants[i].piece, wants[i].rotation, mipsAllowed);
  });
  for (const ScaledWant& w : wants) {
    m_scaledBytes += m_scaledImages[size_t(w.piece) * 8 + size_t(w.rotation & 3)].bytes();
    m_mipBytes += mipBytes(w.piece, w.rotation);
  }
}

const ScaledImage& PuzzleBoard::scaledShadow(int32_t k, int32_t rotation) {
  if (m_scaledFor != m_view.scale() || m_scaledImages.size() != size_t(m_piecesTotal) * 8) dropScaledCache();
  // Shadows use the upper four slots of a piece: piece 5 at turn 2 has slot 5 * 8 + 4 + 2 = 46.
  const size_t slot = size_t(k) * 8 + 4 + size_t(rotation & 3);
  if (!m_scaledImages[slot].empty()) return m_scaledImages[slot];
  if (m_scaledBytes > kScaledCacheBudget) dropScaledCache();
  const Piece& p = at(k);
  const std::vector<Argb32>& shadow = p.shadows[size_t(rotation & 3)];
  const Rect box = spriteBox(p, rotation, 0, 0);
  ScaledImage& out = m_scaledImages[slot];
  // A shadow not made yet, or not of the box's size, gives an empty picture. The slot stays empty,
  // so the next call tries again.
  if (shadow.size() != size_t(rectArea(box)) || box.isEmpty()) return out;
  out.width = m_view.shownLength(box.width());
  out.height = m_view.shownLength(box.height());
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  resamplePixels(shadow.data(), box.width(), box.height(), out.pixels.data(), out.width, out.height);
  m_scaledBytes += out.bytes();
  return out;
}

}  // namespace jig::engine
