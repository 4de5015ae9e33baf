// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "platform/core/files.h"
#include "scores/high_score_table.h"
#include "support/test_files.h"

namespace {
void PutEntry(Bytes& b, const std::string& name, int32_t time, uint8_t level) {
  PutStr(b, name);
  PutU32(b, static_cast<uint32_t>(time));
  b.push_back(level);
}

// Exit 1 and exactly one line on stderr, in the tool's own words.
void ExpectOneLineError(const ToolResult& r) {
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

ToolResult AddScore(const std::string& file, const std::string& level, const std::string& name,
                    const std::string& time) {
  return RunPack({"scores", "add", file, "--level", level, "--name", name, "--time", time});
}

Bytes Appended(const Bytes& stub, const Bytes& package, const Bytes* extra) {
  Bytes b = stub;
  PutBytes(b, package);
  PutU32(b, static_cast<uint32_t>(package.size()));
  PutU32(b, static_cast<uint32_t>(stub.size()));
  PutU32(b, 250577);
  if (extra) {
    PutBytes(b, *extra);
    PutU32(b, static_cast<uint32_t>(extra->size()));
    PutU32(b, 100100);
  }
  return b;
}
}  // namespace

TEST(PackScores, AddWritesTheFileLayoutExactly) {
  TempDir dir;
  const std::string f = dir.File("highscorefile.dat");
  for (auto [level, name, time] : {std::tuple{"3", "first", "30"}, {"0", "Easy", "5"}, {"3", "", "20"},
                                   {"3", "second", "30"}}) {
    const ToolResult r = AddScore(f, level, name, time);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  Bytes want = {'H', 'G', 'S', 'C'};
  PutU16(want, 4321);
  PutU32(want, 4 + 4 + 9);
  PutU32(want, 1);
  PutEntry(want, "Easy", 5, 0);
  PutU16(want, 4324);
  PutU32(want, 4 + 9 + 5 + 9 + 6 + 9);
  PutU32(want, 3);
  PutEntry(want, "", 20, 3);
  PutEntry(want, "first", 30, 3);
  PutEntry(want, "second", 30, 3);
  PutU16(want, 4320);
  EXPECT_EQ(Hex(ReadFileBytes(f)), Hex(want));
}

TEST(PackScores, DamagedOrForeignFileIsAnErrorAndKept) {
  TempDir dir;
  const std::string damaged = dir.File("damaged.dat"), foreign = dir.File("notes.txt");
  const Bytes damagedBytes = {'H', 'G', 'S', 'C', 0xE1, 0x10, 1, 2};
  const Bytes foreignBytes = {'h', 'e', 'l', 'l', 'o'};
  WriteFileBytes(damaged, damagedBytes);
  WriteFileBytes(foreign, foreignBytes);
  ToolResult r = AddScore(damaged, "0", "x", "1");
  ExpectOneLineError(r);
  EXPECT_NE(r.err.find("The high score file is damaged."), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(damaged), damagedBytes);
  ExpectOneLineError(AddScore(foreign, "0", "x", "1"));
  EXPECT_EQ(ReadFileBytes(foreign), foreignBytes);
}

TEST(PackScores, BadLevelOrTimeIsAnError) {
  TempDir dir;
  const std::string f = dir.File("s.dat");
  ExpectOneLineError(AddScore(f, "4", "x", "1"));
  ExpectOneLineError(AddScore(f, "-1", "x", "1"));
  ExpectOneLineError(AddScore(f, "0", "x", "-1"));
  ExpectOneLineError(AddScore(f, "0", "x", "2147483648"));
  EXPECT_FALSE(FileExists(f));
}

TEST(PackExe, ExeAndStripRoundTrip) {
  TempDir dir;
  const Bytes stub = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0, 9, 9, 9};
  const Bytes package = {0xAD, 0xDE, 'P', 'R', 'J', 1, 2, 3};  // the start of a package preamble
  const Bytes extra = {'X', 0, 0xFF};
  const Bytes package2 = {0x78, 0x9C, 1, 2};  // a zlib stream's header
  WriteFileBytes(dir.File("stub"), stub);
  WriteFileBytes(dir.File("pkg"), package);
  WriteFileBytes(dir.File("extra"), extra);
  WriteFileBytes(dir.File("pkg2"), package2);

  ToolResult r = RunPack({"exe", "--stub", dir.File("stub"), "--package", dir.File("pkg"), "--extra",
                          dir.File("extra"), "-o", dir.File("game")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Hex(ReadFileBytes(dir.File("game"))), Hex(Appended(stub, package, &extra)));
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("game").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  // A new executable from one that already carries both blocks keeps only the new package.
  r = RunPack({"exe", "--stub", dir.File("game"), "--package", dir.File("pkg2"), "-o", dir.File("game2")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFileBytes(dir.File("game2")), Appended(stub, package2, nullptr));

  for (const char* name : {"game", "game2", "stub"}) {
    SCOPED_TRACE(name);
    r = RunPack({"strip", dir.File(name), "-o", dir.File("stripped")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(dir.File("stripped")), stub);
  }
}

TEST(PackExe, BadInputIsAnErrorAndWritesNothing) {
  TempDir dir;
  WriteFileBytes(dir.File("stub"), {1, 2, 3});
  WriteFileBytes(dir.File("empty"), {});
  WriteFileBytes(dir.File("pkg"), {4, 5});
  ExpectOneLineError(RunPack({"exe", "--stub", dir.File("missing"), "--package", dir.File("pkg"), "-o", dir.File("out")}));
  ExpectOneLineError(RunPack({"exe", "--stub", dir.File("stub"), "--package", dir.File("missing"), "-o", dir.File("out")}));
  ExpectOneLineError(RunPack({"exe", "--stub", dir.File("stub"), "--package", dir.File("empty"), "-o", dir.File("out")}));
  ExpectOneLineError(RunPack({"exe", "--stub", dir.File("stub"), "--package", dir.File("pkg"), "--extra",
                              dir.File("missing"), "-o", dir.File("out")}));
  EXPECT_FALSE(FileExists(dir.File("out")));
  ExpectOneLineError(RunPack({"strip", dir.File("missing"), "-o", dir.File("out")}));
  ExpectOneLineError(RunPack({"strip", dir.File("stub"), "-o", dir.File("no/such/dir/out")}));
  EXPECT_FALSE(FileExists(dir.File("out")));
}

// Two writers at once, each adding its entries one process at a time, lose none of them.
TEST(PackScores, TwoWritersAtOnceLoseNothing) {
  TempDir dir;
  const std::string f = dir.File("highscorefile.dat");
  constexpr int kEach = 25;
  const std::string loop = "for i in $(seq " + std::to_string(kEach) + "); do \"$0\" scores add \"$1\" --level $2 --name $3$i --time $i || exit 1; done";
  const std::string script = "sh -c '" + loop + "' \"$0\" \"$1\" 0 a & a=$!; sh -c '" + loop +
                             "' \"$0\" \"$1\" 0 b & b=$!; wait $a && wait $b";
  const ToolResult r = RunTool("/bin/sh", {"-c", script, PackToolPath(), f});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  THighScore back;
  back.LoadFromFile(f);
  std::set<std::string> names;
  for (const THighScoreData& e : back.List(hlEasy)) names.insert(e.Name);
  EXPECT_EQ(back.List(hlEasy).size(), size_t(2 * kEach));
  for (int i = 1; i <= kEach; ++i)
    for (const char* who : {"a", "b"}) EXPECT_TRUE(names.count(who + std::to_string(i))) << who << i;
}
