// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QKeyEvent>
#include <cstdint>
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// The game's key handling speaks the desktop's virtual-key codes (27 Escape, 37..40 arrows, 65..90
// letters, 96..105 the keypad digits, 112.. the function keys); 0 for keys it has no code for.
uint16_t qtVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
inline uint16_t qtVirtualKey(const QKeyEvent* e) { return qtVirtualKey(e->key(), e->modifiers()); }

}  // namespace jig::qtui
