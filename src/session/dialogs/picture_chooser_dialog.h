// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "platform/desktop/dialog_models.h"
#include "session/session_layer.h"

namespace jig::package {
class PuzzleProject;
}

namespace jig::session {

// The picture chooser: lists the puzzle pictures of a project and returns the chosen one as an
// index of the project's FPictures, however the window was closed.
class PictureChooserDialog : public PictureChooserModel {
 public:
  PictureChooserDialog();

  PuzzleProject* project() const { return m_project; }
  void setproject(PuzzleProject* p) { m_project = p; }
  // -1 when the list was empty.
  int32_t bitmapIndex() const { return m_bitmapIndex; }
  void setBitmapIndex(int32_t v) { m_bitmapIndex = v; }
  // The FPictures index of each row.
  const std::vector<int32_t>& rowPictures() const { return m_rowPictures; }

  void doShow() override;
  void doHide() override;
  void rowClick(int32_t row) override;
  void buttonClick(int32_t index) override;

 private:
  void showPreview(int32_t row);
  void takeSelection();

  PuzzleProject* m_project = nullptr;
  int32_t m_bitmapIndex = 0;
  std::vector<int32_t> m_rowPictures;
};

}  // namespace jig::session
