// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/all_layers.h"
#include "engine/saved_game.h"
#include "engine_test_lib.h"
#include "platform/codecs/png_codec.h"
#include "support/simple_templates.h"
#include "support/test_files.h"

namespace {
// Runs the jigsaw-pack commands through runPack and judges them by exit status, the JSON on
// standard output, the error text and the files left behind. Each test builds its own PackFiles,
// so a generated picture and a small template library are in a temporary folder before the command
// starts. The savegame test reads the game back with SavedGame, then holds inspect, a repeat run
// and cut to that first result. Failing command lines share one table and go through
// expectOneLineError.
struct PackFiles {
  TempDir dir;
  // dir has to stay declared above the two paths: members are initialised in declaration order,
  // and both initialisers call dir.file().
  std::string picture = dir.file("picture.png");
  std::string library = dir.file("plain.qvjc");
  PackFiles() {
    const std::vector<uint8_t> png = encodePng(photoPicture(280, 200, 61));
    writeFileBytes(picture, Bytes(png.begin(), png.end()));
    // With 40 by 40 here, the 280 by 200 picture gives 280 / 40 = 7 columns and 200 / 40 = 5 rows,
    // the 35 pieces the tests expect.
    const std::vector<uint8_t> lib = simpleLibraryBytes({{40, 40}}, 4);
    writeFileBytes(library, Bytes(lib.begin(), lib.end()));
  }
};

// What the command cannot do is one line and status 1; a command line it does not understand is
// that line, the command's usage line and status 2.
void expectOneLineError(const ToolResult& r, bool usage) {
  EXPECT_EQ(r.exitCode, usage ? 2 : 1);
  EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
  // On empty text find() gives npos and size() - 1 wraps round to the same value, so the
  // comparison further down would pass; this stops the helper first.
  ASSERT_FALSE(r.err.empty());
  const size_t end = r.err.find('\n');
  if (usage) {
    EXPECT_EQ(r.err.find("\nUsage: jigsaw-pack ", end), end) << r.err;
    // The second newline must be the final byte, which limits the text to two lines. Without a
    // first newline, end + 1 wraps to 0, the search finds nothing and the check fails.
    EXPECT_EQ(r.err.find('\n', end + 1), r.err.size() - 1) << r.err;
  } else {
    EXPECT_EQ(end, r.err.size() - 1) << r.err;
  }
}
}  // namespace

