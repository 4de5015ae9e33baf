// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// Loads the catalogue of the desktop's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as
// QLocale::system() reads them) from translations/ in the data folders (beside the executable,
// ../share/jigsaw/, the XDG data folders), with Qt's own where it is installed, and gives the
// Qt-free layers' translate() its lookup. An English locale, or one without a catalogue, keeps
// the English texts. Needs no application object; call it once, first thing.
void loadTranslations(const std::string& exePath);

// Installs the loaded catalogues into the application object that exists now, for tr() and
// QCoreApplication::translate (Qt's own texts among them). Call again for a later one.
void attachTranslations();

}  // namespace jig::qtui
