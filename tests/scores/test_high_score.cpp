// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/files.h"
#include "scores/high_score_rows.h"
#include "scores/high_score_table.h"
#include "support/test_files.h"

void PrintTo(const THighScoreData& e, std::ostream* os) {
  *os << "{\"" << e.Name << "\", " << e.Time << ", " << int(e.Level) << "}";
}
void PrintTo(const THighScoreRow& r, std::ostream* os) { *os << "{" << r.No << ", " << r.Name << ", " << r.Time << "}"; }

namespace {
THighScoreData Entry(const std::string& name, int32_t time, uint8_t level) { return {name, time, level}; }

Bytes Saved(const THighScore& t) {
  TMemoryStream s;
  t.SaveToStream(s);
  return s.Bytes();
}

void Load(THighScore& t, const Bytes& b) {
  TMemoryStream s(b);
  t.LoadFromStream(s);
}

std::vector<int32_t> Times(const THighScore& t, int level) {
  std::vector<int32_t> out;
  for (const auto& e : t.List(level)) out.push_back(e.Time);
  return out;
}

// Ten Normal entries with the times 10, 20, ..., 100.
THighScore TenNormal() {
  THighScore t;
  for (int i = 1; i <= 10; ++i) t.AddScore(Entry("p" + std::to_string(i), i * 10, hlNormal));
  return t;
}

void PutEntry(Bytes& b, const std::string& name, int32_t time, uint8_t level) {
  PutStr(b, name);
  PutU32(b, static_cast<uint32_t>(time));
  b.push_back(level);
}

Bytes Signature() { return {'H', 'G', 'S', 'C'}; }
}  // namespace

TEST(HighScore, EqualTimesKeepTheOlderEntryFirst) {
  THighScore t;
  t.AddScore(Entry("first", 30, hlEasy));
  t.AddScore(Entry("best", 20, hlEasy));
  t.AddScore(Entry("second", 30, hlEasy));
  const auto& list = t.List(hlEasy);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], Entry("best", 20, hlEasy));
  EXPECT_EQ(list[1], Entry("first", 30, hlEasy));
  EXPECT_EQ(list[2], Entry("second", 30, hlEasy));
  EXPECT_TRUE(t.List(hlNormal).empty());
}

TEST(HighScore, AddScoreGoesBeforeEmptyEntriesAndIgnoresUnknownLevels) {
  THighScore t;
  t.AddScore(Entry("a", 50, hlHard));
  t.AddScore(Entry("hole", -1, hlHard));  // -1 is smaller than every time: it goes first
  t.AddScore(Entry("b", 70, hlHard));     // before the first entry that is slower or empty
  EXPECT_EQ(Times(t, hlHard), (std::vector<int32_t>{70, -1, 50}));
  t.AddScore(Entry("x", 5, 4));
  t.AddScore(Entry("y", 5, 255));
  // Not filed in another table either: every other list stays empty.
  for (int level = 0; level < HighScoreLevelCount; ++level)
    EXPECT_EQ(t.List(level).size(), level == hlHard ? 3u : 0u) << "table " << level;
  EXPECT_EQ(Times(t, hlHard), (std::vector<int32_t>{70, -1, 50}));
  EXPECT_TRUE(t.List(4).empty());
}

