// SPDX-License-Identifier: GPL-2.0-or-later
// The menu records of the appearance: the old flat list (7861, read only), the menu tree (7890)
// and the old menu tree without action blocks (7882, read only).
#include "package/presentation.h"
#include "package/presentation_blocks.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"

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
void readMenuList(TStream& s, TMenuExList& out, bool withActions, int depth) {
  const int32_t count = readInt(s);
  const int64_t minItem = withActions ? kMinItemBytesWithAction : kMinItemBytes;
  if (count < 0 || count > s.remaining() / minItem) throw EReadError();
  if (count > 0 && depth > kMaxMenuDepth) throw EReadError("Menu tree nested too deeply");
  for (int32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<TMenuExRec>();
    item->id = readDWord(s);
    item->parentId = readDWord(s);
    item->inPopup = readByte(s);
    item->name = readTextBlock(s);
    item->caption = readTextBlock(s);
    item->visible = readByte(s);
    item->action = std::make_unique<TScriptItem>();
    item->action->setId(readInt(s));
    if (withActions) loadScriptBlock(s, *item->action);
    item->extra = readDWord(s);
    readMenuList(s, item->children, withActions, depth + 1);
    out.push_back(std::move(item));
  }
}

void writeMenuList(TStream& s, const TMenuExList& list) {
  writeInt(s, sizeField(list.size()));
  for (const auto& item : list) {
    writeDWord(s, item->id);
    writeDWord(s, item->parentId);
    writeByte(s, item->inPopup);
    writeBlock(s, item->name);
    writeBlock(s, item->caption);
    writeByte(s, item->visible);
    writeInt(s, item->action ? item->action->id() : kNoAction);
    writeBlock(s, savedScript(item->action.get()));
    writeDWord(s, item->extra);
    writeMenuList(s, item->children);
  }
}

}  // namespace

void TProjectPresentation::readOldMenuList(TStream& body) {
  const int32_t declared = readInt(body);
  std::vector<std::unique_ptr<TMenuRec>> oldMenus;
  if (declared > 0) {
    // The entries run until the declared bytes are used up; one cut short inside them fails.
    TMemoryStream entries;
    entries.copyFrom(body, declared);
    entries.setPosition(0);
    while (entries.remaining() > 0) {
      auto m = std::make_unique<TMenuRec>();
      m->name = readTextBlock(entries);
      m->caption = readTextBlock(entries);
      m->flag = readByte(entries);
      m->extra = readSkippedExtra(entries);
      oldMenus.push_back(std::move(m));
    }
  }
  menus = std::move(oldMenus);
}

void TProjectPresentation::readMenuTree(TStream& body, bool withActions) {
  TMenuExList tree;
  if (readInt(body) >= 1) readMenuList(body, tree, withActions, 1);
  menuTree = std::move(tree);
}

void TProjectPresentation::writeMenuTree(TStream& body) const {
  TMemoryStream tree;
  writeMenuList(tree, menuTree);
  writeHead(body, presentation_tag::kMenuTree, tree.bytes().size());
  body.writeBuffer(tree.memory(), tree.size());
}

TMenuExRec& TProjectPresentation::newMenuItem(const std::string& name, const std::string& caption,
                                              TMenuExList& target, uint8_t inPopup, int32_t actionCode,
                                              uint32_t parentID, uint8_t visible) {
  auto item = std::make_unique<TMenuExRec>();
  item->id = newPresentationId(TPresentationIDKind::pkMenuItem);
  item->parentId = parentID;
  item->inPopup = inPopup;
  item->name = name;
  item->caption = caption;
  item->visible = visible;
  item->action = std::make_unique<TScriptItem>(presentationScriptOwner());
  item->action->setId(actionCode);
  target.push_back(std::move(item));
  return *target.back();
}

void TProjectPresentation::setPresentationDefaults() {
  menuTree.clear();
  TMenuExRec& file = newMenuItem("&File", "&File", menuTree, kMenuBar, 0, 0, kVisible);
  newMenuItem("E&xit", "E&xit", file.children, kMenuBar, kExitAction, file.id, kVisible);
  newMenuItem("&Help", "&Help", menuTree, kMenuBar, 0, 0, kVisible);
  title = TApplicationTitle{"Tovimar Jigsaw", 0};
  icon.clear();
  soundOn = 1;
  position = 4;
}
