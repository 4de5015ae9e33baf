// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/new_exe_questions.h"

#include "platform/core/paths.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

// Asks two file questions in a row and keeps both answers as paths. The two option builders only
// describe the dialogs, and execute runs them, the picture first and then the target.
// createdMessage needs no object, so the text can be built from any target path.
FileDialogOptions NewExeQuestions::pictureDialogOptions() {
  FileDialogOptions options;
  options.title = translate("NewExeQuestions", "Open Image");
  options.filter = translate("NewExeQuestions", "Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|GIF Image (*.gif)|*.gif");
  return options;
}

FileDialogOptions NewExeQuestions::targetDialogOptions() {
  FileDialogOptions options;
  options.title = translate("NewExeQuestions", "Save Executable Output As");
  options.filter = translate("NewExeQuestions", "Windows Executable (*.exe)|*.exe");
  // No default extension: a name typed without one is kept, as executables here have none.
  options.overwritePrompt = true;
  return options;
}

std::string NewExeQuestions::createdMessage(const std::string& targetFile, bool modulesFound) {
  std::string message = withArgs(translate("NewExeQuestions", "%1 is created successfuly."), {targetFile});
  // The second sentence names the target's folder, not the file, and is added only when the
  // modules were not found.
  if (!modulesFound)
    message += withArgs(translate("NewExeQuestions",
                                  "\n\nIt plays without sound and HTML pages there: the game's modules are not found from %1."),
                        {extractFilePath(targetFile)});
  return message;
}

bool NewExeQuestions::execute(WindowSystem& ws) {
  m_pictureFile = ws.openFileDialog(pictureDialogOptions()).fileName;
  // Cleared before the first return, so a cancelled picture question can't leave the target of an
  // earlier run behind.
  m_targetFile.clear();
  if (m_pictureFile.empty()) return false;
  m_targetFile = ws.saveFileDialog(targetDialogOptions()).fileName;
  // An empty name counts as cancelled; the picture picked before it stays stored.
  return !m_targetFile.empty();
}

}  // namespace jig::session
