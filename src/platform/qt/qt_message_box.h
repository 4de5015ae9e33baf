// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "platform/desktop/play_area_host.h"

class QWidget;
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// A modal message box with the type's icon and caption, and OK or Yes and No. Closing a Yes/No
// box any other way answers No.
MessageBoxAnswer qtMessageBox(QWidget* parent, const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons);

}  // namespace jig::qtui
