// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine_test_lib.h"
#include "engine/saved_game.h"
#include "support/simple_templates.h"
#include "platform/codecs/png_codec.h"
#include "support/test_files.h"

namespace {
struct PackFiles {
  TempDir dir;
  std::string picture = dir.File("picture.png");
  std::string library = dir.File("plain.qvjc");
  PackFiles() {
    const std::vector<uint8_t> png = EncodePng(PhotoLikePicture(280, 200, 61));
    WriteFileBytes(picture, Bytes(png.begin(), png.end()));
    const std::vector<uint8_t> lib = SimpleLibraryBytes({{40, 40}}, 4);
    WriteFileBytes(library, Bytes(lib.begin(), lib.end()));
  }
};

void ExpectOneLineError(const ToolResult& r) {
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}
}  // namespace

TEST(PackSavegame, WritesAFreshCutAsAVersionSixGame) {
  PackFiles f;
  const std::string out = f.dir.File("game.jsw");
  const ToolResult r =
      RunPack({"savegame", f.picture, "--level", "1", "--seed", "5", "--board", "640x480", "--exe-name",
               "/usr/games/jigsaw", "--picture-id", "65537", "--library", f.library, "-o", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TJigsawFile game;
  game.LoadFromFile(out);
  EXPECT_EQ(game.Version, 6);
  EXPECT_EQ(game.PiecesX, 7);
  EXPECT_EQ(game.PiecesY, 5);
  EXPECT_EQ(game.ExeName, "/usr/games/jigsaw");
  EXPECT_EQ(game.PictureID, 65537u);
  EXPECT_EQ(game.Level, 1);
  EXPECT_EQ(game.Ticks, 0);
  EXPECT_EQ(game.CheatCount, 0);
  EXPECT_NO_THROW(game.CheckGrid(7, 5));
  for (const TJigsawArrayData& d : game.PieceData) {
    EXPECT_EQ(d.State, 0);
    EXPECT_EQ(d.X, d.StartX);
    EXPECT_LT(d.X, 640);
    EXPECT_LT(d.Y, 480);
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
  EXPECT_FLOAT_EQ(j["scale"].get<float>(), game.Scale);
  ASSERT_EQ(j["pieces"].size(), 35u);
  const TJigsawArrayData& d = game.PieceData[8];
  const nlohmann::json& p = j["pieces"][8];
  EXPECT_EQ(p["left"], d.LeftCode);
  EXPECT_EQ(p["top"], d.TopCode);
  EXPECT_EQ(p["right"], d.RightCode);
  EXPECT_EQ(p["bottom"], d.BottomCode);
  EXPECT_EQ(p["x"], d.X);
  EXPECT_EQ(p["home_y"], d.HomeY);
  EXPECT_EQ(p["width"], d.Width);
  EXPECT_EQ(p["rotation"], d.Rotation);
  EXPECT_EQ(p["start_rotation"], d.StartRotation);
  EXPECT_EQ(p["state"], d.State);

  // inspect recognises the file by its content and says the same.
  const ToolResult shown = RunPack({"inspect", out});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(nlohmann::json::parse(shown.out), j);

  // The same seed gives the same file.
  const std::string again = f.dir.File("again.jsw");
  ASSERT_EQ(RunPack({"savegame", f.picture, "--level", "1", "--seed", "5", "--board", "640x480", "--exe-name",
                     "/usr/games/jigsaw", "--picture-id", "65537", "--library", f.library, "-o", again})
                .exitCode,
            0);
  EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(out));

  // `cut --save-game` writes the same game beside its sheet.
  const std::string fromCut = f.dir.File("cut.jsw");
  ASSERT_EQ(RunPack({"cut", f.picture, "--level", "1", "--seed", "5", "--board", "640x480", "--exe-name",
                     "/usr/games/jigsaw", "--picture-id", "65537", "--library", f.library, "--save-game", fromCut,
                     "-o", f.dir.File("sheet.png")})
                .exitCode,
            0);
  EXPECT_EQ(ReadFileBytes(fromCut), ReadFileBytes(out));
}

TEST(PackSolve, SolvesOnAHeadlessBoardAndWritesTheLastFrame) {
  PackFiles f;
  const std::string out = f.dir.File("frame.png");
  const ToolResult r = RunPack({"solve", f.picture, "--seed", "3", "--library", f.library, "-o", out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["pieces"], 35);
  EXPECT_EQ(j["width"], 800);
  EXPECT_EQ(j["height"], 600);
  const Bytes png = ReadFileBytes(out);
  const TBitmap32 frame = DecodePng(png.data(), png.size());
  EXPECT_EQ(frame.Width(), 800);
  EXPECT_EQ(frame.Height(), 600);
}

TEST(PackEngineCommands, BadInputFailsWithOneLine) {
  PackFiles f;
  struct Case {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"missing picture", {"solve", f.dir.File("none.png"), "-o", f.dir.File("x.png")}},
      {"not a picture", {"savegame", f.library, "-o", f.dir.File("x.jsw")}},
      {"bad board", {"savegame", f.picture, "--board", "640by480", "-o", f.dir.File("x.jsw")}},
      {"level out of range", {"savegame", f.picture, "--level", "9", "-o", f.dir.File("x.jsw")}},
      {"no output", {"solve", f.picture}},
      {"unwritable output",
       {"savegame", f.picture, "--library", f.library, "-o", f.dir.File("no/such/dir.jsw")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOneLineError(RunPack(c.args));
  }
}
