// SPDX-License-Identifier: GPL-2.0-or-later
// The extra pictures block and its assignment to a project.

#include <gtest/gtest.h>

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

Bytes PictureRecord(uint32_t id, uint8_t type, uint8_t format, const Bytes& data) {
  Bytes b;
  PutU16(b, ExtImagesTag::Picture);
  PutU32(b, uint32_t(data.size()));
  PutU32(b, id);
  b.push_back(type);
  b.push_back(format);
  PutBytes(b, data);
  return b;
}

Bytes Block(const std::vector<Bytes>& records, bool withEnd = true) {
  Bytes b;
  PutU16(b, ExtImagesTag::Start);
  for (const Bytes& r : records) PutBytes(b, r);
  if (withEnd) {
    PutU16(b, ExtImagesTag::End);
    PutU32(b, 0);
  }
  return b;
}

bool IsJpeg(TMemoryStream& data) {
  return data.Bytes().size() > 2 && data.Bytes()[0] == 0xFF && data.Bytes()[1] == 0xD8;
}

// Three puzzle pictures and one background (at position 2).
void FillProject(TJigsawProject2& p) {
  AddJpegPicture(p, kPictureKindPuzzle, 8, 8, 1);
  AddJpegPicture(p, kPictureKindPuzzle, 8, 8, 2);
  AddJpegPicture(p, kPictureKindBackground, 8, 8, 0x10000);
  AddJpegPicture(p, kPictureKindPuzzle, 8, 8, 3);
  p.FBackgroundIndex = 2;
}

}  // namespace

TEST(ExtImages, BlockNotStartingWithTheMarkerAddsNothing) {
  for (const Bytes& block : {Bytes{0x11, 0x22, 0x33}, Bytes{}}) {
    TJigsawProject2 p;
    FillProject(p);
    TMemoryStream extra(block);
    ApplyExtraPictures(extra, p);
    EXPECT_EQ(p.FPictures.size(), 4u);
    EXPECT_EQ(p.FPictures[0]->ID, 1u);
  }
}

TEST(ExtImages, TwoPicturesReplaceThePuzzlePictures) {
  const Bytes block =
      Block({PictureRecord(40, itPicture, ifJPEG, MakeJpeg(6, 4)), PictureRecord(41, itPicture, ifJPEG, MakeJpeg(5, 5))});
  TExtJigsawImages images;
  TMemoryStream s(block);
  images.LoadFromStream(s);
  ASSERT_EQ(images.Count(), 2);
  EXPECT_EQ(images.Items(1).ImageID(), 41u);
  EXPECT_EQ(images.Items(1).ImgFormat(), ifJPEG);

  TJigsawProject2 p;
  FillProject(p);
  p.Assign(images);
  ASSERT_EQ(p.FPictures.size(), 3u);
  EXPECT_EQ(p.FPictures[0]->ID, 0x10000u);
  EXPECT_EQ(p.FBackgroundIndex, 0);  // follows its picture
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    TBMPData& picture = *p.FPictures[size_t(k) + 1];
    EXPECT_EQ(picture.ID, uint32_t(40 + k));
    EXPECT_EQ(picture.Name, "Image#" + std::to_string(k));
    EXPECT_EQ(picture.Data.Bytes(), images.Items(k).Stream().Bytes());
    EXPECT_EQ(picture.Data.Position(), 0);
    const TPictureLevelRec* level = p.FindLevel(picture.ID);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->NumPiecesMin, 0);
    EXPECT_EQ(level->NumPiecesMax, 24);
  }
  EXPECT_EQ(p.FPictureLevels.size(), 5u);  // the old entries stay
}

TEST(ExtImages, WallpaperBecomesABackgroundWithTheDefaults) {
  TJigsawProject2 p;
  FillProject(p);
  p.FBackgroundMode = 6;
  TMemoryStream extra(Block({PictureRecord(0x70000, itWallpaper, ifJPEG, MakeJpeg(4, 4))}));
  ApplyExtraPictures(extra, p);
  ASSERT_EQ(p.FPictures.size(), 2u);
  EXPECT_EQ(p.FPictures[1]->ID, 0x70000u);
  EXPECT_EQ(p.FBackgrounds.back().PictureID, 0x70000u);
  EXPECT_EQ(p.FBackgrounds.back().Mode, 6);
  EXPECT_EQ(p.FindLevel(0x70000), nullptr);
}

