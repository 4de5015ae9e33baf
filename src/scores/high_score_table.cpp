// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/high_score_table.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/core/files.h"
#include "platform/core/stream_io.h"

namespace {
constexpr char kSignature[4] = {'H', 'G', 'S', 'C'};
constexpr uint16_t kEndTag = 4320;
constexpr uint16_t kFirstTag = 4321;  // Easy; the tag of level L is kFirstTag + L
// An entry is at least a name length, a time and a level.
constexpr int64_t kMinEntryBytes = 4 + 4 + 1;

const std::vector<THighScoreData> kNoEntries;

using TLists = std::array<std::vector<THighScoreData>, kHighScoreLevelCount>;

// Reads the blocks after the signature up to the end tag. A list named by a block is replaced
// (a repeated tag keeps the last block); listed[] tells which. Raises EReadError when the data runs
// out and EHighScoreFileError for an unknown tag or a count the remaining bytes cannot hold.
void parseBlocks(TMemoryStream& buf, TLists& lists, std::array<bool, kHighScoreLevelCount>& listed) {
  for (;;) {
    const uint16_t tag = readUWord(buf);
    if (tag == kEndTag) return;
    if (tag < kFirstTag || tag >= kFirstTag + kHighScoreLevelCount) throw EHighScoreFileError();
    readDWord(buf);  // the block size; blocks are read entry by entry, not skipped by it
    const uint32_t count = readDWord(buf);
    if (count > buf.remaining() / kMinEntryBytes) throw EHighScoreFileError();
    std::vector<THighScoreData> list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      THighScoreData e;
      e.name = readString(buf);
      e.time = readInt(buf);
      e.level = readByte(buf);
      list.push_back(std::move(e));
    }
    lists[tag - kFirstTag] = std::move(list);
    listed[tag - kFirstTag] = true;
  }
}
}  // namespace

void THighScore::addScore(const THighScoreData& entry) {
  if (entry.level >= kHighScoreLevelCount) return;
  auto& list = m_lists[entry.level];
  auto it = list.begin();
  while (it != list.end() && !(it->time > entry.time || it->time == -1)) ++it;
  list.insert(it, entry);
}

bool THighScore::isHighScore(int level, int32_t time, int& position) const {
  position = -1;
  if (level < 0 || level >= kHighScoreLevelCount) return false;
  for (int i = 0; i < kTopCount; ++i) {
    const THighScoreData e = getScore(level, i);
    if (e.empty() || time < e.time) {
      position = i;
      return true;
    }
  }
  return false;
}

THighScoreData THighScore::getScore(int level, int index) const {
  const auto& entries = list(level);
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return THighScoreData{};
  return entries[static_cast<size_t>(index)];
}

const std::vector<THighScoreData>& THighScore::list(int level) const {
  if (level < 0 || level >= kHighScoreLevelCount) return kNoEntries;
  return m_lists[static_cast<size_t>(level)];
}

void THighScore::clear() {
  for (auto& list : m_lists) list.clear();
}

std::vector<THighScoreData> THighScore::entriesNotIn(const THighScore& older) const {
  std::vector<THighScoreData> fresh;
  for (size_t level = 0; level < m_lists.size(); ++level) {
    std::vector<THighScoreData> rest = older.m_lists[level];
    for (const THighScoreData& e : m_lists[level]) {
      const auto it = std::find(rest.begin(), rest.end(), e);
      if (it != rest.end())
        rest.erase(it);
      else
        fresh.push_back(e);
    }
  }
  return fresh;
}

void THighScore::saveToStream(TStream& target) const {
  TMemoryStream buf;
  buf.writeBuffer(kSignature, sizeof(kSignature));
  for (int level = 0; level < kHighScoreLevelCount; ++level) {
    const auto& list = m_lists[static_cast<size_t>(level)];
    if (list.empty()) continue;
    uint64_t size = 4;
    for (const auto& e : list) size += e.name.size() + kMinEntryBytes;
    if (size > std::numeric_limits<uint32_t>::max()) throw EWriteError();
    writeUWord(buf, static_cast<uint16_t>(kFirstTag + level));
    writeDWord(buf, static_cast<uint32_t>(size));
    writeDWord(buf, static_cast<uint32_t>(list.size()));
    for (const auto& e : list) {
      writeString(buf, e.name);
      writeInt(buf, e.time);
      writeByte(buf, e.level);
    }
  }
  writeUWord(buf, kEndTag);
  buf.saveToStream(target);
}

void THighScore::saveToFile(const std::string& fileName) const {
  TMemoryStream buf;
  saveToStream(buf);
  atomicWriteFile(fileName, buf.memory(), static_cast<size_t>(buf.size()));
}

void THighScore::loadFromStream(TStream& source) {
  m_damaged = false;
  TMemoryStream buf;
  buf.loadFromStream(source);
  if (!looksLikeHighScoreFile(buf.memory(), static_cast<size_t>(buf.size()))) return;
  buf.setPosition(sizeof(kSignature));
  TLists lists;
  std::array<bool, kHighScoreLevelCount> listed{};
  try {
    parseBlocks(buf, lists, listed);
  } catch (const Exception&) {  // EReadError from running out of data, or a broken rule
    clear();
    m_damaged = true;
    throw EHighScoreFileError();
  }
  for (size_t i = 0; i < lists.size(); ++i)
    if (listed[i]) m_lists[i] = std::move(lists[i]);
}

void THighScore::loadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead);
  loadFromStream(f);
}

bool THighScore::looksLikeHighScoreFile(const uint8_t* data, size_t size) {
  return size >= sizeof(kSignature) && std::memcmp(data, kSignature, sizeof(kSignature)) == 0;
}
