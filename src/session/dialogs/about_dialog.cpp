// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/about_dialog.h"

TfrmAbout::TfrmAbout() {
  setCaption("About");
  clientWidth = 300;
  clientHeight = 236;
  productName = "Tovimar Jigsaw";
  tagline = "Pictures to piece together";
  noticeLines = {"Copyright (c) Tovimar.", "All rights reserved."};
  systemsLabel = "This program runs on:";
  systemsText = "Windows 95, 98, ME, 2000, NT, XP";
  buttons = {{"OK", mrOK, ""}};
}

void TfrmAbout::setupStandard() {
  showTexts = true;
  showFrame = true;
  showButtonPanel = true;
  showPicture = false;
  borderless = false;
  dialogBorder = true;
}

void TfrmAbout::setupPicture(const TBitmap32& shownPicture) {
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

void TfrmAbout::setupSplash(const TBitmap32& shownPicture) {
  tag = 1;
  setupPicture(shownPicture);
}

void TfrmAbout::pictureClick() {
  if (tag == 0) setModalResult(mrOK);
}

bool TfrmAbout::keyDown(uint16_t key, TShiftState) {
  if (key != vkEscape) return false;
  if (tag == 0) setModalResult(mrCancel);
  return true;
}
