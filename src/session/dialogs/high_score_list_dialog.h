// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/desktop/window_system.h"

class THighScore;

// The high-score list of one level.
class TfmHighScore : public THighScoreListDialog {
 public:
  TfmHighScore();
  // The ten best of the level; a level outside 0..3 gives an empty list.
  void fill(const THighScore& scores, int level);
};
