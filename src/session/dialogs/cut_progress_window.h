// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "platform/desktop/window_system.h"

// Shown without modality while pieces are cut.
class CutProgressWindow : public ProgressWindowModel {
 public:
  CutProgressWindow();
  // Bar from 0 to Total at Current.
  void progress(int32_t current, int32_t total);
};
