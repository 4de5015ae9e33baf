// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/all_layers.h"
#include "exe_builder/pe_fixtures.h"

TEST(PackIcon, ReplacesInPlaceAndReportsTheResource) {
  struct Case {
    const char* name;
    const char* exe;
    std::vector<std::string> extra;
    int id, size;
  };
  const Case cases[] = {
      {"PE32, default icon 1", "pe32.exe", {}, 1, 3240},
      {"PE32+, --id 2", "pe64.exe", {"--id", "2"}, 2, 1384},
      {"PE32+, --id 0 takes the first", "pe64.exe", {"--id", "0"}, 1, 3240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string f = dir.file("game.exe");
    const Bytes before = readPeFixture(c.exe);
    writeFileBytes(f, before);
    std::vector<std::string> args = {"icon", f, peFixture("swap.ico")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ToolResult r = runPack(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["icon_id"], c.id);
    EXPECT_EQ(j["size"], c.size);
    const size_t offset = j["offset"];
    const Bytes after = readFileBytes(f);
    ASSERT_EQ(after.size(), before.size());
    size_t first = after.size(), last = 0;
    for (size_t i = 0; i < after.size(); ++i)
      if (after[i] != before[i]) first = std::min(first, i), last = i;
    EXPECT_GE(first, offset);
    EXPECT_LT(last, offset + c.size);
    EXPECT_LT(first, last);  // the pictures differ
  }
}

TEST(PackIcon, ErrorsExitWithTheMessageAndLeaveTheFile) {
  struct Case {
    const char* name;
    const char* exe;
    const char* icon;
    const char* id;
    const char* message;  // on one line, though the icon replacement's own has a line break
    bool withFile;        // the message ends with the file name
  };
  TempDir dir;
  const std::string f = dir.file("game.exe");
  const Case cases[] = {
      {"not an icon: no image of the size", "pe32.exe", "pe32-nores.exe", "1", "No matching icon.", false},
      {"no resources", "pe32-nores.exe", "swap.ico", "1", "No resource section exists in ", true},
      {"no such icon", "pe64.exe", "swap.ico", "7", "No matching icon exists in ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes before = readPeFixture(c.exe);
    writeFileBytes(f, before);
    const ToolResult r = runPack({"icon", f, peFixture(c.icon), "--id", c.id});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "jigsaw-pack: " + std::string(c.message) + (c.withFile ? f : "") + "\n");
    EXPECT_TRUE(readFileBytes(f) == before);
  }
}
