// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/solution_window.h"

#include <cmath>
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

// Scales the solution picture to the window's height and sets the width to match, afresh at each
// showing.
SolutionWindow::SolutionWindow() {
  setCaption(translate("SolutionWindow", "Solution"));
  clientWidth = 436;
  clientHeight = 307;
  dialogBorder = false;
}

void SolutionWindow::doShow() {
  if (!m_solution || m_solution->empty()) return;
  // The client height serves until an outer height exists; doShow then stores it, so later
  // showings reuse it.
  const int32_t height = outerHeight > 0 ? outerHeight : clientHeight;
  // An 800 by 600 solution at height 307 gives 409.33, so a width of 409.
  const double exact = double(m_solution->width()) * double(height) / double(m_solution->height());
  const int32_t w = int32_t(std::nearbyint(exact));  // ties to even under the default rounding mode
  outerWidth = w;
  outerHeight = height;
  picture.setSize(w, height);
  picture.stretchDraw(Rect{0, 0, w, height}, *m_solution);
}

}  // namespace jig::session
