// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "package/package_layer.h"
#include "platform/core/event_sender.h"
#include "platform/core/streams.h"
#include "scripts/script_actions.h"

namespace jig::package {

// Tags of the records that carry the window's appearance.
namespace presentation_tag {
constexpr uint16_t kOldMenuList = 7861;  // read only
constexpr uint16_t kWindowStyle = 7870;
constexpr uint16_t kSkinButton = 7871;
constexpr uint16_t kPuzzleArea = 7873;
constexpr uint16_t kAboutPicture = 7874;
constexpr uint16_t kSkin = 7876;
constexpr uint16_t kTitle = 7877;
constexpr uint16_t kIcon = 7878;
constexpr uint16_t kWindowOptions = 7879;
constexpr uint16_t kOldMenuTree = 7882;  // read only
constexpr uint16_t kClockDisplay = 7883;
constexpr uint16_t kMenuTree = 7890;
constexpr uint16_t kButtonAction = 7893;
constexpr uint16_t kHighscoreEntry = 7897;
}  // namespace PresentationTag

// Nesting deeper than this is refused when a menu tree is read: no writer builds such menus, and
// the bound keeps the recursive reader, writer and destructor off the end of the stack.
constexpr int kMaxMenuDepth = 64;

constexpr int16_t kNewSkinWindowStyle = 15;

struct Skin {
  uint32_t id = 0;
  uint16_t windowStyle = kNewSkinWindowStyle;
  MemoryStream bitmap;  // a BMP file: the window picture
  uint32_t extra = 0;
  std::vector<uint32_t> buttonIDs;  // IDs of the FSkinButtons entries shown on this skin
  // The puzzle area inside the picture.
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t areaExtra = 0;
  uint32_t tail = 0;
};

// Each pixel array is meant to hold Width x Height 32-bit pixels, top row first; the lengths are
// kept as stored and checked by whoever draws them.
struct SkinButton {
  uint32_t id = 0;
  int32_t left = 0;
  int32_t top = 0;
  std::vector<uint8_t> normal;
  std::vector<uint8_t> up;
  std::vector<uint8_t> other;  // carried along unchanged
  std::vector<uint8_t> down;
  int32_t width = 0;
  int32_t height = 0;
  int32_t kind = 0;  // the script ID run when pressed
  uint32_t tail = 0;
};

namespace font_style {
constexpr uint8_t kBold = 1;
constexpr uint8_t kItalic = 2;
constexpr uint8_t kUnderline = 4;
constexpr uint8_t kStrikeOut = 8;
}  // namespace font_style

struct ClockFont {
  std::string name;
  int32_t height = 0;
  int32_t size = 0;
  // Bit set of font_style::kBold .. font_style::kStrikeOut; the whole stored byte is kept so unknown bits survive.
  uint8_t style = 0;
  int32_t color = 0;
};

struct ClockDisplay {
  uint32_t id = 0;
  uint32_t skinId = 0;
  MemoryStream data;  // carried along, not used by the player
  ClockFont font;
  uint8_t transparent = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t color = 0;
  uint8_t flag = 0;  // carried along
};

struct SkinButtonAction {
  uint32_t id = 0;
  uint32_t buttonId = 0;
  std::unique_ptr<ScriptCall> script;
  uint32_t extra = 0;
};

// Entry of the old flat menu list; read, never written.
struct LegacyMenuEntry {
  std::string name;
  std::string caption;
  uint8_t flag = 0;
  uint32_t extra = 0;
};

struct MenuEntry;
using MenuEntryList = std::vector<std::unique_ptr<MenuEntry>>;

struct MenuEntry {
  uint32_t id = 0;
  uint32_t parentId = 0;  // 0 at the top level
  uint8_t inPopup = 0;    // 0 menu bar or toolbar, 1 popup menu
  std::string name;       // the caption when Caption is empty
  std::string caption;    // "-" makes a separator
  uint8_t visible = 1;
  std::unique_ptr<ScriptCall> action;  // its ID is the action code, -1 meaning none
  MenuEntryList children;
  uint32_t extra = 0;
};

struct WindowTitle {
  std::string title;
  uint32_t extra = 0;
};

struct HighScoreEntryLayout {
  uint8_t enabled = 0;
  uint8_t showListAfter = 0;
  std::string html;  // the page shown for entering a name
  int32_t width = 0;
  int32_t height = 0;
};

struct PuzzleArea {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t extra = 0;
};

enum class PresentationIdKind { Skin, SkinButton, ButtonAction, MenuItem };

// The presentation part of the project: the fields of the appearance records, their readers and
// writers, and the operations that create entries. The project derives from it and supplies the
// identifiers.
//
// Extras that the readers skip bytes for are kept as read but written as 0: the skipped bytes are
// not kept, and writing a nonzero count with nothing behind it would make the next reader skip
// into the following record. Extras that are only stored (skin, skin button Tail, button action,
// menu items) are written back as they are.
class ProjectPresentation {
 public:
  ProjectPresentation() = default;
  virtual ~ProjectPresentation();
  ProjectPresentation(const ProjectPresentation&) = delete;
  ProjectPresentation& operator=(const ProjectPresentation&) = delete;

