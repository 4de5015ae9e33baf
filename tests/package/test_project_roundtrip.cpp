// SPDX-License-Identifier: GPL-2.0-or-later
// Whole projects through the stream: byte-identical round trips, and damaged packages.

#include <gtest/gtest.h>

#include "app/all_layers.h"
#include "package/project_test_util.h"
#include "package/puzzle_project.h"
#include "platform/core/stream_io.h"

// Saves a filled project, loads the bytes into a fresh one and compares the two, first as whole
// streams and then field by field. The damage test shrinks the same project to a small stream,
// alters it byte by byte and expects each load to succeed or end in an Error. Both lean on
// splitStream, which parts a saved stream into preamble, preview and packed body and also gives
// the inflated body.
TEST(ProjectRoundTrip, EveryRecordKindIsWrittenReadAndWrittenTheSame) {
  PuzzleProject a;
  fillEveryRecordKind(a);
  const Bytes first = saveProject(a);

  PuzzleProject b;
  loadProject(b, first);
  EXPECT_FALSE(b.hasUnknownRecords);
  const Bytes second = saveProject(b);
  // The inflated bodies are compared first, as hex, because a mismatch there points at the record
  // bytes, while packed bytes would differ without showing where.
  EXPECT_EQ(hex(splitStream(second).body), hex(splitStream(first).body));
  EXPECT_EQ(second, first);
}

// A field the writer dropped would be missing from both saves and leave them equal, so identical
// bytes alone do not prove that the values survive.
TEST(ProjectRoundTrip, FieldsComeBackUnderTheirNames) {
  PuzzleProject a;
  fillEveryRecordKind(a);
  PuzzleProject b;
  loadProject(b, saveProject(a));

  ASSERT_EQ(b.pictures.size(), 2u);
  EXPECT_EQ(b.pictures[0]->id, 7u);
  EXPECT_EQ(b.pictures[0]->name, a.pictures[0]->name);
  EXPECT_EQ(b.pictures[0]->data.bytes(), a.pictures[0]->data.bytes());
  EXPECT_EQ(b.puzzlePictureCount(), 1);
  EXPECT_EQ(b.backgroundCount, 1);
  ASSERT_EQ(b.sounds.size(), 2u);
  EXPECT_EQ(b.sounds[1]->id, 512u);
  EXPECT_EQ(b.sounds[1]->name, "sound512.wav");
  EXPECT_EQ(b.eventSounds[1].soundIDs, (std::vector<uint32_t>{4, 512}));
  EXPECT_EQ(b.savedCols, 1);
  EXPECT_EQ(b.savedRows, 2);
  // A piece takes 40 bytes here, so 1 column x 2 rows gives 80.
  EXPECT_EQ(b.savedPieces.bytes(), Bytes(80, 0x11));
  EXPECT_EQ(b.defaultScale, 3);
  EXPECT_EQ(b.snapDistance, 9);
  EXPECT_EQ(b.cutterFlag, 1);
  EXPECT_EQ(b.cutterColor, 0x123456);
  EXPECT_EQ(b.numPiecesMin, 20);
  EXPECT_EQ(b.numPiecesMax, 60);
  EXPECT_EQ(b.pictureLevels[0].numPiecesMin, 9);
  EXPECT_EQ(b.pictureOrder, 2);
  EXPECT_EQ(b.timeTrial, 1);
  EXPECT_EQ(b.timeTrialTicks, 300);
  EXPECT_EQ(b.backgroundMode, 2);
  EXPECT_EQ(b.backgrounds[0].mode, 3);
  EXPECT_TRUE(b.selectionStored);
  EXPECT_EQ(b.backgroundIndex, 1);
  EXPECT_EQ(b.useStoredShapes, 0);
  EXPECT_EQ(b.noPieceRotation, 1);
  EXPECT_EQ(b.noPieceShadow, 0);
  EXPECT_EQ(b.flatPiece, 1);
  ASSERT_EQ(b.banners.count(), 1);
  EXPECT_EQ(b.banners.at(0)->url(), "http://example.org/");
  ASSERT_EQ(b.bannerContainers.count(), 1);
  // The container must refer to the banner loaded into b itself, not to a copy or to the one in a.
  EXPECT_EQ(b.bannerContainers.at(0)->at(0), b.banners.at(0));
  EXPECT_EQ(b.splash.jpegData(), a.splash.jpegData());
  EXPECT_EQ(b.closeActions.caption(), "closing");
  EXPECT_EQ(b.title.title, "Test puzzle");
  EXPECT_EQ(b.skins.size(), 1u);
  EXPECT_EQ(b.noHighScores, 1);
  EXPECT_EQ(b.pieceTemplateData.bytes(), a.pieceTemplateData.bytes());
  EXPECT_EQ(b.preview, a.preview);
}

