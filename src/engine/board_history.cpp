// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/board_history.h"

#include "engine/engine_layer.h"

namespace jig::engine {

// Moves steps of play between a done and an undone list. m_changes counts the piece changes in
// both, so takeBack() and doAgain() leave it alone, while dropping a step must subtract its share
// first.
void BoardHistory::push(HistoryStep step) {
  for (const HistoryStep& s : m_undone) m_changes -= s.changes.size();
  m_undone.clear();
  m_changes += step.changes.size();
  m_done.push_back(std::move(step));
  trim();
}

void BoardHistory::trim() {
  // At 1001 steps the oldest goes; 600 steps over the change limit shrink until they fit or 500
  // remain.
  while (m_done.size() > kKeptSteps && (m_done.size() > kMaxSteps || m_changes > kMaxChanges)) {
    m_changes -= m_done.front().changes.size();
    m_done.pop_front();
  }
}

const HistoryStep* BoardHistory::takeBack() {
  if (m_done.empty()) return nullptr;
  m_undone.push_back(std::move(m_done.back()));
  m_done.pop_back();
  return &m_undone.back();
}

const HistoryStep* BoardHistory::doAgain() {
  if (m_undone.empty()) return nullptr;
  m_done.push_back(std::move(m_undone.back()));
  m_undone.pop_back();
  return &m_done.back();
}

void BoardHistory::clear() {
  m_done.clear();
  m_undone.clear();
  m_changes = 0;
}

}  // namespace jig::engine
