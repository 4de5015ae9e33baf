// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/desktop/window_system.h"

// "Play Again" (OK) or "Stop" (Cancel).
class PlayAgainDialog : public QuestionDialogModel {
 public:
  PlayAgainDialog();
};
