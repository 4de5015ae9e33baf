// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/difficulty_dialog.h"

const TDifficultyRow kDifficultyRows[kDifficultyRowCount] = {
    {"< 25 pieces", 0, 24},         {"25 - 50 pieces", 25, 50},     {"50 -100 pieces", 51, 100},
    {"100 - 150 pieces", 101, 150}, {"150 - 200 pieces", 151, 200}, {"> 200 pieces", 201, 65535},
};

TfrmDifficulty::TfrmDifficulty() {
  SetCaption("Change Difficulty");
  ClientWidth = 195;
  ClientHeight = 87;
  LabelText = "Change Your Pieces :";
  for (const TDifficultyRow& row : kDifficultyRows) Items.emplace_back(row.Text);
  Buttons = {{"Ok", mrOK, ""}, {"Cancel", mrCancel, ""}};
  ItemIndex = 0;
}

void TfrmDifficulty::SelectRow(int32_t row) {
  if (row < 0 || row >= kDifficultyRowCount) return;
  ItemIndex = row;
  FNumPiecesMin = kDifficultyRows[row].NumPiecesMin;
  FNumPiecesMax = kDifficultyRows[row].NumPiecesMax;
}

void TfrmDifficulty::DoShow() {
  if (FNumPiecesMin == 0 && FNumPiecesMax == 24)
    ItemIndex = 0;
  else if (FNumPiecesMin == 25 && FNumPiecesMax == 50)
    ItemIndex = 1;
  else if (FNumPiecesMin == 51 && FNumPiecesMax == 100)
    ItemIndex = 2;
  else if (FNumPiecesMin > 100)
    ItemIndex = 3;
}
