// SPDX-License-Identifier: GPL-2.0-or-later
// The project stream's framing: preamble, preview, body, record loop and write order.

#include <gtest/gtest.h>

#include <cstring>

#include "app/all_layers.h"
#include "package/project_test_util.h"
#include "package/puzzle_project.h"
#include "pieces/template_library.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/core/stream_io.h"
#include "platform/desktop/clipboard.h"

namespace {

// A project stream around a body, with the preamble and an empty preview as we write it.
Bytes withPreamble(const Bytes& packed, const Bytes& preview) {
  Bytes b;
  putU16(b, 0xDEAD);
  putU16(b, 0);
  // This length is what separates the preview block from the packed body behind it, so it has to
  // count the preview's record heads and its end record as well.
  putU32(b, uint32_t(preview.size()));
  putBytes(b, preview);
  putBytes(b, packed);
  return b;
}

Bytes emptyPreview() {
  // The four words are columns, rows, bitmap length and Extra, which makes the 16 bytes of the
  // declared size. The end record must follow even when there is no bitmap.
  return cat({rec(project_tag::kPreview, 16, cat({u32(0), u32(0), u32(0), u32(0)})), rec(project_tag::kPreviewEnd, 0)});
}

// No preamble goes in front, so the reader takes the stream as all body and the preview fields of
// p keep their values.
void loadBody(PuzzleProject& p, const Bytes& body) { loadProject(p, deflate(body)); }

}  // namespace

// --- preview ---

TEST(ProjectPreview, FitScaleWorkedNumbers) {
  // The picture shrinks in steps of 0.95 until both sides fit into 64 x 64, and the sides are then
  // rounded. For 65 x 40 one step gives 61.75 x 38, stored as 62 x 38. For 30 x 200 it takes 23
  // steps, a factor of about 0.307, giving 9 x 61. Pictures that already fit are not enlarged.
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
    PuzzleProject p;
    addJpegPicture(p, kPictureKindPuzzle, c.w, c.h);
    p.makePreview();
    EXPECT_EQ(p.preview.width(), c.pw);
    EXPECT_EQ(p.preview.height(), c.ph);
    // previewSize is the length of the encoded 24-bit BMP in bytes, the same number that stands in
    // front of the bitmap in the stream.
    EXPECT_EQ(p.previewSize, int32_t(encodeBmp(p.preview, 24).size()));
  }
  float s = 1;
  // After 54 steps the width would still be about 64.2, so a 55th is needed. The factor is built
  // by repeated float multiplication, and the comparison allows for a few units of rounding.
  for (int k = 0; k < 55; ++k) s *= 0.95f;
  EXPECT_FLOAT_EQ(fitScale(1024, 768, 64, 64), s);
}

// The three pictures give different widths, so the width shows which one was used: the 100 x 100
// background would come out 63 wide and the 20 x 20 picture would stay 20, while 1024 x 768 gives
// 61.
TEST(ProjectPreview, UsesTheFirstPuzzlePictureAndItsLevelForTheGrid) {
  PuzzleProject p;
  addJpegPicture(p, kPictureKindBackground, 100, 100);
  addJpegPicture(p, kPictureKindPuzzle, 1024, 768);
  addJpegPicture(p, kPictureKindPuzzle, 20, 20);
  p.windowStyle = 15;
  p.puzzleArea = {0, 0, 780, 560, 0};
  // Backgrounds get no level entry, so entry 0 belongs to the second picture added. The expected
  // grid of 11 x 9 has 99 pieces, just inside this range.
  p.pictureLevels[0].numPiecesMin = 51;
  p.pictureLevels[0].numPiecesMax = 100;
  p.makePreview();
  EXPECT_EQ(p.preview.width(), 61);
  // 1024 x 768 on a 780 x 560 board for 51..100 pieces: 11 x 9.
  EXPECT_EQ(p.previewCols, 11);
  EXPECT_EQ(p.previewRows, 9);
}

// The fields get values that differ from each other and from zero, so a reset or a mix-up inside
// makePreview would show.
TEST(ProjectPreview, WithoutPuzzlePicturesTheFieldsStay) {
  PuzzleProject p;
  addJpegPicture(p, kPictureKindBackground, 100, 100);
  p.previewCols = 5;
  p.previewRows = 6;
  p.previewSize = 7;
  p.preview.setSize(3, 3);
  p.makePreview();
  EXPECT_EQ(p.previewCols, 5);
  EXPECT_EQ(p.previewRows, 6);
  EXPECT_EQ(p.previewSize, 7);
  EXPECT_EQ(p.preview.width(), 3);
}

