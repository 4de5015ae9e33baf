// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/round_end_dialog.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

// Fills the model with the texts of a win, so a lost round has to replace them before showing.
RoundEndDialog::RoundEndDialog() {
  setCaption(translate("RoundEndDialog", "You Win!"));
  clientWidth = 384;
  clientHeight = 148;
  headline = translate("RoundEndDialog", "You Win");
  headlineFontSize = 36;
  timeLabel = translate("RoundEndDialog", "Time To Complete Puzzle :");
  // Only a starting value, shown as it stands unless the caller sets the real time.
  clockText = "10:12:11";
  buttons = {{translate("RoundEndDialog", "OK"), modal_result::kOk, ""}};
}

}  // namespace jig::session
