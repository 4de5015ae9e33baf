#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "E2EFixture.h"
#include "GamePackage.h"
#include "support/TestFiles.h"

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

TEST_F(E2EGame, TheDemoStartsWithThePictureChooser) {
  const std::string demo = BinaryDir() + "/bin/jigsaw-demo";
  if (::access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << "the demo is not built (no data/demo/manifest.toml)";
  StartGame({demo});
  // The demo lets the player pick the picture; the chooser has its designed client size.
  EXPECT_EQ(WaitForWindow("Choose Image to Play"), std::make_pair(427, 286));
  const TBitmap32 screen = Screenshot("e2e-demo.png");
  EXPECT_EQ(screen.Width(), 1024);
  EXPECT_GT(DistinctColours(screen), 500u) << "the preview shows a photo";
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
