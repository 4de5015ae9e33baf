// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <string>

#include "platform/core/text_encoding.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// Stored strings are bytes: shown as UTF-8 when they are valid UTF-8, else as Windows-1252.
// What the player types goes back as UTF-8.
inline QString qtText(const std::string& bytes) { return QString::fromStdString(displayText(bytes)); }
inline std::string fromQtText(const QString& text) { return text.toStdString(); }

}  // namespace jig::qtui
