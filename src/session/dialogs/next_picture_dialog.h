// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::session {

// "Play Next Bitmap" (OK), "Play Current Bitmap" (Yes) or "Stop" (Cancel, also the close box).
class NextPictureDialog : public QuestionDialogModel {
 public:
  NextPictureDialog();
};

}  // namespace jig::session
