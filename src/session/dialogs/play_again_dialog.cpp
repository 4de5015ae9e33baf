// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/play_again_dialog.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

// Sets up a fixed two-button question in the constructor, with kOk for another round and kCancel
// for stopping. It adds no state or handlers of its own to the base model.
PlayAgainDialog::PlayAgainDialog() : QuestionDialogModel(DialogKind::PlayAgain) {
  setCaption(translate("PlayAgainDialog", "Play"));
  clientWidth = 392;
  clientHeight = 153;
  text = translate("PlayAgainDialog", "Play Again ?");
  textFontSize = 36;
  textBold = false;
  buttons = {{translate("PlayAgainDialog", "Play Again"), modal_result::kOk, "btnTrayAgain"}, {translate("PlayAgainDialog", "Stop"), modal_result::kCancel, ""}};
}

}  // namespace jig::session
