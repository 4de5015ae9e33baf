// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <thread>

#include "e2e_fixture.h"
#include "support/test_files.h"

// The two demos in a real X server, as a player sees them: the skinned one in its shaped window
// with its image buttons, clock and banners, and the ordinary one with its banner panel.

namespace {
using namespace std::chrono_literals;
using e2e::Capture;
using e2e::E2EGame;

class E2EDemo : public E2EGame {
 protected:
  void SetUp() override {
    E2EGame::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (e2e::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is needed to click (scripts/deps.sh)";
  }

  std::string Display() const { return ":" + std::to_string(display); }

  // The viewable top-level window with this title, or empty.
  std::string WindowId(const std::string& title) {
    const std::string tree = Capture("xwininfo -display " + Display() + " -root -tree 2>/dev/null");
    static const std::regex line(R"re((0x[0-9a-f]+) "([^"]*)": \("[^"]*" "jigsaw"\))re");
    for (std::sregex_iterator it(tree.begin(), tree.end(), line), end; it != end; ++it)
      if ((*it)[2] == title &&
          Capture("xwininfo -display " + Display() + " -id " + (*it)[1].str()).find("IsViewable") !=
              std::string::npos)
        return (*it)[1];
    return {};
  }

  // A left click at a point of the window, through the X server like a player's.
  void ClickIn(const std::string& window, int x, int y) {
    const std::string cmd = "DISPLAY=" + Display() + " xdotool mousemove --window " + window + " " +
                            std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  // The window's position on the screen.
  std::pair<int, int> Origin(const std::string& window) {
    const std::string info = Capture("xwininfo -display " + Display() + " -id " + window);
    std::smatch x, y;
    static const std::regex ax(R"(Absolute upper-left X:\s+(-?\d+))"),
        ay(R"(Absolute upper-left Y:\s+(-?\d+))");
    if (!std::regex_search(info, x, ax) || !std::regex_search(info, y, ay)) return {0, 0};
    return {std::stoi(x[1]), std::stoi(y[1])};
  }
};

// A banner shows: the blue welcome banner or the orange visit banner, not what lies beneath.
bool BannerColour(TColor32 c) {
  const bool welcome = BlueOf(c) > RedOf(c) + 40;
  const bool visit = RedOf(c) > 150 && BlueOf(c) < 60 && GreenOf(c) > 60;
  return welcome || visit;
}

TEST_F(E2EDemo, TheSkinnedDemoIsShapedItsButtonsWorkAndItsBannerTurns) {
  const std::string demo = BinaryDir() + "/bin/jigsaw-demo-skinned";
  if (::access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << "the skinned demo is not built";
  StartGame({demo});
  // Frameless and as large as the wood skin picture.
  ASSERT_EQ(WaitForWindowSize("Jigsaw skinned", {820, 640}), std::make_pair(820, 640)) << GameLog();
  const std::string window = WindowId("Jigsaw skinned");
  ASSERT_FALSE(window.empty());

  // The X SHAPE extension carries the skin's outline: the rounded black corners are outside.
  const std::string shape = Capture("xwininfo -display " + Display() + " -shape -id " + window);
  EXPECT_EQ(shape.find("No window shape defined"), std::string::npos) << shape;
  EXPECT_NE(shape.find("Window shape extents:  820x640"), std::string::npos) << shape;

  // A pointer over a black corner is over the window behind (here the root), one pixel further
  // in over the game.
  const auto under = [&](int x, int y) {
    return Capture("DISPLAY=" + Display() + " xdotool mousemove --window " + window + " " +
                   std::to_string(x) + " " + std::to_string(y) + " getmouselocation --shell | grep WINDOW=");
  };
  EXPECT_NE(under(2, 2), "WINDOW=" + std::to_string(std::stoul(window, nullptr, 16)) + "\n");
  EXPECT_EQ(under(400, 20), "WINDOW=" + std::to_string(std::stoul(window, nullptr, 16)) + "\n");

  const auto [left, top] = Origin(window);
  const TBitmap32 screen = ScreenshotWhen("e2e-skinned.png", [&](const TBitmap32& s) {
    return e2e::DistinctColours(s) > 500 && BannerColour(s.PixelS(left + 34 + 20, top + 22 + 22));
  });
  EXPECT_TRUE(BannerColour(screen.PixelS(left + 34 + 20, top + 22 + 22))) << "the banner slot shows a banner";
  // The wood frame is drawn: its colour is reddish brown at the middle of the top edge.
  const TColor32 frame = screen.PixelS(left + 410, top + 66);
  EXPECT_GT(RedOf(frame), BlueOf(frame) + 30) << std::hex << frame;

  // The skin button "SKIN" acts on the press: the skin chooser comes up; its second row and "Ok"
  // put the metal skin on the running round.
  ClickIn(window, 290 + 56, 572 + 17);
  EXPECT_GT(WaitForWindow("Select Skin").first, 0) << GameLog();
  const std::string chooser = WindowId("Select Skin");
  ASSERT_FALSE(chooser.empty());
  ClickIn(chooser, 34, 29);
  ClickIn(chooser, 290, 20);
  EXPECT_EQ(WaitForWindowSize("Jigsaw skinned", {760, 600}), std::make_pair(760, 600)) << GameLog();
  const auto [left2, top2] = Origin(window);
  const TBitmap32 metal = ScreenshotWhen("e2e-skinned-metal.png", [&](const TBitmap32& s) {
    const TColor32 c = s.PixelS(left2 + 380, top2 + 62);
    return std::abs(int(RedOf(c)) - int(BlueOf(c))) < 20 && RedOf(c) > 100;
  });
  const TColor32 steel = metal.PixelS(left2 + 380, top2 + 62);
  EXPECT_LT(std::abs(int(RedOf(steel)) - int(BlueOf(steel))), 20)
      << "the metal frame is grey: " << std::hex << steel;
  EXPECT_TRUE(game->Running()) << GameLog();
}

TEST_F(E2EDemo, TheDemoShowsItsBannersAboveTheBoard) {
  const std::string demo = BinaryDir() + "/bin/jigsaw-demo";
  if (::access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << "the demo is not built";
  StartGame({demo});
  // The demo opens on its start page; its "Play" link starts a round.
  ASSERT_GT(WaitForWindow("Jigsaw - Start").first, 0) << GameLog();
  const std::string start = WindowId("Jigsaw - Start");
  ASSERT_FALSE(start.empty());
  ClickIn(start, 80, 170);  // "Play"
  const TBitmap32 screen = ScreenshotWhen("e2e-demo-banners.png", [](const TBitmap32& s) {
    return e2e::DistinctColours(s) > 500 && BannerColour(s.PixelS(512 - 150, 50));
  });
  EXPECT_TRUE(BannerColour(screen.PixelS(512 - 150, 50)))
      << "a banner is centred in the panel under the toolbar";
  EXPECT_TRUE(game->Running()) << GameLog();
}
}  // namespace
