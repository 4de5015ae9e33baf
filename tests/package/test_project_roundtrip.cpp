// SPDX-License-Identifier: GPL-2.0-or-later
// Whole projects through the stream: byte-identical round trips, and damaged packages.

#include <gtest/gtest.h>

#include "package/project_test_util.h"
#include "package/puzzle_project.h"
#include "platform/core/stream_io.h"

TEST(ProjectRoundTrip, EveryRecordKindIsWrittenReadAndWrittenTheSame) {
  TJigsawProject2 a;
  FillEveryRecordKind(a);
  const Bytes first = SaveProject(a);

  TJigsawProject2 b;
  LoadProject(b, first);
  EXPECT_FALSE(b.FHasUnknownRecords);
  const Bytes second = SaveProject(b);
  EXPECT_EQ(Hex(SplitStream(second).Body), Hex(SplitStream(first).Body));
  EXPECT_EQ(second, first);
}

TEST(ProjectRoundTrip, FieldsComeBackUnderTheirNames) {
  TJigsawProject2 a;
  FillEveryRecordKind(a);
  TJigsawProject2 b;
  LoadProject(b, SaveProject(a));

  ASSERT_EQ(b.FPictures.size(), 2u);
  EXPECT_EQ(b.FPictures[0]->ID, 7u);
  EXPECT_EQ(b.FPictures[0]->Name, a.FPictures[0]->Name);
  EXPECT_EQ(b.FPictures[0]->Data.Bytes(), a.FPictures[0]->Data.Bytes());
  EXPECT_EQ(b.FPuzzlePictureCount, 1);
  EXPECT_EQ(b.FBackgroundCount, 1);
  ASSERT_EQ(b.FSounds.size(), 2u);
  EXPECT_EQ(b.FSounds[1]->ID, 512u);
  EXPECT_EQ(b.FSounds[1]->Name, "sound512.wav");
  EXPECT_EQ(b.FEventSounds[1].SoundIDs, (std::vector<uint32_t>{4, 512}));
  EXPECT_EQ(b.FSavedCols, 1);
  EXPECT_EQ(b.FSavedRows, 2);
  EXPECT_EQ(b.FSavedPieces.Bytes(), Bytes(80, 0x11));
  EXPECT_EQ(b.FDefaultScale, 3);
  EXPECT_EQ(b.FJigsawMagnet, 9);
  EXPECT_EQ(b.FCutterFlag, 1);
  EXPECT_EQ(b.FCutterColor, 0x123456);
  EXPECT_EQ(b.FNumPiecesMin, 20);
  EXPECT_EQ(b.FNumPiecesMax, 60);
  EXPECT_EQ(b.FPictureLevels[0].NumPiecesMin, 9);
  EXPECT_EQ(b.FPictureOrder, 2);
  EXPECT_EQ(b.FTimeTrial, 1);
  EXPECT_EQ(b.FTimeTrialTicks, 300);
  EXPECT_EQ(b.FBackgroundMode, 2);
  EXPECT_EQ(b.FBackgrounds[0].Mode, 3);
  EXPECT_TRUE(b.FSelectionStored);
  EXPECT_EQ(b.FBackgroundIndex, 1);
  EXPECT_EQ(b.FUseStoredShapes, 0);
  EXPECT_EQ(b.FNoPieceRotation, 1);
  EXPECT_EQ(b.FNoPieceShadow, 0);
  EXPECT_EQ(b.FFlatPiece, 1);
  ASSERT_EQ(b.FBanners.Count(), 1);
  EXPECT_EQ(b.FBanners.Items(0)->URL(), "http://example.org/");
  ASSERT_EQ(b.FBannerContainers.Count(), 1);
  EXPECT_EQ(b.FBannerContainers.Items(0)->Items(0), b.FBanners.Items(0));
  EXPECT_EQ(b.FSplash.JpegData(), a.FSplash.JpegData());
  EXPECT_EQ(b.FCloseActions.Caption(), "closing");
  EXPECT_EQ(b.FTitle.Title, "Test puzzle");
  EXPECT_EQ(b.FSkins.size(), 1u);
  EXPECT_EQ(b.FNoHighScores, 1);
  EXPECT_EQ(b.FPieceTemplateData.Bytes(), a.FPieceTemplateData.Bytes());
  EXPECT_EQ(b.FPreview, a.FPreview);
}

namespace {

// Loads damaged bytes; anything but one of our own errors is a failure.
bool LoadsOrFailsCleanly(const Bytes& stream, std::string& what) {
  try {
    TJigsawProject2 p;
    p.SetMaxPicturePixels(1 << 16);
    LoadProject(p, stream);
    return true;
  } catch (const Exception&) {
    return true;
  } catch (const std::exception& e) {
    what = e.what();
    return false;
  }
}

Bytes SmallPackage() {
  TJigsawProject2 p;
  FillEveryRecordKind(p);
  // Tiny picture data keeps the decode attempts of the mutants cheap.
  p.FPictures[0]->Data.Clear();
  p.FPictures[0]->Data.WriteBuffer("\xFF\xD8", 2);
  p.FPictures.pop_back();
  p.FBackgrounds.clear();
  p.FSplash.SetJpegData({});
  p.FAboutPicture.Clear();
  p.FSounds.pop_back();
  p.FPreview.SetSize(2, 2);
  p.FPreviewCols = 3;
  p.FPictures[0]->ID = 0x10000;  // no preview to make on saving
  // The library is a copied blob; a few bytes of it stand for all.
  p.FPieceTemplateData.Clear();
  p.FPieceTemplateData.WriteBuffer("\x04\0\0\0zlib", 8);
  return SaveProject(p);
}

}  // namespace

TEST(ProjectDamage, EveryByteFlipAndTruncationFailsCleanly) {
  const Bytes stream = SmallPackage();
  const TStreamParts parts = SplitStream(stream);
  const Bytes head(stream.begin(), stream.end() - int64_t(parts.Packed.size()));
  ASSERT_LT(parts.Body.size(), 2000u);
  std::string what;

  // The inflated body, flipped and cut, then deflated again so that the records see the damage.
  for (size_t i = 0; i < parts.Body.size(); ++i)
    for (uint8_t mask : {0xFF, 0x01}) {
      Bytes body = parts.Body;
      body[i] ^= mask;
      ASSERT_TRUE(LoadsOrFailsCleanly(Deflate(body), what)) << "body byte " << i << ": " << what;
    }
  for (size_t n = 0; n < parts.Body.size(); ++n) {
    const Bytes cut(parts.Body.begin(), parts.Body.begin() + int64_t(n));
    ASSERT_TRUE(LoadsOrFailsCleanly(Deflate(cut), what)) << "body cut at " << n << ": " << what;
  }
  // The outer stream: preamble, preview and the compressed body as they are.
  for (size_t i = 0; i < stream.size(); ++i) {
    Bytes damaged = stream;
    damaged[i] ^= 0xFF;
    ASSERT_TRUE(LoadsOrFailsCleanly(damaged, what)) << "stream byte " << i << ": " << what;
  }
  for (size_t n = 0; n < stream.size(); ++n) {
    const Bytes cut(stream.begin(), stream.begin() + int64_t(n));
    ASSERT_TRUE(LoadsOrFailsCleanly(cut, what)) << "stream cut at " << n << ": " << what;
  }
  EXPECT_FALSE(head.empty());
}
