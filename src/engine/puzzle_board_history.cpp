// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>

#include "engine/engine_layer.h"
#include "engine/puzzle_board.h"

namespace jig::engine {

// Undo and redo. A step is found by comparing the board after a move with the marks taken
// before it, so the moves themselves only say where they begin and end; only the pieces that
// changed are kept.

namespace {
bool movedOrJoined(const PieceMark& a, const PieceMark& b) {
  return a.x != b.x || a.y != b.y || a.quarterTurns != b.quarterTurns || a.state != b.state;
}
}  // namespace

PieceMark PuzzleBoard::markOf(int32_t k) const {
  const Piece& p = at(k);
  return PieceMark{p.x, p.y, p.quarterTurns, p.state, p.selected};
}

void PuzzleBoard::openStep(StepKind kind) {
  if (m_stepOpen) {
    if (kind == StepKind::Nudge || m_openKind == StepKind::SolveOne || m_openKind == StepKind::SolveAll) return;
    closeStep(m_openKind);
  }
  m_stepBefore.resize(size_t(m_piecesTotal));
  for (int32_t k = 0; k < m_piecesTotal; ++k) m_stepBefore[size_t(k)] = markOf(k);
  m_stepOrder = m_fzOrder;
  m_stepOpen = true;
  m_openKind = kind;
}

void PuzzleBoard::closeStep(StepKind kind) {
  if (!m_stepOpen || kind != m_openKind) return;
  m_stepOpen = false;
  HistoryStep step;
  step.kind = kind;
  bool moved = false;
  for (int32_t k = 0; k < m_piecesTotal; ++k) {
    const PieceMark now = markOf(k), &before = m_stepBefore[size_t(k)];
    if (now == before) continue;
    moved = moved || movedOrJoined(before, now);
    step.changes.push_back(PieceChange{k, before, now});
  }
  // A press that only picked or selected is no step.
  if (!moved) return;
  if (m_stepOrder != m_fzOrder) {
    // A step brings pieces to the front: the rest keep their order below them. Matching the
    // two orders from the bottom finds the pieces that left their place.
    const StackOrder& b = m_stepOrder;
    const StackOrder& a = m_fzOrder;
    ptrdiff_t i = ptrdiff_t(b.size()) - 1, j = ptrdiff_t(a.size()) - 1;
    std::vector<int32_t> beforeIndex(size_t(m_piecesTotal), -1);
    for (; i >= 0; --i) {
      if (j >= 0 && b[size_t(i)] == a[size_t(j)])
        --j;
      else
        beforeIndex[size_t(cellIndex(b[size_t(i)].row, b[size_t(i)].column))] = int32_t(i);
    }
    bool raised = true;
    for (ptrdiff_t t = 0; t <= j && raised; ++t)
      raised = beforeIndex[size_t(cellIndex(a[size_t(t)].row, a[size_t(t)].column))] >= 0;
    // Any other change of order is kept whole.
    const size_t top = raised ? size_t(j + 1) : a.size();
    if (!raised)
      for (size_t t = 0; t < b.size(); ++t) beforeIndex[size_t(cellIndex(b[t].row, b[t].column))] = int32_t(t);
    for (size_t t = 0; t < top; ++t) {
      const int32_t k = cellIndex(a[t].row, a[t].column);
      step.raised.push_back(StackMove{k, beforeIndex[size_t(k)]});
    }
  }
  m_history.push(std::move(step));
  m_edgesGathered = false;
}

void PuzzleBoard::clearHistory() {
  m_history.clear();
  m_stepOpen = false;
  m_edgesGathered = false;
}

void PuzzleBoard::finishSolveForUndo() {
  // The running solve ends at once where it would have ended, so that it is one whole step.
  if (!m_stepOpen) return;
  if (m_openKind == StepKind::SolveOne && m_onePieceSolving) {
    freeAnimTimer();
    Piece& s = m_pieces[size_t(m_hintRow)][size_t(m_hintCol)];
    m_pieces[size_t(m_targetRow)][size_t(m_targetCol)].state = 1;
    s.state = 1;
    s.x = m_targetX;
    s.y = m_targetY;
    m_onePieceSolving = false;
  } else if (m_openKind == StepKind::SolveAll && m_autoSolving) {
    freeAnimTimer();
    for (auto& row : m_pieces)
      for (Piece& p : row) {
        p.quarterTurns = 0;
        p.state = 1;
        p.x = p.homeX + m_centerOffX;
        p.y = p.homeY + m_centerOffY;
      }
    m_autoSolving = false;
  }
  closeStep(m_openKind);
}

void PuzzleBoard::applyStep(const HistoryStep& step, bool forward) {
  for (const PieceChange& c : step.changes) {
    Piece& p = at(c.piece);
    const PieceMark& m = forward ? c.after : c.before;
    p.x = m.x;
    p.y = m.y;
    p.quarterTurns = m.quarterTurns;
    p.state = m.state;
    setSelected(p, m.selected != 0);
    makeMissingShadow(p, p.quarterTurns);
  }
  if (step.raised.empty()) return;
  std::vector<uint8_t> isRaised(size_t(m_piecesTotal), 0);
  for (const StackMove& z : step.raised) isRaised[size_t(z.piece)] = 1;
  StackOrder rest;
  rest.reserve(m_fzOrder.size());
  for (const StackEntry& e : m_fzOrder)
    if (!isRaised[size_t(cellIndex(e.row, e.column))]) rest.push_back(e);
  auto entry = [this](int32_t k) { return StackEntry{uint16_t(k % m_piecesX), uint16_t(k / m_piecesX)}; };
  StackOrder order;
  order.reserve(m_fzOrder.size());
  if (forward) {
    for (const StackMove& z : step.raised) order.push_back(entry(z.piece));
    order.insert(order.end(), rest.begin(), rest.end());
  } else {
    std::vector<StackMove> back = step.raised;
    std::sort(back.begin(), back.end(), [](const StackMove& x, const StackMove& y) { return x.beforeIndex < y.beforeIndex; });
    size_t r = 0, b = 0;
    while (order.size() < m_fzOrder.size()) {
      if (b < back.size() && (back[b].beforeIndex <= int32_t(order.size()) || r == rest.size()))
        order.push_back(entry(back[b++].piece));
      else
        order.push_back(rest[r++]);
    }
  }
  m_fzOrder = std::move(order);
  for (const StackMove& z : step.raised) markZDirty(z.piece);
}

bool PuzzleBoard::carrying() const {
  // A right press on empty space opens the host's menu, which takes its release: that band is
  // never drawn nor applied, and holds nothing up.
  return m_draggingPiece || m_draggingGroup || (m_bandActive && !m_rightClick);
}

std::optional<StepKind> PuzzleBoard::undo() {
  if (m_gamePaused || m_finished || carrying()) return std::nullopt;
  if (m_stepOpen) finishSolveForUndo();
  return takeStep(m_history.takeBack(), false);
}

std::optional<StepKind> PuzzleBoard::takeStep(const HistoryStep* step, bool forward) {
  if (!step) return std::nullopt;
  const StepKind kind = step->kind;
  applyStep(*step, forward);
  m_edgesGathered = false;
  m_piecesLeft = countLoose();
  redraw(true);
  return kind;
}

std::optional<StepKind> PuzzleBoard::redo() {
  if (m_gamePaused || m_finished || carrying() || m_autoSolving || m_onePieceSolving) return std::nullopt;
  // A move still open (a press without its release) ends here, and leaves nothing to redo.
  if (m_stepOpen) closeStep(m_openKind);
  const std::optional<StepKind> kind = takeStep(m_history.doAgain(), true);
  if (!kind) return kind;
  // The step done again may complete the picture. Last: the win handler may free the engine.
  if (m_timeTrialMode)
    releaseWinCheck(this);
  else
    checkWin();
  return kind;
}

}  // namespace jig::engine
