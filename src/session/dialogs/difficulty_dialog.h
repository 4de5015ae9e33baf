// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::session {

// One row of the difficulty list: its text and the piece-count range it stands for.
struct DifficultyRow {
  const char* text;
  int32_t numPiecesMin;
  int32_t numPiecesMax;
};
constexpr int32_t kDifficultyRowCount = 10;
constexpr int32_t kFirstLargeLevelRow = 6;  // rows 6..9 are levels 6..9 and select themselves when shown
extern const DifficultyRow kDifficultyRows[kDifficultyRowCount];

// The difficulty chooser: a piece-count range in, the chosen range out.
class DifficultyDialog : public DifficultyDialogModel {
 public:
  DifficultyDialog();

  int32_t numPiecesMin() const { return m_numPiecesMin; }
  void setNumPiecesMin(int32_t v) { m_numPiecesMin = v; }
  int32_t numPiecesMax() const { return m_numPiecesMax; }
  void setNumPiecesMax(int32_t v) { m_numPiecesMax = v; }

  void selectRow(int32_t row) override;
  // Selects the row of the range it was given; the range itself stays, so OK without a change
  // returns it unchanged.
  void doShow() override;

 private:
  int32_t m_numPiecesMin = 0;
  int32_t m_numPiecesMax = 24;
};

}  // namespace jig::session
