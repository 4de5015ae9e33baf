// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "e2e_fixture.h"
#include "game_package.h"
#include "support/test_files.h"

// The built game in a real X server: Xvfb is started on a display it picks itself, the game is
// started on it, and a screenshot of the screen shows whether the window came up and drew.

namespace {
namespace fs = std::filesystem;
using e2e::DistinctColours;
using e2e::E2EGame;

TEST_F(E2EGame, TheGameOpensItsWindowOverTheWholeScreenAndDrawsTheBoard) {
  const std::string bin = BinaryDir() + "/bin/";
  TGamePackageOptions o;
  for (const char* p : {"dune.jpg", "freshflower.jpg"}) {
    const std::string f = SourceDir() + "/data/demo/pictures/" + p;
    if (fs::exists(f)) o.PictureFiles.push_back(f);
  }
  if (fs::exists(bin + "all.qvjc")) o.LibraryFile = bin + "all.qvjc";
  WriteFileBytes(dir.File("puzzle.jig"), MakeGamePackage(o));
  StartGame({bin + "jigsaw", dir.File("puzzle.jig")});
  // Without a window manager the work area is the whole screen, and the window covers it.
  EXPECT_EQ(WaitForWindow("Tovimar Jigsaw"), std::make_pair(1024, 768));
  const TBitmap32 screen = Screenshot("e2e-game.png");
  ASSERT_EQ(screen.Width(), 1024);
  ASSERT_EQ(screen.Height(), 768);
  EXPECT_GT(DistinctColours(screen), 500u) << "the board was not drawn";
  // The toolbar along the top and the status bar along the bottom differ from the board.
  EXPECT_NE(screen.Pixel(1000, 5), screen.Pixel(1000, 400));
  EXPECT_NE(screen.Pixel(1000, 762), 0xFF000000u) << "the status bar is drawn";
}

class E2EStartPage : public E2EGame {
 protected:
  void SetUp() override {
    E2EGame::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (::access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << "the demo is not built (no data/demo/manifest.toml)";
    if (e2e::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is needed to click (scripts/deps.sh)";
    StartGame({demo});
    // The start page, at the size the package gives it, fitted to its page's height.
    const std::pair<int, int> size = WaitForWindow(kStart);
    EXPECT_EQ(size.first, 600);
    EXPECT_GE(size.second, 560);
    origin = e2e::WindowOrigin(display, kStart);
    ASSERT_GE(origin.first, 0);
  }
  // A real click at a point of the start page (its layout is the demo's own CSS).
  void ClickPage(int x, int y) { ASSERT_TRUE(e2e::ClickAt(display, origin.first + x, origin.second + y)); }
  static constexpr const char* kStart = "Jigsaw - Start";
  const std::string demo = BinaryDir() + "/bin/jigsaw-demo";
  std::pair<int, int> origin{-1, -1};
};

TEST_F(E2EStartPage, TheStartPageOpensAtStartAndItsPlayLinkStartsARound) {
  const TBitmap32 page = Screenshot("e2e-demo-start.png");
  EXPECT_GT(DistinctColours(page), 500u) << "the page shows its photos";
  EXPECT_EQ(e2e::WindowSize(display, "Tovimar Jigsaw"), std::make_pair(0, 0)) << "the main window waits behind the page";
  ClickPage(80, 170);  // "Play"
  EXPECT_EQ(WaitForWindowSize("Tovimar Jigsaw", {1024, 768}), std::make_pair(1024, 768));
  while (std::chrono::steady_clock::now() < deadline && e2e::WindowSize(display, kStart).first != 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(e2e::WindowSize(display, kStart), std::make_pair(0, 0)) << "the page closed";
  const TBitmap32 board = Screenshot("e2e-demo-board.png");
  EXPECT_GT(DistinctColours(board), 500u) << "the board was drawn";
  EXPECT_TRUE(game->Running()) << GameLog();
}

TEST_F(E2EStartPage, TheStartPagesExitLinkEndsTheGame) {
  ClickPage(530, 170);  // "Exit"
  while (std::chrono::steady_clock::now() < deadline && game->Running())
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(game->Running()) << "the game is still running: " << GameLog();
}
}  // namespace

namespace {
TEST_F(E2EGame, AMissingPackageIsOneLineOnStandardErrorWhileItsMessageShows) {
  const std::string missing = dir.File("missing.jig");
  StartGame({BinaryDir() + "/bin/jigsaw", missing});
  const std::string line = "jigsaw: Cannot open file \"" + missing + "\"";
  while (std::chrono::steady_clock::now() < deadline && GameLog().find(line) == std::string::npos)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(GameLog().find(line), std::string::npos) << GameLog();
  EXPECT_TRUE(game->Running()) << "the message box waits for the player";
}
}  // namespace
