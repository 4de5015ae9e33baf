// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/high_score_list_dialog.h"

#include "scores/high_score_rows.h"
#include "scores/high_score_table.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

// Caption, columns and the single OK button are set once on construction, while the rows come from
// fill, which copies number, name and time out of what highScoreRows returns for the level.
HighScoreListDialog::HighScoreListDialog() {
  setCaption(translate("HighScoreListDialog", "High Score"));
  columns = {{translate("HighScoreListDialog", "No"), 40, ColumnAlignment::Left}, {translate("HighScoreListDialog", "Name"), 250, ColumnAlignment::Left}, {translate("HighScoreListDialog", "Time"), 120, ColumnAlignment::Center}};
  buttons = {{translate("HighScoreListDialog", "OK"), modal_result::kOk, ""}};
}

void HighScoreListDialog::fill(const HighScoreTable& scores, int level) {
  // Without this a second fill would append its rows below those of the first.
  rows.clear();
  for (const HighScoreRow& row : highScoreRows(scores, level)) rows.push_back({row.no, row.name, row.time});
}

}  // namespace jig::session
