// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "support/test_files.h"

// Only the Qt platform folder and the program include Qt; everything else builds without it.
TEST(QtBoundary, NoQtHeaderOutsideThePlatformQtFolderAndTheApp) {
  namespace fs = std::filesystem;
  const fs::path src = fs::path(sourceDir()) / "src";
  // The directory iterator throws on a path that does not exist, so a wrong source folder is
  // reported here as a plain failed assertion.
  ASSERT_TRUE(fs::is_directory(src));
  // Qt's own headers, and ours that include them.
  const std::regex qtInclude(R"(^\s*#\s*include\s*[<"](Q[A-Za-z]+[>"]|Qt[A-Za-z]+/|platform/qt/))");
  // Counts the files really scanned; without it a loop that skipped all of them would pass.
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string rel = fs::relative(entry.path(), src).generic_string();
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test. The closing slash matters: without it a folder such as app_tools would be let off as
    // well.
    if (rel.rfind("platform/qt/", 0) == 0 || rel.rfind("app/", 0) == 0) continue;
    std::ifstream in(entry.path());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      ++n;
      // The pattern takes <QWidget>, <QtCore/QString> and "platform/qt/qt_dialog.h", each by its
      // own branch. A failed EXPECT does not stop the loop, so one run lists all offending lines.
      EXPECT_FALSE(std::regex_search(line, qtInclude)) << rel << ":" << n << ": " << line;
    }
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

// Includes only point down the layers: each folder of src/ may include its own files and those of
// the folders listed for it, nothing else (a layer that reached up would make a cycle).
TEST(LayerBoundary, EveryIncludeInSrcPointsToAFolderBelow) {
  namespace fs = std::filesystem;
  // Permission is not passed on: package may include sound, but exe_builder, which may include
  // package, has no sound in its own list and so may not name a sound header itself.
  struct Layer {
    const char* folder;
    std::vector<std::string> mayInclude;
  };
  // Each folder named in a list has its own row further up, and this order is what rules out a
  // cycle. Keep it when adding a row: the test compares includes with the rows, not the rows with
  // each other.
  const std::vector<Layer> layers = {
      {"platform/core", {}},
      {"platform/desktop", {"platform/core"}},
      {"platform/codecs", {"platform/core"}},
      {"platform/sdl_sound", {"platform/core", "platform/desktop"}},
      {"platform/qt", {"platform/core", "platform/desktop", "platform/codecs"}},
      {"scores", {"platform/core"}},
      {"sound", {"platform/core", "platform/desktop"}},
      {"scripts", {"platform/core", "platform/desktop", "scores"}},
      {"templategen", {"platform/core"}},
      {"pieces", {"platform/core", "platform/codecs", "templategen"}},
      {"banners", {"platform/core", "platform/desktop", "platform/codecs", "scripts"}},
      {"package", {"platform/core", "platform/desktop", "platform/codecs", "scripts", "sound", "pieces", "banners"}},
      {"engine", {"platform/core", "platform/desktop", "platform/codecs", "pieces"}},
      {"exe_builder", {"platform/core", "platform/codecs", "package"}},
      {"session",
       {"platform/core", "platform/desktop", "platform/codecs", "scores", "sound", "scripts", "pieces", "banners",
        "package", "engine", "exe_builder"}},
      {"app",
       {"platform/core", "platform/desktop", "platform/codecs", "platform/qt", "platform/sdl_sound", "scores", "sound",
        "scripts", "pieces", "banners", "package", "engine", "exe_builder", "session"}},
  };
  // The folder a path of src/ lies in: platform has one more level.
  auto folderOf = [](const std::string& path) {
    // Gives "scores" for scores/a.h and "platform/qt" for platform/qt/a.h. A path with no folder,
    // or a file directly in platform, gives an empty string.
    const size_t first = path.find('/');
    if (first == std::string::npos) return std::string();
    if (path.compare(0, first, "platform") != 0) return path.substr(0, first);
    const size_t second = path.find('/', first + 1);
    return second == std::string::npos ? std::string() : path.substr(0, second);
  };
  const fs::path src = fs::path(sourceDir()) / "src";
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string rel = fs::relative(entry.path(), src).generic_string();
    const std::string from = folderOf(rel);
    const auto layer = std::find_if(layers.begin(), layers.end(), [&](const Layer& l) { return from == l.folder; });
    // Has to stop the test, since layer is dereferenced below. A new folder in src/ therefore
    // needs a row before its first source file passes.
    ASSERT_NE(layer, layers.end()) << rel << ": a folder the table does not know";
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    for (int n = 1; std::getline(in, line); ++n) {
      if (!std::regex_search(line, m, include)) continue;
      // The match points into line, so the path is taken out before the next getline overwrites
      // it.
      const std::string to = folderOf(m[1]);
      if (to.empty() || to == from) continue;  // the file's own folder, or a generated header
      EXPECT_NE(std::find(layer->mayInclude.begin(), layer->mayInclude.end(), to), layer->mayInclude.end())
          << rel << ":" << n << ": " << from << " may not include " << to;
    }
    ++checked;
  }
  // No folder is skipped in this scan, so the floor is higher than the 50 of the Qt test.
  EXPECT_GT(checked, 100);
}
