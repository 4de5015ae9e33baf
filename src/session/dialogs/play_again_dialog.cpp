// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/play_again_dialog.h"

TfrmPlayAgain::TfrmPlayAgain() : TQuestionDialog(TDialogKind::dkPlayAgain) {
  SetCaption("Play");
  ClientWidth = 392;
  ClientHeight = 153;
  Text = "Play Again ?";
  TextFontSize = 36;
  TextBold = false;
  Buttons = {{"Play Again", mrOK, "btnTrayAgain"}, {"Stop", mrCancel, ""}};
}
