// SPDX-License-Identifier: GPL-2.0-or-later
// The toolbar and popup built from the package's menu tree, the window's look, keys and mouse.

#include "package/puzzle_project.h"
#include "scripts/script_actions.h"
#include "session/game_session.h"

TKeyCommand KeyCommandFor(uint16_t Key, TShiftState Shift) {
  const bool ctrl = (Shift & ssCtrl) != 0;
  if (Key == vkEscape) return TKeyCommand::kcClose;
  if (ctrl && (Key == 'A' || Key == vkNumpad1)) return TKeyCommand::kcSelectAll;
  if (ctrl && (Key == 'D' || Key == vkNumpad4)) return TKeyCommand::kcDeselectAll;
  if (Key == vkF11) return TKeyCommand::kcToggleToolbar;
  return TKeyCommand::kcNone;
}

TMenuShortcut ShortcutFor(int32_t ScriptID) {
  switch (ScriptID) {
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
void KeepFirstShortcuts(std::vector<TViewMenuItem>& Items, std::vector<TMenuShortcut>& Taken, bool Shown) {
  for (TViewMenuItem& item : Items) {
    if (item.Shortcut != TMenuShortcut::msNone) {
      bool taken = !Shown || !item.Visible;
      for (TMenuShortcut t : Taken) taken = taken || t == item.Shortcut;
      if (taken)
        item.Shortcut = TMenuShortcut::msNone;
      else
        Taken.push_back(item.Shortcut);
    }
    KeepFirstShortcuts(item.Children, Taken, Shown && item.Visible);
  }
}
}  // namespace

TMenuItemRef& TfrmMain::RefFor(const TMenuExRec& Entry) {
  std::unique_ptr<TMenuItemRef>& ref = FMenuRefs[&Entry];
  if (!ref) {
    // Refs live as long as the window: an item's script may still be running when the menus
    // are rebuilt under it (a new round rebuilds them).
    ref = std::make_unique<TMenuItemRef>();
    ref->Handle = FNextMenuHandle++;
    ref->Entry = &Entry;
    FMenuByHandle[ref->Handle] = ref.get();
  }
  return *ref;
}

void TfrmMain::BuildItems(const std::vector<std::unique_ptr<TMenuExRec>>& List, uint8_t InPopup, bool TopLevel,
                          std::vector<TViewMenuItem>& Out) {
  for (const auto& entry : List) {
    if (entry->InPopup != InPopup) continue;
    TMenuItemRef& ref = RefFor(*entry);
    TViewMenuItem item;
    item.Handle = ref.Handle;
    item.Caption = entry->Caption.empty() ? entry->Name : entry->Caption;
    item.Checked = ref.Checked;
    if (!entry->Children.empty()) {
      item.Kind = TViewMenuItemKind::mkSubmenu;
      if (!TopLevel) item.Visible = entry->Visible != 0;
      BuildItems(entry->Children, InPopup, false, item.Children);
    } else if (entry->Caption == "-") {
      item.Kind = TViewMenuItemKind::mkSeparator;
      item.Handle = 0;
      item.Caption.clear();
    } else {
      item.Kind = TViewMenuItemKind::mkItem;
      item.Visible = entry->Visible != 0;
      if (TopLevel && entry->Action) entry->Action->SetActualSender(&ref);
      if (InPopup == 0 && entry->Action) item.Shortcut = ShortcutFor(entry->Action->ID());
    }
    Out.push_back(std::move(item));
  }
}

std::vector<TViewMenuItem> TfrmMain::BuildMenuItems(uint8_t InPopup) {
  std::vector<TViewMenuItem> items;
  if (FProject) BuildItems(FProject->FMenuTree, InPopup, true, items);
  std::vector<TMenuShortcut> taken;
  KeepFirstShortcuts(items, taken, true);
  return items;
}

void TfrmMain::MenuItemClick(int32_t Handle) {
  const auto found = FMenuByHandle.find(Handle);
  if (found == FMenuByHandle.end()) return;
  const TMenuExRec* entry = found->second->Entry;
  if (!entry || !entry->Action || entry->Action->ID() == sidClose) return;
  entry->Action->Execute(found->second);
}

void TfrmMain::SetChecked(TObject* Sender, bool Checked) {
  TMenuItemRef* ref = dynamic_cast<TMenuItemRef*>(Sender);
  if (!ref) return;
  ref->Checked = Checked;
  FView.SetMenuItemChecked(ref->Handle, Checked);
}

void TfrmMain::BuildPopupMenu() {
  const std::vector<TViewMenuItem> items = BuildMenuItems(1);
  FView.SetPopupItems(items);
  FPopupHasItems = !items.empty();
}

void TfrmMain::FormKeyDown(uint16_t& Key, TShiftState Shift) {
  if (FEngine) FEngine->KeyDown(Key);
  switch (KeyCommandFor(Key, Shift)) {
    case TKeyCommand::kcClose: Close(); break;
    case TKeyCommand::kcSelectAll: SelectAllPieces(); break;
    case TKeyCommand::kcDeselectAll: DeselectAllPieces(); break;
    case TKeyCommand::kcToggleToolbar:
      FView.SetToolbarVisible(!FView.ToolbarVisible());
      FitBoardToPlayArea();
      break;
    case TKeyCommand::kcNone: break;
  }
}

void TfrmMain::Image321MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (!FEngine) return;
  int32_t col = -1;
  int32_t row = -1;
  FEngine->MouseDown(&FView.PlayArea(), Shift, X, Y, Button, col, row);
  if (Button == mbRight && col == -1 && row == -1 && FPopupHasItems) FView.PopupMenuAt(TPoint{X, Y});
}
