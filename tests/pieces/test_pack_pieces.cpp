// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "piece_test_lib.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/codecs/png_codec.h"

namespace {
nlohmann::json PackJson(const std::vector<std::string>& args) {
  const ToolResult r = RunPack(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  if (r.exitCode != 0) return {};
  return nlohmann::json::parse(r.out);
}

void ExpectError(const std::vector<std::string>& args) {
  const ToolResult r = RunPack(args);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
}

struct PackFiles {
  TempDir dir;
  std::string library = dir.File("all.qvjc");
  std::string picture = dir.File("photo.png");
  PackFiles() {
    static const Bytes png = EncodePng(PhotoPicture(1024, 768));
    WriteFileBytes(library, TypicalLibraryBytes());
    WriteFileBytes(picture, png);
  }
};
}  // namespace

TEST(PackLevels, SizeAndPictureGiveTheSameGrids) {
  PackFiles f;
  const auto bySize = PackJson({"levels", "--size", "1024x768", "--library", f.library});
  const auto byPicture = PackJson({"levels", f.picture, "--library", f.library});
  EXPECT_EQ(bySize, byPicture);
  EXPECT_EQ(bySize["kind"], "levels");
  EXPECT_EQ(bySize["width"], 1024);
  EXPECT_EQ(bySize["height"], 768);
  ASSERT_EQ(bySize["levels"].size(), 6u);
  const auto& two = bySize["levels"][2];
  EXPECT_EQ(two["level"], 2);
  EXPECT_EQ(two["cell_width"], 114);
  EXPECT_EQ(two["cell_height"], 110);
  EXPECT_EQ(two["cols"], 9);
  EXPECT_EQ(two["rows"], 7);
  EXPECT_EQ(two["work_width"], 1026);
  EXPECT_EQ(two["work_height"], 770);
  for (int level = 0; level <= 5; ++level) EXPECT_FALSE(bySize["levels"][level].contains("error")) << level;
}

TEST(PackLevels, UnmetLevelsCarryAnError) {
  TempDir dir;
  WriteFileBytes(dir.File("big.qvjc"), SimpleLibraryBytes({{180, 180}}));
  const auto j = PackJson({"levels", "--size", "1024x768", "--library", dir.File("big.qvjc")});
  ASSERT_EQ(j["levels"].size(), 6u);
  EXPECT_FALSE(j["levels"][0].contains("error"));
  EXPECT_EQ(j["levels"][5]["error"], "The piece library has no size for this difficulty level.");
  EXPECT_FALSE(j["levels"][5].contains("cols"));
}

TEST(PackLevels, BadArgumentsFail) {
  PackFiles f;
  WriteFileBytes(f.dir.File("bad.qvjc"), {1, 2, 3});
  WriteFileBytes(f.dir.File("bad.png"), {0x89, 'P', 'N', 'G', 1, 2});
  ExpectError({"levels", "--library", f.library});
  ExpectError({"levels", "--size", "1024", "--library", f.library});
  ExpectError({"levels", "--size", "0x768", "--library", f.library});
  ExpectError({"levels", "--size", "10x10", "--library", f.dir.File("none.qvjc")});
  ExpectError({"levels", "--size", "10x10", "--library", f.dir.File("bad.qvjc")});
  ExpectError({"levels", f.dir.File("bad.png"), "--library", f.library});
}

TEST(PackGrid, WorkedExample) {
  const auto j = PackJson({"grid", "--picture", "1024x768", "--board", "780x560", "--min", "51", "--max", "100"});
  EXPECT_EQ(j["count"], 99);
  EXPECT_EQ(j["scale"], 4.25);
  EXPECT_EQ(j["cols"], 11);
  EXPECT_EQ(j["rows"], 9);
  EXPECT_EQ(j["margin"], 17);
  EXPECT_EQ(j["cell"], 64);
  EXPECT_EQ(j["solution_width"], 670);
  EXPECT_EQ(j["solution_height"], 542);
  const auto nine = PackJson({"grid", "--picture", "1024x768", "--board", "780x560", "--min", "1", "--max", "3"});
  EXPECT_EQ(nine["count"], 9);
  ExpectError({"grid", "--picture", "1024x768", "--board", "780", "--min", "1", "--max", "3"});
}

TEST(PackCut, SheetOfPiecesInGridOrder) {
  PackFiles f;
  const std::string sheet = f.dir.File("sheet.png");
  const auto j = PackJson({"cut", f.picture, "--level", "2", "--seed", "7", "--library", f.library, "-o", sheet});
  EXPECT_EQ(j["cols"], 9);
  EXPECT_EQ(j["rows"], 7);
  EXPECT_EQ(j["pieces"], 63);
  EXPECT_GT(j["sprite_bytes"].get<int64_t>(), 63 * 4 * 8);
  EXPECT_TRUE(j.contains("milliseconds"));
  const Bytes png = ReadFileBytes(sheet);
  const TBitmap32 b = DecodePicture(png.data(), png.size());
  EXPECT_GT(b.Width(), 9 * 114);
  EXPECT_GT(b.Height(), 7 * 110);
  EXPECT_EQ(b.Pixel(0, 0), 0xFF808080u);

  // The same seed gives the same sheet.
  const std::string again = f.dir.File("again.png");
  PackJson({"cut", f.picture, "--level", "2", "--seed", "7", "--library", f.library, "-o", again});
  EXPECT_EQ(ReadFileBytes(again), png);
}

TEST(PackCut, AssembledPiecesCoverThePicture) {
  PackFiles f;
  const std::string sheet = f.dir.File("assembled.png");
  const auto j = PackJson({"cut", f.picture, "--level", "0", "--no-rotation", "--assembled", "--board", "800x600",
                      "--seed", "1", "--library", f.library, "-o", sheet});
  const Bytes png = ReadFileBytes(sheet);
  const TBitmap32 b = DecodePicture(png.data(), png.size());
  // A work picture of whole cells, inside a small border of background.
  EXPECT_GE(b.Width(), 1000);
  EXPECT_LE(b.Width(), 1100);
  EXPECT_EQ(b.Pixel(b.Width() / 2, b.Height() / 2) >> 24, 0xFFu);
  EXPECT_NE(b.Pixel(b.Width() / 2, b.Height() / 2), 0xFF808080u);
  EXPECT_EQ(b.Pixel(1, 1), 0xFF808080u);
}

TEST(PackCut, BadInputFails) {
  PackFiles f;
  WriteFileBytes(f.dir.File("bad.png"), {0x89, 'P', 'N', 'G'});
  ExpectError({"cut", f.dir.File("bad.png"), "--library", f.library, "-o", f.dir.File("x.png")});
  ExpectError({"cut", f.picture, "--level", "9", "--library", f.library, "-o", f.dir.File("x.png")});
  ExpectError({"cut", f.picture, "--library", f.dir.File("none"), "-o", f.dir.File("x.png")});
  ExpectError({"cut", f.picture, "--library", f.library});
}