TEST(ProjectPreview, PictureWithoutLevelEntryGivesNoGrid) {
  PuzzleProject p;
  addJpegPicture(p, kPictureKindPuzzle, 100, 80);
  p.pictureLevels.clear();
  // Starting from 4 shows that the grid is actively set to zero when the level is missing, unlike
  // the case without a puzzle picture, where the old values stay.
  p.previewCols = 4;
  p.makePreview();
  EXPECT_EQ(p.previewCols, 0);
  EXPECT_EQ(p.previewRows, 0);
}

// With window style 19 the active skin is looked up for the grid. The project has no skins, so
// index 2 is out of range and the list error passes out of makePreview.
TEST(ProjectPreview, SkinnedStyleWithoutThatSkinIsAListError) {
  PuzzleProject p;
  addJpegPicture(p, kPictureKindPuzzle, 100, 80);
  p.windowStyle = 19;
  p.activeSkin = 2;
  EXPECT_THROW(p.makePreview(), ListIndexError);
}

TEST(ProjectPreview, BlockLayoutAndPreviewSize) {
  PuzzleProject p;
  p.setTemplateLibraryPath("");
  addJpegPicture(p, kPictureKindPuzzle, 65, 40);
  const StreamParts parts = splitStream(saveProject(p));
  EXPECT_EQ(hex(Bytes(parts.preamble.begin(), parts.preamble.begin() + 4)), "adde0000");
  const int32_t bmpLength = p.previewSize;
  // A record head is 6 bytes, a u16 tag and a 32-bit size. The block is thus one head, the bitmap,
  // four 32-bit fields of 16 bytes in total, and the bare head of the end record.
  ASSERT_EQ(parts.preview.size(), size_t(6 + bmpLength + 16 + 6));
  MemoryStream s(parts.preview);
  EXPECT_EQ(readU16(s), project_tag::kPreview);
  // The declared size covers the four fixed fields as well as the bitmap, but not the record's own
  // head.
  EXPECT_EQ(readI32(s), bmpLength + 16);
  EXPECT_EQ(readI32(s), p.previewCols);
  EXPECT_EQ(readI32(s), p.previewRows);
  EXPECT_EQ(readI32(s), bmpLength);
  const Bytes bmp = readBytes(s, bmpLength);
  // The bitmap is compared after decoding, which also proves that the stored bytes form a complete
  // BMP of the declared length.
  EXPECT_EQ(decodeBmp(bmp.data(), bmp.size()), p.preview);
  EXPECT_EQ(readU32(s), 0u);  // Extra
  EXPECT_EQ(readU16(s), project_tag::kPreviewEnd);
  EXPECT_EQ(readI32(s), 0);

  PuzzleProject q;
  loadProject(q, saveProject(p));
  EXPECT_EQ(q.preview, p.preview);
  EXPECT_EQ(q.previewSize, bmpLength);
  EXPECT_EQ(q.previewCols, p.previewCols);
  // The loaded project keeps the 8 preamble bytes as they came, including the preview length in
  // the last four.
  EXPECT_EQ(Bytes(q.preamble, q.preamble + 8), parts.preamble);
}

TEST(ProjectPreview, EmptyPreviewIsWrittenWithoutBitmap) {
  PuzzleProject p;
  p.setTemplateLibraryPath("");
  const StreamParts parts = splitStream(saveProject(p));
  // Without a bitmap the record still carries its four fields, all zero, so the reader needs no
  // special layout for it.
  EXPECT_EQ(parts.preview, emptyPreview());
  PuzzleProject q;
  loadProject(q, saveProject(p));
  EXPECT_TRUE(q.preview.empty());
}

// Columns and rows are two fields of their own: read into their own places, never swapped.
TEST(ProjectPreview, ColumnsAndRowsAreReadFromThePreviewRecord) {
  // Columns 7, rows 5, no bitmap, no Extra.
  const Bytes preview =
      cat({rec(project_tag::kPreview, 16, cat({u32(7), u32(5), u32(0), u32(0)})), rec(project_tag::kPreviewEnd, 0)});
  PuzzleProject p;
  loadProject(p, withPreamble(deflate(bodyOf({})), preview));
  EXPECT_EQ(p.previewCols, 7);
  EXPECT_EQ(p.previewRows, 5);
  EXPECT_TRUE(p.preview.empty());

  // And a written project reads back its own grid.
  PuzzleProject src;
  // The grid of 11 x 9 is uneven on purpose: with equal numbers a swap of columns and rows would
  // pass unnoticed.
  src.setTemplateLibraryPath("");
  addJpegPicture(src, kPictureKindPuzzle, 1024, 768);
  src.windowStyle = 15;
  src.puzzleArea = {0, 0, 780, 560, 0};
  src.pictureLevels[0].numPiecesMin = 51;
  src.pictureLevels[0].numPiecesMax = 100;
  PuzzleProject q;
  loadProject(q, saveProject(src));
  EXPECT_EQ(q.previewCols, 11);
  EXPECT_EQ(q.previewRows, 9);
}

