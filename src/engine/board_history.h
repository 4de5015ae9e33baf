// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/engine_layer.h"

namespace jig::engine {

// What a step of play can change on one piece.
struct PieceMark {
  int32_t x = 0;
  int32_t y = 0;
  uint8_t quarterTurns = 0;
  uint8_t state = 0;
  uint8_t selected = 0;
  constexpr bool operator==(const PieceMark&) const = default;
};

struct PieceChange {
  int32_t piece = 0;  // row * piecesX + col
  PieceMark before;
  PieceMark after;
};

// A piece the step brought to the front: its place in the stacking order before the step.
struct StackMove {
  int32_t piece = 0;
  int32_t beforeIndex = 0;
};

// What made a step; a host uses it to take back what it counted for the step (a solve is a cheat).
enum class StepKind : uint8_t { Move, Nudge, SolveOne, SolveAll, Gather };

// One step of play: only the pieces it touched, each as it was and as it became, and the pieces
// it brought to the front, in their new order (top first).
struct HistoryStep {
  StepKind kind = StepKind::Move;
  std::vector<PieceChange> changes;
  std::vector<StackMove> raised;
};

// The steps that can be taken back and done again. The oldest steps go once there are more than
// kMaxSteps, or once they hold more than kMaxChanges piece changes, but at least kKeptSteps stay.
class BoardHistory {
 public:
  static constexpr size_t kKeptSteps = 500;
  static constexpr size_t kMaxSteps = 1000;
  static constexpr size_t kMaxChanges = 1'000'000;

  // A new step: what could be done again is gone.
  void push(HistoryStep step);
  bool canUndo() const { return !m_done.empty(); }
  bool canRedo() const { return !m_undone.empty(); }
  // The step to take back, moved to the steps to do again; null when there is none.
  const HistoryStep* takeBack();
  // The step to do again, moved back to the done steps; null when there is none.
  const HistoryStep* doAgain();
  void clear();
  size_t undoCount() const { return m_done.size(); }
  size_t redoCount() const { return m_undone.size(); }

 private:
  void trim();

  std::deque<HistoryStep> m_done;    // oldest first
  std::vector<HistoryStep> m_undone;  // the next to do again last
  size_t m_changes = 0;              // piece changes held by both lists
};

}  // namespace jig::engine
