// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "piece_test_lib.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/codecs/png_codec.h"

namespace {
// Runs the tool once and parses its output only after a zero exit. A failed run records the tool's
// own error text and returns a null value, because parsing output that is not JSON would throw and
// hide that text.
nlohmann::json packJson(const std::vector<std::string>& args) {
  const ToolResult r = runPack(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  if (r.exitCode != 0) return {};
  return nlohmann::json::parse(r.out);
}

// Status 1 for what the command cannot do, 2 for a command line it does not understand.
void expectError(const std::vector<std::string>& args, int status = 1) {
  const ToolResult r = runPack(args);
  EXPECT_EQ(r.exitCode, status) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the message begins with this prefix.
  EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
}

// The directory is declared first because members are initialised in order and both paths are
// built from it.
struct PackFiles {
  TempDir dir;
  std::string library = dir.file("all.qvjc");
  std::string picture = dir.file("photo.png");
  PackFiles() {
    // Encoded once per process and shared; each instance still writes its own copy to disk.
    static const Bytes kPng = encodePng(photoPicture(1024, 768));
    writeFileBytes(library, typicalLibraryBytes());
    writeFileBytes(picture, kPng);
  }
};
}  // namespace

TEST(PackLevels, SizeAndPictureGiveTheSameGrids) {
  PackFiles f;
  const auto bySize = packJson({"levels", "--size", "1024x768", "--library", f.library});
  const auto byPicture = packJson({"levels", f.picture, "--library", f.library});
  EXPECT_EQ(bySize, byPicture);
  EXPECT_EQ(bySize["kind"], "levels");
  EXPECT_EQ(bySize["width"], 1024);
  EXPECT_EQ(bySize["height"], 768);
  ASSERT_EQ(bySize["levels"].size(), 10u);  // levels 0..9
  const auto& two = bySize["levels"][2];
  EXPECT_EQ(two["level"], 2);
  // Whole cells make the work picture: 9 * 114 = 1026 and 7 * 110 = 770, slightly more than the
  // 1024x768 photo.
  EXPECT_EQ(two["cell_width"], 114);
  EXPECT_EQ(two["cell_height"], 110);
  EXPECT_EQ(two["cols"], 9);
  EXPECT_EQ(two["rows"], 7);
  EXPECT_EQ(two["work_width"], 1026);
  EXPECT_EQ(two["work_height"], 770);
  for (int level = 0; level <= 8; ++level) EXPECT_FALSE(bySize["levels"][level].contains("error")) << level;
  // Levels 6..9 cut the photo itself: level 6 at its own size, 8 stretched for cells of 38 pixels,
  // and 9 would need it stretched more than twice.
  EXPECT_EQ(bySize["levels"][6]["scale"], 1.0);
  EXPECT_GT(bySize["levels"][8]["scale"], 1.5);
  // The size follows from a stretch of two: 82 columns of 19 photo pixels, half of 38, make 1558,
  // and 1558 * 768 / 1024 = 1168.5 rounds up to 1169.
  EXPECT_EQ(bySize["levels"][9]["error"], "This difficulty level needs a larger photo: at least 1558 x 1169 pixels.");
}

// A level without a fitting size does not fail the command: the exit status stays 0, all ten
// entries are present, and the unmet one carries an error in place of its grid.
TEST(PackLevels, UnmetLevelsCarryAnError) {
  TempDir dir;
  writeFileBytes(dir.file("big.qvjc"), simpleLibraryBytes({{180, 180}}));
  const auto j = packJson({"levels", "--size", "1024x768", "--library", dir.file("big.qvjc")});
  ASSERT_EQ(j["levels"].size(), 10u);
  EXPECT_FALSE(j["levels"][0].contains("error"));
  EXPECT_EQ(j["levels"][5]["error"], "The piece library has no size for this difficulty level.");
  EXPECT_FALSE(j["levels"][5].contains("cols"));
}

TEST(PackLevels, BadArgumentsFail) {
  PackFiles f;
  writeFileBytes(f.dir.file("bad.qvjc"), {1, 2, 3});
  writeFileBytes(f.dir.file("bad.png"), {0x89, 'P', 'N', 'G', 1, 2});
  // A missing or malformed size counts as status 1 here, the same as an unreadable file.
  expectError({"levels", "--library", f.library});
  expectError({"levels", "--size", "1024", "--library", f.library});
  expectError({"levels", "--size", "0x768", "--library", f.library});
  expectError({"levels", "--size", "10x10", "--library", f.dir.file("none.qvjc")});
  expectError({"levels", "--size", "10x10", "--library", f.dir.file("bad.qvjc")});
  expectError({"levels", f.dir.file("bad.png"), "--library", f.library});
}

// The figures depend on each other: 11 * 9 = 99 lies within 51..100, and each side is its cells
// less both margins, 11 * 64 - 2 * 17 = 670 and 9 * 64 - 2 * 17 = 542, which fits the 780x560
// board.
TEST(PackGrid, WorkedExample) {
  const auto j = packJson({"grid", "--picture", "1024x768", "--board", "780x560", "--min", "51", "--max", "100"});
  EXPECT_EQ(j["count"], 99);
  EXPECT_EQ(j["scale"], 4.25);
  EXPECT_EQ(j["cols"], 11);
  EXPECT_EQ(j["rows"], 9);
  EXPECT_EQ(j["margin"], 17);
  EXPECT_EQ(j["cell"], 64);
  EXPECT_EQ(j["solution_width"], 670);
  EXPECT_EQ(j["solution_height"], 542);
  const auto nine = packJson({"grid", "--picture", "1024x768", "--board", "780x560", "--min", "1", "--max", "3"});
  // The requested maximum is not a hard limit: asking for 1 to 3 pieces still gives 9.
  EXPECT_EQ(nine["count"], 9);
  expectError({"grid", "--picture", "1024x768", "--board", "780", "--min", "1", "--max", "3"});
}

TEST(PackCut, SheetOfPiecesInGridOrder) {
  PackFiles f;
  const std::string sheet = f.dir.file("sheet.png");
  const auto j = packJson({"cut", f.picture, "--level", "2", "--seed", "7", "--library", f.library, "-o", sheet});
  EXPECT_EQ(j["cols"], 9);
  EXPECT_EQ(j["rows"], 7);
  EXPECT_EQ(j["pieces"], 63);
  EXPECT_GT(j["sprite_bytes"].get<int64_t>(), 63 * 4 * 8);
  // Only its presence is checked, since the time differs from run to run.
  EXPECT_TRUE(j.contains("milliseconds"));
  const Bytes png = readFileBytes(sheet);
  const Bitmap32 b = decodePicture(png.data(), png.size());
  EXPECT_GT(b.width(), 9 * 114);
  EXPECT_GT(b.height(), 7 * 110);
  EXPECT_EQ(b.pixel(0, 0), 0xFF808080u);

  // The same seed gives the same sheet.
  const std::string again = f.dir.file("again.png");
  packJson({"cut", f.picture, "--level", "2", "--seed", "7", "--library", f.library, "-o", again});
  // Whole files are compared, so the cut, the sheet layout and the PNG encoding must all be
  // repeatable.
  EXPECT_EQ(readFileBytes(again), png);
}

TEST(PackCut, AssembledPiecesCoverThePicture) {
  PackFiles f;
  const std::string sheet = f.dir.file("assembled.png");
  const auto j = packJson({"cut", f.picture, "--level", "0", "--no-rotation", "--assembled", "--board", "800x600",
                      "--seed", "1", "--library", f.library, "-o", sheet});
  const Bytes png = readFileBytes(sheet);
  const Bitmap32 b = decodePicture(png.data(), png.size());
  // A work picture of whole cells, inside a small border of background.
  EXPECT_GE(b.width(), 1000);
  EXPECT_LE(b.width(), 1100);
  EXPECT_EQ(b.pixel(b.width() / 2, b.height() / 2) >> 24, 0xFFu);
  // The grey background is opaque too, so the alpha check alone would not show that a piece covers
  // the centre.
  EXPECT_NE(b.pixel(b.width() / 2, b.height() / 2), 0xFF808080u);
  EXPECT_EQ(b.pixel(1, 1), 0xFF808080u);
}

TEST(PackCut, BadInputFails) {
  PackFiles f;
  writeFileBytes(f.dir.file("bad.png"), {0x89, 'P', 'N', 'G'});
  expectError({"cut", f.dir.file("bad.png"), "--library", f.library, "-o", f.dir.file("x.png")});
  // Levels end at 9, so 10 is refused as a bad command line with status 2, as is leaving out the
  // output path below; unreadable files give 1.
  expectError({"cut", f.picture, "--level", "10", "--library", f.library, "-o", f.dir.file("x.png")}, 2);
  expectError({"cut", f.picture, "--library", f.dir.file("none"), "-o", f.dir.file("x.png")});
  expectError({"cut", f.picture, "--library", f.library}, 2);
}
