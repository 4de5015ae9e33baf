// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/all_layers.h"
#include "engine/saved_game.h"
#include "support/test_files.h"

namespace {
// Drives the inspect command through runPack and checks both outcomes: good input gives exit code
// 0 and JSON in r.out, bad input gives exit code 1 and a message in r.err. Tests that expect
// success go through inspectJson, which puts "inspect" before the arguments and parses the output.
// The two tests on bad input call runPack themselves, as they need the exit code and the error
// text. Each test makes its inputs in its own TempDir, so none depends on another. A failed exit
// code check in the helper does not stop it; output that is not JSON then makes parse throw, which
// also fails the test.
nlohmann::json inspectJson(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"inspect"};
  all.insert(all.end(), args.begin(), args.end());
  const ToolResult r = runPack(all);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return nlohmann::json::parse(r.out);
}
}  // namespace

TEST(PackInspect, HighScoreFileListsAllFourLevelsInOrder) {
  TempDir dir;
  const std::string f = dir.file("scores.dat");
  ASSERT_EQ(runPack({"scores", "add", f, "--level", "2", "--name", "caf\xE9", "--time", "61"}).exitCode, 0);
  const auto j = inspectJson({f});
  EXPECT_EQ(j["kind"], "high-scores");
  ASSERT_EQ(j["lists"].size(), 4u);
  // A level without scores still has its list, so the index into lists equals the level number.
  for (int level = 0; level < 4; ++level) EXPECT_EQ(j["lists"][level]["level"], level);
  ASSERT_EQ(j["lists"][2]["entries"].size(), 1u);
  EXPECT_EQ(j["lists"][2]["entries"][0]["name"], "caf\xC3\xA9");  // Windows-1252 shown as UTF-8
  EXPECT_EQ(j["lists"][2]["entries"][0]["time"], 61);
  EXPECT_TRUE(j["lists"][0]["entries"].empty());
}

TEST(PackInspect, ExecutableGivesTheTrailerFigures) {
  TempDir dir;
  writeFileBytes(dir.file("stub"), Bytes(100, 0x90));
  // Two preamble bytes and 35 more make the package_size of 37 expected below.
  writeFileBytes(dir.file("pkg"), cat({{0xAD, 0xDE}, Bytes(35, 1)}));  // a package's preamble, damaged
  writeFileBytes(dir.file("extra"), Bytes(5, 2));
  ASSERT_EQ(runPack({"exe", "--stub", dir.file("stub"), "--package", dir.file("pkg"), "--extra", dir.file("extra"),
                     "-o", dir.file("out")})
                .exitCode,
            0);
  const auto j = inspectJson({dir.file("out")});
  // The whole object is compared, so an added key would fail too. The damaged package is still
  // measured, but no decoded "package" object appears.
  EXPECT_EQ(j, nlohmann::json::parse(
                   R"({"kind":"executable","stub_size":100,"package_offset":100,"package_size":37,"extra_size":5})"));
}

