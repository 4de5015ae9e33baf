// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/high_score_table.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/core/file_contents.h"
#include "platform/core/stream_io.h"
#include "scores/scores_layer.h"

namespace jig::scores {

namespace {
constexpr char kSignature[4] = {'H', 'G', 'S', 'C'};
// Opens the large levels' section behind the end tag; other trailing bytes are ignored, as ever.
constexpr char kLargeSignature[4] = {'H', 'G', 'S', 'L'};
constexpr uint16_t kEndTag = 4320;
constexpr uint16_t kFirstTag = 4321;  // Easy; the tag of level L is kFirstTag + L
// An entry is at least a name length, a time and a level.
constexpr int64_t kMinEntryBytes = 4 + 4 + 1;

const std::vector<HighScoreEntry> kNoEntries;

using LevelLists = std::array<std::vector<HighScoreEntry>, kLastScoreLevel + 1>;
using Listed = std::array<bool, kLastScoreLevel + 1>;

// Reads blocks of the levels first..last up to an end tag. A list named by a block is replaced
// (a repeated tag keeps the last block); listed[] tells which. Raises ReadError when the data runs
// out and HighScoreFileError for a tag of another level or a count the remaining bytes cannot hold.
void parseBlocks(MemoryStream& buf, LevelLists& lists, Listed& listed, int first, int last) {
  for (;;) {
    const uint16_t tag = readU16(buf);
    if (tag == kEndTag) return;
    if (tag < kFirstTag + first || tag > kFirstTag + last) throw HighScoreFileError();
    readU32(buf);  // the block size; blocks are read entry by entry, not skipped by it
    const uint32_t count = readU32(buf);
    if (count > buf.remaining() / kMinEntryBytes) throw HighScoreFileError();
    std::vector<HighScoreEntry> list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      HighScoreEntry e;
      e.name = readString(buf);
      e.time = readI32(buf);
      e.level = readU8(buf);
      list.push_back(std::move(e));
    }
    lists[tag - kFirstTag] = std::move(list);
    listed[tag - kFirstTag] = true;
  }
}
}  // namespace

void HighScoreTable::addScore(const HighScoreEntry& entry) {
  if (!hasScoreTable(entry.level)) return;
  auto& list = m_lists[entry.level];
  auto it = list.begin();
  while (it != list.end() && !(it->time > entry.time || it->time == -1)) ++it;
  list.insert(it, entry);
}

bool HighScoreTable::isHighScore(int level, int32_t time, int& position) const {
  position = -1;
  if (!hasScoreTable(level)) return false;
  for (int i = 0; i < kTopCount; ++i) {
    const HighScoreEntry e = entry(level, i);
    if (e.empty() || time < e.time) {
      position = i;
      return true;
    }
  }
  return false;
}

HighScoreEntry HighScoreTable::entry(int level, int index) const {
  const auto& levelEntries = entries(level);
  if (index < 0 || static_cast<size_t>(index) >= levelEntries.size()) return HighScoreEntry{};
  return levelEntries[static_cast<size_t>(index)];
}

const std::vector<HighScoreEntry>& HighScoreTable::entries(int level) const {
  if (!hasScoreTable(level)) return kNoEntries;
  return m_lists[static_cast<size_t>(level)];
}

void HighScoreTable::clear() {
  for (auto& list : m_lists) list.clear();
}

std::vector<HighScoreEntry> HighScoreTable::entriesNotIn(const HighScoreTable& older) const {
  std::vector<HighScoreEntry> fresh;
  for (size_t level = 0; level < m_lists.size(); ++level) {
    std::vector<HighScoreEntry> rest = older.m_lists[level];
    for (const HighScoreEntry& e : m_lists[level]) {
      const auto it = std::find(rest.begin(), rest.end(), e);
      if (it != rest.end())
        rest.erase(it);
      else
        fresh.push_back(e);
    }
  }
  return fresh;
}

void HighScoreTable::writeTo(ByteStream& target) const {
  MemoryStream buf;
  buf.writeExactly(kSignature, sizeof(kSignature));
  writeBlocks(buf, 0, kHighScoreLevelCount - 1);
  writeU16(buf, kEndTag);
  // The large levels' tables behind the end tag: a file without them is byte for byte as before.
  bool large = false;
  for (int level = kFirstLargeScoreLevel; level <= kLastScoreLevel; ++level)
    large = large || !m_lists[static_cast<size_t>(level)].empty();
  if (large) {
    buf.writeExactly(kLargeSignature, sizeof(kLargeSignature));
    writeBlocks(buf, kFirstLargeScoreLevel, kLastScoreLevel);
    writeU16(buf, kEndTag);
  }
  buf.writeTo(target);
}

void HighScoreTable::writeBlocks(MemoryStream& buf, int first, int last) const {
  for (int level = first; level <= last; ++level) {
    const auto& list = m_lists[static_cast<size_t>(level)];
    if (list.empty()) continue;
    uint64_t size = 4;
    for (const auto& e : list) size += e.name.size() + kMinEntryBytes;
    if (size > std::numeric_limits<uint32_t>::max()) throw WriteError();
    writeU16(buf, static_cast<uint16_t>(kFirstTag + level));
    writeU32(buf, static_cast<uint32_t>(size));
    writeU32(buf, static_cast<uint32_t>(list.size()));
    for (const auto& e : list) {
      writeString(buf, e.name);
      writeI32(buf, e.time);
      writeU8(buf, e.level);
    }
  }
}

void HighScoreTable::saveToFile(const std::string& fileName) const {
  MemoryStream buf;
  writeTo(buf);
  atomicWriteFile(fileName, buf.memory(), static_cast<size_t>(buf.size()));
}

void HighScoreTable::readFrom(ByteStream& source) {
  m_damaged = false;
  MemoryStream buf;
  buf.readFrom(source);
  if (!looksLikeHighScoreFile(buf.memory(), static_cast<size_t>(buf.size()))) return;
  buf.setPosition(sizeof(kSignature));
  LevelLists lists;
  Listed listed{};
  try {
    parseBlocks(buf, lists, listed, 0, kHighScoreLevelCount - 1);
    const int64_t at = buf.position();
    if (buf.remaining() >= int64_t(sizeof(kLargeSignature)) &&
        std::memcmp(buf.memory() + at, kLargeSignature, sizeof(kLargeSignature)) == 0) {
      buf.setPosition(at + int64_t(sizeof(kLargeSignature)));
      parseBlocks(buf, lists, listed, kFirstLargeScoreLevel, kLastScoreLevel);
    }
  } catch (const Error&) {  // ReadError from running out of data, or a broken rule
    clear();
    m_damaged = true;
    throw HighScoreFileError();
  }
  for (size_t i = 0; i < lists.size(); ++i)
    if (listed[i]) m_lists[i] = std::move(lists[i]);
}

void HighScoreTable::loadFromFile(const std::string& fileName) {
  FileStream f(fileName, FileMode::OpenRead);
  readFrom(f);
}

bool HighScoreTable::looksLikeHighScoreFile(const uint8_t* data, size_t size) {
  return size >= sizeof(kSignature) && std::memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

}  // namespace jig::scores
