// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "e2e_fixture.h"
#include "platform/codecs/jpeg_codec.h"
#include "support/test_files.h"

// A new puzzle executable made with jigsaw-pack newexe from the demo and one photo, started in a
// real X server: it goes straight into a round on that photo, cut into pieces on the board.

namespace {
namespace fs = std::filesystem;

Bitmap32 readJpeg(const std::string& file) {
  const Bytes data = readFileBytes(file);
  return decodeJpeg(data.data(), data.size());
}

Argb32 meanColour(const Bitmap32& b) {
  uint64_t r = 0, g = 0, bl = 0;
  const size_t n = size_t(b.width()) * size_t(b.height());
  for (size_t i = 0; i < n; ++i) {
    const Argb32 c = b.pixels()[i];
    r += redOf(c), g += greenOf(c), bl += blueOf(c);
  }
  if (n == 0) return 0;
  return 0xFF000000u | Argb32(r / n) << 16 | Argb32(g / n) << 8 | Argb32(bl / n);
}

// The share of the pixels in Area (every second one each way) whose colour lies near C: a photo's
// pieces bring its colours, wherever on the board they lie and however they are turned.
double shareNear(const Bitmap32& b, const Rect& area, Argb32 c) {
  constexpr int kNear = 70;
  size_t near = 0, all = 0;
  for (int32_t y = area.top; y < area.bottom && y < b.height(); y += 2)
    for (int32_t x = area.left; x < area.right && x < b.width(); x += 2) {
      const Argb32 p = b.pixel(x, y);
      const int dr = redOf(p) - redOf(c), dg = greenOf(p) - greenOf(c), db = blueOf(p) - blueOf(c);
      near += dr * dr + dg * dg + db * db < kNear * kNear;
      ++all;
    }
  return all ? double(near) / double(all) : 0;
}

class E2ENewExe : public e2e::E2EGame {};

TEST_F(E2ENewExe, ANewExecutableWithOnePhotoStartsARoundOnThatPhoto) {
  const std::string demo = binaryDir() + "/bin/jigsaw-demo";
  if (::access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << "the demo is not built (no data/demo/manifest.toml)";
  const std::string pictures = sourceDir() + "/data/demo/pictures/";
  // Its reds are far from the demo's backgrounds and its other photos, so its pieces stand out,
  // and a round on one of the demo's own pictures cannot pass for it.
  const std::string photoFile = pictures + "freshflower.jpg";
  ASSERT_TRUE(fs::exists(photoFile));

  // The player's copy of the demo, in a folder of its own; the new executable goes beside it.
  fs::create_directories(m_dir.file("game"));
  const std::string from = m_dir.file("game/jigsaw-demo"), made = m_dir.file("game/mypuzzle");
  fs::copy_file(demo, from);
  const ToolResult r = runPack({"newexe", "--from", from, "--picture", photoFile, "-o", made});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(::access(made.c_str(), X_OK), 0) << "the new executable can be run";

  // The demo's pages go beside it, as the game is installed, and the game's modules.
  fs::copy(binaryDir() + "/bin/html", m_dir.file("game/html"), fs::copy_options::recursive);
  ASSERT_EQ(e2e::copyModules(binaryDir() + "/bin", m_dir.file("game")), 2);

  startGame({made});
  // The start page comes first (the new executable keeps the package's start actions); its
  // "Play" link starts a round on the one picture.
  if (e2e::findProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is needed to click (scripts/deps.sh)";
  waitForWindow("Jigsaw - Start");
  const std::pair<int, int> page = e2e::windowOrigin(m_display, "Jigsaw - Start");
  ASSERT_GE(page.first, 0);
  ASSERT_TRUE(e2e::clickAt(m_display, page.first + 80, page.second + 170));
  // One puzzle picture: no chooser, the round starts at once, over the whole screen (no window
  // manager). The window is mapped before it is given its final size.
  EXPECT_EQ(waitForWindowSize("Tovimar Jigsaw", {1024, 768}), std::make_pair(1024, 768));

  // The board between the demo's banner panel (under the menu bar) and the status bar: the
  // banners' colours are not the photo's.
  const Rect board{0, 90, 1024, 740};
  const Argb32 photo = meanColour(readJpeg(photoFile));
  const Bitmap32 screen = screenshotWhen("e2e-newexe.png", [&](const Bitmap32& s) {
    return e2e::distinctColours(s) > 500 && shareNear(s, board, photo) > 0.1;
  });
  EXPECT_EQ(e2e::windowSize(m_display, "Choose Image to Play"), std::make_pair(0, 0))
      << "no chooser for one picture";
  ASSERT_EQ(screen.width(), 1024);
  ASSERT_EQ(screen.height(), 768);
  EXPECT_GT(e2e::distinctColours(screen), 500u) << "the board was not drawn";

  const double share = shareNear(screen, board, photo);
  EXPECT_GT(share, 0.1) << "the photo's pieces cover a noticeable part of the board";
  EXPECT_LT(share, 0.9) << "the board shows between the pieces";
  // Not another photo of the demo: the board is far nearer to this photo's colour than to theirs.
  for (const char* other : {"ladybird.jpg", "yellowflower.jpg", "garden.jpg", "dune.jpg", "twowings.jpg"}) {
    if (!fs::exists(pictures + other)) continue;
    SCOPED_TRACE(other);
    EXPECT_GT(share, 3 * shareNear(screen, board, meanColour(readJpeg(pictures + other))));
  }
  EXPECT_TRUE(m_game->running()) << gameLog();
}
}  // namespace
