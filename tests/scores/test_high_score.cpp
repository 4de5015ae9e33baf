// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>

#include "app/all_layers.h"
#include "scores/high_score_rows.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "scores/high_score_table.h"
#include "support/test_files.h"

// Checks the high-score table through its public calls: how times are ranked, which rows are
// shown, and the bytes it is saved as. The tests fill a table with addScore or build a file by
// hand with putEntry, pass it through saved or load, and compare lists or hex text. A file is the
// signature, blocks of tag, size, count and entries, then the end tag; a block's tag is 4321 plus
// its level. Lower times rank higher and -1 marks an empty entry. The last group covers levels 6
// to 9, stored in a second section behind the end tag.
void PrintTo(const HighScoreEntry& e, std::ostream* os) {
  *os << "{\"" << e.name << "\", " << e.time << ", " << int(e.level) << "}";
}
// googletest finds PrintTo by argument-dependent lookup, so both overloads stand outside the
// unnamed namespace below; inside it they would not be picked up.
void PrintTo(const HighScoreRow& r, std::ostream* os) { *os << "{" << r.no << ", " << r.name << ", " << r.time << "}"; }

namespace {
HighScoreEntry entry(const std::string& name, int32_t time, uint8_t level) { return {name, time, level}; }

Bytes saved(const HighScoreTable& t) {
  MemoryStream s;
  t.writeTo(s);
  return s.bytes();
}

// Exceptions from readFrom pass straight through, so a test can catch the damaged-file error and
// still look at the state of t afterwards.
void load(HighScoreTable& t, const Bytes& b) {
  MemoryStream s(b);
  t.readFrom(s);
}

std::vector<int32_t> times(const HighScoreTable& t, int level) {
  std::vector<int32_t> out;
  for (const auto& e : t.entries(level)) out.push_back(e.time);
  return out;
}

// Ten Normal entries with the times 10, 20, ..., 100.
HighScoreTable tenNormal() {
  HighScoreTable t;
  // Name and time share the number: p3 has time 30 and sits at index 2. With ten entries the list
  // is exactly at the point where a slow time stops qualifying.
  for (int i = 1; i <= 10; ++i) t.addScore(entry("p" + std::to_string(i), i * 10, difficulty_level::kNormal));
  return t;
}

// Builds one stored entry: the name length in 4 bytes, the name, the time in 4 bytes and the level
// in 1. That is 9 bytes plus the name, so "Bo" takes 11; the sizes worked out in the tests rest on
// this.
void putEntry(Bytes& b, const std::string& name, int32_t time, uint8_t level) {
  putStr(b, name);
  putU32(b, static_cast<uint32_t>(time));
  b.push_back(level);
}

Bytes signature() { return {'H', 'G', 'S', 'C'}; }
}  // namespace

// "second" comes in last with the same 30 as "first" and must land behind it: a new entry goes
// after those with an equal time.
TEST(HighScore, EqualTimesKeepTheOlderEntryFirst) {
  HighScoreTable t;
  t.addScore(entry("first", 30, difficulty_level::kEasy));
  t.addScore(entry("best", 20, difficulty_level::kEasy));
  t.addScore(entry("second", 30, difficulty_level::kEasy));
  const auto& list = t.entries(difficulty_level::kEasy);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], entry("best", 20, difficulty_level::kEasy));
  EXPECT_EQ(list[1], entry("first", 30, difficulty_level::kEasy));
  EXPECT_EQ(list[2], entry("second", 30, difficulty_level::kEasy));
  EXPECT_TRUE(t.entries(difficulty_level::kNormal).empty());
}

