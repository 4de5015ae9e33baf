// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/skin_chooser_dialog.h"

#include "package/puzzle_project.h"
#include "platform/codecs/picture_decoder.h"
#include "session/skin_items.h"

namespace {
constexpr int32_t kThumbSide = 128;
}

TfrmSelectSkin::TfrmSelectSkin() {
  SetCaption("Select Skin");
  ClientWidth = 327;
  ClientHeight = 197;
  CenterOnScreen = false;
  DialogBorder = false;
  Buttons = {{"Ok", mrNone, ""}, {"Cancel", mrCancel, ""}};
}

void TfrmSelectSkin::DoShow() {
  Items.clear();
  Thumbnails.clear();
  Preview.SetSize(kThumbSide, kThumbSide);
  Preview.Clear(clWhite32);
  ItemIndex = -1;
  if (!Project) return;
  for (size_t i = 0; i < Project->FSkins.size(); ++i) {
    TBitmap32 thumb(kThumbSide, kThumbSide, clWhite32);
    const TMemoryStream& data = Project->FSkins[i]->Bitmap;
    try {
      if (!data.Bytes().empty())
        thumb.StretchFrom(DecodePicture(data.Memory(), data.Bytes().size(), kMaxSkinPixels), kThumbSide,
                          kThumbSide);
    } catch (const Exception&) {
      // A skin picture that does not decode gets a blank thumbnail.
    }
    Thumbnails.push_back(std::move(thumb));
    Items.push_back("Skin #" + std::to_string(i + 1));
  }
  if (SkinIndex >= 0 && size_t(SkinIndex) < Items.size()) {
    ItemIndex = SkinIndex;
    DrawPreview(ItemIndex);
  }
}

void TfrmSelectSkin::DrawPreview(int32_t row) {
  Preview.Clear(clWhite32);
  if (row >= 0 && size_t(row) < Thumbnails.size()) Preview.Draw(0, 0, Thumbnails[size_t(row)]);
}

void TfrmSelectSkin::RowClick(int32_t) {
  if (ItemIndex >= 0) DrawPreview(ItemIndex);
}

void TfrmSelectSkin::ButtonClick(int32_t index) {
  if (index == 0) {
    SkinIndex = (ItemIndex >= 0 && size_t(ItemIndex) < Items.size()) ? ItemIndex : -1;
    SetModalResult(mrOK);
  } else {
    TSelectSkinDialog::ButtonClick(index);
  }
}
