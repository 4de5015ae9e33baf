// SPDX-License-Identifier: GPL-2.0-or-later
// The game installed as a distribution would ship it: `cmake --install` into a prefix of its own,
// every binary stripped, the validators on the metadata, and the menu entry's command started in
// a real X server, where it must show the demo.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "e2e_fixture.h"
#include "support/test_files.h"

namespace {
namespace fs = std::filesystem;
using e2e::capture;
using e2e::E2EGame;
using e2e::findProgram;

constexpr const char* kAppId = "org.tovimar.Jigsaw";

std::string readText(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The words of the entry's Exec= line, without the field codes (%f and the like).
std::vector<std::string> execCommand(const std::string& desktopFile) {
  std::istringstream in(readText(desktopFile));
  std::string line;
  std::vector<std::string> words;
  while (std::getline(in, line))
    if (line.rfind("Exec=", 0) == 0) {
      std::istringstream w(line.substr(5));
      for (std::string word; w >> word;)
        if (word.size() != 2 || word[0] != '%') words.push_back(word);
      break;
    }
  return words;
}

class InstalledGame : public E2EGame {
 protected:
  void SetUp() override {
    E2EGame::SetUp();
    if (IsSkipped()) return;
    m_prefix = m_dir.file("prefix");
    const std::string install = std::string(JIG_CMAKE_COMMAND) + " --install '" + binaryDir() +
                                "' --prefix '" + m_prefix + "' >'" + m_dir.file("install.log") +
                                "' 2>&1 && echo ok";
    ASSERT_EQ(capture(install), "ok\n") << readText(m_dir.file("install.log"));
  }
  std::string m_prefix;
};

TEST_F(InstalledGame, StrippedInstallStartsTheDemoFromTheMenuEntry) {
  // Where every file goes; nothing of the game's data stays in bin/.
  const std::string id = kAppId;
  for (const std::string& f : std::vector<std::string>{
           "bin/jigsaw", "bin/jigsaw-pack", "share/jigsaw/all.qvjc", "share/jigsaw/demo.jigpkg",
           "share/jigsaw/help/index.html", "share/applications/" + id + ".desktop",
           "share/metainfo/" + id + ".metainfo.xml", "share/mime/packages/" + id + ".xml",
           "share/icons/hicolor/scalable/apps/" + id + ".svg",
           "share/icons/hicolor/16x16/apps/" + id + ".png", "share/icons/hicolor/256x256/apps/" + id + ".png",
           "share/man/man6/jigsaw.6", "share/man/man1/jigsaw-pack.1", "share/doc/jigsaw/LICENSE",
           "share/doc/jigsaw/README.md"}) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(fs::is_regular_file(m_prefix + "/" + f));
  }
  if (fs::exists(sourceDir() + "/data/skinned/manifest.toml")) {
    EXPECT_TRUE(fs::is_regular_file(m_prefix + "/share/jigsaw/skinned.jigpkg")) << "the skinned demo as a package";
  }
  const std::string modules = m_prefix + "/" + JIG_MODULE_INSTALL_DIR + "/";
  for (const char* m : {"libjigsaw-html.so", "libjigsaw-sound.so"}) {
    SCOPED_TRACE(m);
    EXPECT_TRUE(fs::is_regular_file(modules + m));
  }
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(m_prefix + "/bin"), {}).size(), 2u)
      << "only the programs: an appended demo would not survive strip";

  // What a packager's build does to every binary: the game must not depend on anything strip cuts.
  const std::string strip = findProgram("strip");
  ASSERT_FALSE(strip.empty()) << "strip (binutils) is missing";
  for (const std::string& bin : {m_prefix + "/bin/jigsaw", m_prefix + "/bin/jigsaw-pack", modules + "libjigsaw-html.so",
                                 modules + "libjigsaw-sound.so"})
    ASSERT_EQ(capture(strip + " --strip-unneeded '" + bin + "' && echo ok"), "ok\n") << bin;

  const std::vector<std::string> exec = execCommand(m_prefix + "/share/applications/" + kAppId + ".desktop");
  ASSERT_EQ(exec.size(), 1u) << "the entry starts the game alone, on the installed demo";
  ASSERT_EQ(exec[0], "jigsaw");
  startGame({m_prefix + "/bin/" + exec[0]});
  // The demo opens on its start page, found in share/jigsaw/html beside the installed package.
  EXPECT_GT(waitForWindow("Jigsaw - Start").first, 0) << gameLog();
  const Bitmap32 screen = screenshot("e2e-installed.png");
  EXPECT_GT(e2e::distinctColours(screen), 500u) << "the start page shows the demo's photos";
  m_game.reset();

  // The stripped game is still a sound stub for new puzzle executables.
  const std::string made = m_dir.file("my-puzzle");
  const ToolResult r = runTool(
      m_prefix + "/bin/jigsaw-pack",
      {"exe", "--stub", m_prefix + "/bin/jigsaw", "--package", m_prefix + "/share/jigsaw/demo.jigpkg", "-o", made});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A puzzle executable looks for its pages beside itself; its modules too, when the game is not
  // installed where the build was configured to go.
  fs::copy(m_prefix + "/share/jigsaw/html", m_dir.file("html"), fs::copy_options::recursive);
  ASSERT_EQ(e2e::copyModules(modules, m_dir.path()), 2);
  startGame({made});
  EXPECT_GT(waitForWindow("Jigsaw - Start").first, 0) << gameLog();
}

