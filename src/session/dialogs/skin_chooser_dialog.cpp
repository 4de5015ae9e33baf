// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/skin_chooser_dialog.h"

#include "package/puzzle_project.h"
#include "platform/codecs/picture_decoder.h"
#include "session/session_layer.h"
#include "session/skin_items.h"
#include "platform/core/translation.h"

namespace jig::session {

namespace {
// Shows a project's skins as square thumbnails and returns the chosen one through skinIndex.
// doShow rebuilds the lists and the preview from the project, rowClick redraws the preview, and
// buttonClick stores the choice. Rows, thumbnails and project skins share one index, so a selected
// row can serve directly as a skin index.
constexpr int32_t kThumbSide = 128;
}

SkinChooserDialog::SkinChooserDialog() {
  setCaption(translate("SkinChooserDialog", "Select Skin"));
  clientWidth = 327;
  clientHeight = 197;
  centerOnScreen = false;
  dialogBorder = false;
  // Ok carries kNone because buttonClick handles it, storing skinIndex before it sets kOk.
  buttons = {{translate("SkinChooserDialog", "Ok"), modal_result::kNone, ""}, {translate("SkinChooserDialog", "Cancel"), modal_result::kCancel, ""}};
}

void SkinChooserDialog::doShow() {
  items.clear();
  thumbnails.clear();
  preview.setSize(kThumbSide, kThumbSide);
  preview.clear(kWhite32);
  selectedRow = -1;
  if (!project) return;
  for (size_t i = 0; i < project->skins.size(); ++i) {
    Bitmap32 thumb(kThumbSide, kThumbSide, kWhite32);
    const MemoryStream& data = project->skins[i]->bitmap;
    try {
      // A skin without picture data skips decoding and keeps the white square.
      if (!data.bytes().empty())
        thumb.stretchFrom(decodePicture(data.memory(), data.bytes().size(), kMaxSkinPixels), kThumbSide,
                          kThumbSide);
    } catch (const Error&) {
      // A skin picture that does not decode gets a blank thumbnail.
    }
    // Reached after a failed decode too; skipping a skin here would shift the later rows away from
    // their skin indexes.
    thumbnails.push_back(std::move(thumb));
    items.push_back(withArgs(translate("SkinChooserDialog", "Skin #%1"), {std::to_string(i + 1)}));
  }
  // An index outside the list, such as -1, leaves no row selected and the preview white.
  if (skinIndex >= 0 && size_t(skinIndex) < items.size()) {
    selectedRow = skinIndex;
    drawPreview(selectedRow);
  }
}

void SkinChooserDialog::drawPreview(int32_t row) {
  preview.clear(kWhite32);
  if (row >= 0 && size_t(row) < thumbnails.size()) preview.draw(0, 0, thumbnails[size_t(row)]);
}

void SkinChooserDialog::rowClick(int32_t) {
  if (selectedRow >= 0) drawPreview(selectedRow);
}

void SkinChooserDialog::buttonClick(int32_t index) {
  if (index == 0) {
    // Ok with no valid selection returns -1, while the other buttons leave skinIndex as it was.
    skinIndex = (selectedRow >= 0 && size_t(selectedRow) < items.size()) ? selectedRow : -1;
    setModalResult(modal_result::kOk);
  } else {
    SkinChooserModel::buttonClick(index);
  }
}

}  // namespace jig::session
