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
void ReadMenuList(TStream& s, TMenuExList& out, bool withActions, int depth) {
  const int32_t count = ReadInt(s);
  const int64_t minItem = withActions ? kMinItemBytesWithAction : kMinItemBytes;
  if (count < 0 || count > s.Remaining() / minItem) throw EReadError();
  if (count > 0 && depth > kMaxMenuDepth) throw EReadError("Menu tree nested too deeply");
  for (int32_t i = 0; i < count; ++i) {
    auto item = std::make_unique<TMenuExRec>();
    item->ID = ReadDWord(s);
    item->ParentID = ReadDWord(s);
    item->InPopup = ReadByte(s);
    item->Name = ReadTextBlock(s);
    item->Caption = ReadTextBlock(s);
    item->Visible = ReadByte(s);
    item->Action = std::make_unique<TScriptItem>();
    item->Action->SetID(ReadInt(s));
    if (withActions) LoadScriptBlock(s, *item->Action);
    item->Extra = ReadDWord(s);
    ReadMenuList(s, item->Children, withActions, depth + 1);
    out.push_back(std::move(item));
  }
}

void WriteMenuList(TStream& s, const TMenuExList& list) {
  WriteInt(s, SizeField(list.size()));
  for (const auto& item : list) {
    WriteDWord(s, item->ID);
    WriteDWord(s, item->ParentID);
    WriteByte(s, item->InPopup);
    WriteBlock(s, item->Name);
    WriteBlock(s, item->Caption);
    WriteByte(s, item->Visible);
    WriteInt(s, item->Action ? item->Action->ID() : kNoAction);
    WriteBlock(s, SavedScript(item->Action.get()));
    WriteDWord(s, item->Extra);
    WriteMenuList(s, item->Children);
  }
}

}  // namespace

void TProjectPresentation::ReadOldMenuList(TStream& body) {
  const int32_t declared = ReadInt(body);
  std::vector<std::unique_ptr<TMenuRec>> menus;
  if (declared > 0) {
    // The entries run until the declared bytes are used up; one cut short inside them fails.
    TMemoryStream entries;
    entries.CopyFrom(body, declared);
    entries.SetPosition(0);
    while (entries.Remaining() > 0) {
      auto m = std::make_unique<TMenuRec>();
      m->Name = ReadTextBlock(entries);
      m->Caption = ReadTextBlock(entries);
      m->Flag = ReadByte(entries);
      m->Extra = ReadSkippedExtra(entries);
      menus.push_back(std::move(m));
    }
  }
  FMenus = std::move(menus);
}

void TProjectPresentation::ReadMenuTree(TStream& body, bool withActions) {
  TMenuExList tree;
  if (ReadInt(body) >= 1) ReadMenuList(body, tree, withActions, 1);
  FMenuTree = std::move(tree);
}

void TProjectPresentation::WriteMenuTree(TStream& body) const {
  TMemoryStream tree;
  WriteMenuList(tree, FMenuTree);
  WriteHead(body, PresentationTag::MenuTree, tree.Bytes().size());
  body.WriteBuffer(tree.Memory(), tree.Size());
}

TMenuExRec& TProjectPresentation::NewMenuItem(const std::string& name, const std::string& caption,
                                              TMenuExList& target, uint8_t inPopup, int32_t actionCode,
                                              uint32_t parentID, uint8_t visible) {
  auto item = std::make_unique<TMenuExRec>();
  item->ID = NewPresentationID(TPresentationIDKind::pkMenuItem);
  item->ParentID = parentID;
  item->InPopup = inPopup;
  item->Name = name;
  item->Caption = caption;
  item->Visible = visible;
  item->Action = std::make_unique<TScriptItem>(PresentationScriptOwner());
  item->Action->SetID(actionCode);
  target.push_back(std::move(item));
  return *target.back();
}

void TProjectPresentation::SetPresentationDefaults() {
  FMenuTree.clear();
  TMenuExRec& file = NewMenuItem("&File", "&File", FMenuTree, kMenuBar, 0, 0, kVisible);
  NewMenuItem("E&xit", "E&xit", file.Children, kMenuBar, kExitAction, file.ID, kVisible);
  NewMenuItem("&Help", "&Help", FMenuTree, kMenuBar, 0, 0, kVisible);
  FTitle = TApplicationTitle{"Tovimar Jigsaw", 0};
  FIcon.Clear();
  FSoundOn = 1;
  FPosition = 4;
}