// The block an entry is read from decides its table, never the level byte stored with it; a level
// named twice keeps its last block, and the tables the file does not name keep what they held.
TEST(HighScore, BlocksDecideTheTablesAndARepeatedBlockKeepsTheLast) {
  Bytes b = Signature();
  PutU16(b, 4321);  // Easy
  PutU32(b, 0);
  PutU32(b, 2);
  PutEntry(b, "first", 10, 0);
  PutEntry(b, "stored as hard", 20, 2);
  PutU16(b, 4324);  // Very Easy
  PutU32(b, 0);
  PutU32(b, 1);
  PutEntry(b, "unknown level", 30, 9);
  PutU16(b, 4321);  // Easy again
  PutU32(b, 0);
  PutU32(b, 1);
  PutEntry(b, "second", 40, 0);
  PutU16(b, 4320);
  THighScore t;
  t.AddScore(Entry("kept", 50, hlNormal));
  Load(t, b);
  EXPECT_FALSE(t.Damaged());
  EXPECT_EQ(t.List(hlEasy), (std::vector<THighScoreData>{Entry("second", 40, 0)})) << "the last block of a level";
  EXPECT_EQ(t.List(hlNormal), (std::vector<THighScoreData>{Entry("kept", 50, hlNormal)}));
  EXPECT_TRUE(t.List(hlHard).empty()) << "a stored level byte files nothing elsewhere";
  EXPECT_EQ(t.List(hlVeryEasy), (std::vector<THighScoreData>{Entry("unknown level", 30, 9)}));
  // Written back, each entry stays in the block it came from.
  THighScore again;
  Load(again, Saved(t));
  for (int level = 0; level < HighScoreLevelCount; ++level) EXPECT_EQ(again.List(level), t.List(level));
}

TEST(HighScore, TimeEqualToTheTenthDoesNotQualify) {
  const THighScore t = TenNormal();
  int pos = 7;
  EXPECT_FALSE(t.IsHighScore(hlNormal, 100, pos));
  EXPECT_EQ(pos, -1);
  EXPECT_FALSE(t.IsHighScore(hlNormal, 5000, pos));
  EXPECT_EQ(pos, -1);
  EXPECT_TRUE(t.IsHighScore(hlNormal, 99, pos));
  EXPECT_EQ(pos, 9);
  EXPECT_TRUE(t.IsHighScore(hlNormal, 15, pos));
  EXPECT_EQ(pos, 1);
  EXPECT_TRUE(t.IsHighScore(hlNormal, 10 - 1, pos));
  EXPECT_EQ(pos, 0);
  EXPECT_TRUE(t.IsHighScore(hlNormal, 20, pos));  // equal to the second: placed after it
  EXPECT_EQ(pos, 2);
}

TEST(HighScore, FewerThanTenEntriesEveryTimeQualifies) {
  THighScore t;
  int pos = -5;
  EXPECT_TRUE(t.IsHighScore(hlVeryEasy, 123456, pos));
  EXPECT_EQ(pos, 0);
  t.AddScore(Entry("a", 10, hlVeryEasy));
  EXPECT_TRUE(t.IsHighScore(hlVeryEasy, 11, pos));
  EXPECT_EQ(pos, 1);
  EXPECT_FALSE(t.IsHighScore(-1, 1, pos));
  EXPECT_EQ(pos, -1);
  EXPECT_FALSE(t.IsHighScore(4, 1, pos));
  EXPECT_EQ(pos, -1);
}

TEST(HighScore, GetScoreOutOfRangeIsAnEmptyEntry) {
  const THighScore t = TenNormal();
  EXPECT_EQ(t.GetScore(hlNormal, 0), Entry("p1", 10, hlNormal));
  EXPECT_EQ(t.GetScore(hlNormal, 9), Entry("p10", 100, hlNormal));
  for (auto [level, index] : {std::pair{1, 10}, {1, -1}, {0, 0}, {4, 0}, {-1, 0}}) {
    SCOPED_TRACE(std::to_string(level) + "/" + std::to_string(index));
    const THighScoreData e = t.GetScore(level, index);
    EXPECT_TRUE(e.Empty());
    EXPECT_EQ(e.Time, -1);
    EXPECT_EQ(e.Name, "");
  }
}

