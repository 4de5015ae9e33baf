// SPDX-License-Identifier: GPL-2.0-or-later
// Where the installed data is found: beside the program, in ../share/jigsaw/ relative to it, then
// in the XDG data folders, whatever prefix the install went to.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "platform/core/search_dirs.h"
#include "support/test_files.h"

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvScope() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

void makeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
}

TEST(DataDirs, SearchOrderIsBesideTheProgramThenItsShareFolderThenXdg) {
  struct Case {
    const char* name;
    const char* dataHome;
    const char* home;
    const char* dataDirs;
    std::vector<std::string> xdg;  // expected after the two program folders
  } const cases[] = {
      {"XDG variables set",
       "/xdg/home",
       "/home/p",
       "/a:/b/",
       {"/xdg/home/jigsaw/", "/a/jigsaw/", "/b/jigsaw/"}},
      {"defaults",
       nullptr,
       "/home/p",
       nullptr,
       {"/home/p/.local/share/jigsaw/", "/usr/local/share/jigsaw/", "/usr/share/jigsaw/"}},
      {"empty values count as unset",
       "",
       "/home/p",
       "",
       {"/home/p/.local/share/jigsaw/", "/usr/local/share/jigsaw/", "/usr/share/jigsaw/"}},
      {"relative entries are ignored", "rel/home", nullptr, "rel:/abs::/abs", {"/abs/jigsaw/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvScope a("XDG_DATA_HOME", c.dataHome), b("HOME", c.home), d("XDG_DATA_DIRS", c.dataDirs);
    std::vector<std::string> want = {"/opt/j/bin/", "/opt/j/bin/../share/jigsaw/"};
    want.insert(want.end(), c.xdg.begin(), c.xdg.end());
    EXPECT_EQ(dataSearchDirs("/opt/j/bin/jigsaw"), want);
  }
}

TEST(DataDirs, FindsTheFirstFolderThatHoldsTheFile) {
  TempDir dir;
  const std::string exe = dir.file("prefix/bin/jigsaw");
  makeDirs(dir.file("prefix/bin"));
  makeDirs(dir.file("prefix/share/jigsaw"));
  makeDirs(dir.file("xdg/jigsaw"));
  EnvScope home("XDG_DATA_HOME", dir.file("xdg").c_str());
  EnvScope dirs("XDG_DATA_DIRS", "/nonexistent");

  EXPECT_EQ(findDataFile("all.qvjc", exe), "") << "nowhere yet";
  writeFileBytes(dir.file("xdg/jigsaw/all.qvjc"), {1});
  EXPECT_EQ(findDataFile("all.qvjc", exe), dir.file("xdg/jigsaw/all.qvjc"));
  writeFileBytes(dir.file("prefix/share/jigsaw/all.qvjc"), {1});
  EXPECT_EQ(findDataFile("all.qvjc", exe), dir.file("prefix/bin/../share/jigsaw/all.qvjc"))
      << "the install's own data before the user's";
  writeFileBytes(dir.file("prefix/bin/all.qvjc"), {1});
  EXPECT_EQ(findDataFile("all.qvjc", exe), dir.file("prefix/bin/all.qvjc")) << "the build tree's layout";
  // A folder of that name is not the file.
  makeDirs(dir.file("prefix/bin/demo.pkg"));
  writeFileBytes(dir.file("xdg/jigsaw/demo.pkg"), {1});
  EXPECT_EQ(findDataFile("demo.pkg", exe), dir.file("xdg/jigsaw/demo.pkg"));
}

// An installed program writes nothing beside itself: a system program folder, or bin/ or games/
// with the install's data beside it, is an install prefix; a build tree or any other folder not.
TEST(DataDirs, InstallPrefixesAreSystemFoldersOrProgramFoldersWithTheirData) {
  TempDir dir;
  makeDirs(dir.file("prefix/bin"));
  makeDirs(dir.file("prefix/games"));
  makeDirs(dir.file("prefix/share/jigsaw"));
  makeDirs(dir.file("build/bin"));
  makeDirs(dir.file("puzzles"));
  makeDirs(dir.file("share/jigsaw"));
  makeDirs(dir.file("odd/bin"));
  makeDirs(dir.file("odd/share"));
  writeFileBytes(dir.file("odd/share/jigsaw"), {1});
  struct Case {
    std::string exe;
    bool installed;
  } const cases[] = {
      {"/usr/games/jigsaw", true},
      {"/usr/bin/my-puzzle", true},
      {"/usr/local/bin/jigsaw", true},
      {"/usr/bin/sub/jigsaw", false},
      {dir.file("prefix/bin/jigsaw"), true},
      {dir.file("prefix/games/jigsaw"), true},
      {dir.file("build/bin/jigsaw"), false},
      {dir.file("puzzles/my-puzzle"), false},
      {dir.file("odd/bin/jigsaw"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(runsFromInstallPrefix(c.exe), c.installed) << c.exe;
}

}  // namespace
