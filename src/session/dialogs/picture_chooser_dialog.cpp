// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/picture_chooser_dialog.h"

#include "package/puzzle_project.h"

TfrmChooseBitmap::TfrmChooseBitmap() {
  SetCaption("Choose Image to Play");
  ClientWidth = 427;
  ClientHeight = 286;
  ListLabel = "Bitmap List :";
  PreviewLabel = "Preview :";
  Buttons = {{"Play", mrNone, ""}};
}

void TfrmChooseBitmap::DoShow() {
  Items.clear();
  FRowPictures.clear();
  Preview = TBitmap32();
  ItemIndex = -1;
  if (!FProject) return;
  for (size_t i = 0; i < FProject->FPictures.size(); ++i) {
    const TBMPData& picture = *FProject->FPictures[i];
    if (!IsPuzzlePictureID(picture.ID)) continue;
    Items.push_back(picture.Name);
    FRowPictures.push_back(int32_t(i));
  }
  if (!Items.empty()) {
    ItemIndex = 0;
    ShowPreview(0);
  }
}

void TfrmChooseBitmap::ShowPreview(int32_t row) {
  Preview = TBitmap32();
  if (!FProject || row < 0 || size_t(row) >= FRowPictures.size()) return;
  try {
    // The dialog shows it shrunk to its box, so a very large picture need not be decoded whole.
    Preview = FProject->DecodePictureData(*FProject->FPictures[size_t(FRowPictures[size_t(row)])], {1024, 768});
  } catch (const Exception&) {
    // A picture that does not decode shows a blank preview; playing it reports the error.
  }
}

void TfrmChooseBitmap::RowClick(int32_t) { ShowPreview(ItemIndex); }

void TfrmChooseBitmap::TakeSelection() {
  if (ItemIndex >= 0 && size_t(ItemIndex) < FRowPictures.size())
    FBitmapIndex = FRowPictures[size_t(ItemIndex)];
  else if (FRowPictures.empty())
    FBitmapIndex = -1;
}

void TfrmChooseBitmap::ButtonClick(int32_t) {
  TakeSelection();
  SetModalResult(mrOK);
}

void TfrmChooseBitmap::DoHide() { TakeSelection(); }
