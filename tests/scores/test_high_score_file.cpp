// SPDX-License-Identifier: GPL-2.0-or-later
// The high-score file merged under its lock: what the file holds now wins over the copy a writer
// loaded earlier.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "app/all_layers.h"
#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "scores/high_score_file.h"
#include "support/link_flipper.h"
#include "support/test_files.h"

namespace {

// Drives mergeIntoHighScoreFile on real files in temporary folders. The table of cases puts
// something in place of the score file, merges entries into it and compares the bytes left behind
// with those of a table built by saved. The tests after it reach the file through a symbolic link:
// where the data and the lock go, that an unchanged file is not rewritten, and that a link to
// nothing is refused. The last one checks entriesNotIn, which tells what one table has beyond
// another.
Bytes saved(const std::vector<HighScoreEntry>& entries) {
  HighScoreTable t;
  for (const auto& e : entries) t.addScore(e);
  MemoryStream s;
  t.writeTo(s);
  return s.bytes();
}

// The signature and the Easy tag 0x10E1 (4321), then only 2 of the 4 size bytes, so a load fails
// part-way.
const Bytes kDamaged = {'H', 'G', 'S', 'C', 0xE1, 0x10, 1, 2};
const Bytes kForeign = {'n', 'o', 't', 'e', 's'};

// An empty after is not compared with anything, so such a case rests on raises and the error
// message.
struct MergeCase {
  const char* name;
  std::function<void(const std::string&)> prepare;  // the file before the merge
  std::vector<HighScoreEntry> added;
  bool replaceUnreadable;
  bool raises;
  Bytes after;  // the file afterwards (empty: no file)
};

TEST(HighScoreFile, MergeIntoWhatTheFileHoldsNow) {
  // Counts only when there is no file. "Shipped" must not show up in the result for a file that
  // exists, not even for a damaged one that is replaced.
  const HighScoreTable start = [] {
    HighScoreTable t;
    t.addScore({"Shipped", 50, difficulty_level::kEasy});
    return t;
  }();
  const auto none = [](const std::string&) {};
  // The inner lambda captures the bytes by copy, because b is gone by the time prepare runs.
  const auto holds = [](Bytes b) { return [b](const std::string& f) { writeFileBytes(f, b); }; };
  // In the third case Eve ties with Ann at 30 and goes after her, so Easy reads Ann 30, Eve 30,
  // New 40, with Cy alone under Hard.
  const MergeCase cases[] = {
      {"no file: the start table and the new entry", none, {{"New", 40, difficulty_level::kEasy}}, false, false,
       saved({{"Shipped", 50, difficulty_level::kEasy}, {"New", 40, difficulty_level::kEasy}})},
      {"no file, nothing added: the start table", none, {}, false, false, saved({{"Shipped", 50, difficulty_level::kEasy}})},
      {"a file: its entries, not the start table's", holds(saved({{"Ann", 30, difficulty_level::kEasy}, {"Cy", 7, difficulty_level::kHard}})),
       {{"New", 40, difficulty_level::kEasy}, {"Eve", 30, difficulty_level::kEasy}}, false, false,
       saved({{"Ann", 30, difficulty_level::kEasy}, {"Eve", 30, difficulty_level::kEasy}, {"New", 40, difficulty_level::kEasy}, {"Cy", 7, difficulty_level::kHard}})},
      {"a level missing from the file stays missing", holds(saved({{"Cy", 7, difficulty_level::kHard}})),
       {{"New", 40, difficulty_level::kNormal}}, false, false,
       saved({{"New", 40, difficulty_level::kNormal}, {"Cy", 7, difficulty_level::kHard}})},
      {"damaged, something to add, kept", holds(kDamaged), {{"New", 40, difficulty_level::kEasy}}, false, true, kDamaged},
      {"damaged, something to add, replaced", holds(kDamaged), {{"New", 40, difficulty_level::kEasy}}, true, false,
       saved({{"New", 40, difficulty_level::kEasy}})},
      {"damaged, nothing to add: left as it is", holds(kDamaged), {}, true, false, kDamaged},
      {"another kind of file, kept", holds(kForeign), {{"New", 40, difficulty_level::kEasy}}, false, true, kForeign},
      {"another kind of file, replaced", holds(kForeign), {{"New", 40, difficulty_level::kEasy}}, true, false,
       saved({{"New", 40, difficulty_level::kEasy}})},
      {"a folder in its place", [](const std::string& f) { ASSERT_EQ(::mkdir(f.c_str(), 0755), 0); },
       {{"New", 40, difficulty_level::kEasy}}, true, true, {}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string f = dir.file("highscorefile.dat");
    c.prepare(f);
    bool raised = false;
    try {
      mergeIntoHighScoreFile(f, c.added, start, c.replaceUnreadable);
    } catch (const Error& e) {
      raised = true;
      EXPECT_FALSE(e.message().empty());
    }
    EXPECT_EQ(raised, c.raises);
    if (!c.after.empty()) {
      EXPECT_EQ(hex(readFileBytes(f)), hex(c.after));
    }
  }
}

TEST(HighScoreFile, UnchangedFileIsNotRewrittenAndALinkIsFollowed) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
  const std::string real = dir.file("real/scores.dat"), link = dir.file("scores.dat");
  writeFileBytes(real, saved({{"Ann", 30, difficulty_level::kEasy}}));
  ASSERT_EQ(::symlink("real/scores.dat", link.c_str()), 0);
  struct stat before {}, after {};
  ASSERT_EQ(::stat(real.c_str(), &before), 0);
  const HighScoreTable got = mergeIntoHighScoreFile(link, {}, HighScoreTable(), true);
  EXPECT_EQ(got.entries(difficulty_level::kEasy).size(), 1u);
  ASSERT_EQ(::stat(real.c_str(), &after), 0);
  // A save renames a new file into place, which would change the inode number; the same number
  // means the file was not replaced.
  EXPECT_EQ(before.st_ino, after.st_ino) << "nothing changed, nothing written";

  mergeIntoHighScoreFile(link, {{"Bob", 20, difficulty_level::kEasy}}, HighScoreTable(), false);
  struct stat l {};
  // lstat looks at the link itself, where stat would follow it; a rename over the link would have
  // left a plain file here.
  ASSERT_EQ(::lstat(link.c_str(), &l), 0);
  EXPECT_TRUE(S_ISLNK(l.st_mode));
  EXPECT_EQ(readFileBytes(real), saved({{"Bob", 20, difficulty_level::kEasy}, {"Ann", 30, difficulty_level::kEasy}}));
  // The lock lives beside the file the link ends at, shared by every spelling.
  EXPECT_TRUE(fileExists(dir.file("real/.scores.dat.lock")));
}

// is_empty counts dot files too, so a stray lock file would show.
bool isEmptyFolder(const std::string& d) { return std::filesystem::is_empty(d); }

// A score file that is a link to nothing is refused, by the lock as by the writer: neither the
// file nor its lock is made in the folder the link points into, even while the link is swapped
// between a real score file and nothing.
TEST(HighScoreFile, ALinkToNothingIsRefusedAndNothingIsMadeWhereItPoints) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.file("elsewhere").c_str(), 0755), 0);
  const std::string link = dir.file("highscorefile.dat");
  // The folder exists and just the file is missing, so creating it would succeed if the link were
  // followed.
  ASSERT_EQ(::symlink("elsewhere/highscorefile.dat", link.c_str()), 0);
  try {
    mergeIntoHighScoreFile(link, {{"Bob", 20, difficulty_level::kEasy}}, HighScoreTable(), true);
    ADD_FAILURE() << "a link to nothing was written through";
  } catch (const Error& e) {
    EXPECT_NE(e.message().find(link), std::string::npos) << e.message();
    EXPECT_NE(e.message().find("does not exist"), std::string::npos) << e.message();
  }
  EXPECT_TRUE(isEmptyFolder(dir.file("elsewhere")));

  writeFileBytes(dir.file("real/highscorefile.dat"), saved({{"Ann", 30, difficulty_level::kEasy}}));
  int merged = 0;
  {
    const LinkFlipper flipper({{link, "real/highscorefile.dat", "elsewhere/highscorefile.dat"}});
    // Failures are expected while the link points at nothing. The loop stops after 100 merges or
    // 2000 tries, and 40 + i gives each try its own time.
    for (int i = 0; i < 2000 && merged < 100; ++i) try {
        mergeIntoHighScoreFile(link, {{"Cy", 40 + i, difficulty_level::kEasy}}, HighScoreTable(), true);
        ++merged;
      } catch (const Error&) {
      }
  }
  // Without one success, the check on the empty folder would also hold if every call had been
  // refused.
  EXPECT_GT(merged, 0);
  EXPECT_TRUE(isEmptyFolder(dir.file("elsewhere")));
  EXPECT_TRUE(fileExists(dir.file("real/.highscorefile.dat.lock")));
}

TEST(HighScoreFile, EntriesNotInCountsRepeats) {
  HighScoreTable older, now;
  for (HighScoreTable* t : {&older, &now}) {
    t->addScore({"Ann", 30, difficulty_level::kEasy});
    t->addScore({"Ann", 30, difficulty_level::kEasy});
  }
  now.addScore({"Ann", 30, difficulty_level::kEasy});
  now.addScore({"Ann", 30, difficulty_level::kHard});
  older.addScore({"Gone", 5, difficulty_level::kNormal});
  // Copies are counted: three "Ann" on Easy against two leave one, and the same name and time on
  // Hard is a different entry. "Gone" is only in older and is not reported.
  EXPECT_EQ(now.entriesNotIn(older),
            (std::vector<HighScoreEntry>{{"Ann", 30, difficulty_level::kEasy}, {"Ann", 30, difficulty_level::kHard}}));
  EXPECT_TRUE(older.entriesNotIn(older).empty());
}

}  // namespace
