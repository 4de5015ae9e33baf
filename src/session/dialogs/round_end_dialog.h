// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::session {

// The win and lose dialog; the caller fills caption, headline, time label and clock text.
class RoundEndDialog : public RoundEndDialogModel {
 public:
  RoundEndDialog();
};

}  // namespace jig::session