TEST(ProjectPreview, OtherRecordsInThePreviewBlockArePassedOver) {
  // The foreign record stands in front of the preview record. The reader has to skip its 3 payload
  // bytes exactly, or it would never find the preview behind it.
  const Bytes preview = cat({rec(7000, 3, {1, 2, 3}), emptyPreview()});
  PuzzleProject p;
  // The preview record carries 0 columns, so a change from 9 to 0 proves that it was reached and
  // read.
  p.previewCols = 9;
  loadProject(p, withPreamble(deflate(bodyOf({})), preview));
  EXPECT_EQ(p.previewCols, 0);
}

// --- reading ---

TEST(ProjectStream, StreamWithoutPreambleIsAllBody) {
  PuzzleProject source;
  source.setTemplateLibraryPath("");
  addJpegPicture(source, kPictureKindPuzzle, 20, 20, 42);
  const StreamParts parts = splitStream(saveProject(source));

  PuzzleProject p;
  // With no preview in the stream these values must stay as they are; a reader that cleared the
  // fields first would lose them.
  p.previewCols = 123;
  p.previewSize = 456;
  loadProject(p, parts.packed);
  EXPECT_EQ(p.previewCols, 123);
  EXPECT_EQ(p.previewSize, 456);
  ASSERT_EQ(p.pictures.size(), 1u);
  EXPECT_EQ(p.pictures[0]->id, 42u);
}

TEST(ProjectStream, ReadsFromTheSourcePosition) {
  PuzzleProject source;
  source.setTemplateLibraryPath("");
  addJpegPicture(source, kPictureKindPuzzle, 20, 20, 42);
  for (bool preamble : {true, false}) {
    SCOPED_TRACE(preamble ? "with preamble" : "without preamble");
    const Bytes saved = saveProject(source);
    // Three foreign bytes come first, so the load works only if the preamble check and the
    // inflating both start at the current position instead of at the start of the source.
    Bytes stream = {9, 9, 9};
    putBytes(stream, preamble ? saved : splitStream(saved).packed);
    // From memory the body is inflated where it lies, from a file it is read first; either way
    // the source is left at its end.
    TempDir dir;
    writeFileBytes(dir.file("p"), stream);
    MemoryStream memory(stream);
    FileStream file(dir.file("p"), FileMode::OpenRead);
    // The casts give the list a single element type; without them the two unrelated pointer types
    // would not compile.
    for (ByteStream* s : {static_cast<ByteStream*>(&memory), static_cast<ByteStream*>(&file)}) {
      SCOPED_TRACE(s == &memory ? "memory" : "file");
      s->setPosition(3);
      PuzzleProject p;
      p.setTemplateLibraryPath("");
      p.readFrom(*s);
      ASSERT_EQ(p.pictures.size(), 1u);
      EXPECT_EQ(p.pictures[0]->id, 42u);
      EXPECT_EQ(s->position(), int64_t(stream.size()));
    }
  }
}

// A null source must return before anything is cleared. A real load empties the sound slots first,
// so the ten default ones still being there shows that no load began.
TEST(ProjectStream, NullSourceDoesNothing) {
  PuzzleProject p;
  p.timeTrialTicks = 5;
  p.readFrom(nullptr);
  EXPECT_EQ(p.timeTrialTicks, 5);
  EXPECT_EQ(p.eventSounds.size(), 10u);
}