TEST(HighScore, AddScoreGoesBeforeEmptyEntriesAndIgnoresUnknownLevels) {
  HighScoreTable t;
  t.addScore(entry("a", 50, difficulty_level::kHard));
  t.addScore(entry("hole", -1, difficulty_level::kHard));  // -1 is smaller than every time: it goes first
  t.addScore(entry("b", 70, difficulty_level::kHard));     // before the first entry that is slower or empty
  // Step by step the list is 50, then -1, 50, then 70, -1, 50: the new 70 stops at the empty entry
  // although the 50 behind it is faster.
  EXPECT_EQ(times(t, difficulty_level::kHard), (std::vector<int32_t>{70, -1, 50}));
  // 4 is the first number past the four basic levels and 255 the largest a level byte can hold;
  // both must be dropped.
  t.addScore(entry("x", 5, 4));
  t.addScore(entry("y", 5, 255));
  // Not filed in another table either: every other list stays empty.
  for (int level = 0; level < kHighScoreLevelCount; ++level)
    EXPECT_EQ(t.entries(level).size(), level == difficulty_level::kHard ? 3u : 0u) << "table " << level;
  EXPECT_EQ(times(t, difficulty_level::kHard), (std::vector<int32_t>{70, -1, 50}));
  EXPECT_TRUE(t.entries(4).empty());
}

// The block an entry is read from decides its table, never the level byte stored with it; a level
// named twice keeps its last block, and the tables the file does not name keep what they held.
TEST(HighScore, BlocksDecideTheTablesAndARepeatedBlockKeepsTheLast) {
  Bytes b = signature();
  putU16(b, 4321);  // Easy
  putU32(b, 0);
  putU32(b, 2);
  putEntry(b, "first", 10, 0);
  putEntry(b, "stored as hard", 20, 2);
  putU16(b, 4324);  // Very Easy
  putU32(b, 0);
  putU32(b, 1);
  putEntry(b, "unknown level", 30, 9);
  putU16(b, 4321);  // Easy again
  putU32(b, 0);
  putU32(b, 1);
  putEntry(b, "second", 40, 0);
  putU16(b, 4320);
  HighScoreTable t;
  t.addScore(entry("kept", 50, difficulty_level::kNormal));
  load(t, b);
  EXPECT_FALSE(t.damaged());
  EXPECT_EQ(t.entries(difficulty_level::kEasy), (std::vector<HighScoreEntry>{entry("second", 40, 0)})) << "the last block of a level";
  EXPECT_EQ(t.entries(difficulty_level::kNormal), (std::vector<HighScoreEntry>{entry("kept", 50, difficulty_level::kNormal)}));
  EXPECT_TRUE(t.entries(difficulty_level::kHard).empty()) << "a stored level byte files nothing elsewhere";
  EXPECT_EQ(t.entries(difficulty_level::kVeryEasy), (std::vector<HighScoreEntry>{entry("unknown level", 30, 9)}));
  // Written back, each entry stays in the block it came from.
  HighScoreTable again;
  // The entry with level byte 9 matters here: writing by that byte, instead of by the list that
  // holds it, would take it out of the Very Easy block.
  load(again, saved(t));
  for (int level = 0; level < kHighScoreLevelCount; ++level) EXPECT_EQ(again.entries(level), t.entries(level));
}

TEST(HighScore, TimeEqualToTheTenthDoesNotQualify) {
  const HighScoreTable t = tenNormal();
  int pos = 7;
  // All ten places are taken and the last time is 100, so another 100 would rank eleventh; it
  // takes a smaller time to get in.
  EXPECT_FALSE(t.isHighScore(difficulty_level::kNormal, 100, pos));
  EXPECT_EQ(pos, -1);
  EXPECT_FALSE(t.isHighScore(difficulty_level::kNormal, 5000, pos));
  EXPECT_EQ(pos, -1);
  EXPECT_TRUE(t.isHighScore(difficulty_level::kNormal, 99, pos));
  EXPECT_EQ(pos, 9);
  EXPECT_TRUE(t.isHighScore(difficulty_level::kNormal, 15, pos));
  EXPECT_EQ(pos, 1);
  EXPECT_TRUE(t.isHighScore(difficulty_level::kNormal, 10 - 1, pos));
  EXPECT_EQ(pos, 0);
  EXPECT_TRUE(t.isHighScore(difficulty_level::kNormal, 20, pos));  // equal to the second: placed after it
  EXPECT_EQ(pos, 2);
}

