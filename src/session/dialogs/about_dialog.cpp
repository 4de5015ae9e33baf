// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/dialogs/about_dialog.h"

#include "JigVersion.h"
#include "platform/desktop/key_codes.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

// Fills the about box's texts, size and OK button, then lets one of the setup methods choose its
// form by setting the display flags. The picture form takes the window's size from the bitmap, and
// the splash is that same form with tag set to 1. The click and key handlers read tag to decide
// whether input may end the dialog, so the setup call belongs before the window is shown.
AboutDialog::AboutDialog() {
  setCaption(translate("AboutDialog", "About"));
  clientWidth = 300;
  clientHeight = 236;
  productName = "Tovimar Jigsaw";
  tagline = translate("AboutDialog", "Pictures to piece together");
  // The standard box of a package without an about picture tells what the program is: its
  // version, its licence and who made it.
  noticeLines = {withArgs(translate("AboutDialog", "Version %1"), {JIG_VERSION}),
                 translate("AboutDialog",
                           "Free software under the GNU General Public License, version 2 or later (GPL-2.0-or-later).")};
  systemsLabel = translate("AboutDialog", "Credits:");
  systemsText = translate("AboutDialog", "The Tovimar Jigsaw developers, with Qt, SDL, FFmpeg, libjpeg and zlib");
  buttons = {{translate("AboutDialog", "OK"), modal_result::kOk, ""}};
}

void AboutDialog::setupStandard() {
  showTexts = true;
  showFrame = true;
  showButtonPanel = true;
  showPicture = false;
  borderless = false;
  dialogBorder = true;
}

void AboutDialog::setupPicture(const Bitmap32& shownPicture) {
  showTexts = false;
  showFrame = false;
  showButtonPanel = false;
  showPicture = true;
  borderless = true;
  picture = shownPicture;
  pictureWidth = shownPicture.width();
  pictureHeight = shownPicture.height();
  clientWidth = shownPicture.width();
  clientHeight = shownPicture.height();
}

void AboutDialog::setupSplash(const Bitmap32& shownPicture) {
  // With tag at 1, neither handler below sets a modal result, so the splash has to be taken down
  // by the code that showed it.
  tag = 1;
  setupPicture(shownPicture);
}

void AboutDialog::pictureClick() {
  if (tag == 0) setModalResult(modal_result::kOk);
}

bool AboutDialog::keyDown(uint16_t key, KeyModifiers) {
  if (key != key_code::kEscape) return false;
  if (tag == 0) setModalResult(modal_result::kCancel);
  // Escape is reported as handled in the splash too, although nothing closes there.
  return true;
}

}  // namespace jig::session
