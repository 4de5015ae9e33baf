// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::session {

// The name entry after a ranked win; the name is taken whatever closed the dialog.
class HighScoreNameDialog : public NameEntryDialogModel {
 public:
  HighScoreNameDialog();
  // The edit field's text, at most 30 characters.
  std::string edName() const;
};

}  // namespace jig::session
