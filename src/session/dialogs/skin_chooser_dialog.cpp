// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/skin_chooser_dialog.h"

#include "package/puzzle_project.h"
#include "platform/codecs/picture_decoder.h"
#include "session/skin_items.h"

namespace {
constexpr int32_t kThumbSide = 128;
}

TfrmSelectSkin::TfrmSelectSkin() {
  setCaption("Select Skin");
  clientWidth = 327;
  clientHeight = 197;
  centerOnScreen = false;
  dialogBorder = false;
  buttons = {{"Ok", mrNone, ""}, {"Cancel", mrCancel, ""}};
}

void TfrmSelectSkin::doShow() {
  items.clear();
  thumbnails.clear();
  preview.setSize(kThumbSide, kThumbSide);
  preview.clear(clWhite32);
  itemIndex = -1;
  if (!project) return;
  for (size_t i = 0; i < project->skins.size(); ++i) {
    TBitmap32 thumb(kThumbSide, kThumbSide, clWhite32);
    const TMemoryStream& data = project->skins[i]->bitmap;
    try {
      if (!data.bytes().empty())
        thumb.stretchFrom(decodePicture(data.memory(), data.bytes().size(), kMaxSkinPixels), kThumbSide,
                          kThumbSide);
    } catch (const Exception&) {
      // A skin picture that does not decode gets a blank thumbnail.
    }
    thumbnails.push_back(std::move(thumb));
    items.push_back("Skin #" + std::to_string(i + 1));
  }
  if (skinIndex >= 0 && size_t(skinIndex) < items.size()) {
    itemIndex = skinIndex;
    drawPreview(itemIndex);
  }
}

void TfrmSelectSkin::drawPreview(int32_t row) {
  preview.clear(clWhite32);
  if (row >= 0 && size_t(row) < thumbnails.size()) preview.draw(0, 0, thumbnails[size_t(row)]);
}

void TfrmSelectSkin::rowClick(int32_t) {
  if (itemIndex >= 0) drawPreview(itemIndex);
}

void TfrmSelectSkin::buttonClick(int32_t index) {
  if (index == 0) {
    skinIndex = (itemIndex >= 0 && size_t(itemIndex) < items.size()) ? itemIndex : -1;
    setModalResult(mrOK);
  } else {
    TSelectSkinDialog::buttonClick(index);
  }
}
