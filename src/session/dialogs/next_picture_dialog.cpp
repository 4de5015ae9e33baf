// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/next_picture_dialog.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

// Sets up a fixed three-button question entirely in the constructor. Each button carries its own
// modal result, which is what tells the answers apart: kOk moves on, kYes repeats the current
// picture and kCancel stops.
NextPictureDialog::NextPictureDialog() : QuestionDialogModel(DialogKind::NextPicture) {
  setCaption(translate("NextPictureDialog", "Next Bitmap"));
  clientWidth = 414;
  clientHeight = 148;
  text = translate("NextPictureDialog", "Continue With Next Bitmap ?");
  textFontSize = 20;
  textBold = true;
  buttons = {{translate("NextPictureDialog", "Play Next Bitmap"), modal_result::kOk, ""}, {translate("NextPictureDialog", "Play Current Bitmap"), modal_result::kYes, ""},
             {translate("NextPictureDialog", "Stop"), modal_result::kCancel, ""}};
}

}  // namespace jig::session
