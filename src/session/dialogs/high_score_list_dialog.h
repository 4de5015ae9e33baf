// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::scores {
class HighScoreTable;
}

namespace jig::session {

// The high-score list of one level.
class HighScoreListDialog : public HighScoreListModel {
 public:
  HighScoreListDialog();
  // The ten best of the level; a level outside 0..3 gives an empty list.
  void fill(const HighScoreTable& scores, int level);
};

}  // namespace jig::session
