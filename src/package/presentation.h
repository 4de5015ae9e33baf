// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event_sender.h"
#include "platform/core/streams.h"
#include "scripts/script_actions.h"

// Tags of the records that carry the window's appearance.
namespace PresentationTag {
constexpr uint16_t OldMenuList = 7861;  // read only
constexpr uint16_t WindowStyle = 7870;
constexpr uint16_t SkinButton = 7871;
constexpr uint16_t PuzzleArea = 7873;
constexpr uint16_t AboutPicture = 7874;
constexpr uint16_t Skin = 7876;
constexpr uint16_t Title = 7877;
constexpr uint16_t Icon = 7878;
constexpr uint16_t WindowOptions = 7879;
constexpr uint16_t OldMenuTree = 7882;  // read only
constexpr uint16_t ClockDisplay = 7883;
constexpr uint16_t MenuTree = 7890;
constexpr uint16_t ButtonAction = 7893;
constexpr uint16_t HighscoreEntry = 7897;
}  // namespace PresentationTag

// Nesting deeper than this is refused when a menu tree is read: no writer builds such menus, and
// the bound keeps the recursive reader, writer and destructor off the end of the stack.
constexpr int kMaxMenuDepth = 64;

constexpr int16_t kNewSkinWindowStyle = 15;

struct TSkinRec {
  uint32_t ID = 0;
  uint16_t WindowStyle = kNewSkinWindowStyle;
  TMemoryStream Bitmap;  // a BMP file: the window picture
  uint32_t Extra = 0;
  std::vector<uint32_t> ButtonIDs;  // IDs of the FSkinButtons entries shown on this skin
  // The puzzle area inside the picture.
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t AreaExtra = 0;
  uint32_t Tail = 0;
};

// Each pixel array is meant to hold Width x Height 32-bit pixels, top row first; the lengths are
// kept as stored and checked by whoever draws them.
struct TSkinButtonRec {
  uint32_t ID = 0;
  int32_t Left = 0;
  int32_t Top = 0;
  std::vector<uint8_t> Normal;
  std::vector<uint8_t> Up;
  std::vector<uint8_t> Other;  // carried along unchanged
  std::vector<uint8_t> Down;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Kind = 0;  // the script ID run when pressed
  uint32_t Tail = 0;
};

constexpr uint8_t fsBold = 1;
constexpr uint8_t fsItalic = 2;
constexpr uint8_t fsUnderline = 4;
constexpr uint8_t fsStrikeOut = 8;

struct TClockFont {
  std::string Name;
  int32_t Height = 0;
  int32_t Size = 0;
  // Bit set of fsBold .. fsStrikeOut; the whole stored byte is kept so unknown bits survive.
  uint8_t Style = 0;
  int32_t Color = 0;
};

struct TClockDisplayRec {
  uint32_t ID = 0;
  uint32_t SkinID = 0;
  TMemoryStream Data;  // carried along, not used by the player
  TClockFont Font;
  uint8_t Transparent = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Color = 0;
  uint8_t Flag = 0;  // carried along
};

struct TButtonActionRec {
  uint32_t ID = 0;
  uint32_t ButtonID = 0;
  std::unique_ptr<TScriptItem> Script;
  uint32_t Extra = 0;
};

// Entry of the old flat menu list; read, never written.
struct TMenuRec {
  std::string Name;
  std::string Caption;
  uint8_t Flag = 0;
  uint32_t Extra = 0;
};

struct TMenuExRec;
using TMenuExList = std::vector<std::unique_ptr<TMenuExRec>>;

struct TMenuExRec {
  uint32_t ID = 0;
  uint32_t ParentID = 0;  // 0 at the top level
  uint8_t InPopup = 0;    // 0 menu bar or toolbar, 1 popup menu
  std::string Name;       // the caption when Caption is empty
  std::string Caption;    // "-" makes a separator
  uint8_t Visible = 1;
  std::unique_ptr<TScriptItem> Action;  // its ID is the action code, -1 meaning none
  TMenuExList Children;
  uint32_t Extra = 0;
};

struct TApplicationTitle {
  std::string Title;
  uint32_t Extra = 0;
};

struct TCustomHighscoreEntryDlg {
  uint8_t Enabled = 0;
  uint8_t ShowListAfter = 0;
  std::string Html;  // the page shown for entering a name
  int32_t Width = 0;
  int32_t Height = 0;
};

struct TPuzzleArea {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Extra = 0;
};

enum class TPresentationIDKind { pkSkin, pkSkinButton, pkButtonAction, pkMenuItem };

