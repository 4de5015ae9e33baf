// SPDX-License-Identifier: GPL-2.0-or-later
// The generated library as a whole: its stream, its layout, its seeds and the tool that writes it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

#include "app/all_layers.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "support/test_files.h"
#include "template_generator.h"
#include "templategen/template_test_util.h"

namespace {

// Checks the generated template library at three levels: the packed bytes, the sizes and strips
// found after loading them, and the file the templates command writes. The table below holds the
// expected cell sizes, and a template's sizeIndex is a position in that list, so the order is
// checked along with the values. The byte comparisons rest on one seed giving the same output on
// every call, which the seed and thread tests establish. The command tests then compare whole
// files with an in-process call of the same generator.
struct SizeCase {
  const char* name;
  uint8_t cellWidth, cellHeight;
};
// The sizes in the order the size choice depends on.
constexpr SizeCase kSizes[] = {
    {"180x180", 180, 180}, {"146x154", 146, 154}, {"90x90", 90, 90},     {"80x76", 80, 76},
    {"68x70", 68, 70},     {"38x38", 38, 38},     {"114x120", 114, 120}, {"86x86", 86, 86},
    {"72x70", 72, 70},     {"128x120", 128, 120}, {"116x116", 116, 116}, {"160x150", 160, 150},
    {"62x60", 62, 60},     {"50x48", 50, 48},     {"114x110", 114, 110},
};

TEST(TemplateLibrary, StreamIsLengthPrefixedZlibOfTheWholeLibrary) {
  const std::vector<uint8_t> bytes = generateTemplateLibrary();
  MemoryStream s(bytes);
  const uint32_t packed = readU32(s);
  EXPECT_EQ(packed + 4u, bytes.size());
  // zlib framing (deflate, 32K window) at the default level.
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(bytes[4], 0x78);
  EXPECT_EQ(bytes[5], 0x9C);

  MemoryStream body;
  body.copyFrom(s, packed);
  MemoryStream data;
  inflateStream(body, data);
  ASSERT_GT(data.size(), 0);
  EXPECT_EQ(readU8(data), 15);
  // Two bytes for each of the 15 sizes: 15 * 2 = 30.
  data.skip(30);
  EXPECT_EQ(readU16(data), 176);
  for (int i = 0; i < 176; ++i) {
    // A record is two bytes, two blocks that each carry their own 16-bit length, and one closing
    // byte. A wrong length would shift the reads of the records after it, so the check that
    // nothing remains covers the lengths too.
    data.skip(2);
    data.skip(readU16(data));
    data.skip(readU16(data));
    data.skip(1);
  }
  EXPECT_EQ(data.remaining(), 0) << "nothing follows the last template";
}

TEST(TemplateLibrary, HoldsTheFifteenSizesInOrder) {
  const TemplateLibrary& lib = defaultLibrary();
  // Must stop the test on failure, because the loop indexes the library's sizes by the table's
  // length.
  ASSERT_EQ(lib.sizes().size(), std::size(kSizes));
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    SCOPED_TRACE(kSizes[i].name);
    EXPECT_EQ(lib.sizes()[i].cellWidth, kSizes[i].cellWidth);
    EXPECT_EQ(lib.sizes()[i].cellHeight, kSizes[i].cellHeight);
  }
}

TEST(TemplateLibrary, EverySizeHasAsManyVerticalAsHorizontalTemplatesOfTheRightShape) {
  const TemplateLibrary& lib = defaultLibrary();
  ASSERT_EQ(lib.templateCount(), 176);
  std::map<int, int> horizontal, vertical;
  for (int32_t i = 0; i < lib.templateCount(); ++i) {
    const EdgeTemplate& t = lib.templateAt(i);
    SCOPED_TRACE("template " + std::to_string(i));
    ASSERT_LT(t.sizeIndex, lib.sizes().size());
    const CellSize cell = lib.sizes()[t.sizeIndex];
    // The strip spans the edge and reaches about three eighths of the cell into each side; its
    // depth is even so the edge line falls exactly between two pixel rows.
    const int along = t.vertical ? t.height : t.width;
    const int depth = t.vertical ? t.width : t.height;
    const int across = t.vertical ? cell.cellWidth : cell.cellHeight;
    EXPECT_EQ(along, t.vertical ? cell.cellHeight : cell.cellWidth);
    EXPECT_EQ(depth % 2, 0);
    // The tolerance leaves room for rounding to an even depth: a side of 180 gives 135, and its
    // strip is 136 deep.
    EXPECT_NEAR(depth, 0.75 * across, 2.0);
    ++(t.vertical ? vertical : horizontal)[t.sizeIndex];
  }
  for (size_t s = 0; s < std::size(kSizes); ++s) {
    SCOPED_TRACE(kSizes[s].name);
    const int h = horizontal[int(s)];
    // A size without templates was never counted; the map then yields 0, which fails here.
    EXPECT_TRUE(h == 4 || h == 6 || h == 8) << h;
    EXPECT_EQ(vertical[int(s)], h);
  }
}

