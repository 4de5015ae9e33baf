// SPDX-License-Identifier: GPL-2.0-or-later
#include <QString>
#include <string>

#include "platform/qt/qt_main_window.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// The three toolbar looks. Selectors name our own objects only, so that the sheet set on the main
// window does not reach the dialogs it parents.

namespace {
// Plain system colours, flat buttons that rise under the mouse.
const char* const kDefaultClassic = R"(
QToolBar#jigToolbar { background: #d4d0c8; border: none; border-bottom: 1px solid #808080; spacing: 0px; padding: 1px; }
QToolBar#jigToolbar QToolButton { background: transparent; color: black; border: 1px solid transparent; padding: 2px 6px; }
QToolBar#jigToolbar QToolButton:hover { border-color: #ffffff #808080 #808080 #ffffff; }
QToolBar#jigToolbar QToolButton:pressed, QToolBar#jigToolbar QToolButton:open, QToolBar#jigToolbar QToolButton:checked { border-color: #808080 #ffffff #ffffff #808080; }
QToolBar#jigToolbar QToolButton::menu-indicator { image: none; width: 0px; }
QMenu#jigPopup, QMenu#jigMenu { background: #d4d0c8; color: black; border: 1px solid; border-color: #ffffff #404040 #404040 #ffffff; padding: 2px; }
QMenu#jigPopup::item, QMenu#jigMenu::item { padding: 3px 20px 3px 20px; }
QMenu#jigPopup::item:selected, QMenu#jigMenu::item:selected { background: #0a246a; color: white; }
QMenu#jigPopup::item:disabled, QMenu#jigMenu::item:disabled { color: #808080; }
QMenu#jigPopup::separator, QMenu#jigMenu::separator { height: 2px; margin: 3px 2px; border-top: 1px solid #808080; border-bottom: 1px solid #ffffff; }
)";

// The same flat look in the lighter colours of styled desktops.
const char* const kDefaultXP = R"(
QToolBar#jigToolbar { background: #ece9d8; border: none; border-bottom: 1px solid #aca899; spacing: 0px; padding: 1px; }
QToolBar#jigToolbar QToolButton { background: transparent; color: black; border: 1px solid transparent; border-radius: 2px; padding: 2px 6px; }
QToolBar#jigToolbar QToolButton:hover { background: #316ac5; color: white; }
QToolBar#jigToolbar QToolButton:pressed, QToolBar#jigToolbar QToolButton:open, QToolBar#jigToolbar QToolButton:checked { background: #316ac5; color: white; }
QToolBar#jigToolbar QToolButton::menu-indicator { image: none; width: 0px; }
QMenu#jigPopup, QMenu#jigMenu { background: #ffffff; color: black; border: 1px solid #aca899; padding: 2px; }
QMenu#jigPopup::item, QMenu#jigMenu::item { padding: 3px 20px 3px 20px; }
QMenu#jigPopup::item:selected, QMenu#jigMenu::item:selected { background: #316ac5; color: white; }
QMenu#jigPopup::item:disabled, QMenu#jigMenu::item:disabled { color: #aca899; }
QMenu#jigPopup::separator, QMenu#jigMenu::separator { height: 1px; margin: 3px 2px; background: #aca899; }
)";

// Light bar, dark-blue frames around the item under the mouse, menus with a grey gutter.
const char* const kOfficeXP = R"(
QToolBar#jigToolbar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f6f3, stop:1 #dedbd3); border: none; border-bottom: 1px solid #a7a6aa; spacing: 1px; padding: 1px; }
QToolBar#jigToolbar QToolButton { background: transparent; color: black; border: 1px solid transparent; padding: 2px 6px; }
QToolBar#jigToolbar QToolButton:hover { background: #c1d2ee; border-color: #316ac5; }
QToolBar#jigToolbar QToolButton:pressed, QToolBar#jigToolbar QToolButton:open, QToolBar#jigToolbar QToolButton:checked { background: #f9f8f7; border-color: #8a867a; border-bottom-color: transparent; }
QToolBar#jigToolbar QToolButton::menu-indicator { image: none; width: 0px; }
QMenu#jigPopup, QMenu#jigMenu { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #dbd8d1, stop:0.0001 #dbd8d1, stop:0.1 #dbd8d1, stop:0.1001 #f9f8f7, stop:1 #f9f8f7); color: black; border: 1px solid #8a867a; padding: 1px; }
QMenu#jigPopup::item, QMenu#jigMenu::item { padding: 3px 24px 3px 28px; border: 1px solid transparent; }
QMenu#jigPopup::item:selected, QMenu#jigMenu::item:selected { background: #c1d2ee; border-color: #316ac5; }
QMenu#jigPopup::item:disabled, QMenu#jigMenu::item:disabled { color: #a7a6aa; }
QMenu#jigPopup::separator, QMenu#jigMenu::separator { height: 1px; margin: 2px 2px 2px 30px; background: #a6a6a6; }
)";

