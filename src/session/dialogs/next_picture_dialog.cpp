// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/next_picture_dialog.h"

TfrmNextBitmap::TfrmNextBitmap() : TQuestionDialog(TDialogKind::dkNextBitmap) {
  SetCaption("Next Bitmap");
  ClientWidth = 414;
  ClientHeight = 148;
  Text = "Continue With Next Bitmap ?";
  TextFontSize = 20;
  TextBold = true;
  Buttons = {{"Play Next Bitmap", mrOK, ""}, {"Play Current Bitmap", mrYes, ""}, {"Stop", mrCancel, ""}};
}
