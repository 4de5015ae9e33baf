// SPDX-License-Identifier: GPL-2.0-or-later
// Packages whose picture declares a huge size in a few hundred bytes: the game refuses what no
// puzzle can use with a message naming the size, and plays the largest allowed picture without
// ever holding it at full size.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/stream_io.h"

#include "session/session_test_util.h"

namespace {

// TestJpeg's bytes with the frame header rewritten to declare W x H.
Bytes JpegDeclaring(uint16_t W, uint16_t H) {
  Bytes b = TestJpeg(16, 16);
  for (size_t i = 2; i + 9 < b.size();) {
    const size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
    if (b[i + 1] == 0xC0) {
      b[i + 5] = uint8_t(H >> 8), b[i + 6] = uint8_t(H), b[i + 7] = uint8_t(W >> 8), b[i + 8] = uint8_t(W);
      return b;
    }
    i += 2 + len;
  }
  ADD_FAILURE() << "no frame header";
  return b;
}

void SetPictureBytes(TBMPData& Picture, const Bytes& Data) {
  Picture.Data.Clear();
  Picture.Data.WriteBuffer(Data.data(), int64_t(Data.size()));
}

// The package with every copy of From in its body replaced by To (of the same length), past the
// writer, which would refuse To.
Bytes WithBodyBytesReplaced(const Bytes& Package, const Bytes& From, const Bytes& To) {
  // The preamble: magic, a word, the preview's length and the preview; the deflated body follows.
  const size_t previewSize = size_t(Package[4]) | size_t(Package[5]) << 8 | size_t(Package[6]) << 16 |
                             size_t(Package[7]) << 24;
  const size_t bodyAt = 8 + previewSize;
  TMemoryStream packed(Bytes(Package.begin() + std::ptrdiff_t(bodyAt), Package.end())), body, repacked;
  DecompressStream(packed, body);
  Bytes plain = body.Bytes();
  auto at = std::search(plain.begin(), plain.end(), From.begin(), From.end());
  EXPECT_NE(at, plain.end()) << "the picture is not in the body";
  if (at != plain.end()) std::copy(To.begin(), To.end(), at);
  TMemoryStream plainStream(plain);
  CompressStream(plainStream, repacked);
  Bytes out(Package.begin(), Package.begin() + std::ptrdiff_t(bodyAt));
  PutBytes(out, repacked.Bytes());
  return out;
}

}  // namespace

TEST(SessionPictures, PictureBeyondAnyPuzzleIsRefusedWithItsSize) {
  // Written as a small picture, then given the huge header, so that the writer does not refuse it.
  const Bytes small = JpegDeclaring(16, 16);
  const Bytes package = WithBodyBytesReplaced(
      MakePackage(1, [&](TJigsawProject2& p) { SetPictureBytes(*p.FPictures[0], small); }), small,
      JpegDeclaring(16384, 16384));
  const int64_t grown = PeakGrowthKbInChild([&] {
    SessionRig rig;
    rig.WriteExe(package);
    rig.Start();
  });
  EXPECT_GE(grown, 0);
  EXPECT_LT(grown, 32 * 1024) << "KiB";

  SessionRig rig;
  rig.WriteExe(package);
  TfrmMain& main = rig.Start();
  EXPECT_EQ(main.Engine(), nullptr);
  ASSERT_FALSE(rig.WS.Messages.empty());
  EXPECT_NE(rig.WS.Messages[0].Text.find("JPEG image too large: 16384 x 16384 pixels, more than a puzzle can use"),
            std::string::npos)
      << rig.WS.Messages[0].Text;
}

TEST(SessionPictures, LargestAllowedPicturePlaysWithoutItsFullSize) {
  // Two pictures, so that the chooser opens and previews the large one before it is played.
  const Bytes package = MakePackage(2, [](TJigsawProject2& p) {
    SetPictureBytes(*p.FPictures[0], JpegDeclaring(8192, 8192));
  });
  // The full picture alone is 256 MB; the preview and the round hold it at a fraction of that.
  const int64_t grown = PeakGrowthKbInChild([&] {
    SessionRig rig;
    rig.WriteExe(package);
    if (!rig.Start().Engine()) std::_Exit(1);
  });
  EXPECT_GE(grown, 0) << "the round did not start";
  EXPECT_LT(grown, 96 * 1024) << "KiB";

  SessionRig rig;
  rig.WriteExe(package);
  rig.WS.OnDialog(TDialogKind::dkChooseBitmap, [](TDialogLogic& d) {
    auto& c = static_cast<TChooseBitmapDialog&>(d);
    EXPECT_EQ(c.ItemIndex, 0);
    EXPECT_EQ(c.Preview.Width(), 1024) << "the preview at the scale of its box";
    c.ButtonClick(0);
  });
  TfrmMain& main = rig.Start();
  ASSERT_NE(main.Engine(), nullptr) << (rig.WS.Messages.empty() ? "" : rig.WS.Messages[0].Text);
  EXPECT_EQ(main.PictureIndex(), 0);
  EXPECT_LT(main.RoundPicture().Width(), 8192);
  EXPECT_EQ(main.RoundPicture().Width(), main.RoundPicture().Height());
  EXPECT_GE(main.Engine()->PiecesTotal(), 9);
}
