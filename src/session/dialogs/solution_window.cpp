// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/solution_window.h"

#include <cmath>

TfrmSolution::TfrmSolution() {
  SetCaption("Solution");
  ClientWidth = 436;
  ClientHeight = 307;
  DialogBorder = false;
}

void TfrmSolution::DoShow() {
  if (!FSolution || FSolution->Empty()) return;
  const int32_t height = OuterHeight > 0 ? OuterHeight : ClientHeight;
  const double exact = double(FSolution->Width()) * double(height) / double(FSolution->Height());
  const int32_t w = int32_t(std::nearbyint(exact));  // ties to even under the default rounding mode
  OuterWidth = w;
  OuterHeight = height;
  Picture.SetSize(w, height);
  Picture.StretchDraw(Rect(0, 0, w, height), *FSolution);
}
