// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/high_score_list_dialog.h"

#include "scores/high_score_rows.h"
#include "scores/high_score_table.h"

TfmHighScore::TfmHighScore() {
  SetCaption("High Score");
  Columns = {{"No", 40, TColumnAlign::caLeft}, {"Name", 250, TColumnAlign::caLeft}, {"Time", 120, TColumnAlign::caCenter}};
  Buttons = {{"OK", mrOK, ""}};
}

void TfmHighScore::Fill(const THighScore& Scores, int Level) {
  Rows.clear();
  for (const THighScoreRow& row : HighScoreRows(Scores, Level)) Rows.push_back({row.No, row.Name, row.Time});
}
