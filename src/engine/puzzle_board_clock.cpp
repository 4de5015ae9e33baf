// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/engine_layer.h"
#include "engine/puzzle_board.h"
#include "platform/core/translation.h"

namespace jig::engine {

// The clock, pausing, the win test and the two solving aids.

namespace {
constexpr int kOnePieceInterval = 10;
constexpr int kSolveAllInterval = 20;
constexpr int32_t kSolveStep = 15;
const char* const kSolveAllQuestion = JIG_TRANSLATE_NOOP("PuzzleBoard", "Solve all pieces?");

// One step of at most `step` from `from` toward `to`.
int32_t stepToward(int32_t from, int32_t to, int32_t step) {
  const int64_t d = int64_t(to) - from;
  return int32_t(from + std::clamp<int64_t>(d, -step, step));
}
}  // namespace

void PuzzleBoard::clockTick() {
  bool won = false, lost = false;
  if (m_timeTrialMode) {
    if (!m_moved && !m_groupMoved) won = isSolved();
    if (m_counter > 0) {
      if (won)
        m_clockTimer->setEnabled(false);
      else
        --m_counter;
    } else if (m_counter == 0) {
      m_currentCol = 0;
      m_currentRow = 0;
      m_clockTimer->setEnabled(false);
      if (!won) lost = true;
    }
  } else if (m_counter < INT32_MAX) {
    ++m_counter;
  }
  m_ticks = m_counter;
  if (m_onTicks && !won) {
    const TickHandler handler = m_onTicks;  // the handler may replace itself
    handler(this, m_counter);
  }
  // Last: a win or loss handler may free the engine.
  if (won) {
    if (onWin) onWin(this);
  } else if (lost) {
    if (onLose) onLose(this);
  }
}

bool PuzzleBoard::isSolved() const {
  if (m_finished) return false;
  const Piece& ref = m_pieces[size_t(m_currentRow)][size_t(m_currentCol)];
  if (ref.quarterTurns != 0) return false;
  for (const auto& row : m_pieces)
    for (const Piece& p : row) {
      if (p.state == 0 || p.quarterTurns != 0) return false;
      if (std::llabs(int64_t(p.x) + ref.homeX - p.homeX - ref.x) > m_snapDistance) return false;
      if (std::llabs(int64_t(p.y) + ref.homeY - p.homeY - ref.y) > m_snapDistance) return false;
    }
  return true;
}

void PuzzleBoard::checkWin() {
  m_won = isSolved();
  if (!m_won) return;
  m_currentCol = 0;
  m_currentRow = 0;
  m_clockTimer->setEnabled(false);
  if (m_animTimer) m_animTimer->setEnabled(false);
  removeIdle();
  m_onTicks = nullptr;
  m_finished = true;
  if (onWin) onWin(this);
}

void PuzzleBoard::releaseWinCheck(EventSender* sender) {
  m_won = isSolved();
  if (!m_won || m_counter <= 0) return;
  m_currentCol = 0;
  m_currentRow = 0;
  m_clockTimer->setEnabled(false);
  m_onTicks = nullptr;
  if (onWin) onWin(sender);
}

void PuzzleBoard::togglePause() {
  const bool wasPaused = m_gamePaused;
  m_gamePaused = !m_gamePaused;
  // Resuming always restarts the clock, whatever enabledTimer says.
  m_clockTimer->setEnabled(wasPaused);
  if (m_animTimer) m_animTimer->setEnabled(!m_gamePaused);
  if (m_gamePaused)
    drawPauseScreen();
  else
    redraw(true);
  if (onPauseToggled) onPauseToggled(m_gamePaused);
}

// ---- animation timer ----

void PuzzleBoard::ensureAnimTimer(int interval) {
  if (m_animTimer) return;
  if (m_spareAnimTimer) {
    m_animTimer = std::move(m_spareAnimTimer);
  } else {
    m_animTimer = m_application.createTimer();
    m_animTimer->onTimer = [this] { animTick(); };
  }
  m_animTimer->setEnabled(false);
  m_animTimer->setInterval(interval);
}

void PuzzleBoard::freeAnimTimer() {
  // The timer is usually freed from inside its own tick, so it is only disabled and kept for
  // the next solve; it never ticks again until then.
  if (!m_animTimer) return;
  m_animTimer->setEnabled(false);
  m_spareAnimTimer = std::move(m_animTimer);
}

void PuzzleBoard::animTick() {
  if (!m_autoSolving && !m_onePieceSolving) return;
  if (m_autoSolving) {
    solveAllStep();
    rebuildLayer();
    composeFrame();
  } else {
    stepPiece();
  }
  copyToHost();
  // Last: the win handler may free the engine.
  if (m_won && onWin) onWin(this);
}

// ---- one piece ----

void PuzzleBoard::solveOnePiece() {
  if (m_gamePaused || m_autoSolving || m_onePieceSolving) return;
  stopIdle();
  rebuildLayer();
  ensureAnimTimer(kOnePieceInterval);
  m_stepX = kSolveStep;
  m_stepY = kSolveStep;
  Piece& s = m_pieces[size_t(m_hintRow)][size_t(m_hintCol)];
  if (s.state == 1) return;
  openStep(StepKind::SolveOne);
  m_onePieceSolving = true;
  static constexpr int32_t kDR[4] = {-1, 0, 0, 1};
  static constexpr int32_t kDC[4] = {0, -1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    const int32_t r = m_hintRow + kDR[i], c = m_hintCol + kDC[i];
    if (r < 0 || c < 0 || r >= m_piecesY || c >= m_piecesX) continue;
    const Piece& n = m_pieces[size_t(r)][size_t(c)];
    s.quarterTurns = n.quarterTurns;
    const Point hs = rotatedHome(m_hintRow, m_hintCol), hn = rotatedHome(r, c);
    m_targetX = hs.x + n.x - hn.x;
    m_targetY = hs.y + n.y - hn.y;
    m_targetCol = c;
    m_targetRow = r;
    m_animTimer->setEnabled(true);
    return;
  }
  // A grid of one piece has no neighbour to solve against.
  m_onePieceSolving = false;
  closeStep(StepKind::SolveOne);
}

void PuzzleBoard::stepPiece() {
  Piece& s = m_pieces[size_t(m_hintRow)][size_t(m_hintCol)];
  const int64_t dx = int64_t(m_targetX) - s.x, dy = int64_t(m_targetY) - s.y;
  if (std::llabs(dx) <= m_snapDistance && std::llabs(dy) <= m_snapDistance) {
    freeAnimTimer();
    Piece& n = m_pieces[size_t(m_targetRow)][size_t(m_targetCol)];
    n.state = 1;
    makeMissingShadow(n, n.quarterTurns);
    s.state = 1;
    s.x = m_targetX;
    s.y = m_targetY;
    makeMissingShadow(s, s.quarterTurns);
    m_currentCol = m_hintCol;
    m_currentRow = m_hintRow;
    collectGroup(m_hintCol, m_hintRow, true, true, m_group, 0, 0);
    bringGroupToFront(m_group);
    m_draggingPiece = false;
    m_moved = false;
    rebuildLayer();
    composeFrame();
    present();
    m_group.clear();
    stopIdle();
    m_onePieceSolving = false;
    m_rightClick = false;
    m_bandActive = false;
    m_piecesLeft = countLoose();
    closeStep(StepKind::SolveOne);
    if (onPiecesInRightPlace) onPiecesInRightPlace(this, m_hintCol, m_hintRow);
    m_won = isSolved();
    if (m_won) {
      m_clockTimer->setEnabled(false);
      m_onTicks = nullptr;
      m_finished = true;
    }
    return;
  }
  // A step that would overshoot is lowered to the distance left, and stays so for this solve.
  if (std::llabs(dx) < m_stepX) m_stepX = int32_t(std::llabs(dx));
  if (std::llabs(dy) < m_stepY) m_stepY = int32_t(std::llabs(dy));
  s.x = stepToward(s.x, m_targetX, m_stepX);
  s.y = stepToward(s.y, m_targetY, m_stepY);
  composeFrame();
}

// ---- all pieces ----

void PuzzleBoard::solveAll(uint8_t confirm) {
  // A finished round stays finished: its win test answers false, so a solve would never end.
  if (m_gamePaused || m_finished) return;
  if (confirm == 1) {
    if (m_application.messageBox(translate("PuzzleBoard", kSolveAllQuestion), MessageBoxIcon::Confirmation, MessageBoxButtons::YesNo) != MessageBoxAnswer::Yes) return;
  } else if (confirm != 0) {
    return;
  }
  // The question runs a nested loop: the round may have been paused or won meanwhile.
  if (m_gamePaused || m_finished || m_autoSolving || m_onePieceSolving) return;
  stopIdle();
  m_autoSolving = true;
  ensureAnimTimer(kSolveAllInterval);
  m_stepX = kSolveStep;
  m_stepY = kSolveStep;
  m_bandActive = false;
  openStep(StepKind::SolveAll);
  for (auto& row : m_pieces)
    for (Piece& p : row) p.state = 0;
  // No placed event reports these pieces, so the count follows every change of their states.
  m_piecesLeft = countLoose();
  m_animTimer->setEnabled(true);
}

void PuzzleBoard::solveAllStep() {
  stopIdle();
  m_won = isSolved();
  if (m_won) {
    m_autoSolving = false;
    closeStep(StepKind::SolveAll);
    freeAnimTimer();
    m_clockTimer->setEnabled(false);
    m_onTicks = nullptr;
    m_finished = true;
    return;
  }
  for (auto& row : m_pieces)
    for (Piece& p : row) {
      p.quarterTurns = 0;
      const int32_t tx = p.homeX + m_centerOffX, ty = p.homeY + m_centerOffY;
      if (std::llabs(int64_t(p.x) - tx) > m_snapDistance || std::llabs(int64_t(p.y) - ty) > m_snapDistance) {
        p.x = stepToward(p.x, tx, kSolveStep);
        p.y = stepToward(p.y, ty, kSolveStep);
      } else {
        p.state = 1;
        p.x = tx;
        p.y = ty;
        makeMissingShadow(p, 0);
      }
    }
  m_piecesLeft = countLoose();
}

}  // namespace jig::engine
