// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::package {
class PuzzleProject;
}

namespace jig::session {

// The skin chooser: thumbnails of the project's skins, the preselected one in SkinIndex, the
// chosen row (or -1) back in SkinIndex on "Ok".
class SkinChooserDialog : public SkinChooserModel {
 public:
  SkinChooserDialog();

  PuzzleProject* project = nullptr;
  int32_t skinIndex = 0;

  void doShow() override;
  void rowClick(int32_t row) override;
  void buttonClick(int32_t index) override;

 private:
  void drawPreview(int32_t row);
};

}  // namespace jig::session
