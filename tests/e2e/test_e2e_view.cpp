// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "app/all_layers.h"
#include "e2e_fixture.h"
#include "game_package.h"
#include "platform/core/file_contents.h"
#include "support/test_files.h"

// A round on a play area four times the window's, in a real X server: the view is zoomed and
// fitted by real key presses, and the game reports how its view stands after each paint.

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::capture;
using e2e::E2EGame;

struct ViewState {
  double zoom = 0;
  bool all = false;
  int inView = -1;
  int pieces = -1;
};

struct ScreenCase {
  const char* name;
  const char* scaleFactor;  // QT_SCALE_FACTOR; empty: none
};

class E2EView : public E2EGame, public testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override {
    E2EGame::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (e2e::findProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is needed to press keys (scripts/deps.sh)";
  }

  ViewState state() const {
    ViewState s;
    std::string line;
    try {
      const std::vector<uint8_t> bytes = readFileBytes(m_report);
      line.assign(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
      return s;
    }
    static const std::regex kLine(R"(zoom=([0-9.]+) all=([01]) inview=(\d+) pieces=(\d+))");
    std::smatch m;
    if (!std::regex_search(line, m, kLine)) return s;
    s.zoom = std::stod(m[1]);
    s.all = m[2] == "1";
    s.inView = std::stoi(m[3]);
    s.pieces = std::stoi(m[4]);
    return s;
  }
  // Waits until the reported state passes; the last one.
  ViewState waitState(const std::function<bool(const ViewState&)>& ok) {
    ViewState s;
    for (auto until = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(50ms)) {
      s = state();
      if (s.pieces > 0 && ok(s)) break;
    }
    return s;
  }
  // Real key presses through the X server, to the game's window given the focus.
  void keys(const std::string& window, const std::string& sequence) {
    const std::string cmd = "DISPLAY=:" + std::to_string(m_display) + " xdotool windowfocus --sync " + window +
                            " key --delay 80 " + sequence;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  std::string m_report;
};

TEST_P(E2EView, ALargeRoundZoomedInByKeysIsFittedWholeByCtrl0) {
  const ScreenCase& c = GetParam();
  const std::string bin = binaryDir() + "/bin/";
  GamePackageOptions o;
  const std::string photo = sourceDir() + "/data/demo/pictures/dune.jpg";
  if (fs::exists(photo)) o.pictureFiles.push_back(photo);
  if (fs::exists(bin + "all.qvjc")) o.libraryFile = bin + "all.qvjc";
  o.minPieces = 201;  // the top level of the six
  o.maxPieces = 240;
  o.noPieceRotation = true;
  writeFileBytes(m_dir.file("puzzle.jig"), makeGamePackage(o));
  m_report = m_dir.file("view.txt");
  std::vector<std::string> env = {"JIG_PLAY_AREA=4096x3072", "JIG_VIEW_REPORT=" + m_report};
  if (*c.scaleFactor) env.push_back(std::string("QT_SCALE_FACTOR=") + c.scaleFactor);
  startGame({bin + "jigsaw", m_dir.file("puzzle.jig")}, env);
  ASSERT_GT(waitForWindow("Tovimar Jigsaw").first, 0) << gameLog();
  const std::string window =
      capture("DISPLAY=:" + std::to_string(m_display) + " xdotool search --onlyvisible --name '^Tovimar Jigsaw$' | head -1");
  ASSERT_FALSE(window.empty()) << gameLog();
  const std::string id = window.substr(0, window.find('\n'));

  // The round opens with the whole area in view.
  ViewState s = waitState([](const ViewState& v) { return v.all; });
  ASSERT_GT(s.pieces, 100) << gameLog();
  EXPECT_TRUE(s.all);
  EXPECT_EQ(s.inView, s.pieces);
  const double fitted = s.zoom;

  // Six steps in: part of the area, and of the pieces, is out of view.
  keys(id, "ctrl+plus ctrl+plus ctrl+plus ctrl+plus ctrl+plus ctrl+plus");
  s = waitState([&](const ViewState& v) { return v.zoom > fitted * 2.5; });
  EXPECT_GT(s.zoom, fitted * 2.5) << gameLog();
  EXPECT_FALSE(s.all);
  EXPECT_LT(s.inView, s.pieces);
  screenshot(std::string("e2e-view-zoomed-in") + (*c.scaleFactor ? "-scaled" : "") + ".png");

  // Ctrl+0: every piece in view again.
  keys(id, "ctrl+0");
  s = waitState([&](const ViewState& v) { return v.all; });
  EXPECT_TRUE(s.all) << gameLog();
  EXPECT_NEAR(s.zoom, fitted, 1e-3);
  EXPECT_EQ(s.inView, s.pieces);
  const Bitmap32 screen = screenshot(std::string("e2e-view-fitted") + (*c.scaleFactor ? "-scaled" : "") + ".png");
  EXPECT_GT(e2e::distinctColours(screen), 300u) << "the pieces were not drawn";
  EXPECT_TRUE(m_game->running()) << gameLog();
}

const ScreenCase kScreens[] = {{"plain", ""}, {"scaled", "2"}};
INSTANTIATE_TEST_SUITE_P(Screens, E2EView, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenCase>& i) { return std::string(i.param.name); });

}  // namespace
