// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/streams.h"
#include "platform/core/translation.h"
#include "scores/scores_layer.h"

namespace jig::scores {

// The four tables; the numbers are stored in the file and used by the round flow and HTML screens.
namespace difficulty_level {
constexpr uint8_t kEasy = 0;
constexpr uint8_t kNormal = 1;
constexpr uint8_t kHard = 2;
constexpr uint8_t kVeryEasy = 3;
}  // namespace difficulty_level
constexpr int kHighScoreLevelCount = 4;
// Levels 6 to 9 (about 500, 1000, 2000 and 5000 pieces) keep a table each under their own number.
// Their blocks follow the end tag, where readers that know only the four stop, and are closed by
// an end tag of their own.
constexpr int kFirstLargeScoreLevel = 6;
constexpr int kLastScoreLevel = 9;
constexpr bool hasScoreTable(int level) {
  return (level >= 0 && level < kHighScoreLevelCount) || (level >= kFirstLargeScoreLevel && level <= kLastScoreLevel);
}

struct HighScoreEntry {
  std::string name;
  int32_t time = -1;  // seconds on the clock at the win; -1 marks an empty entry
  uint8_t level = 0;
  bool empty() const { return time == -1; }
  bool operator==(const HighScoreEntry&) const = default;
};

// Raised by readFrom for a file that starts like a high-score file but cannot be read to
// its end tag.
class HighScoreFileError : public Error {
 public:
  HighScoreFileError() : Error(translate("HighScoreTable", "The high score file is damaged.")) {}
};

// One ranked list per level, best (smallest time) first. Lists are never cut: every added entry
// stays and is saved; only the first ten count for ranking and are shown.
//
// File "highscorefile.dat": "HGSC", then per non-empty list in level order Easy, Normal, Hard,
// Very Easy a block {u16 tag 4321..4324, u32 size, u32 count, count x {string name, i32 time,
// u8 level}}, then the u16 end tag 4320. When a large level has entries, "HGSL", its blocks (tags
// 4327 to 4330) and a second end tag follow.
class HighScoreTable {
 public:
  static constexpr int kTopCount = 10;

  // Adds to the list named by entry.level before the first entry with a greater time or an empty
  // one, so equal times keep the older entry first. Any other level adds nothing.
  void addScore(const HighScoreEntry& entry);
  // Whether time enters the level's top ten, and where (0..9, or -1). A time equal to the tenth
  // entry's does not; with fewer than ten entries every time does. An unknown level never does.
  bool isHighScore(int level, int32_t time, int& position) const;
  // A copy of the entry, or an empty entry for an index or level out of range.
  HighScoreEntry entry(int level, int index) const;
  // The whole list of a level (empty for a level out of range).
  const std::vector<HighScoreEntry>& entries(int level) const;
  void clear();
  // The entries of this table that older does not hold, level by level in list order; an entry
  // held n times here and m times there counts n - m times.
  std::vector<HighScoreEntry> entriesNotIn(const HighScoreTable& older) const;

  void writeTo(ByteStream& target) const;
  // Atomic: a crash or a full disk midway leaves the previous file as it was.
  void saveToFile(const std::string& fileName) const;

  // Reads the whole of source from its start. A source that does not begin with "HGSC" is not a
  // high-score file and is ignored: nothing changes. A damaged one (ends before its end tag, holds
  // an unknown tag, a count or name that runs past the end) empties every list, sets damaged() and
  // raises HighScoreFileError. The error is an exception because that is how this code base
  // reports a broken rule; the game catches it, keeps running with an empty table, and checks
  // damaged() before saving so that the damaged file is not replaced without need.
  void readFrom(ByteStream& source);
  void loadFromFile(const std::string& fileName);
  // True after a load that found the file damaged; reset by the next load.
  bool damaged() const { return m_damaged; }

  // Cheap sniff for tools: the bytes begin with "HGSC".
  static bool looksLikeHighScoreFile(const uint8_t* data, size_t size);

 private:
  void writeBlocks(MemoryStream& buf, int first, int last) const;

  std::array<std::vector<HighScoreEntry>, kLastScoreLevel + 1> m_lists;  // 4 and 5 stay empty
  bool m_damaged = false;
};

}  // namespace jig::scores
