// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "app/all_layers.h"
#include "e2e_fixture.h"
#include "game_package.h"
#include "support/test_files.h"

// The built game in a real X server: Xvfb is started on a display it picks itself, the game is
// started on it, and a screenshot of the screen shows whether the window came up and drew.

namespace {
namespace fs = std::filesystem;
using e2e::distinctColours;
using e2e::E2EGame;

TEST_F(E2EGame, TheGameOpensItsWindowOverTheWholeScreenAndDrawsTheBoard) {
  const std::string bin = binaryDir() + "/bin/";
  GamePackageOptions o;
  for (const char* p : {"dune.jpg", "freshflower.jpg"}) {
    const std::string f = sourceDir() + "/data/demo/pictures/" + p;
    if (fs::exists(f)) o.pictureFiles.push_back(f);
  }
  if (fs::exists(bin + "all.qvjc")) o.libraryFile = bin + "all.qvjc";
  writeFileBytes(m_dir.file("puzzle.jig"), makeGamePackage(o));
  startGame({bin + "jigsaw", m_dir.file("puzzle.jig")});
  // Without a window manager the work area is the whole screen, and the window covers it.
  EXPECT_EQ(waitForWindow("Tovimar Jigsaw"), std::make_pair(1024, 768));
  const Bitmap32 screen = screenshot("e2e-game.png");
  ASSERT_EQ(screen.width(), 1024);
  ASSERT_EQ(screen.height(), 768);
  EXPECT_GT(distinctColours(screen), 500u) << "the board was not drawn";
  // The toolbar along the top and the status bar along the bottom differ from the board.
  EXPECT_NE(screen.pixel(1000, 5), screen.pixel(1000, 400));
  EXPECT_NE(screen.pixel(1000, 762), 0xFF000000u) << "the status bar is drawn";
}

class E2EStartPage : public E2EGame {
 protected:
  void SetUp() override {
    E2EGame::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (::access(m_demo.c_str(), X_OK) != 0) GTEST_SKIP() << "the demo is not built (no data/demo/manifest.toml)";
    if (e2e::findProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is needed to click (scripts/deps.sh)";
    startGame({m_demo});
    // The start page, at the size the package gives it, fitted to its page's height.
    const std::pair<int, int> size = waitForWindow(kStart);
    EXPECT_EQ(size.first, 600);
    EXPECT_GE(size.second, 560);
    m_origin = e2e::windowOrigin(m_display, kStart);
    ASSERT_GE(m_origin.first, 0);
  }
  // A real click at a point of the start page (its layout is the demo's own CSS).
  void clickPage(int x, int y) { ASSERT_TRUE(e2e::clickAt(m_display, m_origin.first + x, m_origin.second + y)); }
  static constexpr const char* kStart = "Jigsaw - Start";
  const std::string m_demo = binaryDir() + "/bin/jigsaw-demo";
  std::pair<int, int> m_origin{-1, -1};
};

TEST_F(E2EStartPage, TheStartPageOpensAtStartAndItsPlayLinkStartsARound) {
  const Bitmap32 page = screenshot("e2e-demo-start.png");
  EXPECT_GT(distinctColours(page), 500u) << "the page shows its photos";
  EXPECT_EQ(e2e::windowSize(m_display, "Tovimar Jigsaw"), std::make_pair(0, 0)) << "the main window waits behind the page";
  clickPage(80, 170);  // "Play"
  EXPECT_EQ(waitForWindowSize("Tovimar Jigsaw", {1024, 768}), std::make_pair(1024, 768));
  while (std::chrono::steady_clock::now() < m_deadline && e2e::windowSize(m_display, kStart).first != 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(e2e::windowSize(m_display, kStart), std::make_pair(0, 0)) << "the page closed";
  const Bitmap32 board = screenshot("e2e-demo-board.png");
  EXPECT_GT(distinctColours(board), 500u) << "the board was drawn";
  EXPECT_TRUE(m_game->running()) << gameLog();
}

TEST_F(E2EStartPage, TheStartPagesExitLinkEndsTheGame) {
  clickPage(530, 170);  // "Exit"
  while (std::chrono::steady_clock::now() < m_deadline && m_game->running())
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(m_game->running()) << "the game is still running: " << gameLog();
}
}  // namespace

namespace {
TEST_F(E2EGame, AMissingPackageIsOneLineOnStandardErrorWhileItsMessageShows) {
  const std::string missing = m_dir.file("missing.jig");
  startGame({binaryDir() + "/bin/jigsaw", missing});
  const std::string line = "jigsaw: Cannot open file \"" + missing + "\"";
  while (std::chrono::steady_clock::now() < m_deadline && gameLog().find(line) == std::string::npos)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(gameLog().find(line), std::string::npos) << gameLog();
  EXPECT_TRUE(m_game->running()) << "the message box waits for the player";
}
}  // namespace
