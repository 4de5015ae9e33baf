// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/picture_chooser_dialog.h"

#include "package/puzzle_project.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

PictureChooserDialog::PictureChooserDialog() {
  setCaption(translate("PictureChooserDialog", "Choose Image to Play"));
  clientWidth = 427;
  clientHeight = 286;
  listLabel = translate("PictureChooserDialog", "Bitmap List :");
  previewLabel = translate("PictureChooserDialog", "Preview :");
  buttons = {{translate("PictureChooserDialog", "Play"), modal_result::kNone, ""}};
}

void PictureChooserDialog::doShow() {
  items.clear();
  m_rowPictures.clear();
  preview = Bitmap32();
  selectedRow = -1;
  if (!m_project) return;
  for (size_t i = 0; i < m_project->pictures.size(); ++i) {
    const ProjectPicture& picture = *m_project->pictures[i];
    if (!isPuzzlePictureId(picture.id)) continue;
    items.push_back(picture.name);
    m_rowPictures.push_back(int32_t(i));
  }
  if (!items.empty()) {
    selectedRow = 0;
    showPreview(0);
  }
}

void PictureChooserDialog::showPreview(int32_t row) {
  preview = Bitmap32();
  if (!m_project || row < 0 || size_t(row) >= m_rowPictures.size()) return;
  try {
    // The dialog shows it shrunk to its box, so a very large picture need not be decoded whole.
    preview = m_project->decodePictureData(*m_project->pictures[size_t(m_rowPictures[size_t(row)])], {1024, 768});
  } catch (const Error&) {
    // A picture that does not decode shows a blank preview; playing it reports the error.
  }
}

void PictureChooserDialog::rowClick(int32_t) { showPreview(selectedRow); }

void PictureChooserDialog::takeSelection() {
  if (selectedRow >= 0 && size_t(selectedRow) < m_rowPictures.size())
    m_bitmapIndex = m_rowPictures[size_t(selectedRow)];
  else if (m_rowPictures.empty())
    m_bitmapIndex = -1;
}

void PictureChooserDialog::buttonClick(int32_t) {
  takeSelection();
  setModalResult(modal_result::kOk);
}

void PictureChooserDialog::doHide() { takeSelection(); }

}  // namespace jig::session