namespace {

// Loads damaged bytes; anything but one of our own errors is a failure.
bool loadsOrFailsCleanly(const Bytes& stream, std::string& what) {
  try {
    PuzzleProject p;
    p.setMaxPicturePixels(1 << 16);
    loadProject(p, stream);
    // A damaged stream may still load, since a flipped byte can simply change a value.
    return true;
  } catch (const Error&) {
    return true;
  } catch (const std::exception& e) {
    what = e.what();
    return false;
  }
}

Bytes smallPackage() {
  PuzzleProject p;
  fillEveryRecordKind(p);
  // Tiny picture data keeps the decode attempts of the mutants cheap.
  p.pictures[0]->data.clear();
  p.pictures[0]->data.writeExactly("\xFF\xD8", 2);
  p.pictures.pop_back();
  p.backgrounds.clear();
  p.splash.setJpegData({});
  p.aboutPicture.clear();
  p.sounds.pop_back();
  // The 2 x 2 bitmap and the 3 columns survive the save, because makePreview leaves the preview
  // fields alone when it finds no puzzle picture.
  p.preview.setSize(2, 2);
  p.previewCols = 3;
  p.pictures[0]->id = 0x10000;  // no preview to make on saving
  // The library is a copied blob; a few bytes of it stand for all.
  p.pieceTemplateData.clear();
  // The length is passed because the literal holds zero bytes. The bytes have the stream form of a
  // library: a little-endian u32 count of 4, then 4 bytes.
  p.pieceTemplateData.writeExactly("\x04\0\0\0zlib", 8);
  return saveProject(p);
}

}  // namespace

TEST(ProjectDamage, EveryByteFlipAndTruncationFailsCleanly) {
  const Bytes stream = smallPackage();
  const StreamParts parts = splitStream(stream);
  const Bytes head(stream.begin(), stream.end() - int64_t(parts.packed.size()));
  // Each body byte costs two flipped loads and one cut load, so this bound keeps the body part
  // under 6000 loads.
  ASSERT_LT(parts.body.size(), 2000u);
  std::string what;

  // The inflated body, flipped and cut, then deflated again so that the records see the damage.
  for (size_t i = 0; i < parts.body.size(); ++i)
    for (uint8_t mask : {0xFF, 0x01}) {
      Bytes body = parts.body;
      // 0xFF inverts the whole byte, while 0x01 moves a count or size by just one.
      body[i] ^= mask;
      ASSERT_TRUE(loadsOrFailsCleanly(deflate(body), what)) << "body byte " << i << ": " << what;
    }
  for (size_t n = 0; n < parts.body.size(); ++n) {
    const Bytes cut(parts.body.begin(), parts.body.begin() + int64_t(n));
    ASSERT_TRUE(loadsOrFailsCleanly(deflate(cut), what)) << "body cut at " << n << ": " << what;
  }
  // The outer stream: preamble, preview and the compressed body as they are.
  for (size_t i = 0; i < stream.size(); ++i) {
    Bytes damaged = stream;
    // Damage to either of the first two bytes breaks the preamble mark, so such a stream is taken
    // as all body.
    damaged[i] ^= 0xFF;
    ASSERT_TRUE(loadsOrFailsCleanly(damaged, what)) << "stream byte " << i << ": " << what;
  }
  for (size_t n = 0; n < stream.size(); ++n) {
    const Bytes cut(stream.begin(), stream.begin() + int64_t(n));
    ASSERT_TRUE(loadsOrFailsCleanly(cut, what)) << "stream cut at " << n << ": " << what;
  }
  EXPECT_FALSE(head.empty());
}