TEST(HighScore, FewerThanTenEntriesEveryTimeQualifies) {
  HighScoreTable t;
  int pos = -5;
  EXPECT_TRUE(t.isHighScore(difficulty_level::kVeryEasy, 123456, pos));
  EXPECT_EQ(pos, 0);
  t.addScore(entry("a", 10, difficulty_level::kVeryEasy));
  EXPECT_TRUE(t.isHighScore(difficulty_level::kVeryEasy, 11, pos));
  EXPECT_EQ(pos, 1);
  EXPECT_FALSE(t.isHighScore(-1, 1, pos));
  EXPECT_EQ(pos, -1);
  EXPECT_FALSE(t.isHighScore(4, 1, pos));
  EXPECT_EQ(pos, -1);
}

TEST(HighScore, GetScoreOutOfRangeIsAnEmptyEntry) {
  const HighScoreTable t = tenNormal();
  EXPECT_EQ(t.entry(difficulty_level::kNormal, 0), entry("p1", 10, difficulty_level::kNormal));
  EXPECT_EQ(t.entry(difficulty_level::kNormal, 9), entry("p10", 100, difficulty_level::kNormal));
  // In turn: one past the last index, a negative index, a level with no entries, and the two
  // numbers just outside the basic levels.
  for (auto [level, index] : {std::pair{1, 10}, {1, -1}, {0, 0}, {4, 0}, {-1, 0}}) {
    SCOPED_TRACE(std::to_string(level) + "/" + std::to_string(index));
    const HighScoreEntry e = t.entry(level, index);
    EXPECT_TRUE(e.empty());
    EXPECT_EQ(e.time, -1);
    EXPECT_EQ(e.name, "");
  }
}

TEST(HighScore, EleventhEntryIsKeptAndSavedButNotShown) {
  HighScoreTable t = tenNormal();
  // 55 goes between 50 and 60, at index 5, and moves p10 to index 10; adding does not cut the list
  // to ten.
  t.addScore(entry("late", 55, difficulty_level::kNormal));
  EXPECT_EQ(t.entries(difficulty_level::kNormal).size(), 11u);
  EXPECT_EQ(t.entries(difficulty_level::kNormal)[5].name, "late");

  HighScoreTable back;
  load(back, saved(t));
  EXPECT_EQ(back.entries(difficulty_level::kNormal), t.entries(difficulty_level::kNormal));
  // The count starts at byte 10, after 4 bytes of signature, 2 of tag and 4 of size, and is stored
  // low byte first.
  const Bytes b = saved(t);
  // signature, tag, size, then the count
  EXPECT_EQ(b[10] | b[11] << 8 | b[12] << 16 | b[13] << 24, 11);

  // Rows stop at ten, so p10 in eleventh place is missing and p9 closes the list with its 90
  // seconds.
  const auto rows = highScoreRows(back, difficulty_level::kNormal);
  ASSERT_EQ(rows.size(), 10u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].no, std::to_string(i + 1));
  EXPECT_EQ(rows[5], (HighScoreRow{"6", "late", "00:00:55"}));
  EXPECT_EQ(rows[9], (HighScoreRow{"10", "p9", "00:01:30"}));
}

