// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "app/all_layers.h"
#include "platform/core/paths.h"
#include "scores/high_score_table.h"
#include "support/test_files.h"

namespace {
// Runs jigsaw-pack as a separate process and checks the exit code, the error text and the exact
// bytes of the files it leaves. The expected files are put together here by hand, with putEntry
// for score entries and appended for executables, so an agreed change of either layout has to be
// repeated in these helpers. Failing commands go through expectOneLineError, usually followed by a
// check that no output file appeared or that the old one is unchanged. Each test works in its own
// temporary directory, and within a test later runs often build on files written by earlier ones.
void putEntry(Bytes& b, const std::string& name, int32_t time, uint8_t level) {
  putStr(b, name);
  putU32(b, static_cast<uint32_t>(time));
  b.push_back(level);
}

// Exit 1 and exactly one line on stderr, in the tool's own words.
void expectOneLineError(const ToolResult& r) {
  // These are EXPECT checks, so a wrong exit code still lets the text be examined and printed.
  EXPECT_EQ(r.exitCode, 1);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
  // Needed before the next check: for an empty string find returns npos, and size() - 1 wraps
  // round to the same value, so missing output would pass as one line.
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// All values travel as text, so tests can pass levels and times that the tool has to refuse.
ToolResult addScore(const std::string& file, const std::string& level, const std::string& name,
                    const std::string& time) {
  return runPack({"scores", "add", file, "--level", level, "--name", name, "--time", time});
}

// Gives the layout stub, package, package size, stub size, 250577, then optionally extra, extra
// size, 100100. The stub size doubles as the offset where the package begins. With a stub of 11
// bytes and a package of 8, the first trailer starts at offset 19 and is 12 bytes long; the second
// trailer is 8 bytes.
Bytes appended(const Bytes& stub, const Bytes& package, const Bytes* extra) {
  Bytes b = stub;
  putBytes(b, package);
  putU32(b, static_cast<uint32_t>(package.size()));
  putU32(b, static_cast<uint32_t>(stub.size()));
  putU32(b, 250577);
  if (extra) {
    putBytes(b, *extra);
    putU32(b, static_cast<uint32_t>(extra->size()));
    putU32(b, 100100);
  }
  return b;
}
}  // namespace

// The entries are added out of order on purpose: the file must come out grouped by level and,
// within a level, sorted by time. "first" and "second" share the time 30 and must keep the order
// in which they were added, and an empty name is a valid entry.
TEST(PackScores, AddWritesTheFileLayoutExactly) {
  TempDir dir;
  const std::string f = dir.file("highscorefile.dat");
  for (auto [level, name, time] : {std::tuple{"3", "first", "30"}, {"0", "Easy", "5"}, {"3", "", "20"},
                                   {"3", "second", "30"}}) {
    const ToolResult r = addScore(f, level, name, time);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  Bytes want = {'H', 'G', 'S', 'C'};
  putU16(want, 4321);
  // The section's size counts what follows it: 4 bytes for the entry count, 4 for the letters of
  // "Easy" and 9 fixed bytes per entry (name length 4, time 4, level 1), 17 in all.
  putU32(want, 4 + 4 + 9);
  putU32(want, 1);
  putEntry(want, "Easy", 5, 0);
  // Levels 1 and 2 have no entries and so get no section; level 3 follows level 0 directly.
  putU16(want, 4324);
  // The count takes 4 bytes, then the entries take 0 + 9, 5 + 9 and 6 + 9, which makes 42.
  putU32(want, 4 + 9 + 5 + 9 + 6 + 9);
  putU32(want, 3);
  putEntry(want, "", 20, 3);
  putEntry(want, "first", 30, 3);
  putEntry(want, "second", 30, 3);
  // The closing mark stands alone, with no size or count after it.
  putU16(want, 4320);
  EXPECT_EQ(hex(readFileBytes(f)), hex(want));
}

TEST(PackScores, DamagedOrForeignFileIsAnErrorAndKept) {
  TempDir dir;
  const std::string damaged = dir.file("damaged.dat"), foreign = dir.file("notes.txt");
  // This one begins with the right four letters but breaks off soon after, while the other file
  // lacks them altogether. Both must be refused without being rewritten, since adding to them as
  // if they were empty would destroy what the user had.
  const Bytes damagedBytes = {'H', 'G', 'S', 'C', 0xE1, 0x10, 1, 2};
  const Bytes foreignBytes = {'h', 'e', 'l', 'l', 'o'};
  writeFileBytes(damaged, damagedBytes);
  writeFileBytes(foreign, foreignBytes);
  ToolResult r = addScore(damaged, "0", "x", "1");
  expectOneLineError(r);
  EXPECT_NE(r.err.find("The high score file is damaged."), std::string::npos) << r.err;
  EXPECT_EQ(readFileBytes(damaged), damagedBytes);
  expectOneLineError(addScore(foreign, "0", "x", "1"));
  EXPECT_EQ(readFileBytes(foreign), foreignBytes);
}

TEST(PackScores, BadLevelOrTimeIsAnError) {
  TempDir dir;
  const std::string f = dir.file("s.dat");
  // Each value lies just outside its range: levels run from 0 to 3, and 2147483648 is one more
  // than a signed 32-bit time can hold. The file does not exist beforehand, so the final check
  // shows that a refused entry does not create one.
  expectOneLineError(addScore(f, "4", "x", "1"));
  expectOneLineError(addScore(f, "-1", "x", "1"));
  expectOneLineError(addScore(f, "0", "x", "-1"));
  expectOneLineError(addScore(f, "0", "x", "2147483648"));
  EXPECT_FALSE(fileExists(f));
}

TEST(PackExe, ExeAndStripRoundTrip) {
  TempDir dir;
  const Bytes stub = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 9, 9, 9};
  const Bytes package = {0xAD, 0xDE, 'P', 'R', 'J', 1, 2, 3};  // the start of a package preamble
  const Bytes extra = {'X', 0, 0xFF};
  const Bytes package2 = {0x78, 0x9C, 1, 2};  // a zlib stream's header
  writeFileBytes(dir.file("stub"), stub);
  writeFileBytes(dir.file("pkg"), package);
  writeFileBytes(dir.file("extra"), extra);
  writeFileBytes(dir.file("pkg2"), package2);

  ToolResult r = runPack({"exe", "--stub", dir.file("stub"), "--package", dir.file("pkg"), "--extra",
                          dir.file("extra"), "-o", dir.file("game")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(hex(readFileBytes(dir.file("game"))), hex(appended(stub, package, &extra)));
  // The result has to be runnable, so its permission bits are compared as well as its contents.
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("game").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  // A new executable from one that already carries both blocks keeps only the new package.
  r = runPack({"exe", "--stub", dir.file("game"), "--package", dir.file("pkg2"), "-o", dir.file("game2")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFileBytes(dir.file("game2")), appended(stub, package2, nullptr));

  // The three inputs carry two blocks, one block and none. Stripping a bare stub is therefore not
  // an error; it comes back unchanged.
  for (const char* name : {"game", "game2", "stub"}) {
    SCOPED_TRACE(name);
    r = runPack({"strip", dir.file(name), "-o", dir.file("stripped")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFileBytes(dir.file("stripped")), stub);
  }
}

TEST(PackExe, BadInputIsAnErrorAndWritesNothing) {
  TempDir dir;
  writeFileBytes(dir.file("stub"), {1, 2, 3});
  writeFileBytes(dir.file("empty"), {});
  writeFileBytes(dir.file("pkg"), {4, 5});
  // Each of these runs spoils a single argument and leaves the others usable, so the error can
  // only come from that one. They share one output name, which lets a single check afterwards
  // cover all four.
  expectOneLineError(runPack({"exe", "--stub", dir.file("missing"), "--package", dir.file("pkg"), "-o", dir.file("out")}));
  expectOneLineError(runPack({"exe", "--stub", dir.file("stub"), "--package", dir.file("missing"), "-o", dir.file("out")}));
  expectOneLineError(runPack({"exe", "--stub", dir.file("stub"), "--package", dir.file("empty"), "-o", dir.file("out")}));
  expectOneLineError(runPack({"exe", "--stub", dir.file("stub"), "--package", dir.file("pkg"), "--extra",
                              dir.file("missing"), "-o", dir.file("out")}));
  EXPECT_FALSE(fileExists(dir.file("out")));
  expectOneLineError(runPack({"strip", dir.file("missing"), "-o", dir.file("out")}));
  // The stub is a valid input for strip even without appended data, so the failure here comes from
  // the output directory that does not exist.
  expectOneLineError(runPack({"strip", dir.file("stub"), "-o", dir.file("no/such/dir/out")}));
  EXPECT_FALSE(fileExists(dir.file("out")));
}

// Two writers at once, each adding its entries one process at a time, lose none of them.
TEST(PackScores, TwoWritersAtOnceLoseNothing) {
  TempDir dir;
  const std::string f = dir.file("highscorefile.dat");
  constexpr int kEach = 25;
  // Inside the loop $0 is the tool, $1 the score file, $2 the level and $3 the name prefix; $i
  // serves as both name suffix and time. The first failed add ends its loop with status 1.
  const std::string loop = "for i in $(seq " + std::to_string(kEach) + "); do \"$0\" scores add \"$1\" --level $2 --name $3$i --time $i || exit 1; done";
  // Both loops run in the background, and waiting for each by its process id passes its failure on
  // to the outer shell's exit code.
  const std::string script = "sh -c '" + loop + "' \"$0\" \"$1\" 0 a & a=$!; sh -c '" + loop +
                             "' \"$0\" \"$1\" 0 b & b=$!; wait $a && wait $b";
  const ToolResult r = runTool("/bin/sh", {"-c", script, packToolPath(), f});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  HighScoreTable back;
  back.loadFromFile(f);
  std::set<std::string> names;
  for (const HighScoreEntry& e : back.entries(difficulty_level::kEasy)) names.insert(e.name);
  // The total of 50 would expose lost or doubled entries, and the name checks below tell which
  // writer's entry is gone.
  EXPECT_EQ(back.entries(difficulty_level::kEasy).size(), size_t(2 * kEach));
  for (int i = 1; i <= kEach; ++i)
    for (const char* who : {"a", "b"}) EXPECT_TRUE(names.count(who + std::to_string(i))) << who << i;
}
