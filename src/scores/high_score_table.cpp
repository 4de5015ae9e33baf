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

using TLists = std::array<std::vector<THighScoreData>, HighScoreLevelCount>;

// Reads the blocks after the signature up to the end tag. A list named by a block is replaced
// (a repeated tag keeps the last block); listed[] tells which. Raises EReadError when the data runs
// out and EHighScoreFileError for an unknown tag or a count the remaining bytes cannot hold.
void ParseBlocks(TMemoryStream& buf, TLists& lists, std::array<bool, HighScoreLevelCount>& listed) {
  for (;;) {
    const uint16_t tag = ReadUWord(buf);
    if (tag == kEndTag) return;
    if (tag < kFirstTag || tag >= kFirstTag + HighScoreLevelCount) throw EHighScoreFileError();
    ReadDWord(buf);  // the block size; blocks are read entry by entry, not skipped by it
    const uint32_t count = ReadDWord(buf);
    if (count > buf.Remaining() / kMinEntryBytes) throw EHighScoreFileError();
    std::vector<THighScoreData> list;
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      THighScoreData e;
      e.Name = ReadString(buf);
      e.Time = ReadInt(buf);
      e.Level = ReadByte(buf);
      list.push_back(std::move(e));
    }
    lists[tag - kFirstTag] = std::move(list);
    listed[tag - kFirstTag] = true;
  }
}
}  // namespace

void THighScore::AddScore(const THighScoreData& entry) {
  if (entry.Level >= HighScoreLevelCount) return;
  auto& list = FLists[entry.Level];
  auto it = list.begin();
  while (it != list.end() && !(it->Time > entry.Time || it->Time == -1)) ++it;
  list.insert(it, entry);
}

bool THighScore::IsHighScore(int level, int32_t time, int& position) const {
  position = -1;
  if (level < 0 || level >= HighScoreLevelCount) return false;
  for (int i = 0; i < TopCount; ++i) {
    const THighScoreData e = GetScore(level, i);
    if (e.Empty() || time < e.Time) {
      position = i;
      return true;
    }
  }
  return false;
}

THighScoreData THighScore::GetScore(int level, int index) const {
  const auto& list = List(level);
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return THighScoreData{};
  return list[static_cast<size_t>(index)];
}

const std::vector<THighScoreData>& THighScore::List(int level) const {
  if (level < 0 || level >= HighScoreLevelCount) return kNoEntries;
  return FLists[static_cast<size_t>(level)];
}

void THighScore::Clear() {
  for (auto& list : FLists) list.clear();
}

std::vector<THighScoreData> THighScore::EntriesNotIn(const THighScore& older) const {
  std::vector<THighScoreData> fresh;
  for (size_t level = 0; level < FLists.size(); ++level) {
    std::vector<THighScoreData> rest = older.FLists[level];
    for (const THighScoreData& e : FLists[level]) {
      const auto it = std::find(rest.begin(), rest.end(), e);
      if (it != rest.end())
        rest.erase(it);
      else
        fresh.push_back(e);
    }
  }
  return fresh;
}

void THighScore::SaveToStream(TStream& target) const {
  TMemoryStream buf;
  buf.WriteBuffer(kSignature, sizeof(kSignature));
  for (int level = 0; level < HighScoreLevelCount; ++level) {
    const auto& list = FLists[static_cast<size_t>(level)];
    if (list.empty()) continue;
    uint64_t size = 4;
    for (const auto& e : list) size += e.Name.size() + kMinEntryBytes;
    if (size > std::numeric_limits<uint32_t>::max()) throw EWriteError();
    WriteUWord(buf, static_cast<uint16_t>(kFirstTag + level));
    WriteDWord(buf, static_cast<uint32_t>(size));
    WriteDWord(buf, static_cast<uint32_t>(list.size()));
    for (const auto& e : list) {
      WriteString(buf, e.Name);
      WriteInt(buf, e.Time);
      WriteByte(buf, e.Level);
    }
  }
  WriteUWord(buf, kEndTag);
  buf.SaveToStream(target);
}

void THighScore::SaveToFile(const std::string& fileName) const {
  TMemoryStream buf;
  SaveToStream(buf);
  AtomicWriteFile(fileName, buf.Memory(), static_cast<size_t>(buf.Size()));
}

void THighScore::LoadFromStream(TStream& source) {
  FDamaged = false;
  TMemoryStream buf;
  buf.LoadFromStream(source);
  if (!LooksLikeHighScoreFile(buf.Memory(), static_cast<size_t>(buf.Size()))) return;
  buf.SetPosition(sizeof(kSignature));
  TLists lists;
  std::array<bool, HighScoreLevelCount> listed{};
  try {
    ParseBlocks(buf, lists, listed);
  } catch (const Exception&) {  // EReadError from running out of data, or a broken rule
    Clear();
    FDamaged = true;
    throw EHighScoreFileError();
  }
  for (size_t i = 0; i < lists.size(); ++i)
    if (listed[i]) FLists[i] = std::move(lists[i]);
}

void THighScore::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead);
  LoadFromStream(f);
}

bool THighScore::LooksLikeHighScoreFile(const uint8_t* data, size_t size) {
  return size >= sizeof(kSignature) && std::memcmp(data, kSignature, sizeof(kSignature)) == 0;
}
