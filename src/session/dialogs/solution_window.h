// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::session {

// The solution preview: keeps its height and takes the solution's proportions each time it is
// shown.
class SolutionWindow : public SolutionWindowModel {
 public:
  SolutionWindow();
  // The picture drawn at the next showing; not owned, may be null (nothing is drawn then).
  void setSolution(const Bitmap32* solution) { m_solution = solution; }
  void doShow() override;

 private:
  const Bitmap32* m_solution = nullptr;
};

}  // namespace jig::session
