// SPDX-License-Identifier: GPL-2.0-or-later
// The menu records of the appearance: the old flat list (7861, read only), the menu tree (7890)
// and the old menu tree without action blocks (7882, read only).
#include "package/package_layer.h"
#include "package/presentation.h"
#include "package/presentation_blocks.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"

namespace jig::package {

using namespace presentation_io;

namespace {

constexpr uint8_t kMenuBar = 0;
constexpr uint8_t kVisible = 1;
constexpr int32_t kNoAction = -1;
constexpr int32_t kExitAction = 3;

// The fewest bytes one item can take: the fixed fields, two empty blocks and an empty child list
// (and an empty action block in the new form). Counts are checked against it before reading.
constexpr int64_t kMinItemBytes = 30;
constexpr int64_t kMinItemBytesWithAction = 34;

// The stored tree is nested, so it cannot hold loops or items without a parent; ParentID is data
// kept as read. Only the depth needs a bound.
void readMenuList(ByteStream& s, MenuEntryList& out, bool withActions, int depth) {
  const int32_t count = readI32(s);
  const int64_t minItem = withActions ? kMinItemBytesWithAction : kMinItemBytes;
  if (count < 0 || count > s.remaining() / minItem) throw ReadError();
  if (count > 0 && depth > kMaxMenuDepth) throw ReadError("Menu tree nested too deeply");
  for (int32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<MenuEntry>();
    item->id = readU32(s);
    item->parentId = readU32(s);
    item->inPopup = readU8(s);
    item->name = readTextBlock(s);
    item->caption = readTextBlock(s);
    item->visible = readU8(s);
    item->action = std::make_unique<ScriptCall>();
    item->action->setId(readI32(s));
    if (withActions) loadScriptBlock(s, *item->action);
    item->extra = readU32(s);
    readMenuList(s, item->children, withActions, depth + 1);
    out.push_back(std::move(item));
  }
}

void writeMenuList(ByteStream& s, const MenuEntryList& list) {
  writeI32(s, sizeField(list.size()));
  for (const auto& item : list) {
    writeU32(s, item->id);
    writeU32(s, item->parentId);
    writeU8(s, item->inPopup);
    writeBlock(s, item->name);
    writeBlock(s, item->caption);
    writeU8(s, item->visible);
    writeI32(s, item->action ? item->action->id() : kNoAction);
    writeBlock(s, savedScript(item->action.get()));
    writeU32(s, item->extra);
    writeMenuList(s, item->children);
  }
}

}  // namespace

void ProjectPresentation::readOldMenuList(ByteStream& body) {
  const int32_t declared = readI32(body);
  std::vector<std::unique_ptr<LegacyMenuEntry>> oldMenus;
  if (declared > 0) {
    // The entries run until the declared bytes are used up; one cut short inside them fails.
    MemoryStream entries;
    entries.copyFrom(body, declared);
    entries.setPosition(0);
    while (entries.remaining() > 0) {
      auto m = std::make_unique<LegacyMenuEntry>();
      m->name = readTextBlock(entries);
      m->caption = readTextBlock(entries);
      m->flag = readU8(entries);
      m->extra = readSkippedExtra(entries);
      oldMenus.push_back(std::move(m));
    }
  }
  menus = std::move(oldMenus);
}

void ProjectPresentation::readMenuTree(ByteStream& body, bool withActions) {
  MenuEntryList tree;
  if (readI32(body) >= 1) readMenuList(body, tree, withActions, 1);
  menuTree = std::move(tree);
}

void ProjectPresentation::writeMenuTree(ByteStream& body) const {
  MemoryStream tree;
  writeMenuList(tree, menuTree);
  writeHead(body, presentation_tag::kMenuTree, tree.bytes().size());
  body.writeExactly(tree.memory(), tree.size());
}

MenuEntry& ProjectPresentation::addMenuEntry(const std::string& name, const std::string& caption,
                                              MenuEntryList& target, uint8_t inPopup, int32_t actionCode,
                                              uint32_t parentID, uint8_t visible) {
  auto item = std::make_unique<MenuEntry>();
  item->id = newPresentationId(PresentationIdKind::MenuItem);
  item->parentId = parentID;
  item->inPopup = inPopup;
  item->name = name;
  item->caption = caption;
  item->visible = visible;
  item->action = std::make_unique<ScriptCall>(presentationScriptOwner());
  item->action->setId(actionCode);
  target.push_back(std::move(item));
  return *target.back();
}

void ProjectPresentation::setPresentationDefaults() {
  menuTree.clear();
  MenuEntry& file = addMenuEntry("&File", "&File", menuTree, kMenuBar, 0, 0, kVisible);
  addMenuEntry("E&xit", "E&xit", file.children, kMenuBar, kExitAction, file.id, kVisible);
  addMenuEntry("&Help", "&Help", menuTree, kMenuBar, 0, 0, kVisible);
  title = WindowTitle{"Tovimar Jigsaw", 0};
  icon.clear();
  soundOn = 1;
  position = 4;
}

}  // namespace jig::package