  // A new identifier of that kind, unique as its rule demands.
  virtual uint32_t newPresentationId(PresentationIdKind kind) = 0;
  // The component owner given to the scripts of new button actions and menu items.
  virtual EventSender* presentationScriptOwner() { return nullptr; }
  // Whether id is taken by an entry of the list that kind draws from (the whole tree for menus).
  bool presentationIdInUse(PresentationIdKind kind, uint32_t id) const;

  // True when tag is one of the appearance records; body is then read from the record's size
  // field through its content. A record cut short raises ReadError and leaves the fields and
  // lists as they were. Other tags return false and read nothing.
  bool readPresentationRecord(uint16_t tag, ByteStream& body);
  // Writes every record of that tag (one per entry for lists), or nothing when it is omitted or
  // never written (the old menu records, a puzzle area without width or height, unknown tags).
  void writePresentationRecord(uint16_t tag, ByteStream& body) const;

  // Empties the menus, the menu tree, the skins, the skin buttons, the button actions and the
  // clock displays.
  void clearPresentationLists();
  // The default menu tree (any tree before is dropped), the title, an empty icon, sound on and a
  // centred window.
  void setPresentationDefaults();

  // Not added to any list.
  std::unique_ptr<Skin> newSkin();
  std::unique_ptr<SkinButton> newSkinButton();
  std::unique_ptr<SkinButtonAction> newButtonAction();
  // Appended to target, which is FMenuTree or the Children of an item in it.
  MenuEntry& addMenuEntry(const std::string& name, const std::string& caption, MenuEntryList& target,
                          uint8_t inPopup, int32_t actionCode, uint32_t parentID, uint8_t visible);

  int16_t windowStyle = 0;
  MemoryStream skinBitmapOld;
  uint32_t skinOldExtra = 0;
  std::vector<std::unique_ptr<SkinButton>> skinButtons;
  std::vector<std::unique_ptr<Skin>> skins;
  PuzzleArea puzzleArea;
  MemoryStream aboutPicture;  // a JPEG file
  uint32_t aboutPictureExtra = 0;
  WindowTitle title;
  // The icon file's bytes as stored; the picture layer decodes them where the icon is shown.
  MemoryStream icon;
  uint32_t iconExtra = 0;
  uint8_t soundOn = 1;
  uint8_t position = 4;  // 4: centred on the screen
  uint32_t windowExtra = 0;
  std::vector<std::unique_ptr<ClockDisplay>> clockDisplays;
  std::vector<std::unique_ptr<SkinButtonAction>> buttonActions;
  std::vector<std::unique_ptr<LegacyMenuEntry>> menus;
  MenuEntryList menuTree;
  HighScoreEntryLayout highscoreEntry;

 private:
  void readWindowStyle(ByteStream& body);
  void readSkinButton(ByteStream& body);
  void readPuzzleArea(ByteStream& body);
  void readAboutPicture(ByteStream& body);
  void readSkin(ByteStream& body);
  void readTitle(ByteStream& body);
  void readIcon(ByteStream& body);
  void readWindowOptions(ByteStream& body);
  void readClockDisplay(ByteStream& body);
  void readButtonAction(ByteStream& body);
  void readHighscoreEntry(ByteStream& body);
  void readOldMenuList(ByteStream& body);
  void readMenuTree(ByteStream& body, bool withActions);

  void writeWindowStyle(ByteStream& body) const;
  void writeSkinButtons(ByteStream& body) const;
  void writePuzzleArea(ByteStream& body) const;
  void writeAboutPicture(ByteStream& body) const;
  void writeSkins(ByteStream& body) const;
  void writeTitle(ByteStream& body) const;
  void writeIcon(ByteStream& body) const;
  void writeWindowOptions(ByteStream& body) const;
  void writeClockDisplays(ByteStream& body) const;
  void writeButtonActions(ByteStream& body) const;
  void writeHighscoreEntry(ByteStream& body) const;
  void writeMenuTree(ByteStream& body) const;
};

}  // namespace jig::package
