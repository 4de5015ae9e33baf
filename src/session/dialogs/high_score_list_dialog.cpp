// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/high_score_list_dialog.h"

#include "scores/high_score_rows.h"
#include "scores/high_score_table.h"

TfmHighScore::TfmHighScore() {
  setCaption("High Score");
  columns = {{"No", 40, TColumnAlign::caLeft}, {"Name", 250, TColumnAlign::caLeft}, {"Time", 120, TColumnAlign::caCenter}};
  buttons = {{"OK", mrOK, ""}};
}

void TfmHighScore::fill(const THighScore& scores, int level) {
  rows.clear();
  for (const THighScoreRow& row : highScoreRows(scores, level)) rows.push_back({row.no, row.name, row.time});
}
