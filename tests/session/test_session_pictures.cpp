// SPDX-License-Identifier: GPL-2.0-or-later
// Packages whose picture declares a huge size in a few hundred bytes: the game refuses what no
// puzzle can use with a message naming the size, and plays the largest allowed picture without
// ever holding it at full size.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/stream_io.h"

#include "app/all_layers.h"
#include "session/session_test_util.h"

namespace {

// testJpeg's bytes with the frame header rewritten to declare W x H.
Bytes jpegDeclaring(uint16_t w, uint16_t h) {
  Bytes b = testJpeg(16, 16);
  for (size_t i = 2; i + 9 < b.size();) {
    const size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
    if (b[i + 1] == 0xC0) {
      b[i + 5] = uint8_t(h >> 8), b[i + 6] = uint8_t(h), b[i + 7] = uint8_t(w >> 8), b[i + 8] = uint8_t(w);
      return b;
    }
    i += 2 + len;
  }
  ADD_FAILURE() << "no frame header";
  return b;
}

void setPictureBytes(ProjectPicture& picture, const Bytes& data) {
  picture.data.clear();
  picture.data.writeExactly(data.data(), int64_t(data.size()));
}

// The package with every copy of From in its body replaced by To (of the same length), past the
// writer, which would refuse To.
Bytes withBodyBytesReplaced(const Bytes& package, const Bytes& from, const Bytes& to) {
  // The preamble: magic, a word, the preview's length and the preview; the deflated body follows.
  const size_t previewSize = size_t(package[4]) | size_t(package[5]) << 8 | size_t(package[6]) << 16 |
                             size_t(package[7]) << 24;
  const size_t bodyAt = 8 + previewSize;
  MemoryStream packed(Bytes(package.begin() + std::ptrdiff_t(bodyAt), package.end())), body, repacked;
  inflateStream(packed, body);
  Bytes plain = body.bytes();
  auto at = std::search(plain.begin(), plain.end(), from.begin(), from.end());
  EXPECT_NE(at, plain.end()) << "the picture is not in the body";
  if (at != plain.end()) std::copy(to.begin(), to.end(), at);
  MemoryStream plainStream(plain);
  deflateStream(plainStream, repacked);
  Bytes out(package.begin(), package.begin() + std::ptrdiff_t(bodyAt));
  putBytes(out, repacked.bytes());
  return out;
}

}  // namespace

TEST(SessionPictures, PictureBeyondAnyPuzzleIsRefusedWithItsSize) {
  // Written as a small picture, then given the huge header, so that the writer does not refuse it.
  const Bytes small = jpegDeclaring(16, 16);
  const Bytes package = withBodyBytesReplaced(
      makePackage(1, [&](PuzzleProject& p) { setPictureBytes(*p.pictures[0], small); }), small,
      jpegDeclaring(16384, 16384));
  const int64_t grown = peakGrowthKbInChild([&] {
    SessionRig rig;
    rig.writeExe(package);
    rig.start();
  });
  EXPECT_GE(grown, 0);
  EXPECT_LT(grown, 32 * 1024) << "KiB";

  SessionRig rig;
  rig.writeExe(package);
  GameSession& main = rig.start();
  EXPECT_EQ(main.board(), nullptr);
  ASSERT_FALSE(rig.ws.messages.empty());
  EXPECT_NE(rig.ws.messages[0].text.find("JPEG image too large: 16384 x 16384 pixels, more than a puzzle can use"),
            std::string::npos)
      << rig.ws.messages[0].text;
}

TEST(SessionPictures, LargestAllowedPicturePlaysWithoutItsFullSize) {
  // Two pictures, so that the chooser opens and previews the large one before it is played.
  const Bytes package = makePackage(2, [](PuzzleProject& p) {
    setPictureBytes(*p.pictures[0], jpegDeclaring(8192, 8192));
  });
  // The full picture alone is 256 MB; the preview and the round hold it at a fraction of that.
  const int64_t grown = peakGrowthKbInChild([&] {
    SessionRig rig;
    rig.writeExe(package);
    if (!rig.start().board()) std::_Exit(1);
  });
  EXPECT_GE(grown, 0) << "the round did not start";
  EXPECT_LT(grown, 96 * 1024) << "KiB";

  SessionRig rig;
  rig.writeExe(package);
  rig.ws.onDialog(DialogKind::PictureChooser, [](DialogModel& d) {
    auto& c = static_cast<PictureChooserModel&>(d);
    EXPECT_EQ(c.selectedRow, 0);
    EXPECT_EQ(c.preview.width(), 1024) << "the preview at the scale of its box";
    c.buttonClick(0);
  });
  GameSession& main = rig.start();
  ASSERT_NE(main.board(), nullptr) << (rig.ws.messages.empty() ? "" : rig.ws.messages[0].text);
  EXPECT_EQ(main.pictureIndex(), 0);
  EXPECT_LT(main.roundPicture().width(), 8192);
  EXPECT_EQ(main.roundPicture().width(), main.roundPicture().height());
  EXPECT_GE(main.board()->piecesTotal(), 9);
}
