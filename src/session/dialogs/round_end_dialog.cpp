// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/round_end_dialog.h"

TfrmWin::TfrmWin() {
  SetCaption("You Win!");
  ClientWidth = 384;
  ClientHeight = 148;
  Headline = "You Win";
  HeadlineFontSize = 36;
  TimeLabel = "Time To Complete Puzzle :";
  ClockText = "10:12:11";
  Buttons = {{"OK", mrOK, ""}};
}
