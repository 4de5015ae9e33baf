// SPDX-License-Identifier: GPL-2.0-or-later
// The sound device from the game's module, as the game loads it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/all_layers.h"
#include "platform/core/loadable_modules.h"
#include "platform/sdl_sound/sdl_sound_module.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {
std::string binDir() { return binaryDir() + "/bin"; }
}  // namespace

TEST(GameModules, TheSoundModuleMakesADeviceThatPlaysOnTheSilentDriver) {
  std::string error;
  auto create = reinterpret_cast<decltype(&JigCreateSdlSoundDevice)>(
      loadModuleEntry("jigsaw-sound", "JigCreateSdlSoundDevice", error, {binDir()}));
  ASSERT_NE(create, nullptr) << error;
  SdlSoundOptions o;
  o.post = [](std::function<void()> task) { task(); };
  o.driver = "dummy";
  std::unique_ptr<SoundDevice> device(create(&o));
  ASSERT_NE(device, nullptr);
  device->initialize();
  EXPECT_TRUE(device->initialized());
  // A refusal inside the module reaches the caller as the sound layer's error.
  const uint8_t junk[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  EXPECT_THROW(device->openClip(junk, sizeof junk, ClipFormat::Wav), SoundError);
}

TEST(GameModules, AModuleThatCannotBeHadIsNamedWithWhy) {
  TempDir dir;
  writeFileBytes(dir.file("libjig-not-elf.so"), Bytes{'n', 'o', 't', ' ', 'E', 'L', 'F'});
  writeFileBytes(dir.file("libjig-others.so"), Bytes{1, 2, 3});
  ::chmod(dir.file("libjig-others.so").c_str(), 0666);
  fs::create_directory(dir.file("libjig-folder.so"));
  const struct {
    const char* name;
    std::vector<std::string> dirs;
    const char* says;
  } cases[] = {
      {"jig-missing", {dir.path(), "", binDir()}, "was not found (looked in "},
      {"jig-not-elf", {dir.path()}, "cannot be loaded: "},
      {"jig-others", {dir.path()}, "is not loaded: its group or others may write it"},
      {"jig-folder", {dir.path()}, "is not loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(loadModuleEntry(c.name, "Entry", error, c.dirs), nullptr);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("lib") + c.name + ".so"), std::string::npos) << error;
    // Asked again, the answer is the same and nothing is tried twice.
    std::string again;
    EXPECT_EQ(loadModuleEntry(c.name, "Entry", again, {binDir()}), nullptr);
    EXPECT_EQ(again, error);
  }
  std::string error;
  EXPECT_EQ(loadModuleEntry("jigsaw-sound", "NoSuchEntry", error, {binDir()}), nullptr);
  EXPECT_NE(error.find("has no entry NoSuchEntry"), std::string::npos) << error;
}

// Every symbol is bound when the module loads: one that does not fit this program fails there,
// naming what is missing, instead of ending the game with a symbol lookup error in mid-play.
TEST(GameModules, AModuleWithAnUnresolvedSymbolFailsToLoadAtOnce) {
  std::string error;
  EXPECT_EQ(loadModuleEntry("jig-unresolved", "JigModuleEntry", error, {JIG_TEST_MODULE_DIR}), nullptr);
  EXPECT_NE(error.find("libjig-unresolved.so cannot be loaded: "), std::string::npos) << error;
  EXPECT_NE(error.find("jigNoProgramDefinesThis"), std::string::npos) << error;
  // The game goes on without it: asked again, the same answer, and nothing is loaded.
  std::string again;
  EXPECT_EQ(loadModuleEntry("jig-unresolved", "JigModuleEntry", again, {JIG_TEST_MODULE_DIR}), nullptr);
  EXPECT_EQ(again, error);
}

TEST(GameModules, TheGameLooksBesideItselfThenInItsInstall) {
  const std::vector<std::string> dirs = moduleSearchDirs("/opt/game/bin/jigsaw");
  ASSERT_GE(dirs.size(), 3u);
  EXPECT_EQ(dirs[0], "/opt/game/bin/");
  EXPECT_EQ(dirs[1].rfind("/opt/game/bin/../", 0), 0u) << dirs[1];
  for (const std::string& d : dirs) {
    SCOPED_TRACE(d);
    EXPECT_EQ(d.front(), '/');
    EXPECT_EQ(d.back(), '/');
  }
  EXPECT_EQ(moduleSearchDirs("").size(), dirs.size() - 2) << "no executable: only the installs";
}

// A puzzle written outside any install looks where an installed game keeps its modules: beside
// the data of an install in an XDG data folder.
TEST(GameModules, APuzzleAnywhereLooksInTheInstallOfTheGamesData) {
  TempDir prefix;
  fs::create_directories(prefix.file("share/jigsaw"));
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string kept = old ? old : "";
  ::setenv("XDG_DATA_HOME", prefix.file("share").c_str(), 1);
  const std::string want =
      fs::path(moduleSearchDirs(prefix.file("bin/jigsaw")).at(1)).lexically_normal().string();
  const auto has = [&](const std::vector<std::string>& dirs) {
    return std::find(dirs.begin(), dirs.end(), want) != dirs.end();
  };
  EXPECT_FALSE(has(moduleSearchDirs("/tmp/puzzles/mine"))) << "no install there: no demo.jigpkg";
  writeFileBytes(prefix.file("share/jigsaw/demo.jigpkg"), Bytes{1});
  EXPECT_TRUE(has(moduleSearchDirs("/tmp/puzzles/mine"))) << want;
  if (old)
    ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}
