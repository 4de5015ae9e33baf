// SPDX-License-Identifier: GPL-2.0-or-later
#include "scripts/script_actions.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/core/random.h"
#include "platform/core/stream_io.h"
#include "scripts/scripts_layer.h"

namespace jig::scripts {

namespace {

// A block size or length that does not fit the format's u32 field cannot be written.
uint32_t fieldSize(uint64_t n) {
  // The count arrives as 64 bits so that a sum such as data size plus 8 is tested at its true
  // value; narrowed first, 4294967295 + 8 would wrap to 7 and pass.
  if (n > std::numeric_limits<uint32_t>::max()) throw WriteError();
  return static_cast<uint32_t>(n);
}

// Size counts the bytes after these two words, not the words themselves, because a reader has
// consumed both by the time it skips the block.
void writeBlockHead(ByteStream& s, uint32_t tag, uint64_t size) {
  writeU32(s, tag);
  writeU32(s, fieldSize(size));
}

// The zero size gives the end marker the same 8-byte shape as a block head, so the read loops can
// take tag and size together before they look at the tag.
void writeEndBlock(ByteStream& s, uint32_t tag) {
  writeU32(s, tag);
  writeU32(s, 0);
}

// A nested stream is a u32 length and that many bytes.
MemoryStream readNested(ByteStream& s) { return readStream(s, readU32(s)); }

// The length goes in front of the bytes, so the nested stream must be complete in memory before
// this call.
void writeNested(ByteStream& s, const MemoryStream& nested) {
  writeU32(s, fieldSize(nested.bytes().size()));
  nested.writeTo(s);
}

// Neither vector's operator[] nor erase checks its position, so the indexed accessors and removers
// here call this first.
template <class List>
void checkIndex(const List& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

// --- ScriptArguments ---

ScriptArgument& ScriptArguments::append(int32_t kind, int32_t size, const void* data) {
  if (size < 0) throw std::invalid_argument("negative script parameter size");
  auto item = std::make_unique<ScriptArgument>();
  item->kind = kind;
  item->data.resize(static_cast<size_t>(size));
  // Data may be null for an empty item, and memcpy must not be given a null pointer even for zero
  // bytes.
  if (size > 0) std::memcpy(item->data.data(), data, static_cast<size_t>(size));
  // Each item has its own heap allocation, so the returned reference stays valid when the vector
  // grows; it ends when the item is removed or the list cleared.
  m_items.push_back(std::move(item));
  return *m_items.back();
}

ScriptArgument& ScriptArguments::append(int32_t kind, std::vector<uint8_t> data) {
  // ScriptArgument::size() reports the length as int32_t, so a longer vector is refused before it
  // is moved from.
  if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("script parameter item too long");
  auto item = std::make_unique<ScriptArgument>();
  item->kind = kind;
  item->data = std::move(data);
  m_items.push_back(std::move(item));
  return *m_items.back();
}

void ScriptArguments::removeAt(int32_t index) {
  checkIndex(m_items, index);
  m_items.erase(m_items.begin() + index);
}

void ScriptArguments::clear() {
  while (!m_items.empty()) m_items.pop_back();
}

ScriptArgument& ScriptArguments::at(int32_t index) {
  checkIndex(m_items, index);
  return *m_items[static_cast<size_t>(index)];
}

const ScriptArgument& ScriptArguments::at(int32_t index) const {
  checkIndex(m_items, index);
  return *m_items[static_cast<size_t>(index)];
}

void ScriptArguments::assign(const ScriptArguments& source) {
  // Clearing first would empty a list assigned to itself.
  if (&source == this) return;
  clear();
  // This goes through the copying overload, so source and copy share no bytes and either list can
  // change or die without the other.
  for (const auto& item : source.m_items) append(item->kind, item->size(), item->data.data());
}

void ScriptArguments::writeTo(ByteStream& stream) const {
  writeU32(stream, kScriptParamHeader);
  for (const auto& item : m_items) {
    // The 8 covers the kind and the length field, 4 bytes each. A text item "abc" gives 3 + 8 =
    // 11, and with its head takes 19 bytes in the stream.
    writeBlockHead(stream, kScriptParamItemTag, uint64_t{item->data.size()} + 8);
    writeI32(stream, item->kind);
    writeU32(stream, fieldSize(item->data.size()));
    stream.writeExactly(item->data.data(), static_cast<int64_t>(item->data.size()));
  }
  writeEndBlock(stream, kScriptParamEndTag);
}

void ScriptArguments::readFrom(ByteStream& stream) {
  // The header is tested before anything is appended, so a wrong one leaves the list as it was,
  // though four bytes of the stream are used up.
  if (readU32(stream) != kScriptParamHeader) throw ScriptArgumentError("Invalid script parameter stream.");
  for (;;) {
    const uint32_t tag = readU32(stream);
    // Read before the end tag is tested, so that the end block's own size word is consumed too and
    // the stream stands just behind the whole structure.
    const uint32_t blockSize = readU32(stream);
    if (tag == kScriptParamEndTag) return;
    if (tag == kScriptParamItemTag) {
      // Parsed by its fields; the block size is neither checked nor used.
      const int32_t kind = readI32(stream);
      const uint32_t size = readU32(stream);
      // An item larger than Size's i32 range cannot be held; no real stream has one.
      if (size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) throw ReadError();
      append(kind, readBytes(stream, size));  // the size is checked against what remains first
    } else {
      stream.skip(blockSize);  // a size past the end raises ReadError
    }
  }
}

// --- ScriptCall ---

void ScriptCall::execute(const ScriptExecutor& executor) {
  if (!executor) return;
  // A copy, so that an executor which replaces or clears the one it was called through does not
  // destroy itself mid-call.
  const ScriptExecutor proc = executor;
  proc(m_actualSender, m_fid, m_parameter);
}

void ScriptCall::addTextParameter(const std::string& s) {
  // append takes the length as int32_t; a larger size cast to it would no longer be the string's
  // length.
  if (s.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("script text parameter too long");
  m_parameter.append(argument_kind::kText, static_cast<int32_t>(s.size()), s.data());
}

void ScriptCall::assign(const ScriptCall& source) {
  m_fid = source.m_fid;
  // The list's own self-check makes assigning a script to itself harmless, so none is needed here.
  m_parameter.assign(source.m_parameter);
}

void ScriptCall::writeTo(ByteStream& stream) const {
  // The parameters are written to memory first because both the block size and the nested length
  // precede them in the stream.
  MemoryStream parameter;
  m_parameter.writeTo(parameter);
  writeU32(stream, kScriptItemHeader);
  // The 8 stands for the ID and the nested length. An empty parameter list is 12 bytes (header 4,
  // end block 8), so the body size is 20 and the whole script item 40 bytes.
  writeBlockHead(stream, kScriptItemBodyTag, uint64_t{parameter.bytes().size()} + 8);
  writeI32(stream, m_fid);
  writeNested(stream, parameter);
  writeEndBlock(stream, kScriptItemEndTag);
}

void ScriptCall::readFrom(ByteStream& stream) {
  if (readU32(stream) != kScriptItemHeader) throw ScriptCallError("Invalid script item stream.");
  for (;;) {
    const uint32_t tag = readU32(stream);
    const uint32_t blockSize = readU32(stream);
    if (tag == kScriptItemEndTag) return;
    if (tag == kScriptItemBodyTag) {
      m_fid = readI32(stream);
      // The parameters are parsed from a stream of their own, so whatever readFrom leaves unread
      // behind their end tag does not shift the position in the outer stream.
      MemoryStream parameter = readNested(stream);
      m_parameter.readFrom(parameter);
    } else {
      stream.skip(blockSize);
    }
  }
}

// --- ScriptAction ---

ScriptCall& ScriptAction::addScript() {
  auto script = std::make_unique<ScriptCall>(this);
  // The constructor argument sets the general owner; the typed back reference to the action is a
  // separate field and has to be set as well.
  script->setActionOwner(this);
  m_scripts.push_back(std::move(script));
  return *m_scripts.back();
}

void ScriptAction::deleteScript(int32_t index) {
  checkIndex(m_scripts, index);
  m_scripts.erase(m_scripts.begin() + index);
}

void ScriptAction::clearScripts() {
  while (!m_scripts.empty()) m_scripts.pop_back();
}

ScriptCall& ScriptAction::scripts(int32_t index) {
  checkIndex(m_scripts, index);
  return *m_scripts[static_cast<size_t>(index)];
}

const ScriptCall& ScriptAction::scripts(int32_t index) const {
  checkIndex(m_scripts, index);
  return *m_scripts[static_cast<size_t>(index)];
}

void ScriptAction::setActionGroup(ScriptActionList* group) {
  // The test looks at the old group, so it must run before the assignment below. An action set
  // back to null and then given a group draws a new ID again.
  if (m_actionGroup == nullptr && group != nullptr) m_fid = group->newActionId();
  m_actionGroup = group;
}

void ScriptAction::assign(const ScriptAction& source) {
  // Clearing first would empty an action assigned to itself.
  if (&source == this) return;
  clearScripts();
  // Each copy is created by addScript and so refers to this action as its owner;
  // ScriptCall::assign leaves that reference alone and brings over just the ID and parameters.
  for (const auto& script : source.m_scripts) addScript().assign(*script);
  m_caption = source.m_caption;
}

void ScriptAction::writeTo(ByteStream& stream) const {
  writeU32(stream, kActionItemHeader);
  // The action's ID travels inside the caption block, so the size counts 4 bytes for it and 4 for
  // the string's length. The block is written even when the caption is empty, or the ID would be
  // lost.
  writeBlockHead(stream, kActionItemCaptionTag, uint64_t{m_caption.size()} + 8);
  writeI32(stream, m_fid);
  writeString(stream, m_caption);
  for (const auto& script : m_scripts) {
    MemoryStream nested;
    script->writeTo(nested);
    // Here just the nested length is added, 4 bytes; the script's ID is already part of the nested
    // bytes.
    writeBlockHead(stream, kActionItemScriptTag, uint64_t{nested.bytes().size()} + 4);
    writeNested(stream, nested);
  }
  writeEndBlock(stream, kActionItemEndTag);
}

void ScriptAction::readFrom(ByteStream& stream) {
  if (readU32(stream) != kActionItemHeader) throw ScriptActionError("Invalid action item stream.");
  for (;;) {
    const uint32_t tag = readU32(stream);
    const uint32_t blockSize = readU32(stream);
    if (tag == kActionItemEndTag) return;
    if (tag == kActionItemCaptionTag) {
      m_fid = readI32(stream);
      m_caption = readString(stream);
    } else if (tag == kActionItemScriptTag) {
      MemoryStream nested = readNested(stream);
      addScript().readFrom(nested);  // appended first: a failing script stays, half read
    } else {
      // The stored size lets a reader step over a tag it does not know and go on with the next
      // block.
      stream.skip(blockSize);
    }
  }
}

// --- ScriptActionList ---

ScriptAction& ScriptActionList::addAction() {
  auto action = std::make_unique<ScriptAction>(this);
  action->setActionGroup(this);  // the ID is drawn while the action is not yet in the list
  m_actions.push_back(std::move(action));
  return *m_actions.back();
}

void ScriptActionList::deleteAction(int32_t index) {
  checkIndex(m_actions, index);
  m_actions.erase(m_actions.begin() + index);
}

void ScriptActionList::clearActions() {
  while (!m_actions.empty()) m_actions.pop_back();
}

ScriptAction& ScriptActionList::actions(int32_t index) {
  checkIndex(m_actions, index);
  return *m_actions[static_cast<size_t>(index)];
}

const ScriptAction& ScriptActionList::actions(int32_t index) const {
  checkIndex(m_actions, index);
  return *m_actions[static_cast<size_t>(index)];
}

// Draws, compares with the actions in the list, and draws again on a match. An action whose ID is
// being drawn must not be in the list yet, or its old ID would be excluded as well.
int32_t ScriptActionList::newActionId() const {
  for (;;) {
    const int32_t id = randomBelow(2147483647);  // 0 .. 2^31 - 2
    bool used = false;
    for (const auto& action : m_actions) {
      if (action->id() == id) {
        used = true;
        break;
      }
    }
    if (!used) return id;
  }
}

void ScriptActionList::writeTo(ByteStream& stream) const {
  writeU32(stream, kActionGroupHeader);
  for (const auto& action : m_actions) {
    MemoryStream nested;
    action->writeTo(nested);
    writeBlockHead(stream, kActionGroupActionTag, uint64_t{nested.bytes().size()} + 4);
    writeNested(stream, nested);
  }
  // A group has no ID, so its caption block adds 4 where an action's adds 8: the caption "Menu"
  // gives a size of 8. The read loop goes by tags, so the caption may come before or after the
  // actions.
  writeBlockHead(stream, kActionGroupCaptionTag, uint64_t{m_caption.size()} + 4);
  writeString(stream, m_caption);
  writeEndBlock(stream, kActionGroupEndTag);
}

void ScriptActionList::readFrom(ByteStream& stream) {
  // The four header bytes are consumed even then, so a caller that wants to try another format
  // must restore the position itself.
  if (readU32(stream) != kActionGroupHeader) return;  // no error: the group stays as it was
  // Actions read here are appended to those already in the group; a caller that wants just the
  // stream's content calls clearActions first.
  for (;;) {
    const uint32_t tag = readU32(stream);
    const uint32_t blockSize = readU32(stream);
    if (tag == kActionGroupEndTag) return;
    if (tag == kActionGroupActionTag) {
      MemoryStream nested = readNested(stream);
      // addAction draws a fresh ID; the stored one then replaces it.
      addAction().readFrom(nested);
    } else if (tag == kActionGroupCaptionTag) {
      m_caption = readString(stream);
    } else {
      stream.skip(blockSize);
    }
  }
}

}  // namespace jig::scripts
