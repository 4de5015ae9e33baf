// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "platform/desktop/window_system.h"
#include "session/session_layer.h"

namespace jig::session {

// The questions of "Create New EXE": which picture the new puzzle carries and where the new
// executable goes. Both are the window system's file dialogs.
class NewExeQuestions {
 public:
  static FileDialogOptions pictureDialogOptions();
  static FileDialogOptions targetDialogOptions();
  // What the player is told once the executable is written, and whether it will find the game's
  // modules from its folder.
  static std::string createdMessage(const std::string& targetFile, bool modulesFound = true);

  // Asks for the picture, then for the target; false as soon as one is cancelled.
  bool execute(WindowSystem& ws);
  const std::string& pictureFile() const { return m_pictureFile; }
  const std::string& targetFile() const { return m_targetFile; }

 private:
  std::string m_pictureFile;
  std::string m_targetFile;
};

}  // namespace jig::session
