// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/resume_round_dialog.h"

#include "platform/core/clock_text.h"
#include "platform/core/translation.h"
#include "session/session_layer.h"

namespace jig::session {

// Builds the whole question from its arguments, so one dialog describes one kept round and nothing
// is refreshed later.
ResumeRoundDialog::ResumeRoundDialog(Bitmap32 roundPicture, int32_t placed, int32_t total, int32_t ticks)
    : ResumeRoundModel() {
  setCaption(translate("ResumeRoundDialog", "Resume"));
  clientWidth = 440;
  clientHeight = 200;
  text = translate("ResumeRoundDialog", "Resume the round you left?");
  // Both lines are finished text before the dialog is shown: 12 placed of 48 reads "Pieces placed:
  // 12 of 48".
  details = {withArgs(translate("ResumeRoundDialog", "Pieces placed: %1 of %2"), {std::to_string(placed), std::to_string(total)}),
             withArgs(translate("ResumeRoundDialog", "Time: %1"), {formatClockText(ticks)})};
  // The bitmap arrives by value and is moved on, which spares a second copy of its pixels.
  picture = std::move(roundPicture);
  buttons = {{translate("ResumeRoundDialog", "Yes"), modal_result::kYes, "btnYes"}, {translate("ResumeRoundDialog", "No"), modal_result::kNo, "btnNo"}};
}

}  // namespace jig::session
