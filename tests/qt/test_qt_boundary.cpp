// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/all_layers.h"
#include "support/test_files.h"

// Only the Qt platform folder and the program include Qt; everything else builds without it.
TEST(QtBoundary, NoQtHeaderOutsideThePlatformQtFolderAndTheApp) {
  namespace fs = std::filesystem;
  const fs::path src = fs::path(sourceDir()) / "src";
  ASSERT_TRUE(fs::is_directory(src));
  // Qt's own headers, and ours that include them.
  const std::regex qtInclude(R"(^\s*#\s*include\s*[<"](Q[A-Za-z]+[>"]|Qt[A-Za-z]+/|platform/qt/))");
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string rel = fs::relative(entry.path(), src).generic_string();
    if (rel.rfind("platform/qt/", 0) == 0 || rel.rfind("app/", 0) == 0) continue;
    std::ifstream in(entry.path());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      ++n;
      EXPECT_FALSE(std::regex_search(line, qtInclude)) << rel << ":" << n << ": " << line;
    }
    ++checked;
  }
  EXPECT_GT(checked, 50);
}
