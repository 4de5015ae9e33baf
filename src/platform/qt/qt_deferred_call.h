// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>

class QObject;
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// A command chosen by a click (menu, toolbar, popup, skin button, banner, HTML link) may rebuild
// or free the very widget that delivered the click, while Qt is still inside that widget's event
// handler. So no such command runs inside the event: it is posted to the event loop and runs once
// the click has returned. It is dropped when context is destroyed first; an error it raises is
// reported as qtGuarded reports it. Every widget that turns clicks into commands goes through here.
void qtPostCommand(QObject* context, std::function<void()> command);

// Takes a widget, menu or action out of use without freeing it under an event that may still be
// running in it: a widget is hidden at once, and the event loop frees the object later.
void qtRetire(QObject* object);

}  // namespace jig::qtui
