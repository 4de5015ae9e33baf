// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::session {

// Shown without modality while pieces are cut.
class CutProgressWindow : public ProgressWindowModel {
 public:
  CutProgressWindow();
  // Bar from 0 to Total at Current.
  void progress(int32_t current, int32_t total);
};

}  // namespace jig::session
