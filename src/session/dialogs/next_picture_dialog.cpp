// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/next_picture_dialog.h"
#include "session/session_layer.h"

namespace jig::session {

NextPictureDialog::NextPictureDialog() : QuestionDialogModel(DialogKind::NextPicture) {
  setCaption("Next Bitmap");
  clientWidth = 414;
  clientHeight = 148;
  text = "Continue With Next Bitmap ?";
  textFontSize = 20;
  textBold = true;
  buttons = {{"Play Next Bitmap", modal_result::kOk, ""}, {"Play Current Bitmap", modal_result::kYes, ""}, {"Stop", modal_result::kCancel, ""}};
}

}  // namespace jig::session
