// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/uWindowSystem.h"

// "Play Again" (OK) or "Stop" (Cancel).
class TfrmPlayAgain : public TQuestionDialog {
 public:
  TfrmPlayAgain();
};
