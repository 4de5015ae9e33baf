// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cmath>

#include "engine/engine_layer.h"
#include "engine/puzzle_board.h"

namespace jig::engine {

// Gathering the edge pieces along the rim and spreading the inner ones in a grid. Both lay the
// pieces into slots of one size, none of which covers a group or a piece left where it is, and
// keep the order the pieces lay in, so that they give nothing of the picture away.

namespace {
constexpr int32_t kEdgeGap = 4;

bool hasFlatSide(const Piece& p) {
  return p.leftCode == 0 || p.topCode == 0 || p.rightCode == 0 || p.bottomCode == 0;
}

// Slot starts of Count slots of Size in [Lo, Lo + Length): the outer two at the ends, the rest
// evenly between them.
std::vector<int32_t> slotStarts(int32_t lo, int32_t length, int32_t size, int32_t count) {
  std::vector<int32_t> starts(static_cast<size_t>(count));
  const int64_t span = std::max<int64_t>(0, int64_t(length) - size);
  for (int32_t i = 0; i < count; ++i) starts[size_t(i)] = int32_t(lo + (count > 1 ? span * i / (count - 1) : 0));
  return starts;
}

int32_t slotCount(int32_t length, int32_t size, int32_t gap) {
  return std::max(1, int32_t((int64_t(length) + gap) / (int64_t(size) + gap)));
}

// The slots of [Starts[i], Starts[i] + Size) that meet [Lo, Hi).
std::pair<size_t, size_t> slotsMeeting(const std::vector<int32_t>& starts, int32_t size, int32_t lo, int32_t hi) {
  const auto first = std::upper_bound(starts.begin(), starts.end(), int64_t(lo) - size,
                                      [](int64_t v, int32_t s) { return v < s; });
  const auto last = std::lower_bound(starts.begin(), starts.end(), hi);
  return {size_t(first - starts.begin()), size_t(last - starts.begin())};
}

double angleAround(double x, double y, const Rect& area) {
  return std::atan2(y - (area.top + area.bottom) / 2.0, x - (area.left + area.right) / 2.0);
}
}  // namespace

Rect PuzzleBoard::gatherArea() const { return Rect{0, 0, m_boardWidth, m_boardHeight}; }

bool PuzzleBoard::canRearrange() const {
  return !m_gamePaused && !m_finished && !m_autoSolving && !m_onePieceSolving && !carrying() && m_piecesVisible;
}

bool PuzzleBoard::applyPlacements(const std::vector<Placement>& plan) {
  bool any = false;
  for (const Placement& m : plan) {
    const Piece& p = at(m.piece);
    any = any || p.x != m.x || p.y != m.y || p.quarterTurns != m.quarterTurns;
  }
  if (!any) return false;
  openStep(StepKind::Gather);
  Selection placed;
  for (const Placement& m : plan) {
    Piece& p = at(m.piece);
    p.x = m.x;
    p.y = m.y;
    p.quarterTurns = m.quarterTurns;
    makeMissingShadow(p, p.quarterTurns);
    placed.push_back(SelectedPiece{m.piece / m_piecesX, m.piece % m_piecesX, 0, 0, 0});
  }
  // What was laid out lies over what it may have landed on (a loose piece left where it was).
  bringGroupToFront(placed);
  closeStep(StepKind::Gather);
  redraw(true);
  return true;
}

bool PuzzleBoard::gatherEdges() {
  if (!canRearrange()) return false;
  std::vector<int32_t> edge;
  int32_t w = 1, h = 1;
  for (int32_t k = 0; k < m_piecesTotal; ++k) {
    const Piece& p = at(k);
    if (p.state != 0 || !hasFlatSide(p)) continue;
    edge.push_back(k);
    w = std::max(w, p.width);
    h = std::max(h, p.height);
  }
  if (edge.empty()) return false;
  const Rect area = gatherArea();
  const std::vector<int32_t> xs = slotStarts(area.left, area.width(), w, slotCount(area.width(), w, kEdgeGap));
  const std::vector<int32_t> ys = slotStarts(area.top, area.height(), h, slotCount(area.height(), h, kEdgeGap));
  const size_t cols = xs.size(), rows = ys.size();

  // No slot may cover a group.
  std::vector<uint8_t> blocked(cols * rows, 0);
  for (int32_t k = 0; k < m_piecesTotal; ++k) {
    const Piece& p = at(k);
    if (p.state == 0) continue;
    const Rect b = spriteBox(p, p.quarterTurns & 3, p.x, p.y);
    const auto [c0, c1] = slotsMeeting(xs, w, b.left, b.right);
    const auto [r0, r1] = slotsMeeting(ys, h, b.top, b.bottom);
    for (size_t r = r0; r < r1; ++r)
      for (size_t c = c0; c < c1; ++c) blocked[r * cols + c] = 1;
  }

  // The free slots ring by ring from the rim inward, as many as there are pieces.
  struct Slot {
    size_t ring, col, row;
    double angle;
  };
  std::vector<Slot> free;
  for (size_t r = 0; r < rows; ++r)
    for (size_t c = 0; c < cols; ++c) {
      if (blocked[r * cols + c]) continue;
      const size_t ring = std::min({r, c, rows - 1 - r, cols - 1 - c});
      free.push_back(Slot{ring, c, r, angleAround(xs[c] + w / 2.0, ys[r] + h / 2.0, area)});
    }
  std::stable_sort(free.begin(), free.end(),
                   [](const Slot& a, const Slot& b) { return a.ring != b.ring ? a.ring < b.ring : a.angle < b.angle; });
  const size_t placed = std::min(free.size(), edge.size());
  // The innermost ring in use is not filled from one end: its slots are taken evenly around.
  size_t ringStart = placed == 0 ? 0 : placed - 1;
  while (ringStart > 0 && free[ringStart - 1].ring == free[placed - 1].ring) --ringStart;
  size_t ringEnd = ringStart;
  while (ringEnd < free.size() && free[ringEnd].ring == free[ringStart].ring) ++ringEnd;
  const size_t want = placed - ringStart, have = ringEnd - ringStart;
  for (size_t t = 0; t < want; ++t) free[ringStart + t] = free[ringStart + t * have / want];
  free.resize(placed);

  // Each piece goes to the slots in the direction it lies in, seen from the middle.
  auto byAngle = [](const Slot& a, const Slot& b) { return a.angle < b.angle; };
  std::stable_sort(free.begin(), free.end(), byAngle);
  std::vector<std::pair<double, int32_t>> pieces;
  for (int32_t k : edge) {
    const Piece& p = at(k);
    const Rect b = spriteBox(p, p.quarterTurns & 3, p.x, p.y);
    pieces.emplace_back(angleAround((b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0, area), k);
  }
  std::stable_sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Where the room runs out, the pieces spread over every direction alike.
  std::vector<Placement> plan;
  for (size_t i = 0; i < placed; ++i) {
    const size_t from = edge.size() == placed ? i : i * edge.size() / placed;
    const Piece& p = at(pieces[from].second);
    const Slot& s = free[i];
    // A piece that cannot show the upright turn keeps its own.
    const uint8_t turns = p.hasTurn(0) ? 0 : p.quarterTurns;
    const Rect b = spriteBox(p, turns, 0, 0);
    plan.push_back(Placement{pieces[from].second, xs[s.col] + (w - b.width()) / 2, ys[s.row] + (h - b.height()) / 2,
                             turns});
  }
  const bool moved = applyPlacements(plan);
  m_edgesGathered = true;
  return moved;
}

bool PuzzleBoard::spreadInnerPieces() {
  if (!canRearrange()) return false;
  std::vector<uint8_t> spread(size_t(m_piecesTotal), 0);
  std::vector<std::pair<Point, int32_t>> inner;  // (y, x) of the piece as it lies, piece
  int32_t size = 1;
  for (int32_t k = 0; k < m_piecesTotal; ++k) {
    const Piece& p = at(k);
    if (p.state != 0 || hasFlatSide(p)) continue;
    spread[size_t(k)] = 1;
    inner.emplace_back(Point{p.y, p.x}, k);
    size = std::max({size, p.width, p.height});
  }
  if (inner.empty()) return false;
  const Rect area = gatherArea();
  // Every other piece stays where it is, and no slot covers it. A grid too tight for a loose one
  // is tried without the gaps.
  std::vector<Rect> kept;
  for (int32_t k = 0; k < m_piecesTotal; ++k)
    if (!spread[size_t(k)]) kept.push_back(spriteBox(at(k), at(k).quarterTurns & 3, at(k).x, at(k).y));
  struct Layout {
    int32_t cell = 0;
    std::vector<int32_t> xs, ys;
    std::vector<std::pair<size_t, size_t>> free;  // (row, column)
  };
  auto layout = [&](int32_t cell, int32_t gap, int32_t insetX, int32_t insetY) {
    Layout l;
    l.cell = cell;
    const int32_t w = std::max(0, area.width() - 2 * insetX), h = std::max(0, area.height() - 2 * insetY);
    l.xs = slotStarts(area.left + insetX, w, cell, slotCount(w, cell, gap));
    l.ys = slotStarts(area.top + insetY, h, cell, slotCount(h, cell, gap));
    std::vector<uint8_t> blocked(l.xs.size() * l.ys.size(), 0);
    for (const Rect& b : kept) {
      const auto [c0, c1] = slotsMeeting(l.xs, cell, b.left, b.right);
      const auto [r0, r1] = slotsMeeting(l.ys, cell, b.top, b.bottom);
      for (size_t r = r0; r < r1; ++r)
        for (size_t c = c0; c < c1; ++c) blocked[r * l.xs.size() + c] = 1;
    }
    for (size_t r = 0; r < l.ys.size(); ++r)
      for (size_t c = 0; c < l.xs.size(); ++c)
        if (!blocked[r * l.xs.size() + c]) l.free.emplace_back(r, c);
    return l;
  };
  // The loosest grid that takes every piece; among grids alike, the one whose rows and columns,
  // drawn in from the rim by quarter steps (past a band of edge pieces, say), leave the most room
  // between what stays. A board too crowded for any such grid gets a tighter one, whose pieces
  // overlap no more than their neighbours' tabs; what still finds no room stays where it lies.
  Layout best;
  auto search = [&](int32_t cell, int32_t gap) {
    const int32_t pitch = cell + gap;
    for (int32_t iy = 0; iy <= 8 && area.height() - iy * pitch / 2 >= cell; ++iy)
      for (int32_t ix = 0; ix <= 8 && area.width() - ix * pitch / 2 >= cell; ++ix) {
        Layout l = layout(cell, gap, ix * pitch / 4, iy * pitch / 4);
        if (l.free.size() > best.free.size()) best = std::move(l);
      }
    return best.free.size() >= inner.size();
  };
  bool fits = false;
  for (const int32_t gap : {std::max(2, size / 4), size / 8, 0})
    if (!fits) fits = search(size, gap);
  for (int32_t eighths = 7; eighths >= 6 && !fits; --eighths) fits = search(std::max(1, size * eighths / 8), 0);
  const int32_t cell = best.cell;
  const std::vector<int32_t>& xs = best.xs;
  const std::vector<int32_t>& ys = best.ys;
  std::vector<std::pair<size_t, size_t>>& free = best.free;
  // The slots nearest the middle, taken row by row; the pieces in the order they lay in.
  const double mx = (area.left + area.right - cell) / 2.0, my = (area.top + area.bottom - cell) / 2.0;
  auto distance = [&](const std::pair<size_t, size_t>& s) {
    const double dx = (xs[s.second] - mx) / double(area.width() + 1), dy = (ys[s.first] - my) / double(area.height() + 1);
    return dx * dx + dy * dy;
  };
  const size_t placed = std::min(free.size(), inner.size());
  std::stable_sort(free.begin(), free.end(), [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
  free.resize(placed);
  std::sort(free.begin(), free.end());
  std::stable_sort(inner.begin(), inner.end(), [](const auto& a, const auto& b) {
    return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y < b.first.y;
  });
  std::vector<Placement> plan;
  for (size_t i = 0; i < placed; ++i) {
    const Piece& p = at(inner[i].second);
    const Rect b = spriteBox(p, p.quarterTurns & 3, 0, 0);
    // A piece larger than its slot stays on the area all the same.
    const int32_t x = std::clamp(xs[free[i].second] + (cell - b.width()) / 2, area.left,
                                 std::max(area.left, area.right - b.width()));
    const int32_t y = std::clamp(ys[free[i].first] + (cell - b.height()) / 2, area.top,
                                 std::max(area.top, area.bottom - b.height()));
    plan.push_back(Placement{inner[i].second, x, y, p.quarterTurns});
  }
  return applyPlacements(plan);
}

bool PuzzleBoard::gatherOrSpread() {
  if (m_edgesGathered) return spreadInnerPieces();
  // Edges already in their band: the next thing to sort is the inside.
  return gatherEdges() || spreadInnerPieces();
}

}  // namespace jig::engine
