// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "platform/desktop/window_system.h"

// The questions of "Create New EXE": which picture the new puzzle carries and where the new
// executable goes. Both are the window system's file dialogs.
class TfmCreate {
 public:
  static TFileDialogOptions PictureDialogOptions();
  static TFileDialogOptions TargetDialogOptions();
  // What the player is told once the executable is written.
  static std::string CreatedMessage(const std::string& TargetFile);

  // Asks for the picture, then for the target; false as soon as one is cancelled.
  bool Execute(IWindowSystem& WS);
  const std::string& PictureFile() const { return FPictureFile; }
  const std::string& TargetFile() const { return FTargetFile; }

 private:
  std::string FPictureFile;
  std::string FTargetFile;
};