// Fine horizontal stripes on the bar and its menus' gutter, rounded orange highlights.
const char* const kStripes = R"(
QToolBar#jigToolbar { background: qlineargradient(spread:repeat, x1:0, y1:0, x2:0, y2:0.125, stop:0 #e9ecf3, stop:0.5 #e9ecf3, stop:0.501 #d5dbe8, stop:1 #d5dbe8); border: none; border-bottom: 1px solid #8e99b5; spacing: 1px; padding: 1px; }
QToolBar#jigToolbar QToolButton { background: transparent; color: #1c2a4a; border: 1px solid transparent; border-radius: 3px; padding: 2px 6px; }
QToolBar#jigToolbar QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff3cf, stop:1 #ffd58a); border-color: #d8a24a; }
QToolBar#jigToolbar QToolButton:pressed, QToolBar#jigToolbar QToolButton:open, QToolBar#jigToolbar QToolButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffc672, stop:1 #ffe6a8); border-color: #b7862f; }
QToolBar#jigToolbar QToolButton::menu-indicator { image: none; width: 0px; }
QMenu#jigPopup, QMenu#jigMenu { background: qlineargradient(spread:repeat, x1:0, y1:0, x2:0, y2:0.02, stop:0 #ffffff, stop:0.5 #ffffff, stop:0.501 #f1f3f8, stop:1 #f1f3f8); color: #1c2a4a; border: 1px solid #8e99b5; padding: 2px; }
QMenu#jigPopup::item, QMenu#jigMenu::item { padding: 3px 22px 3px 22px; border: 1px solid transparent; border-radius: 3px; }
QMenu#jigPopup::item:selected, QMenu#jigMenu::item:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff3cf, stop:1 #ffd58a); border-color: #d8a24a; }
QMenu#jigPopup::item:disabled, QMenu#jigMenu::item:disabled { color: #9aa3b8; }
QMenu#jigPopup::separator, QMenu#jigMenu::separator { height: 1px; margin: 3px 4px; background: #b5bdd0; }
)";
}  // namespace

// The bar's overflow button is narrow: its arrow needs all of it.
const char* const kOverflowButton = R"(
QToolBar#jigToolbar QToolButton#qt_toolbar_ext_button { padding: 0px; margin: 0px; font-weight: bold; }
)";

// Returns the complete sheet for a look. Names are compared exactly, so "officexp" or an unknown
// name gets the default look and no error. The rules find their targets by the object names
// jigToolbar, jigPopup and jigMenu: a bar or menu named otherwise stays unstyled, and renaming one
// means changing all four sheets and, for the bar, the overflow rule as well.
QString qtThemeStyleSheet(const std::string& name, bool xpStyles) {
  // xpStyles matters only to the default look: "Stripes" gives the same sheet with either value.
  // The classic sheet raises a button by its border alone, light above and left, dark below and
  // right, and swaps the two when pressed; the other fills it with blue and turns the text white.
  // All the looks give idle toolbar buttons a transparent border of one pixel, so that nothing
  // shifts when a colour appears there.
  const char* sheet = xpStyles ? kDefaultXP : kDefaultClassic;
  // The menu's gutter is part of its background: two gradient stops almost at the same place, 0.1
  // and 0.1001, make a hard edge at a tenth of the width, about 20 pixels in a menu 200 wide. The
  // items' left padding is a fixed 28 pixels and does not follow the gutter, so the two have to be
  // changed together.
  if (name == "OfficeXP") sheet = kOfficeXP;
  // The stripes are a short gradient that repeats, and their width follows the size of what they
  // fill. An eighth of the height on a bar 32 pixels high gives 4 pixels, half light and half
  // dark; a fiftieth on a menu 200 high gives 4 as well, and on one 400 high 8.
  if (name == "Stripes") sheet = kStripes;
  // qt_toolbar_ext_button is the name Qt itself gives the overflow button. The rule names two
  // objects, so it outranks the themes' padding of 6 pixels a side, while their colours still
  // apply. Each sheet starts and ends with a line break, so joining them cannot merge two rules.
  // Latin-1 turns each byte into one character, which suits these plain ASCII sheets; a multi-byte
  // character added to one would be split.
  return QString::fromLatin1(sheet) + QString::fromLatin1(kOverflowButton);
}

}  // namespace jig::qtui
