// SPDX-License-Identifier: GPL-2.0-or-later
// The project stream's framing: preamble, preview, body, record loop and write order.

#include <gtest/gtest.h>

#include <cstring>

#include "package/project_test_util.h"
#include "package/puzzle_project.h"
#include "pieces/template_library.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/desktop/clipboard.h"
#include "platform/core/stream_io.h"

namespace {

// A project stream around a body, with the preamble and an empty preview as we write it.
Bytes WithPreamble(const Bytes& packed, const Bytes& preview) {
  Bytes b;
  PutU16(b, 0xDEAD);
  PutU16(b, 0);
  PutU32(b, uint32_t(preview.size()));
  PutBytes(b, preview);
  PutBytes(b, packed);
  return b;
}

Bytes EmptyPreview() {
  return Cat({Rec(ProjectTag::Preview, 16, Cat({U32(0), U32(0), U32(0), U32(0)})), Rec(ProjectTag::PreviewEnd, 0)});
}

void LoadBody(TJigsawProject2& p, const Bytes& body) { LoadProject(p, Deflate(body)); }

}  // namespace

// --- preview ---

TEST(ProjectPreview, FitScaleWorkedNumbers) {
  struct Case {
    const char* name;
    int32_t w, h;
    int32_t pw, ph;
  } cases[] = {
      {"1024 x 768 takes 0.95^55", 1024, 768, 61, 46},
      {"65 x 40 takes one step", 65, 40, 62, 38},
      {"64 x 64 stays", 64, 64, 64, 64},
      {"small stays", 10, 5, 10, 5},
      {"tall", 30, 200, 9, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJigsawProject2 p;
    AddJpegPicture(p, kPictureKindPuzzle, c.w, c.h);
    p.MakePreview();
    EXPECT_EQ(p.FPreview.Width(), c.pw);
    EXPECT_EQ(p.FPreview.Height(), c.ph);
    EXPECT_EQ(p.FPreviewSize, int32_t(EncodeBmp(p.FPreview, 24).size()));
  }
  float s = 1;
  for (int k = 0; k < 55; ++k) s *= 0.95f;
  EXPECT_FLOAT_EQ(FitScale(1024, 768, 64, 64), s);
}

TEST(ProjectPreview, UsesTheFirstPuzzlePictureAndItsLevelForTheGrid) {
  TJigsawProject2 p;
  AddJpegPicture(p, kPictureKindBackground, 100, 100);
  AddJpegPicture(p, kPictureKindPuzzle, 1024, 768);
  AddJpegPicture(p, kPictureKindPuzzle, 20, 20);
  p.FWindowStyle = 15;
  p.FPuzzleArea = {0, 0, 780, 560, 0};
  p.FPictureLevels[0].NumPiecesMin = 51;
  p.FPictureLevels[0].NumPiecesMax = 100;
  p.MakePreview();
  EXPECT_EQ(p.FPreview.Width(), 61);
  // 1024 x 768 on a 780 x 560 board for 51..100 pieces: 11 x 9.
  EXPECT_EQ(p.FPreviewCols, 11);
  EXPECT_EQ(p.FPreviewRows, 9);
}

TEST(ProjectPreview, WithoutPuzzlePicturesTheFieldsStay) {
  TJigsawProject2 p;
  AddJpegPicture(p, kPictureKindBackground, 100, 100);
  p.FPreviewCols = 5;
  p.FPreviewRows = 6;
  p.FPreviewSize = 7;
  p.FPreview.SetSize(3, 3);
  p.MakePreview();
  EXPECT_EQ(p.FPreviewCols, 5);
  EXPECT_EQ(p.FPreviewRows, 6);
  EXPECT_EQ(p.FPreviewSize, 7);
  EXPECT_EQ(p.FPreview.Width(), 3);
}

TEST(ProjectPreview, PictureWithoutLevelEntryGivesNoGrid) {
  TJigsawProject2 p;
  AddJpegPicture(p, kPictureKindPuzzle, 100, 80);
  p.FPictureLevels.clear();
  p.FPreviewCols = 4;
  p.MakePreview();
  EXPECT_EQ(p.FPreviewCols, 0);
  EXPECT_EQ(p.FPreviewRows, 0);
}

TEST(ProjectPreview, SkinnedStyleWithoutThatSkinIsAListError) {
  TJigsawProject2 p;
  AddJpegPicture(p, kPictureKindPuzzle, 100, 80);
  p.FWindowStyle = 19;
  p.FActiveSkin = 2;
  EXPECT_THROW(p.MakePreview(), EListError);
}

TEST(ProjectPreview, BlockLayoutAndPreviewSize) {
  TJigsawProject2 p;
  p.SetTemplateLibraryPath("");
  AddJpegPicture(p, kPictureKindPuzzle, 65, 40);
  const TStreamParts parts = SplitStream(SaveProject(p));
  EXPECT_EQ(Hex(Bytes(parts.Preamble.begin(), parts.Preamble.begin() + 4)), "adde0000");
  const int32_t bmpLength = p.FPreviewSize;
  ASSERT_EQ(parts.Preview.size(), size_t(6 + bmpLength + 16 + 6));
  TMemoryStream s(parts.Preview);
  EXPECT_EQ(ReadUWord(s), ProjectTag::Preview);
  EXPECT_EQ(ReadInt(s), bmpLength + 16);
  EXPECT_EQ(ReadInt(s), p.FPreviewCols);
  EXPECT_EQ(ReadInt(s), p.FPreviewRows);
  EXPECT_EQ(ReadInt(s), bmpLength);
  const Bytes bmp = ReadBytes(s, bmpLength);
  EXPECT_EQ(DecodeBmp(bmp.data(), bmp.size()), p.FPreview);
  EXPECT_EQ(ReadDWord(s), 0u);  // Extra
  EXPECT_EQ(ReadUWord(s), ProjectTag::PreviewEnd);
  EXPECT_EQ(ReadInt(s), 0);

  TJigsawProject2 q;
  LoadProject(q, SaveProject(p));
  EXPECT_EQ(q.FPreview, p.FPreview);
  EXPECT_EQ(q.FPreviewSize, bmpLength);
  EXPECT_EQ(q.FPreviewCols, p.FPreviewCols);
  EXPECT_EQ(Bytes(q.FPreamble, q.FPreamble + 8), parts.Preamble);
}

TEST(ProjectPreview, EmptyPreviewIsWrittenWithoutBitmap) {
  TJigsawProject2 p;
  p.SetTemplateLibraryPath("");
  const TStreamParts parts = SplitStream(SaveProject(p));
  EXPECT_EQ(parts.Preview, EmptyPreview());
  TJigsawProject2 q;
  LoadProject(q, SaveProject(p));
  EXPECT_TRUE(q.FPreview.Empty());
}

// Columns and rows are two fields of their own: read into their own places, never swapped.
TEST(ProjectPreview, ColumnsAndRowsAreReadFromThePreviewRecord) {
  // Columns 7, rows 5, no bitmap, no Extra.
  const Bytes preview =
      Cat({Rec(ProjectTag::Preview, 16, Cat({U32(7), U32(5), U32(0), U32(0)})), Rec(ProjectTag::PreviewEnd, 0)});
  TJigsawProject2 p;
  LoadProject(p, WithPreamble(Deflate(BodyOf({})), preview));
  EXPECT_EQ(p.FPreviewCols, 7);
  EXPECT_EQ(p.FPreviewRows, 5);
  EXPECT_TRUE(p.FPreview.Empty());

  // And a written project reads back its own grid.
  TJigsawProject2 src;
  src.SetTemplateLibraryPath("");
  AddJpegPicture(src, kPictureKindPuzzle, 1024, 768);
  src.FWindowStyle = 15;
  src.FPuzzleArea = {0, 0, 780, 560, 0};
  src.FPictureLevels[0].NumPiecesMin = 51;
  src.FPictureLevels[0].NumPiecesMax = 100;
  TJigsawProject2 q;
  LoadProject(q, SaveProject(src));
  EXPECT_EQ(q.FPreviewCols, 11);
  EXPECT_EQ(q.FPreviewRows, 9);
}

TEST(ProjectPreview, OtherRecordsInThePreviewBlockArePassedOver) {
  const Bytes preview = Cat({Rec(7000, 3, {1, 2, 3}), EmptyPreview()});
  TJigsawProject2 p;
  p.FPreviewCols = 9;
  LoadProject(p, WithPreamble(Deflate(BodyOf({})), preview));
  EXPECT_EQ(p.FPreviewCols, 0);
}

// --- reading ---

TEST(ProjectStream, StreamWithoutPreambleIsAllBody) {
  TJigsawProject2 source;
  source.SetTemplateLibraryPath("");
  AddJpegPicture(source, kPictureKindPuzzle, 20, 20, 42);
  const TStreamParts parts = SplitStream(SaveProject(source));

  TJigsawProject2 p;
  p.FPreviewCols = 123;
  p.FPreviewSize = 456;
  LoadProject(p, parts.Packed);
  EXPECT_EQ(p.FPreviewCols, 123);
  EXPECT_EQ(p.FPreviewSize, 456);
  ASSERT_EQ(p.FPictures.size(), 1u);
  EXPECT_EQ(p.FPictures[0]->ID, 42u);
}

TEST(ProjectStream, ReadsFromTheSourcePosition) {
  TJigsawProject2 source;
  source.SetTemplateLibraryPath("");
  AddJpegPicture(source, kPictureKindPuzzle, 20, 20, 42);
  for (bool preamble : {true, false}) {
    SCOPED_TRACE(preamble ? "with preamble" : "without preamble");
    const Bytes saved = SaveProject(source);
    Bytes stream = {9, 9, 9};
    PutBytes(stream, preamble ? saved : SplitStream(saved).Packed);
    // From memory the body is inflated where it lies, from a file it is read first; either way
    // the source is left at its end.
    TempDir dir;
    WriteFileBytes(dir.File("p"), stream);
    TMemoryStream memory(stream);
    TFileStream file(dir.File("p"), fmOpenRead);
    for (TStream* s : {static_cast<TStream*>(&memory), static_cast<TStream*>(&file)}) {
      SCOPED_TRACE(s == &memory ? "memory" : "file");
      s->SetPosition(3);
      TJigsawProject2 p;
      p.SetTemplateLibraryPath("");
      p.LoadFromStream(*s);
      ASSERT_EQ(p.FPictures.size(), 1u);
      EXPECT_EQ(p.FPictures[0]->ID, 42u);
      EXPECT_EQ(s->Position(), int64_t(stream.size()));
    }
  }
}

TEST(ProjectStream, NullSourceDoesNothing) {
  TJigsawProject2 p;
  p.FTimeTrialTicks = 5;
  p.LoadFromStream(nullptr);
  EXPECT_EQ(p.FTimeTrialTicks, 5);
  EXPECT_EQ(p.FEventSounds.size(), 10u);
}

TEST(ProjectStream, UnknownTagsArePassedOverByTheirSize) {
  struct Case {
    const char* name;
    Bytes record;
  } cases[] = {
      {"7869", Rec(7869, 5, {1, 2, 3, 4, 5})},
      {"preview inside the body", Rec(ProjectTag::Preview, 16, Bytes(16, 0))},
      {"preview end inside the body", Rec(ProjectTag::PreviewEnd, 0)},
      {"7872", Rec(7872, 0)},
      {"far outside", Rec(9999, 2, {7, 7})},
  };
  const Bytes after = Rec(ProjectTag::TimeTrial, 12, Cat({{1, 0, 0, 0}, U32(77), U32(0)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJigsawProject2 p;
    LoadBody(p, BodyOf({c.record, after}));
    EXPECT_TRUE(p.FHasUnknownRecords);
    EXPECT_EQ(p.FTimeTrialTicks, 77);
  }
  TJigsawProject2 p;
  LoadBody(p, BodyOf({after}));
  EXPECT_FALSE(p.FHasUnknownRecords);
}

TEST(ProjectStream, EndRecordEndsTheLoopWhateverFollows) {
  Bytes body = BodyOf({Rec(ProjectTag::End, 2, {0, 0})}, false);
  PutBytes(body, Rec(ProjectTag::TimeTrial, 12, Cat({{1, 0, 0, 0}, U32(77), U32(0)})));
  TJigsawProject2 p;
  LoadBody(p, body);
  EXPECT_EQ(p.FTimeTrialTicks, 0);
  EXPECT_FALSE(p.FHasUnknownRecords);
}

TEST(ProjectStream, DamagedStreamsFailCleanly) {
  const Bytes good = BodyOf({});
  struct Case {
    const char* name;
    Bytes stream;
    const char* message;  // nullptr: the stream read error
  } cases[] = {
      {"wrong signature", Deflate(Bytes{3, 'P', 'Z', 'Y', 0xAA, 0x1E, 0, 0, 0, 0}),
       "Stream data contains invalid project format."},
      {"not zlib", Bytes(40, 0x55), nullptr},
      {"empty", {}, nullptr},
      {"body ends before End", Deflate(BodyOf({}, false)), nullptr},
      {"unknown record past the end", Deflate(BodyOf({Rec(7869, 100, {1, 2})}, false)), nullptr},
      {"negative size", Deflate(BodyOf({Rec(7869, -6, {})})), nullptr},
      {"negative size on a known tag", Deflate(BodyOf({Rec(ProjectTag::Picture, -1, Bytes(20, 0))})), nullptr},
      {"picture name past the end", Deflate(BodyOf({Rec(ProjectTag::Picture, 0, Cat({U32(1), U32(1000)}))})), nullptr},
      {"picture data past the end", Deflate(BodyOf({Rec(ProjectTag::Picture, 1 << 30, Cat({U32(1), U32(0)}))})),
       nullptr},
      {"picture extra past the end",
       Deflate(BodyOf({Rec(ProjectTag::Picture, 0, Cat({U32(1), U32(0), U32(0x7FFFFFFF)}))})), nullptr},
      {"sound slot with too many IDs", Deflate(BodyOf({Rec(ProjectTag::EventSoundSlot, 400000, U32(1))})), nullptr},
      {"stored cut shorter than its fields", Deflate(BodyOf({Rec(ProjectTag::StoredCut, 8, Bytes(20, 0))})), nullptr},
      {"picture cut shorter than its fields", Deflate(BodyOf({Rec(ProjectTag::PictureCut, 12, Bytes(24, 0))})),
       nullptr},
      {"shapes count past the end", Deflate(BodyOf({Rec(ProjectTag::PictureShapes, 8, Cat({U32(1), U32(1 << 28)}))})),
       nullptr},
      {"shapes count negative", Deflate(BodyOf({Rec(ProjectTag::PictureShapes, 8, Cat({U32(1), U32(0xFFFFFFFF)}))})),
       nullptr},
      {"action group block past the end", Deflate(BodyOf({Rec(ProjectTag::ActionGroup, 4, U32(5000))})), nullptr},
      {"templates past the end", Deflate(BodyOf({Rec(ProjectTag::PieceTemplates, 5000, {})})), nullptr},
      {"fixed record past the end", Deflate(BodyOf({Rec(ProjectTag::TimeTrial, 12, {1, 2})}, false)), nullptr},
      {"background defaults skip past the end",
       Deflate(BodyOf({Rec(ProjectTag::BackgroundDefaults, 8, Cat({U32(0), U32(1000)}))})), nullptr},
      {"preview past the end", Bytes{0xAD, 0xDE, 0, 0, 0xFF, 0, 0, 0, 1}, nullptr},
      {"preview without its end record", WithPreamble(Deflate(good), Rec(ProjectTag::Preview, 0, Bytes(16, 0))),
       nullptr},
      {"preview bitmap past the block",
       WithPreamble(Deflate(good), Cat({Rec(ProjectTag::Preview, 0, Cat({U32(0), U32(0), U32(999)})),
                                        Rec(ProjectTag::PreviewEnd, 0)})),
       nullptr},
      {"action stream with a wrong header", Deflate(BodyOf({Rec(ProjectTag::StartActions, 4, U32(1))})),
       "Invalid action item stream."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJigsawProject2 p;
    try {
      LoadProject(p, c.stream);
      ADD_FAILURE() << "loaded";
    } catch (const EReadError& e) {
      EXPECT_EQ(c.message, nullptr) << e.Message();
    } catch (const Exception& e) {
      ASSERT_NE(c.message, nullptr) << e.Message();
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(ProjectStream, BodyInflatingPastTheCapIsRefused) {
  const uint64_t cap = InflateCap();
  SetInflateCap(1000);
  TJigsawProject2 p;
  const Bytes packed = Deflate(BodyOf({Rec(7869, 5000, Bytes(5000, 0))}));
  EXPECT_THROW(LoadProject(p, packed), EReadError);
  SetInflateCap(cap);
}

TEST(ProjectStream, FixedRecordsTakeTheirLayoutFromDeclaredSize) {
  // Larger: the excess is passed over; smaller: the rest of the layout is zero.
  TJigsawProject2 p;
  LoadBody(p, BodyOf({Rec(ProjectTag::TimeTrial, 16, Cat({{1, 9, 9, 9}, U32(77), U32(0), U32(0xEEEEEEEE)})),
                      Rec(ProjectTag::PieceSettings, 2, {5, 6}),
                      Rec(ProjectTag::Background, 20, Cat({U32(0x10000), U32(3), U32(4), U32(1), U32(9), {0xAB}})),
                      Rec(ProjectTag::PictureOrder, 8, Cat({{2, 0, 0, 0}, U32(0)}))}));
  EXPECT_EQ(p.FTimeTrial, 1);
  EXPECT_EQ(p.FTimeTrialTicks, 77);
  EXPECT_EQ(p.FDefaultScale, 5);
  EXPECT_EQ(p.FJigsawMagnet, 6);
  EXPECT_EQ(p.FCutterFlag, 0);
  EXPECT_EQ(p.FCutterColor, 0);
  ASSERT_EQ(p.FBackgrounds.size(), 1u);
  EXPECT_EQ(p.FBackgrounds[0].Mode, 3);
  EXPECT_EQ(p.FBackgrounds[0].Extra, 1u);  // and the one byte behind it is skipped
  EXPECT_EQ(p.FPictureOrder, 2);
  EXPECT_FALSE(p.FHasUnknownRecords);
}

TEST(ProjectStream, ExtrasAreSkippedKeptAndWrittenAsZero) {
  const Bytes body =
      BodyOf({Rec(ProjectTag::Picture, 2, Cat({U32(0x10000), U32(1), {'a'}, {0xFF, 0xD8}, U32(3), {1, 2, 3}})),
              Rec(ProjectTag::PictureLevel, 17, Cat({U32(7), U32(1), U32(2), {1}, U32(2), {5, 5}})),
              Rec(ProjectTag::StoredCut, 12, Cat({U32(1), U32(1), U32(1), {9}}))});
  TJigsawProject2 p;
  LoadBody(p, body);
  ASSERT_EQ(p.FPictures.size(), 1u);
  EXPECT_EQ(p.FPictures[0]->Extra, 3u);
  EXPECT_EQ(p.FPictures[0]->Name, "a");
  EXPECT_EQ(p.FPictures[0]->Data.Bytes(), (Bytes{0xFF, 0xD8}));
  ASSERT_EQ(p.FPictureLevels.size(), 1u);
  EXPECT_EQ(p.FPictureLevels[0].Extra, 2u);
  EXPECT_EQ(p.FPictureLevels[0].StoreCut, 1);
  EXPECT_EQ(p.FSavedExtra, 1u);

  const Bytes written = SplitStream(SaveProject(p)).Body;
  EXPECT_EQ(Hex(FindRecord(written, ProjectTag::Picture)), Hex(Rec(ProjectTag::Picture, 2, Cat({U32(0x10000), U32(1), {'a'}, {0xFF, 0xD8}, U32(0)}))));
  TJigsawProject2 q;
  LoadProject(q, SaveProject(p));
  EXPECT_EQ(q.FPictures[0]->Extra, 0u);
  EXPECT_EQ(SplitStream(SaveProject(q)).Body, written);
}

TEST(ProjectStream, ZeroLengthPictureKeepsItsIDAndName) {
  TJigsawProject2 p;
  p.SetTemplateLibraryPath("");
  TBMPData& picture = p.AddPicture(kPictureKindBackground, 0x20000);
  picture.Name = "empty";
  TJigsawProject2 q;
  LoadProject(q, SaveProject(p));
  ASSERT_EQ(q.FPictures.size(), 1u);
  EXPECT_EQ(q.FPictures[0]->ID, 0x20000u);
  EXPECT_EQ(q.FPictures[0]->Name, "empty");
  EXPECT_EQ(q.FPictures[0]->Data.Size(), 0);
}

TEST(ProjectStream, LoadingAddsPicturesAndKeepsAbsentScalars) {
  TJigsawProject2 source;
  source.SetTemplateLibraryPath("");
  source.AddPicture(kPictureKindBackground, 0x10000);
  const Bytes saved = SaveProject(source);

  TJigsawProject2 p;
  p.AddPicture(kPictureKindBackground, 0x20000);
  LoadProject(p, saved);
  LoadBody(p, BodyOf({}));
  EXPECT_EQ(p.FPictures.size(), 2u);
  EXPECT_EQ(p.FTitle.Title, "Tovimar Jigsaw");
  EXPECT_EQ(p.FDefaultScale, 4);
  EXPECT_EQ(p.FEventSounds.size(), 0u);  // lists hold exactly what the stream carried
}

TEST(ProjectStream, ProjectFlagsAndTemplateRecords) {
  TJigsawProject2 p;
  LoadBody(p, BodyOf({Rec(ProjectTag::ProjectFlags, 4, U32(0xFFFFFFFF)),
                      Rec(ProjectTag::PieceTemplates, 3, {0xA, 0xB, 0xC})}));
  EXPECT_EQ(p.FNoHighScores, 1);
  EXPECT_EQ(p.FPieceTemplateData.Bytes(), Cat({U32(3), {0xA, 0xB, 0xC}}));

  TJigsawProject2 q;
  q.FNoHighScores = 1;
  LoadBody(q, BodyOf({Rec(ProjectTag::ProjectFlags, 0), Rec(ProjectTag::PieceTemplates, 0)}));
  EXPECT_EQ(q.FNoHighScores, 1);  // no flags read
  EXPECT_EQ(q.FPieceTemplateData.Size(), 0);
}

TEST(ProjectStream, PictureCutRecordsAreReadIntoThePictureCuts) {
  TJigsawProject2 p;
  LoadBody(p, BodyOf({Rec(ProjectTag::PictureCut, 56, Cat({U32(7), U32(1), U32(1), Bytes(40, 0x33), U32(0)}))}));
  ASSERT_EQ(p.FPictureCuts.size(), 1u);
  EXPECT_EQ(p.FPictureCuts[0]->PictureID, 7u);
  EXPECT_EQ(p.FPictureCuts[0]->Pieces.Bytes(), Bytes(40, 0x33));
  EXPECT_EQ(p.FSavedCols, 0);
  EXPECT_EQ(p.FSavedRows, 0);
}

// --- writing ---

TEST(ProjectWrite, RecordsComeInTheFixedOrder) {
  TJigsawProject2 p;
  FillEveryRecordKind(p);
  const std::vector<uint16_t> tags = BodyTags(SplitStream(SaveProject(p)).Body);
  // Two pictures, two sounds, ten sound slots; one entry of every other list.
  const std::vector<uint16_t> expected = {
      7856, 7856, 7857, 7857, 7858, 7858, 7858, 7858, 7858, 7858, 7858, 7858, 7858, 7858, 7859, 7868, 7860,
      7866, 7867, 7862, 7863, 7870, 7871, 7873, 7874, 7875, 7876, 7877, 7878, 7879, 7880, 7881, 7890, 7884,
      7885, 7886, 7883, 7887, 7888, 7889, 7891, 7892, 7893, 7894, 7895, 7896, 7897, 8080, 8081, 7850};
  EXPECT_EQ(tags, expected);
}

TEST(ProjectWrite, EmptyActionsAreNotWritten) {
  struct Case {
    const char* name;
    std::function<void(TJigsawProject2&)> fill;
    std::vector<uint16_t> present;
  } cases[] = {
      {"none", [](TJigsawProject2&) {}, {}},
      {"start has a script", [](TJigsawProject2& p) { p.FStartActions.AddScript(); }, {7894}},
      {"close has a caption", [](TJigsawProject2& p) { p.FCloseActions.SetCaption("c"); }, {7895}},
      {"win has a script", [](TJigsawProject2& p) { p.FWinActions.AddScript().SetID(4); }, {7896}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJigsawProject2 p;
    p.SetTemplateLibraryPath("");
    c.fill(p);
    const std::vector<uint16_t> tags = BodyTags(SplitStream(SaveProject(p)).Body);
    for (uint16_t tag : {7894, 7895, 7896}) {
      const bool want = std::find(c.present.begin(), c.present.end(), tag) != c.present.end();
      EXPECT_EQ(std::count(tags.begin(), tags.end(), tag), want ? 1 : 0) << tag;
    }
  }
}

TEST(ProjectWrite, PieceTemplatesAreChosenForThePuzzlePictures) {
  TempDir dir;
  TJigsawProject2 p;
  p.SetTemplateLibraryPath(WriteTypicalLibrary(dir));
  AddJpegPicture(p, kPictureKindPuzzle, 1024, 768);
  AddJpegPicture(p, kPictureKindBackground, 300, 300);
  const Bytes record = FindRecord(SplitStream(SaveProject(p)).Body, ProjectTag::PieceTemplates);
  ASSERT_GT(record.size(), 6u);

  TMemoryStream s(Bytes(record.begin() + 2, record.end()));  // the stream form: u32 N, N bytes
  TQVJigsawPieceCollection chosen;
  chosen.LoadFromStream(s);
  TQVJigsawPieceCollection library;
  library.LoadFromFile(p.TemplateLibraryPath());

  // Exactly the sizes the six levels choose for the picture, in order of first use.
  std::vector<TQVCellSize> want;
  for (uint8_t level = 0; level <= 5; ++level) {
    library.SetLevel(level);
    library.ChooseSizeFor(1024, 768);
    const TQVCellSize size = library.Sizes()[size_t(library.ChosenSize())];
    if (std::find(want.begin(), want.end(), size) == want.end()) want.push_back(size);
  }
  EXPECT_EQ(chosen.Sizes(), want);
  EXPECT_NE(std::find(want.begin(), want.end(), TQVCellSize{114, 110}), want.end());  // level 2
  for (size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(chosen.HasTemplates(true, int32_t(k)));
    EXPECT_TRUE(chosen.HasTemplates(false, int32_t(k)));
  }
  // The chosen library still serves the picture.
  chosen.SetLevel(2);
  chosen.ChooseSizeFor(1024, 768);
  EXPECT_EQ(chosen.Sizes()[size_t(chosen.ChosenSize())], (TQVCellSize{114, 110}));
}

TEST(ProjectWrite, WithoutPuzzlePicturesTheTemplateRecordIsEmptyButValid) {
  TempDir dir;
  TJigsawProject2 p;
  p.SetTemplateLibraryPath(WriteTypicalLibrary(dir));
  AddJpegPicture(p, kPictureKindBackground, 30, 30);
  TJigsawProject2 q;
  LoadProject(q, SaveProject(p));
  TQVJigsawPieceCollection chosen;
  q.FPieceTemplateData.SetPosition(0);
  chosen.LoadFromStream(q.FPieceTemplateData);
  EXPECT_TRUE(chosen.Sizes().empty());
  EXPECT_EQ(chosen.TemplateCount(), 0);
}

TEST(ProjectWrite, MissingLibraryWritesNothing) {
  TempDir dir;
  TJigsawProject2 p;
  p.SetTemplateLibraryPath(dir.File("none.qvjc"));
  TMemoryStream target;
  WriteDWord(target, 0x12345678);
  EXPECT_THROW(p.SaveToStream(target), EFOpenError);
  EXPECT_EQ(target.Size(), 4);
}

TEST(ProjectWrite, SaveAppendsAtTheTargetPosition) {
  TJigsawProject2 p;
  p.SetTemplateLibraryPath("");
  TMemoryStream target;
  WriteDWord(target, 0x12345678);
  p.SaveToStream(target);
  const Bytes all = target.Bytes();
  const Bytes alone = SaveProject(p);
  EXPECT_EQ(Bytes(all.begin() + 4, all.end()), alone);
}

TEST(ProjectWrite, FileRoundTrip) {
  TempDir dir;
  TJigsawProject2 p;
  p.SetTemplateLibraryPath("");
  p.FTitle.Title = "file";
  p.SaveToFile(dir.File("p.prj"));
  TJigsawProject2 q;
  q.SetTemplateLibraryPath("");
  q.LoadFromFile(dir.File("p.prj"));
  EXPECT_EQ(q.FTitle.Title, "file");
  EXPECT_THROW(q.LoadFromFile(dir.File("missing.prj")), EFOpenError);
}

// --- copying ---

namespace {

class TFakeClipboard : public IClipboard {
 public:
  bool HasFormat(const std::string& format) override { return format == FFormat && FHas; }
  std::vector<uint8_t> GetData(const std::string& format) override {
    EXPECT_EQ(format, FFormat);
    return FData;
  }
  void SetData(const std::string& format, const std::vector<uint8_t>& data) override {
    if (FFail) throw Exception("clipboard busy");
    FFormat = format;
    FData = data;
    FHas = true;
  }
  std::string FFormat;
  Bytes FData;
  bool FHas = false;
  bool FFail = false;
};

}  // namespace

TEST(ProjectCopy, ThroughTheClipboard) {
  TJigsawProject2 p;
  p.SetTemplateLibraryPath("");
  p.FTitle.Title = "copied";
  TFakeClipboard clipboard;
  p.AssignTo(clipboard);
  EXPECT_EQ(clipboard.FFormat, "TovimarPRJX");
  EXPECT_EQ(clipboard.FData, SaveProject(p));

  TJigsawProject2 q;
  q.SetTemplateLibraryPath("");
  q.Assign(clipboard);
  EXPECT_EQ(q.FTitle.Title, "copied");

  TFakeClipboard other;
  other.FFormat = "text";
  other.FHas = true;
  TJigsawProject2 r;
  r.Assign(other);  // not a project: nothing happens
  EXPECT_EQ(r.FTitle.Title, "Tovimar Jigsaw");
  EXPECT_EQ(r.FEventSounds.size(), 10u);
}

TEST(ProjectCopy, ClipboardFailureIsAnExecDataError) {
  TJigsawProject2 p;
  p.SetTemplateLibraryPath("");
  TFakeClipboard clipboard;
  clipboard.FFail = true;
  try {
    p.AssignTo(clipboard);
    ADD_FAILURE() << "no error";
  } catch (const EExecDataError& e) {
    EXPECT_EQ(e.Message(), "Unable to copy data to clipboard");
  }
}

TEST(ProjectCopy, AssignCopiesThroughTheStream) {
  TJigsawProject2 p;
  FillEveryRecordKind(p);
  TJigsawProject2 q;
  q.SetTemplateLibraryPath("");
  q.Assign(p);
  EXPECT_EQ(SplitStream(SaveProject(q)).Body, SplitStream(SaveProject(p)).Body);
  q.Assign(q);  // a project assigned to itself stays as it is
  EXPECT_EQ(q.FPictures.size(), 2u);
}