TEST(ExtImages, OtherFormatsAreConvertedToJpeg) {
  TBitmap32 bmp = GradientBitmap(7, 3);
  struct Case {
    const char* name;
    uint8_t format;
    Bytes data;
    int32_t w, h;  // 0: the data stays empty
  } cases[] = {
      {"BMP", ifBMP, EncodeBmp(bmp, 24), 7, 3},
      {"GIF", ifGIF, kTinyGif, 2, 1},
      {"JPEG", ifJPEG, MakeJpeg(3, 9), 3, 9},
      {"unknown format", 7, {1, 2, 3}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJigsawProject2 p;
    TMemoryStream extra(Block({PictureRecord(5, itPicture, c.format, c.data)}));
    ApplyExtraPictures(extra, p);
    ASSERT_EQ(p.FPictures.size(), 1u);
    TMemoryStream& data = p.FPictures[0]->Data;
    if (c.w == 0) {
      EXPECT_EQ(data.Size(), 0);
      continue;
    }
    ASSERT_TRUE(IsJpeg(data));
    const TBitmap32 decoded = DecodeJpeg(data.Memory(), data.Bytes().size());
    EXPECT_EQ(decoded.Width(), c.w);
    EXPECT_EQ(decoded.Height(), c.h);
  }
}

TEST(ExtImages, PictureThatDoesNotDecodeStopsTheAssignment) {
  TJigsawProject2 p;
  FillProject(p);
  TMemoryStream extra(Block({PictureRecord(5, itPicture, ifJPEG, MakeJpeg(4, 4)),
                             PictureRecord(6, itPicture, ifBMP, {'B', 'M', 1, 2, 3})}));
  EXPECT_THROW(ApplyExtraPictures(extra, p), Exception);
  ASSERT_EQ(p.FPictures.size(), 2u);  // the background and the first new picture
  EXPECT_EQ(p.FPictures[1]->ID, 5u);
}

TEST(ExtImages, ReadingRules) {
  struct Case {
    const char* name;
    Bytes block;
    int items;          // -1: the stream read error
    uint32_t lastID;
  } cases[] = {
      {"end record stops", Block({PictureRecord(1, 0, 1, {9}), PictureRecord(2, 0, 1, {9})}), 2, 2},
      {"unknown records are skipped", Block({Bytes{0x99, 0x99, 2, 0, 0, 0, 7, 7}, PictureRecord(3, 0, 1, {9})}), 1, 3},
      {"the end of the stream stops", Block({PictureRecord(4, 0, 1, {9})}, false), 1, 4},
      {"no records", Block({}), 0, 0},
      {"empty picture keeps its fields", Block({PictureRecord(8, 1, 2, {}), PictureRecord(9, 0, 1, {1})}), 2, 9},
      {"picture past the end", [] {
         Bytes b = Block({PictureRecord(1, 0, 1, Bytes(10, 1))}, false);
         b.resize(b.size() - 3);
         return b;
       }(), -1, 0},
      {"record head cut short", [] {
         Bytes b = Block({PictureRecord(1, 0, 1, {9})}, false);
         PutU16(b, ExtImagesTag::Picture);
         return b;
       }(), -1, 0},
      {"skip past the end", Block({Bytes{0x99, 0x99, 0xFF, 0xFF, 0, 0}}), -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TExtJigsawImages images;
    TMemoryStream s(c.block);
    if (c.items < 0) {
      EXPECT_THROW(images.LoadFromStream(s), EReadError);
      continue;
    }
    images.LoadFromStream(s);
    ASSERT_EQ(images.Count(), c.items);
    if (c.items > 0) {
      EXPECT_EQ(images.Items(c.items - 1).ImageID(), c.lastID);
    }
  }
}

TEST(ExtImages, EmptyPictureRecordReadsItsTypeAndFormat) {
  TExtJigsawImages images;
  TMemoryStream s(Block({PictureRecord(8, itWallpaper, ifGIF, {})}));
  images.LoadFromStream(s);
  ASSERT_EQ(images.Count(), 1);
  EXPECT_EQ(images.Items(0).ImgType(), itWallpaper);
  EXPECT_EQ(images.Items(0).ImgFormat(), ifGIF);
  EXPECT_EQ(images.Items(0).Stream().Size(), 0);
}

TEST(ExtImages, SaveWritesTheBlockLoadReads) {
  TExtJigsawImages images;
  TExtJigsawImage& a = images.Add();
  a.SetImageID(12);
  a.SetImgFormat(ifGIF);
  a.SetImgType(itWallpaper);
  a.Stream().WriteBuffer("abc", 3);
  TMemoryStream s;
  images.SaveToStream(s);
  EXPECT_EQ(s.Bytes(), Block({PictureRecord(12, itWallpaper, ifGIF, {'a', 'b', 'c'})}));
  TExtJigsawImages back;
  back.LoadFromStream(s);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items(0).Stream().Bytes(), (Bytes{'a', 'b', 'c'}));
}

TEST(ExtImages, EmptyCollectionLeavesTheProjectAlone) {
  TJigsawProject2 p;
  FillProject(p);
  TExtJigsawImages images;
  images.AssignTo(p);
  EXPECT_EQ(p.FPictures.size(), 4u);
  EXPECT_EQ(p.FBackgroundIndex, 2);
}
