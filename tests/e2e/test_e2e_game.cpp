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

// The share of the pixels of a rectangle (x0, y0)-(x1, y1) that differ between two screenshots.
double changedShare(const Bitmap32& a, const Bitmap32& b, int x0, int y0, int x1, int y1) {
  if (a.width() != b.width() || a.height() != b.height()) return 1.0;
  int changed = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all) changed += a.pixel(x, y) != b.pixel(x, y);
  return all ? double(changed) / all : 0.0;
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
  // The board is drawn, also where the page was.
  const auto drawn = [&](const Bitmap32& s) {
    return distinctColours(s) > 500 &&
           changedShare(page, s, m_origin.first, m_origin.second, m_origin.first + 600, m_origin.second + 560) > 0.9;
  };
  const Bitmap32 board = screenshotWhen("e2e-demo-board.png", drawn);
  EXPECT_TRUE(drawn(board)) << "the board was not drawn, or the page stays painted over it";
  EXPECT_TRUE(m_game->running()) << gameLog();
}

// Whether the menu bar and the banner strip look as they did before: the bar from its Help button
// on (which the mouse may leave hovered) and the strip beside the turning banner.
bool barsAsBefore(const Bitmap32& before, const Bitmap32& now) {
  return changedShare(before, now, 250, 0, 1024, 22) < 0.01 && changedShare(before, now, 0, 26, 296, 82) < 0.01 &&
         changedShare(before, now, 730, 26, 1024, 82) < 0.01;
}

TEST_F(E2EStartPage, WhatAClosedPageOrMenuUncoveredIsPaintedAgain) {
  clickPage(80, 170);  // "Play"
  ASSERT_EQ(waitForWindowSize("Tovimar Jigsaw", {1024, 768}), std::make_pair(1024, 768));
  while (std::chrono::steady_clock::now() < m_deadline && e2e::windowSize(m_display, kStart).first != 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The board, with the menu bar and the banner strip painted (not left black).
  const auto barsPainted = [](const Bitmap32& s) {
    return distinctColours(s) > 500 && s.pixel(600, 10) != 0xFF000000u && s.pixel(100, 50) != 0xFF000000u;
  };
  const Bitmap32 before = screenshotWhen("e2e-repaint-before.png", barsPainted);
  ASSERT_TRUE(barsPainted(before)) << "the menu bar or the banner strip stays black";
  // The page's window is made once and shown again each time, which is when the fault began.
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("page shown " + std::to_string(round) + " times");
    // The Help menu, then its "About page" (an open menu has the keyboard).
    ASSERT_TRUE(e2e::clickAt(m_display, 213, 12));
    screenshotWhen("e2e-repaint-menu.png", [&](const Bitmap32& s) { return changedShare(before, s, 190, 30, 350, 140) > 0.5; });
    ASSERT_TRUE(e2e::pressKey(m_display, "p"));
    // The page, once it has loaded and taken its height.
    ASSERT_EQ(waitForWindowSize("Jigsaw - About", {600, 476}), std::make_pair(600, 476));
    const std::pair<int, int> page = e2e::windowOrigin(m_display, "Jigsaw - About");
    ASSERT_GE(page.first, 0);
    // The menu has gone from over the banner strip.
    const Bitmap32 open = screenshotWhen("e2e-repaint-open.png", [&](const Bitmap32& s) { return barsAsBefore(before, s); });
    EXPECT_TRUE(barsAsBefore(before, open)) << "the Help menu stays painted over the banner strip";
    // "Close" (clicked again while the page may not take clicks yet).
    for (int click = 0; click < 10 && e2e::windowSize(m_display, "Jigsaw - About").first != 0; ++click) {
      ASSERT_TRUE(e2e::clickAt(m_display, page.first + 520, page.second + 418));
      for (int wait = 0; wait < 10 && e2e::windowSize(m_display, "Jigsaw - About").first != 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(e2e::windowSize(m_display, "Jigsaw - About"), std::make_pair(0, 0)) << "the page did not close";
    // The board where the page was is the board as it was; so are the bars.
    const auto repainted = [&](const Bitmap32& s) {
      return barsAsBefore(before, s) && changedShare(before, s, page.first, page.second, page.first + 600, page.second + 476) < 0.05;
    };
    const Bitmap32 closed = screenshotWhen("e2e-repaint-closed.png", repainted);
    EXPECT_TRUE(repainted(closed)) << "what the page covered was not painted again";
    if (HasFailure()) break;
  }
  // Escape closes a page opened from a menu, though the page may not have the keyboard, and asks
  // no quit question.
  ASSERT_TRUE(e2e::clickAt(m_display, 213, 12));
  screenshotWhen("e2e-repaint-menu.png", [&](const Bitmap32& s) { return changedShare(before, s, 190, 30, 350, 140) > 0.5; });
  ASSERT_TRUE(e2e::pressKey(m_display, "p"));
  ASSERT_EQ(waitForWindowSize("Jigsaw - About", {600, 476}), std::make_pair(600, 476));
  const std::pair<int, int> page = e2e::windowOrigin(m_display, "Jigsaw - About");
  ASSERT_TRUE(e2e::pressKey(m_display, "Escape"));
  for (int wait = 0; wait < 50 && e2e::windowSize(m_display, "Jigsaw - About").first != 0; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(e2e::windowSize(m_display, "Jigsaw - About"), std::make_pair(0, 0)) << "Escape left the page open";
  const auto asBefore = [&](const Bitmap32& s) {
    return barsAsBefore(before, s) && changedShare(before, s, page.first, page.second, page.first + 600, page.second + 476) < 0.05;
  };
  EXPECT_TRUE(asBefore(screenshotWhen("e2e-escape-closed.png", asBefore))) << "a question or the page is left over the board";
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
