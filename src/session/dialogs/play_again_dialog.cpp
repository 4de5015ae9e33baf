// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/play_again_dialog.h"
#include "session/session_layer.h"

namespace jig::session {

PlayAgainDialog::PlayAgainDialog() : QuestionDialogModel(DialogKind::PlayAgain) {
  setCaption("Play");
  clientWidth = 392;
  clientHeight = 153;
  text = "Play Again ?";
  textFontSize = 36;
  textBold = false;
  buttons = {{"Play Again", modal_result::kOk, "btnTrayAgain"}, {"Stop", modal_result::kCancel, ""}};
}

}  // namespace jig::session
