// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/desktop/window_system.h"

// The solution preview: keeps its height and takes the solution's proportions each time it is
// shown.
class TfrmSolution : public TSolutionWindow {
 public:
  TfrmSolution();
  // The picture drawn at the next showing; not owned, may be null (nothing is drawn then).
  void setSolution(const TBitmap32* solution) { m_solution = solution; }
  void doShow() override;

 private:
  const TBitmap32* m_solution = nullptr;
};
