// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/high_score_name_dialog.h"

#include "platform/core/text_encoding.h"

TfmBestTopTen::TfmBestTopTen() {
  SetCaption("Best Top Ten");
  LabelText = "Enter Your Name :";
  MaxLength = 30;
  Buttons = {{"OK", mrOK, ""}};
}

std::string TfmBestTopTen::edName() const {
  // The edit field holds at most MaxLength characters; a toolkit that let more through is cut
  // back here, by characters for UTF-8 text and by bytes otherwise.
  if (!IsValidUtf8(Name)) return Name.substr(0, size_t(MaxLength));
  size_t pos = 0;
  for (int32_t chars = 0; pos < Name.size() && chars < MaxLength; ++chars) {
    ++pos;
    while (pos < Name.size() && (uint8_t(Name[pos]) & 0xC0) == 0x80) ++pos;
  }
  return Name.substr(0, pos);
}
