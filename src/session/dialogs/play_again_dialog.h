// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::session {

// "Play Again" (OK) or "Stop" (Cancel).
class PlayAgainDialog : public QuestionDialogModel {
 public:
  PlayAgainDialog();
};

}  // namespace jig::session