TEST(PackSavegame, WritesAFreshCutAsAVersionSixGame) {
  PackFiles f;
  const std::string out = f.dir.file("game.jsw");
  // The picture id 65537 is 0x10001, so an id cut to 16 bits would come back as 1 and be noticed.
  const ToolResult r =
      runPack({"savegame", f.picture, "--level", "1", "--seed", "5", "--board", "640x480", "--exe-name",
               "/usr/games/jigsaw", "--picture-id", "65537", "--library", f.library, "-o", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  SavedGame game;
  game.loadFromFile(out);
  EXPECT_EQ(game.version, 6);
  EXPECT_EQ(game.piecesX, 7);
  EXPECT_EQ(game.piecesY, 5);
  EXPECT_EQ(game.exeName, "/usr/games/jigsaw");
  EXPECT_EQ(game.pictureId, 65537u);
  EXPECT_EQ(game.level, 1);
  EXPECT_EQ(game.ticks, 0);
  EXPECT_EQ(game.cheatCount, 0);
  EXPECT_NO_THROW(game.checkGrid(7, 5));
  for (const StoredPieceRecord& d : game.pieceData) {
    EXPECT_EQ(d.state, 0);
    EXPECT_EQ(d.x, d.startX);
    EXPECT_LT(d.x, 640);
    EXPECT_LT(d.y, 480);
  }

  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["kind"], "saved-game");
  EXPECT_EQ(j["version"], 6);
  EXPECT_EQ(j["pieces_x"], 7);
  EXPECT_EQ(j["pieces_y"], 5);
  EXPECT_EQ(j["exe_name"], "/usr/games/jigsaw");
  EXPECT_EQ(j["picture_id"], 65537);
  EXPECT_EQ(j["level"], 1);
  EXPECT_EQ(j["cheat_count"], 0);
  EXPECT_EQ(j["ticks"], 0);
  EXPECT_FLOAT_EQ(j["scale"].get<float>(), game.scale);
  ASSERT_EQ(j["pieces"].size(), 35u);
  // Index 8 is row 1, column 1 of a row by row grid seven wide (1 * 7 + 1), a piece with
  // neighbours on all four sides.
  const StoredPieceRecord& d = game.pieceData[8];
  const nlohmann::json& p = j["pieces"][8];
  EXPECT_EQ(p["left"], d.leftCode);
  EXPECT_EQ(p["top"], d.topCode);
  EXPECT_EQ(p["right"], d.rightCode);
  EXPECT_EQ(p["bottom"], d.bottomCode);
  EXPECT_EQ(p["x"], d.x);
  EXPECT_EQ(p["home_y"], d.homeY);
  EXPECT_EQ(p["width"], d.width);
  EXPECT_EQ(p["rotation"], d.quarterTurns);
  EXPECT_EQ(p["start_rotation"], d.startRotation);
  EXPECT_EQ(p["state"], d.state);

  // inspect recognises the file by its content and says the same.
  const ToolResult shown = runPack({"inspect", out});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(nlohmann::json::parse(shown.out), j);

  // The same seed gives the same file.
  const std::string again = f.dir.file("again.jsw");
  ASSERT_EQ(runPack({"savegame", f.picture, "--level", "1", "--seed", "5", "--board", "640x480", "--exe-name",
                     "/usr/games/jigsaw", "--picture-id", "65537", "--library", f.library, "-o", again})
                .exitCode,
            0);
  EXPECT_EQ(readFileBytes(again), readFileBytes(out));

  // `cut --save-game` writes the same game beside its sheet.
  const std::string fromCut = f.dir.file("cut.jsw");
  ASSERT_EQ(runPack({"cut", f.picture, "--level", "1", "--seed", "5", "--board", "640x480", "--exe-name",
                     "/usr/games/jigsaw", "--picture-id", "65537", "--library", f.library, "--save-game", fromCut,
                     "-o", f.dir.file("sheet.png")})
                .exitCode,
            0);
  EXPECT_EQ(readFileBytes(fromCut), readFileBytes(out));
}

TEST(PackSolve, SolvesOnAHeadlessBoardAndWritesTheLastFrame) {
  PackFiles f;
  const std::string out = f.dir.file("frame.png");
  // No --board or --level is passed, so the frame size and piece count checked below rest on the
  // command's defaults.
  const ToolResult r = runPack({"solve", f.picture, "--seed", "3", "--library", f.library, "-o", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["pieces"], 35);
  EXPECT_EQ(j["width"], 800);
  EXPECT_EQ(j["height"], 600);
  const Bytes png = readFileBytes(out);
  const Bitmap32 frame = decodePng(png.data(), png.size());
  EXPECT_EQ(frame.width(), 800);
  EXPECT_EQ(frame.height(), 600);
}

TEST(PackEngineCommands, BadInputFailsWithOneLine) {
  PackFiles f;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Rows that leave this out expect status 1. A malformed board value belongs there, while an
    // out-of-range level or a missing -o gives status 2.
    bool usage = false;
  } cases[] = {
      {"missing picture", {"solve", f.dir.file("none.png"), "-o", f.dir.file("x.png")}},
      {"not a picture", {"savegame", f.library, "-o", f.dir.file("x.jsw")}},
      {"bad board", {"savegame", f.picture, "--board", "640by480", "-o", f.dir.file("x.jsw")}},
      {"level out of range", {"savegame", f.picture, "--level", "10", "-o", f.dir.file("x.jsw")}, true},
      {"no output", {"solve", f.picture}, true},
      {"unwritable output",
       {"savegame", f.picture, "--library", f.library, "-o", f.dir.file("no/such/dir.jsw")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectOneLineError(runPack(c.args), c.usage);
  }
}
