// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/about_dialog.h"

#include "platform/desktop/key_codes.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

AboutDialog::AboutDialog() {
  setCaption(translate("AboutDialog", "About"));
  clientWidth = 300;
  clientHeight = 236;
  productName = "Tovimar Jigsaw";
  tagline = translate("AboutDialog", "Pictures to piece together");
  noticeLines = {translate("AboutDialog", "Copyright (c) Tovimar."), translate("AboutDialog", "All rights reserved.")};
  systemsLabel = translate("AboutDialog", "This program runs on:");
  systemsText = "Windows 95, 98, ME, 2000, NT, XP";
  buttons = {{translate("AboutDialog", "OK"), modal_result::kOk, ""}};
}

void AboutDialog::setupStandard() {
  showTexts = true;
  showFrame = true;
  showButtonPanel = true;
  showPicture = false;
  borderless = false;
  dialogBorder = true;
}

void AboutDialog::setupPicture(const Bitmap32& shownPicture) {
  showTexts = false;
  showFrame = false;
  showButtonPanel = false;
  showPicture = true;
  borderless = true;
  picture = shownPicture;
  pictureWidth = shownPicture.width();
  pictureHeight = shownPicture.height();
  clientWidth = shownPicture.width();
  clientHeight = shownPicture.height();
}

void AboutDialog::setupSplash(const Bitmap32& shownPicture) {
  tag = 1;
  setupPicture(shownPicture);
}

void AboutDialog::pictureClick() {
  if (tag == 0) setModalResult(modal_result::kOk);
}

bool AboutDialog::keyDown(uint16_t key, KeyModifiers) {
  if (key != key_code::kEscape) return false;
  if (tag == 0) setModalResult(modal_result::kCancel);
  return true;
}

}  // namespace jig::session