// The two preview tags are known in the preview block but count as unknown inside the body. In
// each case the record is skipped by its declared size and the flag is raised, without an error.
TEST(ProjectStream, UnknownTagsArePassedOverByTheirSize) {
  struct Case {
    const char* name;
    Bytes record;
  } cases[] = {
      {"7869", rec(7869, 5, {1, 2, 3, 4, 5})},
      {"preview inside the body", rec(project_tag::kPreview, 16, Bytes(16, 0))},
      {"preview end inside the body", rec(project_tag::kPreviewEnd, 0)},
      {"7872", rec(7872, 0)},
      {"far outside", rec(9999, 2, {7, 7})},
  };
  // This record follows the unknown one. Its 77 ticks arrive only if the skip ended exactly at its
  // head, since one byte too many or too few would turn the head into nonsense.
  const Bytes after = rec(project_tag::kTimeTrial, 12, cat({{1, 0, 0, 0}, u32(77), u32(0)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleProject p;
    loadBody(p, bodyOf({c.record, after}));
    EXPECT_TRUE(p.hasUnknownRecords);
    EXPECT_EQ(p.timeTrialTicks, 77);
  }
  PuzzleProject p;
  loadBody(p, bodyOf({after}));
  EXPECT_FALSE(p.hasUnknownRecords);
}

TEST(ProjectStream, EndRecordEndsTheLoopWhateverFollows) {
  // The false argument keeps bodyOf from adding its own end record, as this one is written by hand
  // with two payload bytes. The time trial record behind it is complete and valid, so only
  // stopping at the end record keeps the ticks at 0.
  Bytes body = bodyOf({rec(project_tag::kEnd, 2, {0, 0})}, false);
  putBytes(body, rec(project_tag::kTimeTrial, 12, cat({{1, 0, 0, 0}, u32(77), u32(0)})));
  PuzzleProject p;
  loadBody(p, body);
  EXPECT_EQ(p.timeTrialTicks, 0);
  EXPECT_FALSE(p.hasUnknownRecords);
}

TEST(ProjectStream, DamagedStreamsFailCleanly) {
  // An intact body for the preview cases, so that the failure can come only from the preview in
  // front of it.
  const Bytes good = bodyOf({});
  struct Case {
    const char* name;
    Bytes stream;
    const char* message;  // nullptr: the stream read error
  } cases[] = {
      {"wrong signature", deflate(Bytes{3, 'P', 'Z', 'Y', 0xAA, 0x1E, 0, 0, 0, 0}),
       "Stream data contains invalid project format."},
      {"not zlib", Bytes(40, 0x55), nullptr},
      {"empty", {}, nullptr},
      {"body ends before End", deflate(bodyOf({}, false)), nullptr},
      {"unknown record past the end", deflate(bodyOf({rec(7869, 100, {1, 2})}, false)), nullptr},
      {"negative size", deflate(bodyOf({rec(7869, -6, {})})), nullptr},
      {"negative size on a known tag", deflate(bodyOf({rec(project_tag::kPicture, -1, Bytes(20, 0))})), nullptr},
      {"picture name past the end", deflate(bodyOf({rec(project_tag::kPicture, 0, cat({u32(1), u32(1000)}))})), nullptr},
      {"picture data past the end", deflate(bodyOf({rec(project_tag::kPicture, 1 << 30, cat({u32(1), u32(0)}))})),
       nullptr},
      {"picture extra past the end",
       deflate(bodyOf({rec(project_tag::kPicture, 0, cat({u32(1), u32(0), u32(0x7FFFFFFF)}))})), nullptr},
      {"sound slot with too many IDs", deflate(bodyOf({rec(project_tag::kEventSoundSlot, 400000, u32(1))})), nullptr},
      {"stored cut shorter than its fields", deflate(bodyOf({rec(project_tag::kStoredCut, 8, Bytes(20, 0))})), nullptr},
      {"picture cut shorter than its fields", deflate(bodyOf({rec(project_tag::kPictureCut, 12, Bytes(24, 0))})),
       nullptr},
      {"shapes count past the end", deflate(bodyOf({rec(project_tag::kPictureShapes, 8, cat({u32(1), u32(1 << 28)}))})),
       nullptr},
      {"shapes count negative", deflate(bodyOf({rec(project_tag::kPictureShapes, 8, cat({u32(1), u32(0xFFFFFFFF)}))})),
       nullptr},
      {"action group block past the end", deflate(bodyOf({rec(project_tag::kActionGroup, 4, u32(5000))})), nullptr},
      {"templates past the end", deflate(bodyOf({rec(project_tag::kPieceTemplates, 5000, {})})), nullptr},
      {"fixed record past the end", deflate(bodyOf({rec(project_tag::kTimeTrial, 12, {1, 2})}, false)), nullptr},
      {"background defaults skip past the end",
       deflate(bodyOf({rec(project_tag::kBackgroundDefaults, 8, cat({u32(0), u32(1000)}))})), nullptr},
      {"preview past the end", Bytes{0xAD, 0xDE, 0, 0, 0xFF, 0, 0, 0, 1}, nullptr},
      {"preview without its end record", withPreamble(deflate(good), rec(project_tag::kPreview, 0, Bytes(16, 0))),
       nullptr},
      {"preview bitmap past the block",
       withPreamble(deflate(good), cat({rec(project_tag::kPreview, 0, cat({u32(0), u32(0), u32(999)})),
                                        rec(project_tag::kPreviewEnd, 0)})),
       nullptr},
      {"action stream with a wrong header", deflate(bodyOf({rec(project_tag::kStartActions, 4, u32(1))})),
       "Invalid action item stream."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleProject p;
    try {
      loadProject(p, c.stream);
      ADD_FAILURE() << "loaded";
    } catch (const ReadError& e) {
      EXPECT_EQ(c.message, nullptr) << e.message();
    } catch (const Error& e) {
      // This has to be an ASSERT, because comparing the message with a null pointer on the next
      // line would be undefined.
      ASSERT_NE(c.message, nullptr) << e.message();
      EXPECT_EQ(e.message(), c.message);
    }
  }
}

TEST(ProjectStream, BodyInflatingPastTheCapIsRefused) {
  // The cap is shared by the whole process, so it is saved here and put back at the end.
  // EXPECT_THROW lets the test run on after a failure, so the restoring line is still reached.
  const uint64_t cap = inflateCap();
  setInflateCap(1000);
  PuzzleProject p;
  // 5000 zeros pack into a handful of bytes, so the packed size is far below the cap and only the
  // inflated size exceeds it.
  const Bytes packed = deflate(bodyOf({rec(7869, 5000, Bytes(5000, 0))}));
  EXPECT_THROW(loadProject(p, packed), ReadError);
  setInflateCap(cap);
}

TEST(ProjectStream, FixedRecordsTakeTheirLayoutFromDeclaredSize) {
  // Larger: the excess is passed over; smaller: the rest of the layout is zero.
  PuzzleProject p;
  // The background declares 20 bytes: 16 of layout, whose last word is an Extra of 1, and 4 of
  // excess. One Extra byte then follows outside the declared size, making 21 bytes in all. The
  // picture order record behind it is read correctly only if both the excess and the Extra are
  // passed over.
  loadBody(p, bodyOf({rec(project_tag::kTimeTrial, 16, cat({{1, 9, 9, 9}, u32(77), u32(0), u32(0xEEEEEEEE)})),
                      rec(project_tag::kPieceSettings, 2, {5, 6}),
                      rec(project_tag::kBackground, 20, cat({u32(0x10000), u32(3), u32(4), u32(1), u32(9), {0xAB}})),
                      rec(project_tag::kPictureOrder, 8, cat({{2, 0, 0, 0}, u32(0)}))}));
  // Just the first byte of the leading word counts; the three 9s after it are ignored.
  EXPECT_EQ(p.timeTrial, 1);
  EXPECT_EQ(p.timeTrialTicks, 77);
  EXPECT_EQ(p.defaultScale, 5);
  EXPECT_EQ(p.snapDistance, 6);
  // The record held two bytes, which became the scale and the snap distance, so the cutter fields
  // are filled from zeros.
  EXPECT_EQ(p.cutterFlag, 0);
  EXPECT_EQ(p.cutterColor, 0);
  ASSERT_EQ(p.backgrounds.size(), 1u);
  EXPECT_EQ(p.backgrounds[0].mode, 3);
  EXPECT_EQ(p.backgrounds[0].extra, 1u);  // and the one byte behind it is skipped
  EXPECT_EQ(p.pictureOrder, 2);
  EXPECT_FALSE(p.hasUnknownRecords);
}

TEST(ProjectStream, ExtrasAreSkippedKeptAndWrittenAsZero) {
  const Bytes body =
      bodyOf({rec(project_tag::kPicture, 2, cat({u32(0x10000), u32(1), {'a'}, {0xFF, 0xD8}, u32(3), {1, 2, 3}})),
              rec(project_tag::kPictureLevel, 17, cat({u32(7), u32(1), u32(2), {1}, u32(2), {5, 5}})),
              rec(project_tag::kStoredCut, 12, cat({u32(1), u32(1), u32(1), {9}}))});
  // In each of the three records the Extra count is followed by that many bytes. The stored cut
  // declares 12 bytes, all taken by columns, rows and Extra, so it has no piece data.
  PuzzleProject p;
  loadBody(p, body);
  ASSERT_EQ(p.pictures.size(), 1u);
  // The count is kept in memory, but the three bytes it announced are not.
  EXPECT_EQ(p.pictures[0]->extra, 3u);
  EXPECT_EQ(p.pictures[0]->name, "a");
  EXPECT_EQ(p.pictures[0]->data.bytes(), (Bytes{0xFF, 0xD8}));
  ASSERT_EQ(p.pictureLevels.size(), 1u);
  EXPECT_EQ(p.pictureLevels[0].extra, 2u);
  EXPECT_EQ(p.pictureLevels[0].storeCut, 1);
  EXPECT_EQ(p.savedExtra, 1u);

  const Bytes written = splitStream(saveProject(p)).body;
  // The size in a picture record counts the picture data alone, here 2. The ID, the name with its
  // length, and the Extra lie outside it.
  EXPECT_EQ(hex(findRecord(written, project_tag::kPicture)), hex(rec(project_tag::kPicture, 2, cat({u32(0x10000), u32(1), {'a'}, {0xFF, 0xD8}, u32(0)}))));
  PuzzleProject q;
  loadProject(q, saveProject(p));
  EXPECT_EQ(q.pictures[0]->extra, 0u);
  // After one save the Extras are zero, so a further load and save changes nothing.
  EXPECT_EQ(splitStream(saveProject(q)).body, written);
}

TEST(ProjectStream, ZeroLengthPictureKeepsItsIDAndName) {
  PuzzleProject p;
  p.setTemplateLibraryPath("");
  // The picture never gets any data. It must still be written, because other records refer to
  // pictures by ID.
  ProjectPicture& picture = p.addPicture(kPictureKindBackground, 0x20000);
  picture.name = "empty";
  PuzzleProject q;
  loadProject(q, saveProject(p));
  ASSERT_EQ(q.pictures.size(), 1u);
  EXPECT_EQ(q.pictures[0]->id, 0x20000u);
  EXPECT_EQ(q.pictures[0]->name, "empty");
  EXPECT_EQ(q.pictures[0]->data.size(), 0);
}

TEST(ProjectStream, LoadingAddsPicturesAndKeepsAbsentScalars) {
  PuzzleProject source;
  source.setTemplateLibraryPath("");
  source.addPicture(kPictureKindBackground, 0x10000);
  const Bytes saved = saveProject(source);

  PuzzleProject p;
  // The picture list grows from one to two on the first load, as pictures are added to those
  // present. The second load has a body with just the end record and so adds none.
  p.addPicture(kPictureKindBackground, 0x20000);
  loadProject(p, saved);
  loadBody(p, bodyOf({}));
  EXPECT_EQ(p.pictures.size(), 2u);
  EXPECT_EQ(p.title.title, "Tovimar Jigsaw");
  EXPECT_EQ(p.defaultScale, 4);
  EXPECT_EQ(p.eventSounds.size(), 0u);  // lists hold exactly what the stream carried
}

TEST(ProjectStream, ProjectFlagsAndTemplateRecords) {
  PuzzleProject p;
  loadBody(p, bodyOf({rec(project_tag::kProjectFlags, 4, u32(0xFFFFFFFF)),
                      rec(project_tag::kPieceTemplates, 3, {0xA, 0xB, 0xC})}));
  // All 32 flag bits are set, yet the field becomes exactly 1, so the flag is reduced to a yes or
  // no when read.
  EXPECT_EQ(p.noHighScores, 1);
  // The length is stored again in front of the bytes, so 3 payload bytes become 7. That is the
  // form in which TemplateLibrary reads its data.
  EXPECT_EQ(p.pieceTemplateData.bytes(), cat({u32(3), {0xA, 0xB, 0xC}}));

  PuzzleProject q;
  q.noHighScores = 1;
  loadBody(q, bodyOf({rec(project_tag::kProjectFlags, 0), rec(project_tag::kPieceTemplates, 0)}));
  EXPECT_EQ(q.noHighScores, 1);  // no flags read
  // For a zero-sized record not even the length word is stored.
  EXPECT_EQ(q.pieceTemplateData.size(), 0);
}

TEST(ProjectStream, PictureCutRecordsAreReadIntoThePictureCuts) {
  PuzzleProject p;
  // The declared 56 bytes are the ID, columns, rows and Extra at 4 bytes each, plus 40 bytes for
  // the single piece. Extra comes last, so the length of the piece data must be worked out from
  // the declared size.
  loadBody(p, bodyOf({rec(project_tag::kPictureCut, 56, cat({u32(7), u32(1), u32(1), Bytes(40, 0x33), u32(0)}))}));
  ASSERT_EQ(p.pictureCuts.size(), 1u);
  EXPECT_EQ(p.pictureCuts[0]->pictureId, 7u);
  EXPECT_EQ(p.pictureCuts[0]->pieces.bytes(), Bytes(40, 0x33));
  // A cut tied to a picture goes into its own list and must not touch the project's own stored
  // cut.
  EXPECT_EQ(p.savedCols, 0);
  EXPECT_EQ(p.savedRows, 0);
}

// --- writing ---

TEST(ProjectWrite, RecordsComeInTheFixedOrder) {
  PuzzleProject p;
  fillEveryRecordKind(p);
  const std::vector<uint16_t> tags = bodyTags(splitStream(saveProject(p)).body);
  // Two pictures, two sounds, ten sound slots; one entry of every other list.
  const std::vector<uint16_t> expected = {
      7856, 7856, 7857, 7857, 7858, 7858, 7858, 7858, 7858, 7858, 7858, 7858, 7858, 7858, 7859, 7868, 7860,
      7866, 7867, 7862, 7863, 7870, 7871, 7873, 7874, 7875, 7876, 7877, 7878, 7879, 7880, 7881, 7890, 7884,
      7885, 7886, 7883, 7887, 7888, 7889, 7891, 7892, 7893, 7894, 7895, 7896, 7897, 8080, 8081, 7850};
  EXPECT_EQ(tags, expected);
}

TEST(ProjectWrite, EmptyActionsAreNotWritten) {
  // Either a script or a caption is enough to make an action worth writing; a script needs no
  // content. Each case fills a single action, so a mix-up between start, close and win would show
  // as well.
  struct Case {
    const char* name;
    std::function<void(PuzzleProject&)> fill;
    std::vector<uint16_t> present;
  } cases[] = {
      {"none", [](PuzzleProject&) {}, {}},
      {"start has a script", [](PuzzleProject& p) { p.startActions.addScript(); }, {7894}},
      {"close has a caption", [](PuzzleProject& p) { p.closeActions.setCaption("c"); }, {7895}},
      {"win has a script", [](PuzzleProject& p) { p.winActions.addScript().setId(4); }, {7896}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleProject p;
    p.setTemplateLibraryPath("");
    c.fill(p);
    const std::vector<uint16_t> tags = bodyTags(splitStream(saveProject(p)).body);
    for (uint16_t tag : {7894, 7895, 7896}) {
      const bool want = std::find(c.present.begin(), c.present.end(), tag) != c.present.end();
      // Counting, instead of just searching, also catches a record written twice.
      EXPECT_EQ(std::count(tags.begin(), tags.end(), tag), want ? 1 : 0) << tag;
    }
  }
}

TEST(ProjectWrite, PieceTemplatesAreChosenForThePuzzlePictures) {
  TempDir dir;
  PuzzleProject p;
  p.setTemplateLibraryPath(writeTypicalLibrary(dir));
  addJpegPicture(p, kPictureKindPuzzle, 1024, 768);
  addJpegPicture(p, kPictureKindBackground, 300, 300);
  const Bytes record = findRecord(splitStream(saveProject(p)).body, project_tag::kPieceTemplates);
  // A bare record head is 6 bytes, so anything above that means templates were really written.
  ASSERT_GT(record.size(), 6u);

  // Dropping the 2-byte tag leaves the record's size and payload, which already match the form a
  // library is read from.
  MemoryStream s(Bytes(record.begin() + 2, record.end()));  // the stream form: u32 N, N bytes
  TemplateLibrary chosen;
  chosen.readFrom(s);
  TemplateLibrary library;
  library.loadFromFile(p.templateLibraryPath());

  // Exactly the sizes the six levels choose for the picture, in order of first use.
  std::vector<CellSize> want;
  for (uint8_t level = 0; level <= 5; ++level) {
    library.setLevel(level);
    library.chooseSizeFor(1024, 768);
    const CellSize size = library.sizes()[size_t(library.chosenSize())];
    // Several levels can choose the same size. It is kept once, at its first use, and this order
    // matters because the sizes are compared as a list and later addressed by index.
    if (std::find(want.begin(), want.end(), size) == want.end()) want.push_back(size);
  }
  EXPECT_EQ(chosen.sizes(), want);
  EXPECT_NE(std::find(want.begin(), want.end(), CellSize{114, 110}), want.end());  // level 2
  for (size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(chosen.hasTemplates(true, int32_t(k)));
    EXPECT_TRUE(chosen.hasTemplates(false, int32_t(k)));
  }
  // The chosen library still serves the picture.
  chosen.setLevel(2);
  chosen.chooseSizeFor(1024, 768);
  EXPECT_EQ(chosen.sizes()[size_t(chosen.chosenSize())], (CellSize{114, 110}));
}

TEST(ProjectWrite, WithoutPuzzlePicturesTheTemplateRecordIsEmptyButValid) {
  TempDir dir;
  PuzzleProject p;
  p.setTemplateLibraryPath(writeTypicalLibrary(dir));
  addJpegPicture(p, kPictureKindBackground, 30, 30);
  PuzzleProject q;
  loadProject(q, saveProject(p));
  TemplateLibrary chosen;
  // Reading may have left the position elsewhere, and the library must start at the length word.
  q.pieceTemplateData.setPosition(0);
  chosen.readFrom(q.pieceTemplateData);
  EXPECT_TRUE(chosen.sizes().empty());
  EXPECT_EQ(chosen.templateCount(), 0);
}

TEST(ProjectWrite, MissingLibraryWritesNothing) {
  TempDir dir;
  PuzzleProject p;
  p.setTemplateLibraryPath(dir.file("none.qvjc"));
  MemoryStream target;
  // The word already in the target makes the check below meaningful: a size of 4 shows that the
  // library is opened before the first byte is written, so a failed save leaves the target as it
  // was.
  writeU32(target, 0x12345678);
  EXPECT_THROW(p.writeTo(target), FileOpenError);
  EXPECT_EQ(target.size(), 4);
}

TEST(ProjectWrite, SaveAppendsAtTheTargetPosition) {
  PuzzleProject p;
  p.setTemplateLibraryPath("");
  MemoryStream target;
  writeU32(target, 0x12345678);
  p.writeTo(target);
  const Bytes all = target.bytes();
  const Bytes alone = saveProject(p);
  // Equality with a save into an empty target also shows that nothing in the stream depends on
  // where it starts.
  EXPECT_EQ(Bytes(all.begin() + 4, all.end()), alone);
}

TEST(ProjectWrite, FileRoundTrip) {
  TempDir dir;
  PuzzleProject p;
  p.setTemplateLibraryPath("");
  p.title.title = "file";
  p.saveToFile(dir.file("p.prj"));
  PuzzleProject q;
  q.setTemplateLibraryPath("");
  q.loadFromFile(dir.file("p.prj"));
  EXPECT_EQ(q.title.title, "file");
  EXPECT_THROW(q.loadFromFile(dir.file("missing.prj")), FileOpenError);
}

// --- copying ---

namespace {

// Holds one block of data under one format name. A test can offer a foreign format by setting the
// fields directly, or make setData throw before it stores anything.
class FakeClipboard : public Clipboard {
 public:
  bool hasFormat(const std::string& requested) override { return requested == format && has; }
  std::vector<uint8_t> getData(const std::string& requested) override {
    // Fails the test if data is fetched under a name other than the one offered.
    EXPECT_EQ(requested, format);
    return data;
  }
  void setData(const std::string& requested, const std::vector<uint8_t>& bytes) override {
    if (fail) throw Error("clipboard busy");
    format = requested;
    data = bytes;
    has = true;
  }
  std::string format;
  Bytes data;
  bool has = false;
  bool fail = false;
};

}  // namespace

TEST(ProjectCopy, ThroughTheClipboard) {
  PuzzleProject p;
  p.setTemplateLibraryPath("");
  p.title.title = "copied";
  FakeClipboard clipboard;
  p.assignTo(clipboard);
  EXPECT_EQ(clipboard.format, "TovimarPRJX");
  // The clipboard data is the plain project stream with no wrapping, so it could be loaded like a
  // file.
  EXPECT_EQ(clipboard.data, saveProject(p));

  PuzzleProject q;
  q.setTemplateLibraryPath("");
  q.assign(clipboard);
  EXPECT_EQ(q.title.title, "copied");

  FakeClipboard other;
  // There is data here, but under another name, so hasFormat answers false for the project format.
  // The ten sound slots checked below show that nothing was cleared either.
  other.format = "text";
  other.has = true;
  PuzzleProject r;
  r.assign(other);  // not a project: nothing happens
  EXPECT_EQ(r.title.title, "Tovimar Jigsaw");
  EXPECT_EQ(r.eventSounds.size(), 10u);
}

TEST(ProjectCopy, ClipboardFailureIsAnExecDataError) {
  PuzzleProject p;
  p.setTemplateLibraryPath("");
  FakeClipboard clipboard;
  clipboard.fail = true;
  try {
    p.assignTo(clipboard);
    ADD_FAILURE() << "no error";
  } catch (const ProjectError& e) {
    EXPECT_EQ(e.message(), "Unable to copy data to clipboard");
  }
}

TEST(ProjectCopy, AssignCopiesThroughTheStream) {
  PuzzleProject p;
  fillEveryRecordKind(p);
  PuzzleProject q;
  q.setTemplateLibraryPath("");
  q.assign(p);
  EXPECT_EQ(splitStream(saveProject(q)).body, splitStream(saveProject(p)).body);
  q.assign(q);  // a project assigned to itself stays as it is
  // Loading adds to the pictures already present, so sending a project through its own stream
  // could leave it with four.
  EXPECT_EQ(q.pictures.size(), 2u);
}
