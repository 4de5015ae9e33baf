// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/high_score_list_dialog.h"

#include "scores/high_score_rows.h"
#include "scores/high_score_table.h"

HighScoreListDialog::HighScoreListDialog() {
  setCaption("High Score");
  columns = {{"No", 40, ColumnAlignment::caLeft}, {"Name", 250, ColumnAlignment::caLeft}, {"Time", 120, ColumnAlignment::caCenter}};
  buttons = {{"OK", mrOK, ""}};
}

void HighScoreListDialog::fill(const HighScoreTable& scores, int level) {
  rows.clear();
  for (const HighScoreRow& row : highScoreRows(scores, level)) rows.push_back({row.no, row.name, row.time});
}
