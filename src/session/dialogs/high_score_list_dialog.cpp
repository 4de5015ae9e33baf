// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/high_score_list_dialog.h"

#include "scores/high_score_rows.h"
#include "scores/high_score_table.h"
#include "session/session_layer.h"

namespace jig::session {

HighScoreListDialog::HighScoreListDialog() {
  setCaption("High Score");
  columns = {{"No", 40, ColumnAlignment::Left}, {"Name", 250, ColumnAlignment::Left}, {"Time", 120, ColumnAlignment::Center}};
  buttons = {{"OK", modal_result::kOk, ""}};
}

void HighScoreListDialog::fill(const HighScoreTable& scores, int level) {
  rows.clear();
  for (const HighScoreRow& row : highScoreRows(scores, level)) rows.push_back({row.no, row.name, row.time});
}

}  // namespace jig::session
