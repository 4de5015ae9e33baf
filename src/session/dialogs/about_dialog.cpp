// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/about_dialog.h"

TfrmAbout::TfrmAbout() {
  SetCaption("About");
  ClientWidth = 300;
  ClientHeight = 236;
  ProductName = "Tovimar Jigsaw";
  Tagline = "Pictures to piece together";
  NoticeLines = {"Copyright (c) Tovimar.", "All rights reserved."};
  SystemsLabel = "This program runs on:";
  SystemsText = "Windows 95, 98, ME, 2000, NT, XP";
  Buttons = {{"OK", mrOK, ""}};
}

void TfrmAbout::SetupStandard() {
  ShowTexts = true;
  ShowFrame = true;
  ShowButtonPanel = true;
  ShowPicture = false;
  Borderless = false;
  DialogBorder = true;
}

void TfrmAbout::SetupPicture(const TBitmap32& picture) {
  ShowTexts = false;
  ShowFrame = false;
  ShowButtonPanel = false;
  ShowPicture = true;
  Borderless = true;
  Picture = picture;
  PictureWidth = picture.Width();
  PictureHeight = picture.Height();
  ClientWidth = picture.Width();
  ClientHeight = picture.Height();
}

void TfrmAbout::SetupSplash(const TBitmap32& picture) {
  Tag = 1;
  SetupPicture(picture);
}

void TfrmAbout::PictureClick() {
  if (Tag == 0) SetModalResult(mrOK);
}

bool TfrmAbout::KeyDown(uint16_t key, TShiftState) {
  if (key != vkEscape) return false;
  if (Tag == 0) SetModalResult(mrCancel);
  return true;
}
