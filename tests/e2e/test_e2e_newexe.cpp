// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "platform/codecs/jpeg_codec.h"
#include "support/test_files.h"

// A new puzzle executable made with jigsaw-pack newexe from the demo and one photo, started in a
// real X server: it goes straight into a round on that photo, cut into pieces on the board.

namespace {
namespace fs = std::filesystem;

TBitmap32 ReadJpeg(const std::string& file) {
  const Bytes data = ReadFileBytes(file);
  return DecodeJpeg(data.data(), data.size());
}

TColor32 MeanColour(const TBitmap32& b) {
  uint64_t r = 0, g = 0, bl = 0;
  const size_t n = size_t(b.Width()) * size_t(b.Height());
  for (size_t i = 0; i < n; ++i) {
    const TColor32 c = b.Bits()[i];
    r += RedOf(c), g += GreenOf(c), bl += BlueOf(c);
  }
  if (n == 0) return 0;
  return 0xFF000000u | TColor32(r / n) << 16 | TColor32(g / n) << 8 | TColor32(bl / n);
}

// The share of the pixels in Area (every second one each way) whose colour lies near C: a photo's
// pieces bring its colours, wherever on the board they lie and however they are turned.
double ShareNear(const TBitmap32& b, const TRect& Area, TColor32 C) {
  constexpr int kNear = 70;
  size_t near = 0, all = 0;
  for (int32_t y = Area.Top; y < Area.Bottom && y < b.Height(); y += 2)
    for (int32_t x = Area.Left; x < Area.Right && x < b.Width(); x += 2) {
      const TColor32 p = b.Pixel(x, y);
      const int dr = RedOf(p) - RedOf(C), dg = GreenOf(p) - GreenOf(C), db = BlueOf(p) - BlueOf(C);
      near += dr * dr + dg * dg + db * db < kNear * kNear;
      ++all;
    }
  return all ? double(near) / double(all) : 0;
}

class E2ENewExe : public e2e::E2EGame {};

TEST_F(E2ENewExe, ANewExecutableWithOnePhotoStartsARoundOnThatPhoto) {
  const std::string demo = BinaryDir() + "/bin/jigsaw-demo";
  if (::access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << "the demo is not built (no data/demo/manifest.toml)";
  const std::string pictures = SourceDir() + "/data/demo/pictures/";
  // Its reds are far from the demo's backgrounds and its other photos, so its pieces stand out,
  // and a round on one of the demo's own pictures cannot pass for it.
  const std::string photoFile = pictures + "freshflower.jpg";
  ASSERT_TRUE(fs::exists(photoFile));

  // The player's copy of the demo, in a folder of its own; the new executable goes beside it.
  fs::create_directories(dir.File("game"));
  const std::string from = dir.File("game/jigsaw-demo"), made = dir.File("game/mypuzzle");
  fs::copy_file(demo, from);
  const ToolResult r = RunPack({"newexe", "--from", from, "--picture", photoFile, "-o", made});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(::access(made.c_str(), X_OK), 0) << "the new executable can be run";

  // The demo's pages go beside it, as the game is installed, and the game's modules.
  fs::copy(BinaryDir() + "/bin/html", dir.File("game/html"), fs::copy_options::recursive);
  ASSERT_EQ(e2e::CopyModules(BinaryDir() + "/bin", dir.File("game")), 2);

  StartGame({made});
  // The start page comes first (the new executable keeps the package's start actions); its
  // "Play" link starts a round on the one picture.
  if (e2e::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is needed to click (scripts/deps.sh)";
  WaitForWindow("Jigsaw - Start");
  const std::pair<int, int> page = e2e::WindowOrigin(display, "Jigsaw - Start");
  ASSERT_GE(page.first, 0);
  ASSERT_TRUE(e2e::ClickAt(display, page.first + 80, page.second + 170));
  // One puzzle picture: no chooser, the round starts at once, over the whole screen (no window
  // manager). The window is mapped before it is given its final size.
  EXPECT_EQ(WaitForWindowSize("Tovimar Jigsaw", {1024, 768}), std::make_pair(1024, 768));

  // The board between the demo's banner panel (under the menu bar) and the status bar: the
  // banners' colours are not the photo's.
  const TRect board{0, 90, 1024, 740};
  const TColor32 photo = MeanColour(ReadJpeg(photoFile));
  const TBitmap32 screen = ScreenshotWhen("e2e-newexe.png", [&](const TBitmap32& s) {
    return e2e::DistinctColours(s) > 500 && ShareNear(s, board, photo) > 0.1;
  });
  EXPECT_EQ(e2e::WindowSize(display, "Choose Image to Play"), std::make_pair(0, 0))
      << "no chooser for one picture";
  ASSERT_EQ(screen.Width(), 1024);
  ASSERT_EQ(screen.Height(), 768);
  EXPECT_GT(e2e::DistinctColours(screen), 500u) << "the board was not drawn";

  const double share = ShareNear(screen, board, photo);
  EXPECT_GT(share, 0.1) << "the photo's pieces cover a noticeable part of the board";
  EXPECT_LT(share, 0.9) << "the board shows between the pieces";
  // Not another photo of the demo: the board is far nearer to this photo's colour than to theirs.
  for (const char* other : {"ladybird.jpg", "yellowflower.jpg", "garden.jpg", "dune.jpg", "twowings.jpg"}) {
    if (!fs::exists(pictures + other)) continue;
    SCOPED_TRACE(other);
    EXPECT_GT(share, 3 * ShareNear(screen, board, MeanColour(ReadJpeg(pictures + other))));
  }
  EXPECT_TRUE(game->Running()) << GameLog();
}
}  // namespace