TEST(PackInspect, RawStreamsDecodeByFormat) {
  TempDir dir;
  struct Case {
    const char* format;
    Bytes data;
    const char* json;
  };
  // Markers are stored low byte first. The size 12 + 8 covers the ID (4 bytes), the parameter's
  // length (4) and the parameter (12). That parameter is an empty scripts stream: start marker,
  // end marker and a zero size.
  Bytes script = {0xEE, 0xEB, 0xBE, 0x00, 0xEF, 0xEB, 0xBE, 0x00};
  putU32(script, 12 + 8);
  putU32(script, 7);  // ID
  putU32(script, 12);
  putBytes(script, {0xEE, 0xED, 0xDE, 0x00, 0xE0, 0xED, 0xDE, 0x00, 0, 0, 0, 0});
  putBytes(script, {0xE0, 0xEB, 0xBE, 0x00, 0, 0, 0, 0});
  // In the filled records the size counts the fields and the text after it. For "scripts" that is
  // 10 = kind (4) + length (4) + "hi" (2), and for "action" 9 = ID (4) + caption length (4) + "A"
  // (1). The action group has no record between its start and end markers, which reads as an empty
  // caption and no actions.
  const Case cases[] = {
      {"scripts", {0xEE, 0xED, 0xDE, 0x00, 0xEF, 0xED, 0xDE, 0x00, 10, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 'h', 'i',
                   0xE0, 0xED, 0xDE, 0x00, 0, 0, 0, 0},
       R"({"kind":"scripts","items":[{"kind":2,"data_hex":"6869"}]})"},
      {"script", script, R"({"kind":"script","id":7,"parameter":{"kind":"scripts","items":[]}})"},
      {"action",
       {0xEE, 0xEA, 0xAE, 0x00, 0xED, 0xEA, 0xAE, 0x00, 9, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 'A', 0xE0, 0xEA, 0xAE,
        0x00, 0, 0, 0, 0},
       R"({"kind":"action","id":5,"caption":"A","scripts":[]})"},
      {"action-group", {0xEE, 0xEC, 0xCE, 0x00, 0xE0, 0xEC, 0xCE, 0x00, 0, 0, 0, 0},
       R"({"kind":"action-group","caption":"","actions":[]})"},
      {"sound-formats", {0xA1, 0xAD, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0xA0, 0xAD, 0, 0, 0, 0, 0, 0},
       R"({"kind":"sound-formats","entries":[{"sound_id":4,"format":1}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    writeFileBytes(dir.file("s"), c.data);
    EXPECT_EQ(inspectJson({"--as", c.format, dir.file("s")}), nlohmann::json::parse(c.json));
  }
}

TEST(PackInspect, BadInputIsOneLineAndExitOne) {
  TempDir dir;
  writeFileBytes(dir.file("junk"), Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  // Ends two bytes into the second marker.
  writeFileBytes(dir.file("short-script"), Bytes{0xEE, 0xEB, 0xBE, 0x00, 0xEF, 0xEB});
  Bytes badScores = {'H', 'G', 'S', 'C'};
  putU16(badScores, 4321);
  putU32(badScores, 0);
  // It is also the largest positive signed 32-bit value, so a check for negative counts alone
  // would let it through.
  putU32(badScores, 0x7FFFFFFF);  // count far past the end
  writeFileBytes(dir.file("bad-scores"), badScores);
  const std::vector<std::vector<std::string>> cases = {
      {"inspect", dir.file("junk")},
      {"inspect", dir.file("missing")},
      {"inspect", "--as", "script", dir.file("short-script")},
      {"inspect", "--as", "action", dir.file("junk")},
      {"inspect", dir.file("bad-scores")},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    const ToolResult r = runPack(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
    // The first newline must be the last character, which makes the message exactly one line. An
    // empty message would pass here, as both sides become the largest size_t; the prefix check
    // above is what rules it out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

// Whatever is damaged in a saved game, the error names the file and what is wrong with it.
TEST(PackInspect, ADamagedSavedGameNamesTheFileAndTheFault) {
  TempDir dir;
  SavedGame game;
  game.piecesX = 3;
  game.piecesY = 2;
  game.scale = 1.5f;
  game.ticks = 42;
  game.exeName = "/opt/puzzle";
  game.pictureId = 7;
  game.level = 2;
  // One entry per piece, matching 3 x 2.
  game.pieceData.resize(6);
  const Bytes good = game.saveToBytes();
  const std::string file = dir.file("game.jsw");
  std::vector<Bytes> damaged;
  // The header, where a flip changes what the rest means, and a sample of the records.
  for (size_t i = 0; i < good.size(); i += i < 48 ? 1 : 23) {
    Bytes b = good;
    // The flipped bit moves with the index: byte 10 has bit 2 flipped, byte 15 bit 7.
    b[i] ^= uint8_t(1u << (i % 8));
    damaged.push_back(b);
  }
  for (size_t n : {size_t(20), size_t(27), size_t(40), good.size() - 1}) damaged.emplace_back(good.begin(), good.begin() + long(n));
  int refused = 0;
  for (size_t k = 0; k < damaged.size(); ++k) {
    writeFileBytes(file, damaged[k]);
    const ToolResult r = runPack({"inspect", file});
    // A flip can leave a file that still reads as a valid game with another value in it, so
    // acceptance is no failure here.
    if (r.exitCode == 0) continue;
    ++refused;
    SCOPED_TRACE(k);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(": Error"), std::string::npos) << "says what is wrong: " << r.err;
  }
  // At least five refusals are needed. The four truncations alone do not reach that, so some bit
  // flip must be refused as well.
  EXPECT_GT(refused, 4) << "the truncations at least are refused";
}
