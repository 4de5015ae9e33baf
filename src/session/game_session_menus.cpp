// SPDX-License-Identifier: GPL-2.0-or-later
// The toolbar and popup built from the package's menu tree, the window's look, keys and mouse.

#include "package/puzzle_project.h"
#include "scripts/script_actions.h"
#include "session/game_session.h"

TKeyCommand keyCommandFor(uint16_t key, TShiftState shift) {
  const bool ctrl = (shift & ssCtrl) != 0;
  if (key == vkEscape) return TKeyCommand::kcClose;
  if (ctrl && (key == 'A' || key == vkNumpad1)) return TKeyCommand::kcSelectAll;
  if (ctrl && (key == 'D' || key == vkNumpad4)) return TKeyCommand::kcDeselectAll;
  if (key == vkF11) return TKeyCommand::kcToggleToolbar;
  return TKeyCommand::kcNone;
}

TMenuShortcut shortcutFor(int32_t scriptId) {
  switch (scriptId) {
    case sidNewGame:
      return TMenuShortcut::msNew;
    case sidOpenGame:
      return TMenuShortcut::msOpen;
    case sidSaveGame:
      return TMenuShortcut::msSave;
    case sidExit:
    case sidExitNoConfirm:
      return TMenuShortcut::msQuit;
    case sidHelp:
      return TMenuShortcut::msHelp;
    default:
      return TMenuShortcut::msNone;  // Ctrl+Z stays free: there is nothing to undo yet
  }
}

namespace {
// A key runs one command: only the first shown item of a kind keeps it (an ambiguous key would
// run neither), and an item in a hidden submenu is not shown.
void keepFirstShortcuts(std::vector<TViewMenuItem>& items, std::vector<TMenuShortcut>& takenSoFar, bool shown) {
  for (TViewMenuItem& item : items) {
    if (item.shortcut != TMenuShortcut::msNone) {
      bool taken = !shown || !item.visible;
      for (TMenuShortcut t : takenSoFar) taken = taken || t == item.shortcut;
      if (taken)
        item.shortcut = TMenuShortcut::msNone;
      else
        takenSoFar.push_back(item.shortcut);
    }
    keepFirstShortcuts(item.children, takenSoFar, shown && item.visible);
  }
}
}  // namespace

TMenuItemRef& TfrmMain::refFor(const TMenuExRec& entry) {
  std::unique_ptr<TMenuItemRef>& ref = m_menuRefs[&entry];
  if (!ref) {
    // Refs live as long as the window: an item's script may still be running when the menus
    // are rebuilt under it (a new round rebuilds them).
    ref = std::make_unique<TMenuItemRef>();
    ref->handle = m_nextMenuHandle++;
    ref->entry = &entry;
    m_menuByHandle[ref->handle] = ref.get();
  }
  return *ref;
}

void TfrmMain::buildItems(const std::vector<std::unique_ptr<TMenuExRec>>& list, uint8_t inPopup, bool topLevel,
                          std::vector<TViewMenuItem>& out) {
  for (const auto& entry : list) {
    if (entry->inPopup != inPopup) continue;
    TMenuItemRef& ref = refFor(*entry);
    TViewMenuItem item;
    item.handle = ref.handle;
    item.caption = entry->caption.empty() ? entry->name : entry->caption;
    item.checked = ref.checked;
    if (!entry->children.empty()) {
      item.kind = TViewMenuItemKind::mkSubmenu;
      if (!topLevel) item.visible = entry->visible != 0;
      buildItems(entry->children, inPopup, false, item.children);
    } else if (entry->caption == "-") {
      item.kind = TViewMenuItemKind::mkSeparator;
      item.handle = 0;
      item.caption.clear();
    } else {
      item.kind = TViewMenuItemKind::mkItem;
      item.visible = entry->visible != 0;
      if (topLevel && entry->action) entry->action->setActualSender(&ref);
      if (inPopup == 0 && entry->action) item.shortcut = shortcutFor(entry->action->id());
    }
    out.push_back(std::move(item));
  }
}

std::vector<TViewMenuItem> TfrmMain::buildMenuItems(uint8_t inPopup) {
  std::vector<TViewMenuItem> items;
  if (m_project) buildItems(m_project->menuTree, inPopup, true, items);
  std::vector<TMenuShortcut> taken;
  keepFirstShortcuts(items, taken, true);
  return items;
}

void TfrmMain::menuItemClick(int32_t handle) {
  const auto found = m_menuByHandle.find(handle);
  if (found == m_menuByHandle.end()) return;
  const TMenuExRec* entry = found->second->entry;
  if (!entry || !entry->action || entry->action->id() == sidClose) return;
  entry->action->execute(found->second);
}

void TfrmMain::setChecked(TObject* sender, bool checked) {
  TMenuItemRef* ref = dynamic_cast<TMenuItemRef*>(sender);
  if (!ref) return;
  ref->checked = checked;
  m_view.setMenuItemChecked(ref->handle, checked);
}

void TfrmMain::buildPopupMenu() {
  const std::vector<TViewMenuItem> items = buildMenuItems(1);
  m_view.setPopupItems(items);
  m_popupHasItems = !items.empty();
}

void TfrmMain::formKeyDown(uint16_t& key, TShiftState shift) {
  if (m_engine) m_engine->keyDown(key);
  switch (keyCommandFor(key, shift)) {
    case TKeyCommand::kcClose: close(); break;
    case TKeyCommand::kcSelectAll: selectAllPieces(); break;
    case TKeyCommand::kcDeselectAll: deselectAllPieces(); break;
    case TKeyCommand::kcToggleToolbar:
      m_view.setToolbarVisible(!m_view.toolbarVisible());
      fitBoardToPlayArea();
      break;
    case TKeyCommand::kcNone: break;
  }
}

void TfrmMain::image321MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (!m_engine) return;
  int32_t col = -1;
  int32_t row = -1;
  m_engine->mouseDown(&m_view.playArea(), shift, x, y, button, col, row);
  if (button == mbRight && col == -1 && row == -1 && m_popupHasItems) m_view.popupMenuAt(TPoint{x, y});
}
