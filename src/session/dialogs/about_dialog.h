// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::session {

// The about box in its three uses: the standard box, the package's about picture, and the
// splash shown at start. With Tag 1 (splash) clicks and Escape do nothing.
class AboutDialog : public AboutWindowModel {
 public:
  AboutDialog();

  // Texts and button shown, picture hidden, dialog border.
  void setupStandard();
  // Only the picture, borderless, sized to it; a click on it closes the window.
  void setupPicture(const Bitmap32& picture);
  // The picture form with Tag 1.
  void setupSplash(const Bitmap32& picture);

  void pictureClick() override;
  bool keyDown(uint16_t key, KeyModifiers shift) override;
};

}  // namespace jig::session