TEST(TemplateLibrary, TheLargestCellHasStripsOf136By180) {
  const TemplateLibrary& lib = defaultLibrary();
  for (int32_t i = 0; i < lib.templateCount(); ++i) {
    const EdgeTemplate& t = lib.templateAt(i);
    // Index 0 is the 180x180 cell. It is square, so both orientations share the same depth and
    // length.
    if (t.sizeIndex != 0) continue;
    EXPECT_EQ(t.vertical ? t.width : t.height, 136);
    EXPECT_EQ(t.vertical ? t.height : t.width, 180);
  }
}

TEST(TemplateLibrary, ASeedAlwaysGivesTheSameBytesAndAnotherSeedOthers) {
  const std::vector<uint8_t> a = generateTemplateLibrary(1234);
  EXPECT_EQ(generateTemplateLibrary(1234), a);
  EXPECT_NE(generateTemplateLibrary(1235), a);
  // Holds as long as the default seed is not 1234.
  EXPECT_NE(generateTemplateLibrary(), a);
  EXPECT_EQ(generateTemplateLibrary(), generateTemplateLibrary(kDefaultTemplateSeed));
}

// The shapes are drawn serially and the pixels on every core, so the bytes do not depend on how
// many there are.
TEST(TemplateLibrary, TheNumberOfThreadsDoesNotChangeTheBytes) {
  // The second argument is the number of threads, and the single-threaded run is the reference.
  // The 176 templates divide evenly by 16 but not by 3.
  const std::vector<uint8_t> one = generateTemplateLibrary(99, 1);
  EXPECT_EQ(generateTemplateLibrary(99, 3), one);
  EXPECT_EQ(generateTemplateLibrary(99, 16), one);
}

TEST(TemplateLibrary, OtherSeedsGiveValidLibrariesToo) {
  // Zero and 0xFFFFFFFF are the two ends of the seed's 32-bit range.
  for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    const TemplateLibrary lib = loadGenerated(seed);
    ASSERT_EQ(lib.templateCount(), 176);
    for (int32_t i = 0; i < lib.templateCount(); ++i) {
      const EdgeTemplate& t = lib.templateAt(i);
      for (int m = 0; m < 2; ++m) ASSERT_EQ(lintMask(t.masks[size_t(m)], t.width, t.height), "") << i;
    }
  }
}

// ---- the tool and the build ----

TEST(TemplatesCommand, WritesTheLibraryOfTheSeedAndReportsIt) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    uint32_t seed;
  };
  const Case cases[] = {
      {"default seed", {}, kDefaultTemplateSeed},
      {"given seed", {"--seed", "77"}, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the file read back can only come from this run.
    TempDir dir;
    std::vector<std::string> args{"templates", "-o", dir.file("all.qvjc")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ToolResult r = runPack(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Bytes written = readFileBytes(dir.file("all.qvjc"));
    EXPECT_EQ(written, generateTemplateLibrary(c.seed));
    // Parsing throws on anything but one JSON value, so standard output may carry nothing besides
    // the report.
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["sizes"], 15);
    EXPECT_EQ(j["templates"], 176);
    EXPECT_EQ(j["bytes"], written.size());
  }
}

TEST(TemplatesCommand, RefusesToRunWithoutAnOutputFile) {
  const ToolResult r = runPack({"templates"});
  EXPECT_EQ(r.exitCode, 2) << "a usage error";
  EXPECT_NE(r.err.find("Usage: jigsaw-pack templates"), std::string::npos) << r.err;
}

TEST(TemplatesCommand, ReportsAFileItCannotWrite) {
  TempDir dir;
  // The folder "missing" is never created, so the output cannot be opened. That is a failure at
  // run time with status 1, unlike the usage error above with status 2.
  const ToolResult r = runPack({"templates", "-o", dir.file("missing/all.qvjc")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err.rfind("jigsaw-pack: ", 0), 0u) << r.err;
}

TEST(TemplatesCommand, TheBuildShipsTheDefaultLibrary) {
  // Compares the file made during the build with the generator linked into this test, so a changed
  // generator fails here until all.qvjc is built again.
  const Bytes shipped = readFileBytes(binaryDir() + "/bin/all.qvjc");
  EXPECT_EQ(shipped, generateTemplateLibrary());
}

}  // namespace