// The presentation part of the project: the fields of the appearance records, their readers and
// writers, and the operations that create entries. The project derives from it and supplies the
// identifiers.
//
// Extras that the readers skip bytes for are kept as read but written as 0: the skipped bytes are
// not kept, and writing a nonzero count with nothing behind it would make the next reader skip
// into the following record. Extras that are only stored (skin, skin button Tail, button action,
// menu items) are written back as they are.
class TProjectPresentation {
 public:
  TProjectPresentation() = default;
  virtual ~TProjectPresentation();
  TProjectPresentation(const TProjectPresentation&) = delete;
  TProjectPresentation& operator=(const TProjectPresentation&) = delete;

  // A new identifier of that kind, unique as its rule demands.
  virtual uint32_t NewPresentationID(TPresentationIDKind kind) = 0;
  // The component owner given to the scripts of new button actions and menu items.
  virtual TObject* PresentationScriptOwner() { return nullptr; }
  // Whether id is taken by an entry of the list that kind draws from (the whole tree for menus).
  bool PresentationIDInUse(TPresentationIDKind kind, uint32_t id) const;

  // True when tag is one of the appearance records; body is then read from the record's size
  // field through its content. A record cut short raises EReadError and leaves the fields and
  // lists as they were. Other tags return false and read nothing.
  bool ReadPresentationRecord(uint16_t tag, TStream& body);
  // Writes every record of that tag (one per entry for lists), or nothing when it is omitted or
  // never written (the old menu records, a puzzle area without width or height, unknown tags).
  void WritePresentationRecord(uint16_t tag, TStream& body) const;

  // Empties the menus, the menu tree, the skins, the skin buttons, the button actions and the
  // clock displays.
  void ClearPresentationLists();
  // The default menu tree (any tree before is dropped), the title, an empty icon, sound on and a
  // centred window.
  void SetPresentationDefaults();

  // Not added to any list.
  std::unique_ptr<TSkinRec> NewSkin();
  std::unique_ptr<TSkinButtonRec> NewSkinButton();
  std::unique_ptr<TButtonActionRec> NewButtonAction();
  // Appended to target, which is FMenuTree or the Children of an item in it.
  TMenuExRec& NewMenuItem(const std::string& name, const std::string& caption, TMenuExList& target,
                          uint8_t inPopup, int32_t actionCode, uint32_t parentID, uint8_t visible);

  int16_t FWindowStyle = 0;
  TMemoryStream FSkinBitmapOld;
  uint32_t FSkinOldExtra = 0;
  std::vector<std::unique_ptr<TSkinButtonRec>> FSkinButtons;
  std::vector<std::unique_ptr<TSkinRec>> FSkins;
  TPuzzleArea FPuzzleArea;
  TMemoryStream FAboutPicture;  // a JPEG file
  uint32_t FAboutPictureExtra = 0;
  TApplicationTitle FTitle;
  // The icon file's bytes as stored; the picture layer decodes them where the icon is shown.
  TMemoryStream FIcon;
  uint32_t FIconExtra = 0;
  uint8_t FSoundOn = 1;
  uint8_t FPosition = 4;  // 4: centred on the screen
  uint32_t FWindowExtra = 0;
  std::vector<std::unique_ptr<TClockDisplayRec>> FClockDisplays;
  std::vector<std::unique_ptr<TButtonActionRec>> FButtonActions;
  std::vector<std::unique_ptr<TMenuRec>> FMenus;
  TMenuExList FMenuTree;
  TCustomHighscoreEntryDlg FHighscoreEntry;

 private:
  void ReadWindowStyle(TStream& body);
  void ReadSkinButton(TStream& body);
  void ReadPuzzleArea(TStream& body);
  void ReadAboutPicture(TStream& body);
  void ReadSkin(TStream& body);
  void ReadTitle(TStream& body);
  void ReadIcon(TStream& body);
  void ReadWindowOptions(TStream& body);
  void ReadClockDisplay(TStream& body);
  void ReadButtonAction(TStream& body);
  void ReadHighscoreEntry(TStream& body);
  void ReadOldMenuList(TStream& body);
  void ReadMenuTree(TStream& body, bool withActions);

  void WriteWindowStyle(TStream& body) const;
  void WriteSkinButtons(TStream& body) const;
  void WritePuzzleArea(TStream& body) const;
  void WriteAboutPicture(TStream& body) const;
  void WriteSkins(TStream& body) const;
  void WriteTitle(TStream& body) const;
  void WriteIcon(TStream& body) const;
  void WriteWindowOptions(TStream& body) const;
  void WriteClockDisplays(TStream& body) const;
  void WriteButtonActions(TStream& body) const;
  void WriteHighscoreEntry(TStream& body) const;
  void WriteMenuTree(TStream& body) const;
};
