// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/round_end_dialog.h"
#include "session/session_layer.h"

namespace jig::session {

RoundEndDialog::RoundEndDialog() {
  setCaption("You Win!");
  clientWidth = 384;
  clientHeight = 148;
  headline = "You Win";
  headlineFontSize = 36;
  timeLabel = "Time To Complete Puzzle :";
  clockText = "10:12:11";
  buttons = {{"OK", modal_result::kOk, ""}};
}

}  // namespace jig::session
