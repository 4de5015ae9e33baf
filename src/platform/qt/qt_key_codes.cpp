// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_key_codes.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// Turns a Qt key into a virtual-key code: digits, letters and function keys by their offset within
// a contiguous run, the rest through a switch. Of the modifiers only the keypad flag counts. The
// main window passes a key that yields 0 on to Qt's own handling.
uint16_t qtVirtualKey(int k, Qt::KeyboardModifiers m) {
  const bool keypad = m & Qt::KeypadModifier;
  // Keypad 5 gives 96 + 5 = 101, the main row's 5 gives 48 + 5 = 53.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return uint16_t((keypad ? 96 : 48) + (k - Qt::Key_0));
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return uint16_t(65 + (k - Qt::Key_A));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return uint16_t(112 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return 8;
    // Qt reports Shift+Tab as Key_Backtab, so both share one code.
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Off the keypad an asterisk counts as a key without a code.
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Equal: return 187;  // the plus key unshifted
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Comma: return 188;
    default: return 0;
  }
}

}  // namespace jig::qtui
