// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "platform/desktop/window_system.h"

class TJigsawProject2;

// The picture chooser: lists the puzzle pictures of a project and returns the chosen one as an
// index of the project's FPictures, however the window was closed.
class TfrmChooseBitmap : public TChooseBitmapDialog {
 public:
  TfrmChooseBitmap();

  TJigsawProject2* project() const { return FProject; }
  void Setproject(TJigsawProject2* p) { FProject = p; }
  // -1 when the list was empty.
  int32_t BitmapIndex() const { return FBitmapIndex; }
  void SetBitmapIndex(int32_t v) { FBitmapIndex = v; }
  // The FPictures index of each row.
  const std::vector<int32_t>& RowPictures() const { return FRowPictures; }

  void DoShow() override;
  void DoHide() override;
  void RowClick(int32_t row) override;
  void ButtonClick(int32_t index) override;

 private:
  void ShowPreview(int32_t row);
  void TakeSelection();

  TJigsawProject2* FProject = nullptr;
  int32_t FBitmapIndex = 0;
  std::vector<int32_t> FRowPictures;
};
