// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::session {

// "Resume the round you left?" with the round's picture, the pieces placed and the time: Yes
// (modal_result::kYes) or No (modal_result::kNo, also the close box).
class ResumeRoundDialog : public ResumeRoundModel {
 public:
  ResumeRoundDialog(Bitmap32 roundPicture, int32_t placed, int32_t total, int32_t ticks);
  void closeBox() override { setModalResult(modal_result::kNo); }
};

}  // namespace jig::session