TEST_F(InstalledGame, TheMetadataPassesTheDesktopsValidators) {
  struct Check {
    const char* tool;
    std::string args;
  } const checks[] = {
      {"desktop-file-validate", std::string("share/applications/") + kAppId + ".desktop"},
      {"appstreamcli", std::string("validate --no-net share/metainfo/") + kAppId + ".metainfo.xml"},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.tool);
    const std::string tool = findProgram(c.tool);
    if (tool.empty()) {
      ADD_FAILURE() << c.tool << " is not installed (scripts/deps.sh test installs it)";
      continue;
    }
    const std::string out =
        capture("cd '" + m_prefix + "' && " + tool + " " + c.args + " 2>&1; echo status=$?");
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
    EXPECT_EQ(out.find("W:"), std::string::npos) << "no warnings: " << out;
    EXPECT_EQ(out.find("E:"), std::string::npos) << out;
  }
  // The package type: the MIME database takes it, and its magic is what a package begins with.
  const std::string mimeDb = findProgram("update-mime-database");
  ASSERT_FALSE(mimeDb.empty()) << "update-mime-database (shared-mime-info) is not installed";
  EXPECT_EQ(capture(mimeDb + " '" + m_prefix + "/share/mime' >/dev/null 2>&1 && echo ok"), "ok\n");
  EXPECT_NE(readText(m_prefix + "/share/mime/types").find("application/x-tovimar-jigsaw-package"),
            std::string::npos);
  const Bytes demo = readFileBytes(m_prefix + "/share/jigsaw/demo.jigpkg");
  ASSERT_GE(demo.size(), 10u);
  EXPECT_EQ(Bytes(demo.begin(), demo.begin() + 4), (Bytes{0xAD, 0xDE, 0x00, 0x00}));
  EXPECT_EQ(Bytes(demo.begin() + 8, demo.begin() + 10), (Bytes{0xB8, 0x1E}));
  const std::string mime = readText(m_prefix + "/share/mime/packages/" + kAppId + ".xml");
  EXPECT_NE(mime.find(R"(value="\xad\xde\x00\x00" offset="0")"), std::string::npos);
  EXPECT_NE(mime.find(R"(value="\xb8\x1e" offset="8")"), std::string::npos);

  // The desktop tells the shipped packages for what they are, by their name and, named anyhow,
  // by their content, with the system's own types beside ours.
  const std::string gio = findProgram("gio");
  ASSERT_FALSE(gio.empty()) << "gio (libglib2.0-bin) is not installed";
  fs::copy_file(m_prefix + "/share/jigsaw/demo.jigpkg", m_dir.file("puzzle"));
  ASSERT_EQ(::mkdir(m_dir.file("user-data").c_str(), 0755), 0);
  for (const std::string& file : {m_prefix + "/share/jigsaw/demo.jigpkg", m_prefix + "/share/jigsaw/skinned.jigpkg",
                                  m_dir.file("puzzle")}) {
    if (!fs::exists(file)) continue;  // a tree without the skinned demo
    SCOPED_TRACE(file);
    const std::string info = capture("XDG_DATA_HOME='" + m_dir.file("user-data") + "' XDG_DATA_DIRS='" + m_prefix +
                                     "/share:/usr/share' " + gio + " info -a standard::content-type '" + file + "' 2>&1");
    EXPECT_NE(info.find("\n  standard::content-type: application/x-tovimar-jigsaw-package\n"), std::string::npos)
        << info;
  }
}
}  // namespace