TEST(HighScore, RowsSkipEmptyEntriesAndUseClockText) {
  HighScoreTable t;
  t.addScore(entry("slow", 3723, difficulty_level::kHard));
  // The time -1 is what makes an entry empty; the nameless one added next has time 7 and still
  // gets a row.
  t.addScore(entry("blank", -1, difficulty_level::kHard));
  t.addScore(entry("", 7, difficulty_level::kHard));
  const auto rows = highScoreRows(t, difficulty_level::kHard);
  ASSERT_EQ(times(t, difficulty_level::kHard), (std::vector<int32_t>{7, -1, 3723}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (HighScoreRow{"1", "", "00:00:07"}));
  EXPECT_EQ(rows[1], (HighScoreRow{"3", "slow", "01:02:03"}));  // numbered by rank, the empty one skipped
  EXPECT_TRUE(highScoreRows(t, 4).empty());
  EXPECT_TRUE(highScoreRows(t, -1).empty());
  EXPECT_TRUE(highScoreRows(t, difficulty_level::kEasy).empty());
}

TEST(HighScore, VeryEasyOnlyFileIsSignatureOneBlockAndEndTag) {
  HighScoreTable t;
  t.addScore(entry("Ann", 42, difficulty_level::kVeryEasy));
  t.addScore(entry("Bo", 7, difficulty_level::kVeryEasy));
  Bytes want = signature();
  putU16(want, 4324);
  // 4 bytes of count, then 2 + 9 for "Bo" and 3 + 9 for "Ann", 27 in all. The tag and the size
  // field itself are not counted.
  putU32(want, 4 + (2 + 9) + (3 + 9));
  putU32(want, 2);
  putEntry(want, "Bo", 7, 3);
  putEntry(want, "Ann", 42, 3);
  putU16(want, 4320);
  EXPECT_EQ(hex(saved(t)), hex(want));
}

TEST(HighScore, EmptyTableIsSignatureAndEndTag) {
  // A level with no entries gets no block, so the signature and the end tag remain; 4320 is
  // 0x10E0, stored low byte first as e0 10.
  EXPECT_EQ(hex(saved(HighScoreTable{})), "48475343e010");
}

TEST(HighScore, BlocksAreWrittenInLevelOrderAndReadBack) {
  HighScoreTable t;
  t.addScore(entry("v", 1, difficulty_level::kVeryEasy));
  t.addScore(entry("h", 2, difficulty_level::kHard));
  t.addScore(entry("e", 3, difficulty_level::kEasy));
  t.addScore(entry("n", 4, difficulty_level::kNormal));
  Bytes want = signature();
  const char* names[] = {"e", "n", "h", "v"};
  for (int level = 0; level < 4; ++level) {
    putU16(want, static_cast<uint16_t>(4321 + level));
    putU32(want, 4 + 1 + 9);
    putU32(want, 1);
    putEntry(want, names[level], level == 0 ? 3 : level == 1 ? 4 : level == 2 ? 2 : 1, static_cast<uint8_t>(level));
  }
  putU16(want, 4320);
  EXPECT_EQ(hex(saved(t)), hex(want));
  HighScoreTable back;
  // Loads the hand-built bytes and not the saved ones, so the reader is checked apart from the
  // writer.
  load(back, want);
  EXPECT_FALSE(back.damaged());
  for (int level = 0; level < 4; ++level) EXPECT_EQ(back.entries(level), t.entries(level));
}

TEST(HighScore, EmptyNameIsWrittenAsLengthZero) {
  HighScoreTable t;
  t.addScore(entry("", 12, difficulty_level::kEasy));
  Bytes want = signature();
  putU16(want, 4321);
  putU32(want, 4 + 9);
  putU32(want, 1);
  putEntry(want, "", 12, 0);
  putU16(want, 4320);
  EXPECT_EQ(hex(saved(t)), hex(want));
  HighScoreTable back;
  load(back, want);
  ASSERT_EQ(back.entries(difficulty_level::kEasy).size(), 1u);
  EXPECT_EQ(back.entries(difficulty_level::kEasy)[0], entry("", 12, 0));
}

TEST(HighScore, LoadKeepsFileOrderAndStoredLevelAndIgnoresSizeAndTrailingBytes) {
  Bytes b = signature();
  putU16(b, 4322);
  putU32(b, 0xDEADBEEF);  // the size field is not used
  putU32(b, 2);
  // 90 before 10 is out of order on purpose: loading must not sort the way addScore does.
  putEntry(b, "slow", 90, 1);
  putEntry(b, "odd", 10, 7);  // kept as stored: not re-sorted, level byte untouched
  putU16(b, 4320);
  putBytes(b, {1, 2, 3});
  HighScoreTable t;
  load(t, b);
  EXPECT_FALSE(t.damaged());
  ASSERT_EQ(t.entries(difficulty_level::kNormal).size(), 2u);
  EXPECT_EQ(t.entries(difficulty_level::kNormal)[0], entry("slow", 90, 1));
  EXPECT_EQ(t.entries(difficulty_level::kNormal)[1], entry("odd", 10, 7));
}

TEST(HighScore, NotAHighScoreFileIsIgnored) {
  // Nothing at all, a signature cut short, one in lower case and one with a wrong first letter.
  // The last two have a proper end tag, so the signature alone decides.
  const Bytes cases[] = {{}, {'H', 'G', 'S'}, {'h', 'g', 's', 'c', 0xE0, 0x10}, {'X', 'G', 'S', 'C', 0xE0, 0x10}};
  for (const Bytes& b : cases) {
    SCOPED_TRACE(hex(b));
    HighScoreTable t;
    t.addScore(entry("kept", 5, difficulty_level::kEasy));
    // A missing signature is no error: the load returns quietly and the entries stay, whereas a
    // damaged file empties the table.
    EXPECT_NO_THROW(load(t, b));
    EXPECT_FALSE(t.damaged());
    EXPECT_EQ(t.entries(difficulty_level::kEasy).size(), 1u);
    EXPECT_FALSE(HighScoreTable::looksLikeHighScoreFile(b.data(), b.size()));
  }
  const Bytes good = {'H', 'G', 'S', 'C'};
  EXPECT_TRUE(HighScoreTable::looksLikeHighScoreFile(good.data(), good.size()));
}

TEST(HighScore, DamagedFilesLeaveTheTableEmptyAndSayWhy) {
  auto block = [](uint16_t tag, uint32_t count) {
    Bytes b = signature();
    putU16(b, tag);
    // 13 is right for a single entry without a name (4 + 9). Other cases keep it because the
    // reader does not use the size.
    putU32(b, 13);
    putU32(b, count);
    return b;
  };
  struct Case {
    const char* name;
    Bytes data;
  };
  std::vector<Case> cases;
  cases.push_back({"signature only", signature()});
  cases.push_back({"half a tag", [] { Bytes b = signature(); b.push_back(0xE0); return b; }()});
  // A proper end tag follows, so a reader that merely skipped the unknown tag would finish without
  // an error.
  cases.push_back({"tag below the range", [] { Bytes b = signature(); putU16(b, 4319); putU16(b, 4320); return b; }()});
  cases.push_back({"tag above the range", [] { Bytes b = signature(); putU16(b, 4325); putU16(b, 4320); return b; }()});
  // The block itself is well formed, so nothing but the tag can cause the error: 4325 would be
  // level 4, which has no table.
  cases.push_back({"a whole block tagged one past the last level", [&] {
                     Bytes b = signature();
                     putU16(b, 4324 + 1);
                     putU32(b, 4 + 1 + 9);
                     putU32(b, 1);
                     putEntry(b, "a", 1, 0);
                     putU16(b, 4320);
                     return b;
                   }()});
  cases.push_back({"tag zero", [] { Bytes b = signature(); putU16(b, 0); return b; }()});
  cases.push_back({"block without size", [] { Bytes b = signature(); putU16(b, 4321); putU16(b, 0); return b; }()});
  cases.push_back({"block without count", [] { Bytes b = signature(); putU16(b, 4321); putU32(b, 4); return b; }()});
  cases.push_back({"count past end", [&] { Bytes b = block(4321, 2); putEntry(b, "a", 1, 0); putU16(b, 4320); return b; }()});
  // Over four billion entries are promised with 2 bytes left. The error must still be the
  // damaged-file one; running out of memory while making room would raise another type and fail
  // the test.
  cases.push_back({"huge count", [&] { Bytes b = block(4322, 0xFFFFFFFF); putU16(b, 4320); return b; }()});
  cases.push_back({"count just too large for the bytes", [&] {
                     Bytes b = block(4321, 2);
                     putEntry(b, "", 1, 0);
                     // The second entry has its length and time and lacks just the level byte, so
                     // a bound that is off by one would let it through.
                     putBytes(b, {0, 0, 0, 0, 0, 0, 0, 0});  // 8 of the 9 bytes of a second entry
                     return b;
                   }()});
  cases.push_back({"name length past end", [&] {
                     Bytes b = block(4321, 1);
                     putU32(b, 1000);
                     putBytes(b, {'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0xE0, 0x10});
                     return b;
                   }()});
  cases.push_back({"name length 0xFFFFFFFF", [&] {
                     Bytes b = block(4321, 1);
                     // Taken as a signed number this length is -1. If that passed for an empty
                     // name, the rest would read as a time, a level and the end tag, and the file
                     // would look whole.
                     putU32(b, 0xFFFFFFFF);
                     putBytes(b, {0, 0, 0, 0, 0, 0xE0, 0x10});
                     return b;
                   }()});
  cases.push_back({"time cut short", [&] { Bytes b = block(4321, 1); putStr(b, "abcdefgh"); putU16(b, 1); return b; }()});
  cases.push_back({"missing end tag", [&] { Bytes b = block(4321, 1); putEntry(b, "a", 1, 0); return b; }()});
  cases.push_back({"missing end tag after a second block", [&] {
                     Bytes b = block(4321, 1);
                     putEntry(b, "a", 1, 0);
                     putU16(b, 4324);
                     putU32(b, 13);
                     putU32(b, 1);
                     putEntry(b, "b", 2, 3);
                     return b;
                   }()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HighScoreTable t;
    // Entries in the first and the last list show that a failed load also clears lists the file
    // never got to.
    t.addScore(entry("old", 5, difficulty_level::kEasy));
    t.addScore(entry("old", 6, difficulty_level::kVeryEasy));
    try {
      load(t, c.data);
      ADD_FAILURE() << "no error";
    } catch (const HighScoreFileError& e) {
      EXPECT_STREQ(e.what(), "The high score file is damaged.");
    }
    EXPECT_TRUE(t.damaged());
    for (int level = 0; level < kHighScoreLevelCount; ++level) EXPECT_TRUE(t.entries(level).empty());
    EXPECT_TRUE(HighScoreTable::looksLikeHighScoreFile(c.data.data(), c.data.size()));
  }
}

TEST(HighScore, GoodLoadAfterDamagedClearsTheFlag) {
  HighScoreTable t;
  EXPECT_THROW(load(t, signature()), HighScoreFileError);
  EXPECT_TRUE(t.damaged());
  HighScoreTable src;
  src.addScore(entry("z", 3, difficulty_level::kHard));
  load(t, saved(src));
  EXPECT_FALSE(t.damaged());
  EXPECT_EQ(t.entries(difficulty_level::kHard), src.entries(difficulty_level::kHard));
}

TEST(HighScore, LoadReplacesOnlyTheListsInTheFile) {
  HighScoreTable t;
  t.addScore(entry("easy", 1, difficulty_level::kEasy));
  t.addScore(entry("hard", 2, difficulty_level::kHard));
  HighScoreTable src;
  src.addScore(entry("new", 9, difficulty_level::kHard));
  // src has no Easy entries, so its file has no Easy block and the Easy list in t is left alone.
  load(t, saved(src));
  EXPECT_EQ(t.entries(difficulty_level::kEasy).size(), 1u);
  EXPECT_EQ(t.entries(difficulty_level::kHard), src.entries(difficulty_level::kHard));
}

TEST(HighScore, LoadReadsTheWholeSourceFromItsStart) {
  HighScoreTable src;
  src.addScore(entry("a", 1, difficulty_level::kEasy));
  MemoryStream s;
  src.writeTo(s);  // position at the end
  HighScoreTable t;
  // readFrom has to go back to the start by itself; reading on from the current position would
  // find no data.
  t.readFrom(s);
  EXPECT_EQ(t.entries(difficulty_level::kEasy), src.entries(difficulty_level::kEasy));
}

TEST(HighScore, FileRoundTripIsAtomicAndDamagedFileIsLeftAlone) {
  TempDir dir;
  const std::string f = dir.file("highscorefile.dat");
  HighScoreTable t;
  t.addScore(entry("Zoë", 61, difficulty_level::kNormal));
  t.saveToFile(f);
  EXPECT_EQ(readFileBytes(f), saved(t));
  HighScoreTable back;
  back.loadFromFile(f);
  EXPECT_EQ(back.entries(difficulty_level::kNormal), t.entries(difficulty_level::kNormal));
  // Only the file itself is in the folder: the temporary one was renamed over it.
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);

  Bytes damaged = signature();
  putU16(damaged, 4321);
  writeFileBytes(f, damaged);
  HighScoreTable game;
  EXPECT_THROW(game.loadFromFile(f), HighScoreFileError);
  ASSERT_TRUE(game.damaged());  // the caller keeps the file: it does not save
  EXPECT_EQ(readFileBytes(f), damaged);
  // A missing file is told apart from a damaged one by the type of the exception.
  EXPECT_THROW(game.loadFromFile(dir.file("missing.dat")), FileOpenError);
}

namespace {
// The reading rule of the game before levels 6..9, kept here as it was: the signature, blocks of
// the four tags up to the end tag, anything else a damaged file. Only the lists' entries are kept.
struct OldRead {
  bool damaged = false;
  std::array<std::vector<HighScoreEntry>, 4> lists;
};
OldRead readAsBefore(const Bytes& b) {
  OldRead out;
  MemoryStream s(b);
  try {
    // The length is tested first, since memcmp would otherwise read past a shorter buffer. Another
    // kind of file gives empty lists and does not count as damaged.
    if (b.size() < 4 || std::memcmp(b.data(), "HGSC", 4) != 0) return out;
    s.setPosition(4);
    for (;;) {
      const uint16_t tag = readU16(s);
      // Returns at the first end tag, so whatever is stored behind it is not read. This is what
      // lets a second section follow without upsetting this reader.
      if (tag == 4320) return out;
      if (tag < 4321 || tag > 4324) throw HighScoreFileError();
      readU32(s);
      const uint32_t count = readU32(s);
      std::vector<HighScoreEntry> list;
      for (uint32_t i = 0; i < count; ++i) {
        HighScoreEntry e;
        e.name = readString(s);
        e.time = readI32(s);
        e.level = readU8(s);
        list.push_back(e);
      }
      // The whole list is replaced, so a repeated tag keeps its last block; tags 4321 to 4324 map
      // to indexes 0 to 3.
      out.lists[tag - 4321] = list;
    }
  } catch (const Error&) {
    out.damaged = true;
    out.lists = {};
  }
  return out;
}

HighScoreTable withLargeLevels() {
  HighScoreTable t;
  t.addScore(entry("easy", 50, difficulty_level::kEasy));
  t.addScore(entry("hard", 400, difficulty_level::kHard));
  t.addScore(entry("five hundred", 900, 6));
  t.addScore(entry("five thousand", 90000, 9));
  // Added after the slower 90000, so level 9 comes out in order only if large levels are sorted
  // too.
  t.addScore(entry("five thousand too", 80000, 9));
  return t;
}
}  // namespace

TEST(HighScoreLargeLevels, TodaysReaderKeepsTheFourTablesAndSkipsTheLargeOnes) {
  const HighScoreTable t = withLargeLevels();
  const Bytes b = saved(t);
  const OldRead old = readAsBefore(b);
  EXPECT_FALSE(old.damaged);
  for (int level = 0; level < kHighScoreLevelCount; ++level) EXPECT_EQ(old.lists[size_t(level)], t.entries(level)) << level;
  // The large levels' section follows the four tables' end tag.
  const Bytes four = [&] {
    // Copying just the four basic lists gives the file this table would have without its large
    // levels. The lists are already in order, so adding their entries in turn keeps it.
    HighScoreTable small;
    for (int level = 0; level < kHighScoreLevelCount; ++level)
      for (const HighScoreEntry& e : t.entries(level)) small.addScore(e);
    return saved(small);
  }();
  ASSERT_GT(b.size(), four.size());
  EXPECT_EQ(Bytes(b.begin(), b.begin() + std::ptrdiff_t(four.size())), four);
  // Tags go on as 4321 plus the level, so level 6 gives 4327, which is 0x10E7 and stored as e7 10.
  // The slice is 4 bytes of signature and 2 of tag.
  EXPECT_EQ(hex(Bytes(b.begin() + std::ptrdiff_t(four.size()), b.begin() + std::ptrdiff_t(four.size()) + 6)),
            "4847534c" "e710");  // "HGSL", then the tag 4327 of level 6

  HighScoreTable back;
  load(back, b);
  EXPECT_FALSE(back.damaged());
  for (int level = 0; level <= kLastScoreLevel; ++level) EXPECT_EQ(back.entries(level), t.entries(level)) << level;
  EXPECT_EQ(times(back, 9), (std::vector<int32_t>{80000, 90000}));
  EXPECT_EQ(saved(back), b);
}

TEST(HighScoreLargeLevels, EveryLargeLevelRanksShowsAndLevelsFourAndFiveHaveNoTable) {
  HighScoreTable t = withLargeLevels();
  int position = -1;
  EXPECT_TRUE(t.isHighScore(9, 85000, position));
  EXPECT_EQ(position, 1);
  // 80000 seconds is 22 hours (79200), 13 minutes (780) and 20 seconds; 90000 shows that hours run
  // on past 24 instead of wrapping.
  EXPECT_EQ(highScoreRows(t, 9), (std::vector<HighScoreRow>{{"1", "five thousand too", "22:13:20"}, {"2", "five thousand", "25:00:00"}}));
  EXPECT_EQ(highScoreRows(t, 6).size(), 1u);
  // 4 and 5 are the gap between the basic and the large levels, and 10 is one past the last.
  for (int level : {4, 5, 10}) {
    t.addScore(entry("nowhere", 1, uint8_t(level)));
    EXPECT_TRUE(t.entries(level).empty()) << level;
    EXPECT_FALSE(t.isHighScore(level, 1, position)) << level;
  }
}

TEST(HighScoreLargeLevels, ADamagedLargeSectionIsADamagedFile) {
  const Bytes good = saved(withLargeLevels());
  const Bytes cases[] = {
      Bytes(good.begin(), good.end() - 1),  // no second end tag
      [&] {
        Bytes b = good;
        // The tag's low byte is second from the end: 0xE0 becomes 0xE1, so 4320 turns into 4321.
        b[b.size() - 2] = 0xE1;  // the second end tag turned into the Easy tag, which the section may not hold
        b.push_back(0);
        return b;
      }(),
  };
  for (const Bytes& b : cases) {
    HighScoreTable t;
    EXPECT_THROW(load(t, b), HighScoreFileError);
    EXPECT_TRUE(t.damaged());
    EXPECT_TRUE(t.entries(6).empty());
  }
}
