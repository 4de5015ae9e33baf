// SPDX-License-Identifier: GPL-2.0-or-later
#include "scripts/script_actions.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/core/random.h"
#include "platform/core/stream_io.h"

TScriptExecuteProc ScriptExecuteProc;

namespace {

// A block size or length that does not fit the format's u32 field cannot be written.
uint32_t FieldSize(uint64_t n) {
  if (n > std::numeric_limits<uint32_t>::max()) throw EWriteError();
  return static_cast<uint32_t>(n);
}

void WriteBlockHead(TStream& s, uint32_t tag, uint64_t size) {
  WriteDWord(s, tag);
  WriteDWord(s, FieldSize(size));
}

void WriteEndBlock(TStream& s, uint32_t tag) {
  WriteDWord(s, tag);
  WriteDWord(s, 0);
}

// A nested stream, a u32 length and that many bytes, copied into a stream of its own and rewound,
// so that the nested reader cannot run past its length. CopyFrom refuses a length past the end of
// the enclosing stream with EReadError before allocating anything.
TMemoryStream ReadNested(TStream& s) {
  const uint32_t length = ReadDWord(s);
  TMemoryStream nested;
  nested.CopyFrom(s, length);
  nested.SetPosition(0);
  return nested;
}

void WriteNested(TStream& s, const TMemoryStream& nested) {
  WriteDWord(s, FieldSize(nested.Bytes().size()));
  nested.SaveToStream(s);
}

template <class List>
void CheckIndex(const List& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

// --- TScriptParameter ---

TScriptParamItem& TScriptParameter::Add(int32_t kind, int32_t size, const void* data) {
  if (size < 0) throw std::invalid_argument("negative script parameter size");
  auto item = std::make_unique<TScriptParamItem>();
  item->Kind = kind;
  item->Data.resize(static_cast<size_t>(size));
  if (size > 0) std::memcpy(item->Data.data(), data, static_cast<size_t>(size));
  FItems.push_back(std::move(item));
  return *FItems.back();
}

TScriptParamItem& TScriptParameter::Add(int32_t kind, std::vector<uint8_t> data) {
  if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("script parameter item too long");
  auto item = std::make_unique<TScriptParamItem>();
  item->Kind = kind;
  item->Data = std::move(data);
  FItems.push_back(std::move(item));
  return *FItems.back();
}

void TScriptParameter::Delete(int32_t index) {
  CheckIndex(FItems, index);
  FItems.erase(FItems.begin() + index);
}

void TScriptParameter::Clear() {
  while (!FItems.empty()) FItems.pop_back();
}

TScriptParamItem& TScriptParameter::Items(int32_t index) {
  CheckIndex(FItems, index);
  return *FItems[static_cast<size_t>(index)];
}

const TScriptParamItem& TScriptParameter::Items(int32_t index) const {
  CheckIndex(FItems, index);
  return *FItems[static_cast<size_t>(index)];
}

void TScriptParameter::Assign(const TScriptParameter& source) {
  // Clearing first would empty a list assigned to itself.
  if (&source == this) return;
  Clear();
  for (const auto& item : source.FItems) Add(item->Kind, item->Size(), item->Data.data());
}

void TScriptParameter::SaveToStream(TStream& stream) const {
  WriteDWord(stream, kScriptParamHeader);
  for (const auto& item : FItems) {
    WriteBlockHead(stream, kScriptParamItemTag, uint64_t{item->Data.size()} + 8);
    WriteInt(stream, item->Kind);
    WriteDWord(stream, FieldSize(item->Data.size()));
    stream.WriteBuffer(item->Data.data(), static_cast<int64_t>(item->Data.size()));
  }
  WriteEndBlock(stream, kScriptParamEndTag);
}

void TScriptParameter::LoadFromStream(TStream& stream) {
  if (ReadDWord(stream) != kScriptParamHeader) throw EScriptParamErr("Invalid script parameter stream.");
  for (;;) {
    const uint32_t tag = ReadDWord(stream);
    const uint32_t blockSize = ReadDWord(stream);
    if (tag == kScriptParamEndTag) return;
    if (tag == kScriptParamItemTag) {
      // Parsed by its fields; the block size is neither checked nor used.
      const int32_t kind = ReadInt(stream);
      const uint32_t size = ReadDWord(stream);
      // An item larger than Size's i32 range cannot be held; no real stream has one.
      if (size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) throw EReadError();
      Add(kind, ReadBytes(stream, size));  // the size is checked against what remains first
    } else {
      stream.Skip(blockSize);  // a size past the end raises EReadError
    }
  }
}

// --- TScriptItem ---

void TScriptItem::Execute(TObject* /*sender*/) {
  if (!ScriptExecuteProc) return;
  // A copy, so that a hook which replaces or clears ScriptExecuteProc does not destroy itself mid-call.
  const TScriptExecuteProc proc = ScriptExecuteProc;
  proc(FActualSender, FID, FParameter);
}

void TScriptItem::AddTextParameter(const std::string& s) {
  if (s.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("script text parameter too long");
  FParameter.Add(spkText, static_cast<int32_t>(s.size()), s.data());
}

void TScriptItem::Assign(const TScriptItem& source) {
  FID = source.FID;
  FParameter.Assign(source.FParameter);
}

void TScriptItem::SaveToStream(TStream& stream) const {
  TMemoryStream parameter;
  FParameter.SaveToStream(parameter);
  WriteDWord(stream, kScriptItemHeader);
  WriteBlockHead(stream, kScriptItemBodyTag, uint64_t{parameter.Bytes().size()} + 8);
  WriteInt(stream, FID);
  WriteNested(stream, parameter);
  WriteEndBlock(stream, kScriptItemEndTag);
}

void TScriptItem::LoadFromStream(TStream& stream) {
  if (ReadDWord(stream) != kScriptItemHeader) throw EScriptItemErr("Invalid script item stream.");
  for (;;) {
    const uint32_t tag = ReadDWord(stream);
    const uint32_t blockSize = ReadDWord(stream);
    if (tag == kScriptItemEndTag) return;
    if (tag == kScriptItemBodyTag) {
      FID = ReadInt(stream);
      TMemoryStream parameter = ReadNested(stream);
      FParameter.LoadFromStream(parameter);
    } else {
      stream.Skip(blockSize);
    }
  }
}

// --- TActionItem ---

TScriptItem& TActionItem::AddScript() {
  auto script = std::make_unique<TScriptItem>(this);
  script->SetActionOwner(this);
  FScripts.push_back(std::move(script));
  return *FScripts.back();
}

void TActionItem::DeleteScript(int32_t index) {
  CheckIndex(FScripts, index);
  FScripts.erase(FScripts.begin() + index);
}

void TActionItem::ClearScripts() {
  while (!FScripts.empty()) FScripts.pop_back();
}

TScriptItem& TActionItem::Scripts(int32_t index) {
  CheckIndex(FScripts, index);
  return *FScripts[static_cast<size_t>(index)];
}

const TScriptItem& TActionItem::Scripts(int32_t index) const {
  CheckIndex(FScripts, index);
  return *FScripts[static_cast<size_t>(index)];
}

void TActionItem::SetActionGroup(TActionGroup* group) {
  if (FActionGroup == nullptr && group != nullptr) FID = group->NewActionID();
  FActionGroup = group;
}

void TActionItem::Assign(const TActionItem& source) {
  // Clearing first would empty an action assigned to itself.
  if (&source == this) return;
  ClearScripts();
  for (const auto& script : source.FScripts) AddScript().Assign(*script);
  FCaption = source.FCaption;
}

void TActionItem::SaveToStream(TStream& stream) const {
  WriteDWord(stream, kActionItemHeader);
  WriteBlockHead(stream, kActionItemCaptionTag, uint64_t{FCaption.size()} + 8);
  WriteInt(stream, FID);
  WriteString(stream, FCaption);
  for (const auto& script : FScripts) {
    TMemoryStream nested;
    script->SaveToStream(nested);
    WriteBlockHead(stream, kActionItemScriptTag, uint64_t{nested.Bytes().size()} + 4);
    WriteNested(stream, nested);
  }
  WriteEndBlock(stream, kActionItemEndTag);
}

void TActionItem::LoadFromStream(TStream& stream) {
  if (ReadDWord(stream) != kActionItemHeader) throw EActionItemErr("Invalid action item stream.");
  for (;;) {
    const uint32_t tag = ReadDWord(stream);
    const uint32_t blockSize = ReadDWord(stream);
    if (tag == kActionItemEndTag) return;
    if (tag == kActionItemCaptionTag) {
      FID = ReadInt(stream);
      FCaption = ReadString(stream);
    } else if (tag == kActionItemScriptTag) {
      TMemoryStream nested = ReadNested(stream);
      AddScript().LoadFromStream(nested);  // appended first: a failing script stays, half read
    } else {
      stream.Skip(blockSize);
    }
  }
}

// --- TActionGroup ---

TActionItem& TActionGroup::AddAction() {
  auto action = std::make_unique<TActionItem>(this);
  action->SetActionGroup(this);  // the ID is drawn while the action is not yet in the list
  FActions.push_back(std::move(action));
  return *FActions.back();
}

void TActionGroup::DeleteAction(int32_t index) {
  CheckIndex(FActions, index);
  FActions.erase(FActions.begin() + index);
}

void TActionGroup::ClearActions() {
  while (!FActions.empty()) FActions.pop_back();
}

TActionItem& TActionGroup::Actions(int32_t index) {
  CheckIndex(FActions, index);
  return *FActions[static_cast<size_t>(index)];
}

const TActionItem& TActionGroup::Actions(int32_t index) const {
  CheckIndex(FActions, index);
  return *FActions[static_cast<size_t>(index)];
}

int32_t TActionGroup::NewActionID() const {
  for (;;) {
    const int32_t id = Random(2147483647);  // 0 .. 2^31 - 2
    bool used = false;
    for (const auto& action : FActions) {
      if (action->ID() == id) {
        used = true;
        break;
      }
    }
    if (!used) return id;
  }
}

void TActionGroup::SaveToStream(TStream& stream) const {
  WriteDWord(stream, kActionGroupHeader);
  for (const auto& action : FActions) {
    TMemoryStream nested;
    action->SaveToStream(nested);
    WriteBlockHead(stream, kActionGroupActionTag, uint64_t{nested.Bytes().size()} + 4);
    WriteNested(stream, nested);
  }
  WriteBlockHead(stream, kActionGroupCaptionTag, uint64_t{FCaption.size()} + 4);
  WriteString(stream, FCaption);
  WriteEndBlock(stream, kActionGroupEndTag);
}

void TActionGroup::LoadFromStream(TStream& stream) {
  if (ReadDWord(stream) != kActionGroupHeader) return;  // no error: the group stays as it was
  for (;;) {
    const uint32_t tag = ReadDWord(stream);
    const uint32_t blockSize = ReadDWord(stream);
    if (tag == kActionGroupEndTag) return;
    if (tag == kActionGroupActionTag) {
      TMemoryStream nested = ReadNested(stream);
      // AddAction draws a fresh ID; the stored one then replaces it.
      AddAction().LoadFromStream(nested);
    } else if (tag == kActionGroupCaptionTag) {
      FCaption = ReadString(stream);
    } else {
      stream.Skip(blockSize);
    }
  }
}
