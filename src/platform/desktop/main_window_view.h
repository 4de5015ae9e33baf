// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"
#include "platform/desktop/desktop_layer.h"
#include "platform/desktop/play_area_host.h"
#include "platform/desktop/skin_surface.h"

namespace jig::desktop {

// ---------------------------------------------------------------------------------------------
// The main window.

enum class MenuItemKind : uint8_t { Item, Submenu, Separator };

// The desktop's standard key for a command (Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Q, F1 on Linux); the
// toolkit binds and shows the platform's own sequence.
enum class MenuShortcut : uint8_t { None, New, Open, Save, Quit, Help };

// One toolbar or popup item, built by the session from the package's menu tree. Clicking an item
// with a non-zero Handle reports that Handle through OnMenuItemClick.
struct MenuItemView {
  int32_t commandId = 0;
  MenuItemKind kind = MenuItemKind::Item;
  std::string caption;
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  bool checkable = false;  // shows a check mark, on or off (a toggle's state)
  MenuShortcut shortcut = MenuShortcut::None;  // items only
  std::vector<MenuItemView> children;
};

// The main window as the session sees it: frame, status bar, toolbar and popup, theme, and the
// playing area. The session owns the logic; the toolkit owns the widgets.
class MainWindowView : public SkinSurface {
 public:
  virtual void setCaption(const std::string& caption) = 0;
  virtual std::string caption() const = 0;
  // The bytes of an icon file (".ico"); empty bytes restore the default icon.
  virtual void setIcon(const std::vector<uint8_t>& iconFile) = 0;

  // The session shows the window itself once start-up is done (and hides it while it builds a
  // round); the message loop need not show it.
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;
  virtual void bringToFront() = 0;
  // Closes the window for good, without asking: the session has already asked. When the player
  // uses the close box, the view raises OnCloseQuery instead and closes only if it allows (the
  // session then also calls Terminate).
  virtual void close() = 0;

  // Outer bounds in screen coordinates.
  virtual Rect bounds() const = 0;
  virtual void setBounds(const Rect& bounds) = 0;
  virtual void centerOnScreen() = 0;

  // Status bar: four panels (pieces left, pieces total, clock, spare).
  virtual void setStatusPanelText(int32_t panel, const std::string& text) = 0;
  virtual std::string statusPanelText(int32_t panel) const = 0;
  // The share of the picture assembled: Done of Total pieces; a Total of 0 clears it.
  virtual void setAssembledShare(int32_t done, int32_t total) = 0;
  virtual void setStatusBarVisible(bool visible) = 0;
  virtual bool statusBarVisible() const = 0;

  // Menu-bar style toolbar and the playing area's popup menu, rebuilt from data each time.
  virtual void setToolbarItems(const std::vector<MenuItemView>& items) = 0;
  virtual void setPopupItems(const std::vector<MenuItemView>& items) = 0;
  virtual void setToolbarVisible(bool visible) = 0;
  virtual bool toolbarVisible() const = 0;
  // Opens the popup at a point of the playing area (client coordinates of playArea()).
  virtual void popupMenuAt(Point playAreaPoint) = 0;
  // Changes one item of the toolbar or popup in place; unknown handles are ignored.
  virtual void setMenuItemChecked(int32_t handle, bool checked) = 0;
  virtual void setMenuItemCaption(int32_t handle, const std::string& caption) = 0;

  // Toolbar look: "Default" (XP styles off), "OfficeXP", "Stripes".
  virtual void setTheme(const std::string& name, bool xpStyles) = 0;

  // A word shown across the playing area, over whatever it shows ("Paused"); empty hides it.
  virtual void setPlayAreaNotice(const std::string& text) = 0;

  // The playing area fills the client area below the banner panel; its bitmap follows its size.
  virtual PlayAreaView& playArea() = 0;

  // Events, raised with the view as sender.
  // Key pressed while the window (or the playing area) has the focus; Key may be set to 0.
  std::function<void(EventSender* sender, uint16_t& key, KeyModifiers shift)> onKeyDown;
  // Mouse pressed on the playing area (client coordinates of playArea()).
  MouseHandler onPlayAreaMouseDown;
  // The playing area has been painted on the screen; raised only by views whose
  // reportsPlayAreaPaints() is true.
  std::function<void(EventSender* sender)> onPlayAreaPainted;
  virtual bool reportsPlayAreaPaints() const { return false; }
  // The player (or the system) asks to close the window; CanClose starts true.
  std::function<void(EventSender* sender, bool& canClose)> onCloseQuery;
  // A toolbar or popup item with a Handle was clicked; reported from the event loop once the click
  // has returned, so the handler may rebuild every menu, the clicked one included.
  std::function<void(EventSender* sender, int32_t handle)> onMenuItemClick;
  // The playing area's client size changed (the window resized or maximised, a bar shown or
  // hidden); raised from the event loop once the change is done, one report for a burst.
  std::function<void(EventSender* sender)> onPlayAreaResized;
};

}  // namespace jig::desktop
