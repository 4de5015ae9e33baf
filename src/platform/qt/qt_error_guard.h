// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <string>
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// Qt cannot carry an exception through its event loop, so every call from Qt into game logic is
// guarded: an error that nothing else caught is reported the way the application reports
// unexpected errors, in an error box with its message, and the loop goes on.
void qtGuarded(const std::function<void()>& call);

// Where the report goes; by default a modal error box. Tests replace it to collect messages.
using QtErrorReporter = std::function<void(const std::string& message)>;
void setQtErrorReport(QtErrorReporter report);
void qtReportError(const std::string& message);

}  // namespace jig::qtui
