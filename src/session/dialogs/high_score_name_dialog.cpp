// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/high_score_name_dialog.h"

#include "platform/core/text_encoding.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

HighScoreNameDialog::HighScoreNameDialog() {
  setCaption(translate("HighScoreNameDialog", "Best Top Ten"));
  labelText = translate("HighScoreNameDialog", "Enter Your Name :");
  maxLength = 30;
  buttons = {{translate("HighScoreNameDialog", "OK"), modal_result::kOk, ""}};
}

std::string HighScoreNameDialog::edName() const {
  // The edit field holds at most MaxLength characters; a toolkit that let more through is cut
  // back here, by characters for UTF-8 text and by bytes otherwise.
  if (!isValidUtf8(name)) return name.substr(0, size_t(maxLength));
  size_t pos = 0;
  for (int32_t chars = 0; pos < name.size() && chars < maxLength; ++chars) {
    ++pos;
    while (pos < name.size() && (uint8_t(name[pos]) & 0xC0) == 0x80) ++pos;
  }
  return name.substr(0, pos);
}

}  // namespace jig::session
