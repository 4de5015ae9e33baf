// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <thread>

#include "app/all_layers.h"
#include "e2e_fixture.h"
#include "support/test_files.h"

// The two demos in a real X server, as a player sees them: the skinned one in its shaped window
// with its image buttons, clock and banners, and the ordinary one with its banner panel.

namespace {
using namespace std::chrono_literals;
using e2e::capture;
using e2e::E2EGame;

class E2EDemo : public E2EGame {
 protected:
  void SetUp() override {
    E2EGame::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (e2e::findProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is needed to click (scripts/deps.sh)";
  }

  std::string display() const { return ":" + std::to_string(m_display); }

  // The viewable top-level window with this title, or empty.
  std::string windowId(const std::string& title) {
    const std::string tree = capture("xwininfo -display " + display() + " -root -tree 2>/dev/null");
    static const std::regex kLine(R"re((0x[0-9a-f]+) "([^"]*)": \("[^"]*" "jigsaw"\))re");
    for (std::sregex_iterator it(tree.begin(), tree.end(), kLine), end; it != end; ++it)
      if ((*it)[2] == title &&
          capture("xwininfo -display " + display() + " -id " + (*it)[1].str()).find("IsViewable") !=
              std::string::npos)
        return (*it)[1];
    return {};
  }

  // A left click at a point of the window, through the X server like a player's.
  void clickIn(const std::string& window, int x, int y) {
    const std::string cmd = "DISPLAY=" + display() + " xdotool mousemove --window " + window + " " +
                            std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  // The window's position on the screen.
  std::pair<int, int> origin(const std::string& window) {
    const std::string info = capture("xwininfo -display " + display() + " -id " + window);
    std::smatch x, y;
    static const std::regex kAx(R"(Absolute upper-left X:\s+(-?\d+))"),
        kAy(R"(Absolute upper-left Y:\s+(-?\d+))");
    if (!std::regex_search(info, x, kAx) || !std::regex_search(info, y, kAy)) return {0, 0};
    return {std::stoi(x[1]), std::stoi(y[1])};
  }
};

// A banner shows: the blue welcome banner or the orange visit banner, not what lies beneath.
bool bannerColour(Argb32 c) {
  const bool welcome = blueOf(c) > redOf(c) + 40;
  const bool visit = redOf(c) > 150 && blueOf(c) < 60 && greenOf(c) > 60;
  return welcome || visit;
}

TEST_F(E2EDemo, TheSkinnedDemoIsShapedItsButtonsWorkAndItsBannerTurns) {
  const std::string demo = binaryDir() + "/bin/jigsaw-demo-skinned";
  if (::access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << "the skinned demo is not built";
  startGame({demo});
  // Frameless and as large as the wood skin picture.
  ASSERT_EQ(waitForWindowSize("Jigsaw skinned", {820, 640}), std::make_pair(820, 640)) << gameLog();
  const std::string window = windowId("Jigsaw skinned");
  ASSERT_FALSE(window.empty());

  // The X SHAPE extension carries the skin's outline: the rounded black corners are outside.
  const std::string shape = capture("xwininfo -display " + display() + " -shape -id " + window);
  EXPECT_EQ(shape.find("No window shape defined"), std::string::npos) << shape;
  EXPECT_NE(shape.find("Window shape extents:  820x640"), std::string::npos) << shape;

  // A pointer over a black corner is over the window behind (here the root), one pixel further
  // in over the game.
  const auto under = [&](int x, int y) {
    return capture("DISPLAY=" + display() + " xdotool mousemove --window " + window + " " +
                   std::to_string(x) + " " + std::to_string(y) + " getmouselocation --shell | grep WINDOW=");
  };
  EXPECT_NE(under(2, 2), "WINDOW=" + std::to_string(std::stoul(window, nullptr, 16)) + "\n");
  EXPECT_EQ(under(400, 20), "WINDOW=" + std::to_string(std::stoul(window, nullptr, 16)) + "\n");

  const auto [left, top] = origin(window);
  // Structured bindings are captured by copy under new names, which every compiler we use takes.
  const Bitmap32 screen = screenshotWhen("e2e-skinned.png", [&, x0 = left, y0 = top](const Bitmap32& s) {
    return e2e::distinctColours(s) > 500 && bannerColour(s.pixelS(x0 + 34 + 20, y0 + 22 + 22));
  });
  EXPECT_TRUE(bannerColour(screen.pixelS(left + 34 + 20, top + 22 + 22))) << "the banner slot shows a banner";
  // The wood frame is drawn: its colour is reddish brown at the middle of the top edge.
  const Argb32 frame = screen.pixelS(left + 410, top + 66);
  EXPECT_GT(redOf(frame), blueOf(frame) + 30) << std::hex << frame;

  // The skin button "SKIN" acts on the press: the skin chooser comes up; its second row and "Ok"
  // put the metal skin on the running round.
  clickIn(window, 290 + 56, 572 + 17);
  EXPECT_GT(waitForWindow("Select Skin").first, 0) << gameLog();
  const std::string chooser = windowId("Select Skin");
  ASSERT_FALSE(chooser.empty());
  clickIn(chooser, 34, 29);
  clickIn(chooser, 290, 20);
  EXPECT_EQ(waitForWindowSize("Jigsaw skinned", {760, 600}), std::make_pair(760, 600)) << gameLog();
  const auto [left2, top2] = origin(window);
  const Bitmap32 metal = screenshotWhen("e2e-skinned-metal.png", [&, x0 = left2, y0 = top2](const Bitmap32& s) {
    const Argb32 c = s.pixelS(x0 + 380, y0 + 62);
    return std::abs(int(redOf(c)) - int(blueOf(c))) < 20 && redOf(c) > 100;
  });
  const Argb32 steel = metal.pixelS(left2 + 380, top2 + 62);
  EXPECT_LT(std::abs(int(redOf(steel)) - int(blueOf(steel))), 20)
      << "the metal frame is grey: " << std::hex << steel;
  EXPECT_TRUE(m_game->running()) << gameLog();
}

TEST_F(E2EDemo, TheDemoShowsItsBannersAboveTheBoard) {
  const std::string demo = binaryDir() + "/bin/jigsaw-demo";
  if (::access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << "the demo is not built";
  startGame({demo});
  // The demo opens on its start page; its "Play" link starts a round.
  ASSERT_GT(waitForWindow("Jigsaw - Start").first, 0) << gameLog();
  const std::string start = windowId("Jigsaw - Start");
  ASSERT_FALSE(start.empty());
  clickIn(start, 80, 170);  // "Play"
  const Bitmap32 screen = screenshotWhen("e2e-demo-banners.png", [](const Bitmap32& s) {
    return e2e::distinctColours(s) > 500 && bannerColour(s.pixelS(512 - 150, 50));
  });
  EXPECT_TRUE(bannerColour(screen.pixelS(512 - 150, 50)))
      << "a banner is centred in the panel under the toolbar";
  EXPECT_TRUE(m_game->running()) << gameLog();
}
}  // namespace
