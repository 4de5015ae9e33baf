// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "platform/desktop/window_system.h"

// One row of the difficulty list: its text and the piece-count range it stands for.
struct TDifficultyRow {
  const char* Text;
  int32_t NumPiecesMin;
  int32_t NumPiecesMax;
};
constexpr int32_t kDifficultyRowCount = 6;
extern const TDifficultyRow kDifficultyRows[kDifficultyRowCount];

// The difficulty chooser: a piece-count range in, the chosen range out.
class TfrmDifficulty : public TDifficultyDialog {
 public:
  TfrmDifficulty();

  int32_t NumPiecesMin() const { return FNumPiecesMin; }
  void SetNumPiecesMin(int32_t v) { FNumPiecesMin = v; }
  int32_t NumPiecesMax() const { return FNumPiecesMax; }
  void SetNumPiecesMax(int32_t v) { FNumPiecesMax = v; }

  void SelectRow(int32_t row) override;
  // Selects the row of the range it was given; the range itself stays, so OK without a change
  // returns it unchanged.
  void DoShow() override;

 private:
  int32_t FNumPiecesMin = 0;
  int32_t FNumPiecesMax = 24;
};
