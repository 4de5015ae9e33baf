// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/cut_progress_window.h"

TfrmProgressInfo::TfrmProgressInfo() {
  SetCaption("Creating Pieces Data...");
  ClientWidth = 406;
  ClientHeight = 56;
  LabelText = "Building ...";
}

void TfrmProgressInfo::Progress(int32_t Current, int32_t Total) {
  Min = 0;
  Max = Total;
  Position = Current;
  Changed();
}