TEST(HighScore, EleventhEntryIsKeptAndSavedButNotShown) {
  THighScore t = TenNormal();
  t.AddScore(Entry("late", 55, hlNormal));
  EXPECT_EQ(t.List(hlNormal).size(), 11u);
  EXPECT_EQ(t.List(hlNormal)[5].Name, "late");

  THighScore back;
  Load(back, Saved(t));
  EXPECT_EQ(back.List(hlNormal), t.List(hlNormal));
  const Bytes b = Saved(t);
  // signature, tag, size, then the count
  EXPECT_EQ(b[10] | b[11] << 8 | b[12] << 16 | b[13] << 24, 11);

  const auto rows = HighScoreRows(back, hlNormal);
  ASSERT_EQ(rows.size(), 10u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].No, std::to_string(i + 1));
  EXPECT_EQ(rows[5], (THighScoreRow{"6", "late", "00:00:55"}));
  EXPECT_EQ(rows[9], (THighScoreRow{"10", "p9", "00:01:30"}));
}

TEST(HighScore, RowsSkipEmptyEntriesAndUseClockText) {
  THighScore t;
  t.AddScore(Entry("slow", 3723, hlHard));
  t.AddScore(Entry("blank", -1, hlHard));
  t.AddScore(Entry("", 7, hlHard));
  const auto rows = HighScoreRows(t, hlHard);
  ASSERT_EQ(Times(t, hlHard), (std::vector<int32_t>{7, -1, 3723}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (THighScoreRow{"1", "", "00:00:07"}));
  EXPECT_EQ(rows[1], (THighScoreRow{"3", "slow", "01:02:03"}));  // numbered by rank, the empty one skipped
  EXPECT_TRUE(HighScoreRows(t, 4).empty());
  EXPECT_TRUE(HighScoreRows(t, -1).empty());
  EXPECT_TRUE(HighScoreRows(t, hlEasy).empty());
}

TEST(HighScore, VeryEasyOnlyFileIsSignatureOneBlockAndEndTag) {
  THighScore t;
  t.AddScore(Entry("Ann", 42, hlVeryEasy));
  t.AddScore(Entry("Bo", 7, hlVeryEasy));
  Bytes want = Signature();
  PutU16(want, 4324);
  PutU32(want, 4 + (2 + 9) + (3 + 9));
  PutU32(want, 2);
  PutEntry(want, "Bo", 7, 3);
  PutEntry(want, "Ann", 42, 3);
  PutU16(want, 4320);
  EXPECT_EQ(Hex(Saved(t)), Hex(want));
}

TEST(HighScore, EmptyTableIsSignatureAndEndTag) {
  EXPECT_EQ(Hex(Saved(THighScore{})), "48475343e010");
}

TEST(HighScore, BlocksAreWrittenInLevelOrderAndReadBack) {
  THighScore t;
  t.AddScore(Entry("v", 1, hlVeryEasy));
  t.AddScore(Entry("h", 2, hlHard));
  t.AddScore(Entry("e", 3, hlEasy));
  t.AddScore(Entry("n", 4, hlNormal));
  Bytes want = Signature();
  const char* names[] = {"e", "n", "h", "v"};
  for (int level = 0; level < 4; ++level) {
    PutU16(want, static_cast<uint16_t>(4321 + level));
    PutU32(want, 4 + 1 + 9);
    PutU32(want, 1);
    PutEntry(want, names[level], level == 0 ? 3 : level == 1 ? 4 : level == 2 ? 2 : 1, static_cast<uint8_t>(level));
  }
  PutU16(want, 4320);
  EXPECT_EQ(Hex(Saved(t)), Hex(want));
  THighScore back;
  Load(back, want);
  EXPECT_FALSE(back.Damaged());
  for (int level = 0; level < 4; ++level) EXPECT_EQ(back.List(level), t.List(level));
}

TEST(HighScore, EmptyNameIsWrittenAsLengthZero) {
  THighScore t;
  t.AddScore(Entry("", 12, hlEasy));
  Bytes want = Signature();
  PutU16(want, 4321);
  PutU32(want, 4 + 9);
  PutU32(want, 1);
  PutEntry(want, "", 12, 0);
  PutU16(want, 4320);
  EXPECT_EQ(Hex(Saved(t)), Hex(want));
  THighScore back;
  Load(back, want);
  ASSERT_EQ(back.List(hlEasy).size(), 1u);
  EXPECT_EQ(back.List(hlEasy)[0], Entry("", 12, 0));
}

TEST(HighScore, LoadKeepsFileOrderAndStoredLevelAndIgnoresSizeAndTrailingBytes) {
  Bytes b = Signature();
  PutU16(b, 4322);
  PutU32(b, 0xDEADBEEF);  // the size field is not used
  PutU32(b, 2);
  PutEntry(b, "slow", 90, 1);
  PutEntry(b, "odd", 10, 7);  // kept as stored: not re-sorted, level byte untouched
  PutU16(b, 4320);
  PutBytes(b, {1, 2, 3});
  THighScore t;
  Load(t, b);
  EXPECT_FALSE(t.Damaged());
  ASSERT_EQ(t.List(hlNormal).size(), 2u);
  EXPECT_EQ(t.List(hlNormal)[0], Entry("slow", 90, 1));
  EXPECT_EQ(t.List(hlNormal)[1], Entry("odd", 10, 7));
}

TEST(HighScore, NotAHighScoreFileIsIgnored) {
  const Bytes cases[] = {{}, {'H', 'G', 'S'}, {'h', 'g', 's', 'c', 0xE0, 0x10}, {'X', 'G', 'S', 'C', 0xE0, 0x10}};
  for (const Bytes& b : cases) {
    SCOPED_TRACE(Hex(b));
    THighScore t;
    t.AddScore(Entry("kept", 5, hlEasy));
    EXPECT_NO_THROW(Load(t, b));
    EXPECT_FALSE(t.Damaged());
    EXPECT_EQ(t.List(hlEasy).size(), 1u);
    EXPECT_FALSE(THighScore::LooksLikeHighScoreFile(b.data(), b.size()));
  }
  const Bytes good = {'H', 'G', 'S', 'C'};
  EXPECT_TRUE(THighScore::LooksLikeHighScoreFile(good.data(), good.size()));
}

TEST(HighScore, DamagedFilesLeaveTheTableEmptyAndSayWhy) {
  auto block = [](uint16_t tag, uint32_t count) {
    Bytes b = Signature();
    PutU16(b, tag);
    PutU32(b, 13);
    PutU32(b, count);
    return b;
  };
  struct Case {
    const char* name;
    Bytes data;
  };
  std::vector<Case> cases;
  cases.push_back({"signature only", Signature()});
  cases.push_back({"half a tag", [] { Bytes b = Signature(); b.push_back(0xE0); return b; }()});
  cases.push_back({"tag below the range", [] { Bytes b = Signature(); PutU16(b, 4319); PutU16(b, 4320); return b; }()});
  cases.push_back({"tag above the range", [] { Bytes b = Signature(); PutU16(b, 4325); PutU16(b, 4320); return b; }()});
  cases.push_back({"tag zero", [] { Bytes b = Signature(); PutU16(b, 0); return b; }()});
  cases.push_back({"block without size", [] { Bytes b = Signature(); PutU16(b, 4321); PutU16(b, 0); return b; }()});
  cases.push_back({"block without count", [] { Bytes b = Signature(); PutU16(b, 4321); PutU32(b, 4); return b; }()});
  cases.push_back({"count past end", [&] { Bytes b = block(4321, 2); PutEntry(b, "a", 1, 0); PutU16(b, 4320); return b; }()});
  cases.push_back({"huge count", [&] { Bytes b = block(4322, 0xFFFFFFFF); PutU16(b, 4320); return b; }()});
  cases.push_back({"count just too large for the bytes", [&] {
                     Bytes b = block(4321, 2);
                     PutEntry(b, "", 1, 0);
                     PutBytes(b, {0, 0, 0, 0, 0, 0, 0, 0});  // 8 of the 9 bytes of a second entry
                     return b;
                   }()});
  cases.push_back({"name length past end", [&] {
                     Bytes b = block(4321, 1);
                     PutU32(b, 1000);
                     PutBytes(b, {'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0xE0, 0x10});
                     return b;
                   }()});
  cases.push_back({"name length 0xFFFFFFFF", [&] {
                     Bytes b = block(4321, 1);
                     PutU32(b, 0xFFFFFFFF);
                     PutBytes(b, {0, 0, 0, 0, 0, 0xE0, 0x10});
                     return b;
                   }()});
  cases.push_back({"time cut short", [&] { Bytes b = block(4321, 1); PutStr(b, "abcdefgh"); PutU16(b, 1); return b; }()});
  cases.push_back({"missing end tag", [&] { Bytes b = block(4321, 1); PutEntry(b, "a", 1, 0); return b; }()});
  cases.push_back({"missing end tag after a second block", [&] {
                     Bytes b = block(4321, 1);
                     PutEntry(b, "a", 1, 0);
                     PutU16(b, 4324);
                     PutU32(b, 13);
                     PutU32(b, 1);
                     PutEntry(b, "b", 2, 3);
                     return b;
                   }()});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THighScore t;
    t.AddScore(Entry("old", 5, hlEasy));
    t.AddScore(Entry("old", 6, hlVeryEasy));
    try {
      Load(t, c.data);
      ADD_FAILURE() << "no error";
    } catch (const EHighScoreFileError& e) {
      EXPECT_STREQ(e.what(), "The high score file is damaged.");
    }
    EXPECT_TRUE(t.Damaged());
    for (int level = 0; level < HighScoreLevelCount; ++level) EXPECT_TRUE(t.List(level).empty());
    EXPECT_TRUE(THighScore::LooksLikeHighScoreFile(c.data.data(), c.data.size()));
  }
}

TEST(HighScore, GoodLoadAfterDamagedClearsTheFlag) {
  THighScore t;
  EXPECT_THROW(Load(t, Signature()), EHighScoreFileError);
  EXPECT_TRUE(t.Damaged());
  THighScore src;
  src.AddScore(Entry("z", 3, hlHard));
  Load(t, Saved(src));
  EXPECT_FALSE(t.Damaged());
  EXPECT_EQ(t.List(hlHard), src.List(hlHard));
}

TEST(HighScore, LoadReplacesOnlyTheListsInTheFile) {
  THighScore t;
  t.AddScore(Entry("easy", 1, hlEasy));
  t.AddScore(Entry("hard", 2, hlHard));
  THighScore src;
  src.AddScore(Entry("new", 9, hlHard));
  Load(t, Saved(src));
  EXPECT_EQ(t.List(hlEasy).size(), 1u);
  EXPECT_EQ(t.List(hlHard), src.List(hlHard));
}

TEST(HighScore, LoadReadsTheWholeSourceFromItsStart) {
  THighScore src;
  src.AddScore(Entry("a", 1, hlEasy));
  TMemoryStream s;
  src.SaveToStream(s);  // position at the end
  THighScore t;
  t.LoadFromStream(s);
  EXPECT_EQ(t.List(hlEasy), src.List(hlEasy));
}

TEST(HighScore, FileRoundTripIsAtomicAndDamagedFileIsLeftAlone) {
  TempDir dir;
  const std::string f = dir.File("highscorefile.dat");
  THighScore t;
  t.AddScore(Entry("Zoë", 61, hlNormal));
  t.SaveToFile(f);
  EXPECT_EQ(ReadFileBytes(f), Saved(t));
  THighScore back;
  back.LoadFromFile(f);
  EXPECT_EQ(back.List(hlNormal), t.List(hlNormal));
  // Only the file itself is in the folder: the temporary one was renamed over it.
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1);

  Bytes damaged = Signature();
  PutU16(damaged, 4321);
  WriteFileBytes(f, damaged);
  THighScore game;
  EXPECT_THROW(game.LoadFromFile(f), EHighScoreFileError);
  ASSERT_TRUE(game.Damaged());  // the caller keeps the file: it does not save
  EXPECT_EQ(ReadFileBytes(f), damaged);
  EXPECT_THROW(game.LoadFromFile(dir.File("missing.dat")), EFOpenError);
}
