// SPDX-License-Identifier: GPL-2.0-or-later
// The toolbar and popup built from the package's menu tree, the window's look, keys and mouse.

#include "package/puzzle_project.h"
#include "platform/desktop/key_codes.h"
#include "scripts/script_actions.h"
#include "session/game_session.h"
#include "session/session_layer.h"
#include "platform/core/translation.h"

namespace jig::session {

// Turns the package's menu tree into item views for the toolbar and popup, and routes clicks, keys
// and mouse presses back to the session. Each entry gets one lasting sender whose handle goes out
// with the item view and comes back with a click, where it leads to the entry's script action.
// Check marks are worked out by toggleStateOn both when items are built and when showRoundMarks
// refreshes items already on screen, so the two agree. Keys go to the board first and are matched
// to window commands only if its view has not consumed them.
KeyCommand keyCommandFor(uint16_t key, KeyModifiers shift) {
  const bool ctrl = (shift & key_modifier::kCtrl) != 0;
  // Escape and F11 are tested without looking at the modifiers, so Ctrl+Escape closes too.
  if (key == key_code::kEscape) return KeyCommand::Close;
  if (ctrl && (key == 'A' || key == key_code::kNumpad1)) return KeyCommand::SelectAll;
  if (ctrl && (key == 'D' || key == key_code::kNumpad4)) return KeyCommand::DeselectAll;
  if (key == key_code::kF11) return KeyCommand::ToggleToolbar;
  const bool shifted = (shift & key_modifier::kShift) != 0;
  if (ctrl && key == 'Z') return shifted ? KeyCommand::Redo : KeyCommand::Undo;
  if (ctrl && key == 'Y') return KeyCommand::Redo;
  if (ctrl && key == 'E') return shifted ? KeyCommand::SpreadPieces : KeyCommand::GatherEdges;
  return KeyCommand::None;
}

// Both exit commands map to Quit, so a menu holding both starts with a duplicate;
// keepFirstShortcuts settles that once the tree is built.
MenuShortcut shortcutFor(int32_t scriptId) {
  switch (scriptId) {
    case script_id::kNewGame:
      return MenuShortcut::New;
    case script_id::kOpenGame:
      return MenuShortcut::Open;
    case script_id::kSaveGame:
      return MenuShortcut::Save;
    case script_id::kExit:
    case script_id::kExitNoConfirm:
      return MenuShortcut::Quit;
    case script_id::kHelp:
      return MenuShortcut::Help;
    default:
      return MenuShortcut::None;
  }
}

namespace {
bool isToggleCommand(int32_t id) {
  return id == script_id::kSound || id == script_id::kTimer || id == script_id::kPause;
}

// A key runs one command: only the first shown item of a kind keeps it (an ambiguous key would
// run neither), and an item in a hidden submenu is not shown.
void keepFirstShortcuts(std::vector<MenuItemView>& items, std::vector<MenuShortcut>& takenSoFar, bool shown) {
  for (MenuItemView& item : items) {
    if (item.shortcut != MenuShortcut::None) {
      // A hidden item loses its shortcut without entering the list, so a later visible one can
      // still claim it. With a visible Save followed by a second Save in a submenu, the first puts
      // Save in the list and the second is cleared.
      bool taken = !shown || !item.visible;
      for (MenuShortcut t : takenSoFar) taken = taken || t == item.shortcut;
      if (taken)
        item.shortcut = MenuShortcut::None;
      else
        takenSoFar.push_back(item.shortcut);
    }
    keepFirstShortcuts(item.children, takenSoFar, shown && item.visible);
  }
}
}  // namespace

// Keyed by the entry's address: rebuilding the menus from the same tree finds the same sender, so
// handles already given to the view stay valid and the checked state carries over.
MenuItemSender& GameSession::refFor(const MenuEntry& entry) {
  std::unique_ptr<MenuItemSender>& ref = m_menuRefs[&entry];
  if (!ref) {
    // Refs live as long as the window: an item's script may still be running when the menus
    // are rebuilt under it (a new round rebuilds them).
    ref = std::make_unique<MenuItemSender>();
    ref->commandId = m_nextMenuHandle++;
    ref->entry = &entry;
    m_menuByHandle[ref->commandId] = ref.get();
  }
  return *ref;
}

void GameSession::buildItems(const std::vector<std::unique_ptr<MenuEntry>>& list, uint8_t inPopup, bool topLevel,
                          std::vector<MenuItemView>& out) {
  for (const auto& entry : list) {
    if (entry->inPopup != inPopup) continue;
    MenuItemSender& ref = refFor(*entry);
    MenuItemView item;
    item.commandId = ref.commandId;
    item.caption = entry->caption.empty() ? entry->name : entry->caption;
    item.checked = ref.checked;
    // Children are tested before the "-" caption, so only an entry without children can become a
    // separator. A top-level submenu ignores its visible flag; nested ones follow it.
    if (!entry->children.empty()) {
      item.kind = MenuItemKind::Submenu;
      if (!topLevel) item.visible = entry->visible != 0;
      buildItems(entry->children, inPopup, false, item.children);
    } else if (entry->caption == "-") {
      item.kind = MenuItemKind::Separator;
      item.commandId = 0;
      item.caption.clear();
    } else {
      item.kind = MenuItemKind::Item;
      item.visible = entry->visible != 0;
      if (topLevel && entry->action) entry->action->setActualSender(&ref);
      // Popup items get no shortcut, which leaves the key to the toolbar's item for the same
      // command.
      if (inPopup == 0 && entry->action) item.shortcut = shortcutFor(entry->action->id());
      // A toggle shows its state wherever it is, in a submenu too.
      if (entry->action && isToggleCommand(entry->action->id())) {
        item.checkable = true;
        item.checked = ref.checked = toggleStateOn(entry->action->id());
      }
    }
    out.push_back(std::move(item));
  }
}

std::vector<MenuItemView> GameSession::buildMenuItems(uint8_t inPopup) {
  std::vector<MenuItemView> items;
  if (m_project) buildItems(m_project->menuTree, inPopup, true, items);
  std::vector<MenuShortcut> taken;
  // Runs on the finished tree because it needs the visible flags of the items and of the submenus
  // around them.
  keepFirstShortcuts(items, taken, true);
  return items;
}

// An unknown handle, an entry without an action and the kClose command are all ignored.
void GameSession::menuItemClick(int32_t handle) {
  const auto found = m_menuByHandle.find(handle);
  if (found == m_menuByHandle.end()) return;
  const MenuEntry* entry = found->second->entry;
  if (!entry || !entry->action || entry->action->id() == script_id::kClose) return;
  entry->action->execute(m_scriptExecutor);
}

bool GameSession::toggleStateOn(int32_t scriptId) const {
  switch (scriptId) {
    case script_id::kSound: return m_soundEnabled;
    case script_id::kTimer: return !m_board || m_board->enabledTimer();  // a new round's clock runs
    // The board is also paused silently behind dialogs, so its own state is not enough:
    // m_playerPaused tells the player's pause from those.
    case script_id::kPause: return m_board && m_board->gamePaused() && m_playerPaused;
    default: return false;
  }
}

void GameSession::showRoundMarks() {
  // Comes first because the marks and the notice below both read m_playerPaused; a board that runs
  // again must not keep the flag.
  if (!m_board || !m_board->gamePaused()) m_playerPaused = false;
  for (auto& [handle, ref] : m_menuByHandle) {
    const MenuEntry* entry = ref->entry;
    if (!entry || !entry->action || !entry->children.empty() || !isToggleCommand(entry->action->id())) continue;
    ref->checked = toggleStateOn(entry->action->id());
    m_view.setMenuItemChecked(handle, ref->checked);
  }
  // A dialog's silent pause hides the pieces too, but the dialog says why.
  m_view.setPlayAreaNotice(toggleStateOn(script_id::kPause) ? translate("GameSession", "Paused") : "");
}

void GameSession::buildPopupMenu() {
  const std::vector<MenuItemView> items = buildMenuItems(1);
  m_view.setPopupItems(items);
  m_popupHasItems = !items.empty();
}

void GameSession::keyPressed(uint16_t& key, KeyModifiers shift) {
  if (m_board && m_board->viewKeyDown(key, shift)) return;
  if (m_board) m_board->keyDown(key);
  switch (keyCommandFor(key, shift)) {
    case KeyCommand::Close: close(); break;
    case KeyCommand::SelectAll: selectAllPieces(); break;
    case KeyCommand::DeselectAll: deselectAllPieces(); break;
    case KeyCommand::ToggleToolbar:
      // Showing or hiding the toolbar changes the room left for the play area, so the board is
      // fitted again straight away.
      m_view.setToolbarVisible(!m_view.toolbarVisible());
      fitBoardToPlayArea();
      break;
    case KeyCommand::Undo: undoMove(); break;
    case KeyCommand::Redo: redoMove(); break;
    case KeyCommand::GatherEdges: gatherEdges(); break;
    case KeyCommand::SpreadPieces: spreadInnerPieces(); break;
    case KeyCommand::None: break;
  }
}

void GameSession::playAreaMouseDown(MouseButton button, KeyModifiers shift, int32_t x, int32_t y) {
  if (!m_board) return;
  // The board reports what was hit through these two; the popup opens only on a right click that
  // leaves both at -1.
  int32_t col = -1;
  int32_t row = -1;
  m_board->hostMouseDown(&m_view.playArea(), shift, x, y, button, col, row);
  if (button == MouseButton::Right && col == -1 && row == -1 && m_popupHasItems) m_view.popupMenuAt(Point{x, y});
}

}  // namespace jig::session
