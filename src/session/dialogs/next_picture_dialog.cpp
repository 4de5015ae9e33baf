// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/next_picture_dialog.h"

NextPictureDialog::NextPictureDialog() : QuestionDialogModel(DialogKind::dkNextBitmap) {
  setCaption("Next Bitmap");
  clientWidth = 414;
  clientHeight = 148;
  text = "Continue With Next Bitmap ?";
  textFontSize = 20;
  textBold = true;
  buttons = {{"Play Next Bitmap", mrOK, ""}, {"Play Current Bitmap", mrYes, ""}, {"Stop", mrCancel, ""}};
}
