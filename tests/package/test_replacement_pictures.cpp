// SPDX-License-Identifier: GPL-2.0-or-later
// The extra pictures block and its assignment to a project.

#include <gtest/gtest.h>

#include "app/all_layers.h"
#include "package/project_test_util.h"
#include "package/puzzle_project.h"
#include "package/replacement_pictures.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/stream_io.h"

namespace {

// A 2 x 1 GIF: palette red and blue, LZW minimum code size 2.
const Bytes kTinyGif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF,
                        ',', 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x44, 0x0A, 0, ';'};

Bytes pictureRecord(uint32_t id, uint8_t type, uint8_t format, const Bytes& data) {
  Bytes b;
  putU16(b, ext_images_tag::kPicture);
  // The size counts the data alone. The ID, type and format add 6 more bytes between the size and
  // the data, so a record with size 0 still has those to read.
  putU32(b, uint32_t(data.size()));
  putU32(b, id);
  b.push_back(type);
  b.push_back(format);
  putBytes(b, data);
  return b;
}

Bytes block(const std::vector<Bytes>& records, bool withEnd = true) {
  Bytes b;
  // The start marker is a bare tag without a size, unlike the end record, which carries a zero
  // size.
  putU16(b, ext_images_tag::kStart);
  for (const Bytes& r : records) putBytes(b, r);
  if (withEnd) {
    putU16(b, ext_images_tag::kEnd);
    putU32(b, 0);
  }
  return b;
}

bool isJpeg(MemoryStream& data) {
  // Looks for the JPEG start marker FF D8 with at least one byte behind it.
  return data.bytes().size() > 2 && data.bytes()[0] == 0xFF && data.bytes()[1] == 0xD8;
}

// Three puzzle pictures and one background (at position 2).
void fillProject(PuzzleProject& p) {
  addJpegPicture(p, kPictureKindPuzzle, 8, 8, 1);
  addJpegPicture(p, kPictureKindPuzzle, 8, 8, 2);
  addJpegPicture(p, kPictureKindBackground, 8, 8, 0x10000);
  addJpegPicture(p, kPictureKindPuzzle, 8, 8, 3);
  // This is a position in the picture list, not an ID, so it has to be adjusted when pictures in
  // front of it are removed.
  p.backgroundIndex = 2;
}

}  // namespace

TEST(ReplacementPictures, BlockNotStartingWithTheMarkerAddsNothing) {
  // Neither block starts with the marker, and the second is too short even to hold one. Both must
  // be passed over without an error, leaving the project's own pictures in place.
  for (const Bytes& block : {Bytes{0x11, 0x22, 0x33}, Bytes{}}) {
    PuzzleProject p;
    fillProject(p);
    MemoryStream extra(block);
    applyExtraPictures(extra, p);
    EXPECT_EQ(p.pictures.size(), 4u);
    EXPECT_EQ(p.pictures[0]->id, 1u);
  }
}

TEST(ReplacementPictures, TwoPicturesReplaceThePuzzlePictures) {
  const Bytes blockBytes =
      block({pictureRecord(40, uint8_t(ReplacementPictureRole::Picture), uint8_t(StoredPictureFormat::Jpeg), makeJpeg(6, 4)), pictureRecord(41, uint8_t(ReplacementPictureRole::Picture), uint8_t(StoredPictureFormat::Jpeg), makeJpeg(5, 5))});
  ReplacementPictures images;
  MemoryStream s(blockBytes);
  images.readFrom(s);
  ASSERT_EQ(images.count(), 2);
  EXPECT_EQ(images.at(1).imageId(), 41u);
  EXPECT_EQ(images.at(1).imgFormat(), StoredPictureFormat::Jpeg);

  PuzzleProject p;
  fillProject(p);
  p.assign(images);
  // The three puzzle pictures go, the background stays and the two new ones are added behind it.
  // The background thus moves from position 2 to 0.
  ASSERT_EQ(p.pictures.size(), 3u);
  EXPECT_EQ(p.pictures[0]->id, 0x10000u);
  EXPECT_EQ(p.backgroundIndex, 0);  // follows its picture
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    ProjectPicture& picture = *p.pictures[size_t(k) + 1];
    EXPECT_EQ(picture.id, uint32_t(40 + k));
    // The number in the name is the position in the collection, 0 and 1, not the ID of 40 or 41.
    EXPECT_EQ(picture.name, "Image#" + std::to_string(k));
    // JPEG data is taken over byte for byte. Encoding it again would lose quality and change the
    // bytes.
    EXPECT_EQ(picture.data.bytes(), images.at(k).stream().bytes());
    EXPECT_EQ(picture.data.position(), 0);
    // Each new puzzle picture needs a level entry of its own, as the grid is looked up by picture;
    // the range is 0 to 24 pieces.
    const PicturePieceRange* level = p.findLevel(picture.id);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->numPiecesMin, 0);
    EXPECT_EQ(level->numPiecesMax, 24);
  }
  // Three entries from fillProject plus two new ones. Entries of the removed pictures are not
  // cleaned up.
  EXPECT_EQ(p.pictureLevels.size(), 5u);  // the old entries stay
}

