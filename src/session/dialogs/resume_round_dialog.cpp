// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/resume_round_dialog.h"

#include "platform/core/clock_text.h"
#include "session/session_layer.h"

namespace jig::session {

ResumeRoundDialog::ResumeRoundDialog(Bitmap32 roundPicture, int32_t placed, int32_t total, int32_t ticks)
    : ResumeRoundModel() {
  setCaption("Resume");
  clientWidth = 440;
  clientHeight = 200;
  text = "Resume the round you left?";
  details = {"Pieces placed: " + std::to_string(placed) + " of " + std::to_string(total),
             "Time: " + formatClockText(ticks)};
  picture = std::move(roundPicture);
  buttons = {{"Yes", modal_result::kYes, "btnYes"}, {"No", modal_result::kNo, "btnNo"}};
}

}  // namespace jig::session
