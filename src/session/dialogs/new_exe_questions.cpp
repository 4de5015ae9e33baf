// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/new_exe_questions.h"

TFileDialogOptions TfmCreate::PictureDialogOptions() {
  TFileDialogOptions options;
  options.Title = "Open Image";
  options.Filter = "Windows Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|GIF Image (*.gif)|*.gif";
  return options;
}

TFileDialogOptions TfmCreate::TargetDialogOptions() {
  TFileDialogOptions options;
  options.Title = "Save Executable Output As";
  options.Filter = "Windows Executable (*.exe)|*.exe";
  // No default extension: a name typed without one is kept, as executables here have none.
  options.OverwritePrompt = true;
  return options;
}

std::string TfmCreate::CreatedMessage(const std::string& TargetFile) {
  return TargetFile + " is created successfuly.";
}

bool TfmCreate::Execute(IWindowSystem& WS) {
  FPictureFile = WS.OpenFileDialog(PictureDialogOptions()).FileName;
  FTargetFile.clear();
  if (FPictureFile.empty()) return false;
  FTargetFile = WS.SaveFileDialog(TargetDialogOptions()).FileName;
  return !FTargetFile.empty();
}