TEST(ReplacementPictures, WallpaperBecomesABackgroundWithTheDefaults) {
  PuzzleProject p;
  fillProject(p);
  p.backgroundMode = 6;
  MemoryStream extra(block({pictureRecord(0x70000, uint8_t(ReplacementPictureRole::Wallpaper), uint8_t(StoredPictureFormat::Jpeg), makeJpeg(4, 4))}));
  applyExtraPictures(extra, p);
  // The puzzle pictures are removed even though the block brings just a wallpaper, which leaves
  // the old background and the new one.
  ASSERT_EQ(p.pictures.size(), 2u);
  EXPECT_EQ(p.pictures[1]->id, 0x70000u);
  EXPECT_EQ(p.backgrounds.back().pictureId, 0x70000u);
  // The mode comes from the project's backgroundMode, set to 6 above. A background gets no level
  // entry, as the next check shows.
  EXPECT_EQ(p.backgrounds.back().mode, 6);
  EXPECT_EQ(p.findLevel(0x70000), nullptr);
}

TEST(ReplacementPictures, OtherFormatsAreConvertedToJpeg) {
  Bitmap32 bmp = gradientBitmap(7, 3);
  struct Case {
    const char* name;
    uint8_t format;
    Bytes data;
    int32_t w, h;  // 0: the data stays empty
  } cases[] = {
      {"BMP", uint8_t(StoredPictureFormat::Bmp), encodeBmp(bmp, 24), 7, 3},
      {"GIF", uint8_t(StoredPictureFormat::Gif), kTinyGif, 2, 1},
      {"JPEG", uint8_t(StoredPictureFormat::Jpeg), makeJpeg(3, 9), 3, 9},
      {"unknown format", 7, {1, 2, 3}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleProject p;
    MemoryStream extra(block({pictureRecord(5, uint8_t(ReplacementPictureRole::Picture), c.format, c.data)}));
    applyExtraPictures(extra, p);
    // Even an unknown format adds its picture, only without data, so the ID stays usable.
    ASSERT_EQ(p.pictures.size(), 1u);
    MemoryStream& data = p.pictures[0]->data;
    if (c.w == 0) {
      EXPECT_EQ(data.size(), 0);
      continue;
    }
    ASSERT_TRUE(isJpeg(data));
    // Sizes are compared instead of pixels, since JPEG is lossy and a converted picture does not
    // match its source exactly.
    const Bitmap32 decoded = decodeJpeg(data.memory(), data.bytes().size());
    EXPECT_EQ(decoded.width(), c.w);
    EXPECT_EQ(decoded.height(), c.h);
  }
}

TEST(ReplacementPictures, PictureThatDoesNotDecodeStopsTheAssignment) {
  PuzzleProject p;
  fillProject(p);
  MemoryStream extra(block({pictureRecord(5, uint8_t(ReplacementPictureRole::Picture), uint8_t(StoredPictureFormat::Jpeg), makeJpeg(4, 4)),
                             pictureRecord(6, uint8_t(ReplacementPictureRole::Picture), uint8_t(StoredPictureFormat::Bmp), {'B', 'M', 1, 2, 3})}));
  EXPECT_THROW(applyExtraPictures(extra, p), Error);
  // Pictures are handled one after another and nothing is rolled back: by the time the BMP fails,
  // the old puzzle pictures are gone and the first new picture is in place.
  ASSERT_EQ(p.pictures.size(), 2u);  // the background and the first new picture
  EXPECT_EQ(p.pictures[1]->id, 5u);
}

TEST(ReplacementPictures, ReadingRules) {
  struct Case {
    const char* name;
    Bytes block;
    int items;          // -1: the stream read error
    uint32_t lastID;
  } cases[] = {
      {"end record stops", block({pictureRecord(1, 0, 1, {9}), pictureRecord(2, 0, 1, {9})}), 2, 2},
      {"unknown records are skipped", block({Bytes{0x99, 0x99, 2, 0, 0, 0, 7, 7}, pictureRecord(3, 0, 1, {9})}), 1, 3},
      {"the end of the stream stops", block({pictureRecord(4, 0, 1, {9})}, false), 1, 4},
      {"no records", block({}), 0, 0},
      {"empty picture keeps its fields", block({pictureRecord(8, 1, 2, {}), pictureRecord(9, 0, 1, {1})}), 2, 9},
      {"picture past the end", [] {
         Bytes b = block({pictureRecord(1, 0, 1, Bytes(10, 1))}, false);
         // The record still declares 10 bytes but only 7 are left, so the read runs past the end.
         b.resize(b.size() - 3);
         return b;
       }(), -1, 0},
      {"record head cut short", [] {
         Bytes b = block({pictureRecord(1, 0, 1, {9})}, false);
         // A lone tag with no size behind it. The stream may end between records, but not inside
         // one.
         putU16(b, ext_images_tag::kPicture);
         return b;
       }(), -1, 0},
      {"skip past the end", block({Bytes{0x99, 0x99, 0xFF, 0xFF, 0, 0}}), -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplacementPictures images;
    MemoryStream s(c.block);
    if (c.items < 0) {
      EXPECT_THROW(images.readFrom(s), ReadError);
      continue;
    }
    images.readFrom(s);
    ASSERT_EQ(images.count(), c.items);
    if (c.items > 0) {
      // Checking the last item also proves that the records before it were consumed to their exact
      // length.
      EXPECT_EQ(images.at(c.items - 1).imageId(), c.lastID);
    }
  }
}

TEST(ReplacementPictures, EmptyPictureRecordReadsItsTypeAndFormat) {
  ReplacementPictures images;
  // With a size of 0, the type and format bytes are still in the stream and have to be read;
  // skipping them would put the next record out of step.
  MemoryStream s(block({pictureRecord(8, uint8_t(ReplacementPictureRole::Wallpaper), uint8_t(StoredPictureFormat::Gif), {})}));
  images.readFrom(s);
  ASSERT_EQ(images.count(), 1);
  EXPECT_EQ(images.at(0).imgType(), ReplacementPictureRole::Wallpaper);
  EXPECT_EQ(images.at(0).imgFormat(), StoredPictureFormat::Gif);
  EXPECT_EQ(images.at(0).stream().size(), 0);
}

TEST(ReplacementPictures, SaveWritesTheBlockLoadReads) {
  ReplacementPictures images;
  ReplacementPicture& a = images.append();
  a.setImageId(12);
  a.setImgFormat(StoredPictureFormat::Gif);
  a.setImgType(ReplacementPictureRole::Wallpaper);
  a.stream().writeExactly("abc", 3);
  MemoryStream s;
  images.writeTo(s);
  EXPECT_EQ(s.bytes(), block({pictureRecord(12, uint8_t(ReplacementPictureRole::Wallpaper), uint8_t(StoredPictureFormat::Gif), {'a', 'b', 'c'})}));
  ReplacementPictures back;
  // No seek stands between writing and reading, so the pair has to work on a stream that was just
  // written.
  back.readFrom(s);
  ASSERT_EQ(back.count(), 1);
  EXPECT_EQ(back.at(0).stream().bytes(), (Bytes{'a', 'b', 'c'}));
}

TEST(ReplacementPictures, EmptyCollectionLeavesTheProjectAlone) {
  PuzzleProject p;
  fillProject(p);
  ReplacementPictures images;
  // An empty collection returns before the old puzzle pictures are removed. Otherwise a block
  // without pictures would leave the project with nothing to play.
  images.assignTo(p);
  EXPECT_EQ(p.pictures.size(), 4u);
  EXPECT_EQ(p.backgroundIndex, 2);
}
