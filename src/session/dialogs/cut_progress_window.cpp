// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/cut_progress_window.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

// Prepares a small captioned window, and on each progress call stores the bar's range and position
// before calling changed(), so that one notification covers all three values.
CutProgressWindow::CutProgressWindow() {
  setCaption(translate("CutProgressWindow", "Creating Pieces Data..."));
  clientWidth = 406;
  clientHeight = 56;
  labelText = translate("CutProgressWindow", "Building ...");
}

void CutProgressWindow::progress(int32_t current, int32_t total) {
  min = 0;
  max = total;
  position = current;
  changed();
}

}  // namespace jig::session
