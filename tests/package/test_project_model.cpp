// SPDX-License-Identifier: GPL-2.0-or-later
// The project model: defaults, identifiers, pictures and their companions, normalization after a
// load, and the cuts made while saving.

#include <gtest/gtest.h>

#include <set>

#include "app/all_layers.h"
#include "package/project_test_util.h"
#include "package/puzzle_project.h"
#include "pieces/piece_cutter.h"
#include "platform/core/random.h"
#include "platform/core/stream_io.h"
#include "support/simple_templates.h"

namespace {

// Exercises the project model mostly through its streams: a test sets up a project or a hand-made
// body, loads it, and looks at what the load kept, replaced or added. slot makes one event sound
// record, loadBody compresses a body and loads it, and reload saves one project and loads the
// result into another. Saving can itself fill in the source project, since cuts are computed then,
// so some tests inspect the project after saving it. Tests that depend on random identifiers or
// cuts fix the seed first where they need the same run each time.
Bytes slot(uint32_t slot, std::vector<uint32_t> ids) {
  Bytes content = u32(slot);
  for (uint32_t id : ids) putU32(content, id);
  putU32(content, 0);
  // The declared size counts the identifiers only. Two identifiers give 8, although the content is
  // 16 bytes with the slot number in front and the zero behind.
  return rec(project_tag::kEventSoundSlot, int32_t(ids.size() * 4), content);
}

// Lets a test state the plain records; the loader expects them compressed, hence the deflate step.
void loadBody(PuzzleProject& p, const Bytes& body) { loadProject(p, deflate(body)); }

// A project written and read back: what a load makes of it.
void reload(PuzzleProject& source, PuzzleProject& target) { loadProject(target, saveProject(source)); }

}  // namespace

TEST(ProjectModel, NewProjectDefaults) {
  PuzzleProject p;
  ASSERT_EQ(p.eventSounds.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    // A new project numbers its slots by position. This holds for the defaults only; a loaded
    // project may have gaps.
    EXPECT_EQ(p.eventSounds[i].slot, i);
    EXPECT_TRUE(p.eventSounds[i].soundIDs.empty());
  }
  ASSERT_EQ(p.menuTree.size(), 2u);
  EXPECT_EQ(p.menuTree[0]->caption, "&File");
  ASSERT_EQ(p.menuTree[0]->children.size(), 1u);
  EXPECT_EQ(p.menuTree[0]->children[0]->caption, "E&xit");
  EXPECT_EQ(p.menuTree[0]->children[0]->parentId, p.menuTree[0]->id);
  EXPECT_EQ(p.menuTree[0]->children[0]->action->id(), 3);
  EXPECT_EQ(p.menuTree[1]->caption, "&Help");
  EXPECT_EQ(p.title.title, "Tovimar Jigsaw");
  EXPECT_EQ(p.defaultScale, 4);
  EXPECT_EQ(p.snapDistance, 7);
  EXPECT_EQ(p.soundOn, 1);
  EXPECT_EQ(p.position, 4);
  EXPECT_EQ(p.useStoredShapes, 1);
  EXPECT_EQ(p.numPiecesMin, 0);
  EXPECT_EQ(p.numPiecesMax, 0);
  EXPECT_TRUE(p.pictures.empty());
  EXPECT_TRUE(p.splash.empty());
  // The containers must refer to this project's own banner list, so the addresses are compared and
  // not the contents.
  EXPECT_EQ(p.bannerContainers.banners(), &p.banners);
  EXPECT_EQ(p.startActions.owner(), static_cast<EventSender*>(&p));
  // Only the last nine characters, the file name with its slash, are compared, because the
  // directory depends on the machine.
  EXPECT_EQ(p.templateLibraryPath().substr(p.templateLibraryPath().size() - 9), "/all.qvjc");
}

TEST(ProjectModel, LoadedSlotsAreExactlyThoseOfTheStream) {
  PuzzleProject p;
  // Slot 0 has no sounds but is still expected back, and the slots between the given ones are not
  // filled in. Three slots remain in place of the ten defaults.
  loadBody(p, bodyOf({slot(0, {}), slot(4, {1, 2}), slot(6, {3})}));
  ASSERT_EQ(p.eventSounds.size(), 3u);
  // The index is the position in the stream and not the slot number: position 1 holds slot 4.
  EXPECT_EQ(p.eventSounds[1].slot, 4u);
  EXPECT_EQ(p.eventSounds[1].soundIDs, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(p.eventSounds[2].soundIDs, (std::vector<uint32_t>{3}));
}

TEST(ProjectModel, PictureIdentifiersFollowTheirRules) {
  PuzzleProject p;
  // A fixed seed makes the drawn identifiers the same on each run, so a failure can be repeated.
  setRandomSeed(12345);
  std::set<uint32_t> seen;
  for (int i = 0; i < 40; ++i) {
    const uint32_t puzzle = p.addPicture(kPictureKindPuzzle).id;
    // Puzzle pictures stay within 1 to 65535 while backgrounds are nonzero multiples of 65536,
    // such as 0x20000. The ranges do not overlap, so an identifier alone tells the kind.
    EXPECT_GE(puzzle, 1u);
    EXPECT_LE(puzzle, 65535u);
    const uint32_t background = p.addPicture(kPictureKindBackground).id;
    EXPECT_NE(background, 0u);
    EXPECT_EQ(background % 65536, 0u);
    // Stays below the largest signed 32-bit value, so the identifier is still positive when
    // handled as signed.
    EXPECT_LT(background, 2147483647u);
    // insert reports false for a value already present. Both kinds share one set, so this checks
    // uniqueness across them as well.
    EXPECT_TRUE(seen.insert(puzzle).second);
    EXPECT_TRUE(seen.insert(background).second);
  }
  // A kind that is neither puzzle nor background gets 0, which is not a valid identifier for
  // either.
  EXPECT_EQ(p.newPictureId(2), 0u);
  EXPECT_EQ(p.newPictureId(-1), 0u);
}

TEST(ProjectModel, PresentationIdentifiersAreNonzeroAndUnique) {
  PuzzleProject p;
  setRandomSeed(7);
  for (int i = 0; i < 50; ++i) {
    auto skin = p.newSkin();
    EXPECT_NE(skin->id, 0u);
    // newSkin only draws an identifier. It counts as in use once the skin is in the list, so the
    // check has to come before the push.
    EXPECT_FALSE(p.presentationIdInUse(PresentationIdKind::Skin, skin->id));
    p.skins.push_back(std::move(skin));
  }
  for (int i = 0; i < 20; ++i) {
    MenuEntry& item = p.addMenuEntry("n", "c", p.menuTree, 0, -1, 0, 1);
    EXPECT_NE(item.id, 0u);
  }
  // Covers the two default items as well as the 20 added ones, so a new identifier that repeats a
  // default one is caught.
  std::set<uint32_t> ids;
  for (const auto& item : p.menuTree) EXPECT_TRUE(ids.insert(item->id).second);
}

TEST(ProjectModel, AddPictureAddsItsCompanionEntry) {
  PuzzleProject p;
  // Values chosen to be recognisable: the companion entry of a background is expected to copy them
  // from the project.
  p.backgroundMode = 3;
  p.backgroundParam = 8;
  ProjectPicture& puzzle = p.addPicture(kPictureKindPuzzle);
  ASSERT_EQ(p.pictureLevels.size(), 1u);
  EXPECT_EQ(p.pictureLevels[0].pictureId, puzzle.id);
  EXPECT_EQ(p.pictureLevels[0].numPiecesMin, 0);
  // A new level runs from 0 to 50 pieces, with no stored cut asked for.
  EXPECT_EQ(p.pictureLevels[0].numPiecesMax, 50);
  EXPECT_EQ(p.pictureLevels[0].storeCut, 0);
  EXPECT_EQ(p.puzzlePictureCount(), 1);
  EXPECT_TRUE(puzzle.name.empty());
  EXPECT_EQ(puzzle.data.size(), 0);

  // An identifier given by the caller is taken as it is instead of being drawn.
  ProjectPicture& background = p.addPicture(kPictureKindBackground, 0x50000);
  EXPECT_EQ(background.id, 0x50000u);
  ASSERT_EQ(p.backgrounds.size(), 1u);
  EXPECT_EQ(p.backgrounds[0].pictureId, 0x50000u);
  EXPECT_EQ(p.backgrounds[0].mode, 3);
  EXPECT_EQ(p.backgrounds[0].param, 8);
  EXPECT_EQ(p.backgroundCount, 1);
  // Compares addresses: findLevel must return the entry inside the project's list and not a copy.
  EXPECT_EQ(p.findLevel(puzzle.id), &p.pictureLevels[0]);
  // Backgrounds have a background entry but no level, so the lookup gives null.
  EXPECT_EQ(p.findLevel(0x50000), nullptr);
  EXPECT_EQ(p.puzzlePictureCount(), 1);
}

TEST(ProjectModel, PieceScaleFor) {
  PuzzleProject p;
  // The expected value comes from the search itself, with the picture size passed for both pairs
  // of dimensions, so the test follows the search if its result changes.
  const float searched = scaleForPieceCount(25, 50, 400, 300, 400, 300).scale;
  struct Case {
    const char* name;
    // The search runs only when both bounds are above 1, as with 25 and 50. Otherwise 0 to 50
    // gives the fixed value 4.0, while 0 to 24 and 1 to 100 fall back to the default passed in,
    // 2.5.
    int32_t lo, hi;
    bool noLevel;
    float want;
  } cases[] = {
      {"0 to 50", 0, 50, false, 4.0f},
      {"0 to 24: the default", 0, 24, false, 2.5f},
      {"1 to 100: the default", 1, 100, false, 2.5f},
      {"25 to 50: the search", 25, 50, false, searched},
      {"no level entry", 0, 0, true, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PicturePieceRange level{1, c.lo, c.hi, 0, 0};
    // A null level is allowed and gives the default scale.
    EXPECT_FLOAT_EQ(p.pieceScaleFor(c.noLevel ? nullptr : &level, 400, 300, 2.5f), c.want);
  }
  // Both bounds above 1: the search wins over the fixed values of its ranges.
  PicturePieceRange level{1, 51, 100, 0, 0};
  EXPECT_FLOAT_EQ(p.pieceScaleFor(&level, 400, 300, 2.5f), scaleForPieceCount(51, 100, 400, 300, 400, 300).scale);
}

TEST(ProjectModel, DefaultStartSelection) {
  struct Case {
    const char* name;
    std::vector<Bytes> records;
    // In the first case the picture with identifier 3 is a puzzle and 0x20000 a background, so the
    // selection is index 1, counted over all pictures. In the second the stored 5 and 6 are kept
    // although there is one picture only.
    int32_t index, skin;
  } cases[] = {
      {"first background picture",
       {rec(project_tag::kPicture, 0, cat({u32(3), u32(0), u32(0)})),
        rec(project_tag::kPicture, 0, cat({u32(0x20000), u32(0), u32(0)}))},
       1,
       0},
      {"stored selection wins",
       {rec(project_tag::kPicture, 0, cat({u32(0x20000), u32(0), u32(0)})),
        rec(project_tag::kStartSelection, 8, cat({u32(5), u32(6)}))},
       5,
       6},
      {"nothing to select", {}, 9, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleProject p;
    // Preset to values that no default would give. In the case without records they must survive
    // the load, which shows that nothing was selected.
    p.backgroundIndex = 9;
    p.skinIndex = 8;
    loadBody(p, bodyOf(c.records));
    EXPECT_EQ(p.backgroundIndex, c.index);
    EXPECT_EQ(p.skinIndex, c.skin);
  }
}

TEST(ProjectModel, NormalizationAddsMissingBackgroundEntries) {
  PuzzleProject p;
  loadBody(p, bodyOf({rec(project_tag::kPicture, 0, cat({u32(0x10000), u32(0), u32(0)})),
                      rec(project_tag::kPicture, 0, cat({u32(0x20000), u32(0), u32(0)})),
                      rec(project_tag::kBackgroundDefaults, 8, cat({u32(4), u32(0)})),
                      rec(project_tag::kBackground, 16, cat({u32(0x20000), u32(1), u32(2), u32(0)}))}));
  // One entry was stored, for 0x20000. It stays first, and then both background pictures get an
  // entry in picture order, so 0x20000 occurs twice.
  ASSERT_EQ(p.backgrounds.size(), 3u);
  EXPECT_EQ(p.backgrounds[0].pictureId, 0x20000u);
  EXPECT_EQ(p.backgrounds[1].pictureId, 0x10000u);
  // Added entries take their mode from the background defaults record, which holds 4.
  EXPECT_EQ(p.backgrounds[1].mode, 4);
  EXPECT_EQ(p.backgrounds[2].pictureId, 0x20000u);
}

TEST(ProjectModel, NormalizationFillsTheSoundFormats) {
  const Bytes sounds = cat({rec(project_tag::kSound, 0, cat({u32(4), u32(0), u32(0)})),
                            rec(project_tag::kSound, 0, cat({u32(512), u32(0), u32(0)})),
                            rec(project_tag::kSound, 0, cat({u32(70000), u32(0), u32(0)}))});
  PuzzleProject p;
  loadBody(p, bodyOf({sounds}));
  // Without a format record the formats follow from the identifiers: 4 becomes WAV and 512 MIDI,
  // while 70000 gets no entry, hence two and not three.
  ASSERT_EQ(p.soundFormats.count(), 2);
  EXPECT_EQ(p.soundFormats.formatOf(4), kFormatCodeWAV);
  EXPECT_EQ(p.soundFormats.formatOf(512), kFormatCodeMIDI);

  SoundFormatTable table;
  // MP3 differs from the WAV that the load would derive for sound 4, so the check below can tell a
  // kept entry from a derived one.
  table.append(4, kFormatCodeMP3);
  MemoryStream stream;
  table.writeTo(stream);
  PuzzleProject q;
  loadBody(q, bodyOf({sounds, rec(project_tag::kSoundFormats, int32_t(stream.size()), stream.bytes())}));
  // A table that was loaded is not completed either: sound 512 stays without an entry.
  ASSERT_EQ(q.soundFormats.count(), 1);
  EXPECT_EQ(q.soundFormats.formatOf(4), kFormatCodeMP3);
}

TEST(ProjectModel, NormalizationGivesSkinButtonsTheirActions) {
  PuzzleProject source;
  source.setTemplateLibraryPath("");
  // Two different kinds, so that an action paired with the wrong button is noticed.
  for (int32_t kind : {5, 9}) {
    auto button = source.newSkinButton();
    button->kind = kind;
    source.skinButtons.push_back(std::move(button));
  }
  PuzzleProject p;
  reload(source, p);
  ASSERT_EQ(p.buttonActions.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(p.buttonActions[i]->buttonId, p.skinButtons[i]->id);
    // The script's ID is the button's kind, 5 for the first button and 9 for the second.
    EXPECT_EQ(p.buttonActions[i]->script->id(), p.skinButtons[i]->kind);
    // The owner has to be the project that was loaded, not the one the buttons were written from.
    EXPECT_EQ(p.buttonActions[i]->script->owner(), static_cast<EventSender*>(&p));
  }
}

TEST(ProjectModel, NormalizationMakesASkinOfTheOldSkinBitmap) {
  PuzzleProject source;
  source.setTemplateLibraryPath("");
  // Style, area and bitmap are set on the project itself, where the load has to pick them up to
  // build the skin.
  source.windowStyle = 19;
  source.skinBitmapOld.writeExactly("BMxx", 4);
  source.puzzleArea = {1, 2, 300, 200, 0};
  for (int i = 0; i < 2; ++i) source.skinButtons.push_back(source.newSkinButton());
  PuzzleProject p;
  reload(source, p);
  ASSERT_EQ(p.skins.size(), 1u);
  const Skin& skin = *p.skins[0];
  EXPECT_NE(skin.id, 0u);
  EXPECT_EQ(skin.bitmap.bytes(), (Bytes{'B', 'M', 'x', 'x'}));
  EXPECT_EQ(skin.windowStyle, 19);
  EXPECT_EQ(skin.left, 1);
  EXPECT_EQ(skin.width, 300);
  EXPECT_EQ(skin.height, 200);
  // The new skin takes over all buttons of the project, in their order.
  EXPECT_EQ(skin.buttonIDs, (std::vector<uint32_t>{p.skinButtons[0]->id, p.skinButtons[1]->id}));

  // With skins present the old bitmap is left alone.
  source.skins.push_back(source.newSkin());
  PuzzleProject q;
  reload(source, q);
  EXPECT_EQ(q.skins.size(), 1u);
  // The skin that was stored had no bitmap, and the old one must not be copied into it.
  EXPECT_EQ(q.skins[0]->bitmap.size(), 0);
}

TEST(ProjectModel, NormalizationNumbersMenuItemsWithoutID) {
  PuzzleProject source;
  source.setTemplateLibraryPath("");
  // Drops the default items, so that the tree below is the only one in the stream.
  source.menuTree.clear();
  MenuEntry& top = source.addMenuEntry("top", "top", source.menuTree, 0, -1, 0, 1);
  MenuEntry& child = source.addMenuEntry("child", "child", top.children, 0, -1, top.id, 1);
  source.addMenuEntry("grandchild", "grandchild", child.children, 0, -1, child.id, 1);
  // Two gaps around a valid item: the top item and the grandchild lose their identifiers, while
  // the child between them keeps its own.
  top.id = 0;
  child.children[0]->id = 0;
  // No item has the identifier 555. An item that gets a new number must also get its real parent,
  // so this value has to disappear.
  child.children[0]->parentId = 555;
  PuzzleProject p;
  reload(source, p);
  ASSERT_EQ(p.menuTree.size(), 1u);
  const MenuEntry& t = *p.menuTree[0];
  const MenuEntry& c = *t.children[0];
  const MenuEntry& g = *c.children[0];
  EXPECT_NE(t.id, 0u);
  EXPECT_EQ(t.parentId, 0u);
  EXPECT_EQ(c.id, child.id);  // kept, with the parent it had
  EXPECT_NE(g.id, 0u);
  // The parent comes from the place in the tree: the grandchild sits below the child and gets the
  // child's identifier in place of 555.
  EXPECT_EQ(g.parentId, c.id);
}

TEST(ProjectModel, NormalizationPlansEdgeCodesForEveryPuzzlePicture) {
  PuzzleProject source;
  source.setTemplateLibraryPath("");
  const Bytes library = simpleLibraryBytes({{20, 20}, {10, 10}});
  source.pieceTemplateData.writeExactly(library.data(), int64_t(library.size()));
  addJpegPicture(source, kPictureKindPuzzle, 120, 100, 11);
  // A background between the puzzle pictures, so that planning by position instead of by kind
  // would show in the entries below.
  addJpegPicture(source, kPictureKindBackground, 20, 20, 0x10000);
  addJpegPicture(source, kPictureKindPuzzle, 60, 60, 12);
  PuzzleProject p;
  reload(source, p);
  ASSERT_EQ(p.pictureShapes.size(), 2u);
  EXPECT_EQ(p.pictureShapes[0].pictureId, 11u);
  EXPECT_EQ(p.pictureShapes[1].pictureId, 12u);
  for (const PictureEdgeCodes& shapes : p.pictureShapes) {
    SCOPED_TRACE(shapes.pictureId);
    // Without a board the solution grid is 3 x 3; neighbours share their edge's template.
    ASSERT_EQ(shapes.codes.size(), 9u);
    // Reads one side of one piece. Pieces are stored row by row, three to a row, each as four
    // bytes in one number: row 1, column 2 is entry 5, and side 3 is its top byte. As the checks
    // below show, side 0 is left, 1 up, 2 right and 3 down.
    auto code = [&](int r, int c, int side) { return (shapes.codes[size_t(r * 3 + c)] >> (8 * side)) & 0xFF; };
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        if (c < 2) {
          EXPECT_EQ(code(r, c, 2), code(r, c + 1, 0));
        }
        if (r < 2) {
          EXPECT_EQ(code(r, c, 3), code(r + 1, c, 1));
        }
        // An edge on the rim has no neighbour and no template, which is code 0. The left and the
        // bottom rim are checked here.
        if (c == 0) {
          EXPECT_EQ(code(r, c, 0), 0u);
        }
        if (r == 2) {
          EXPECT_EQ(code(r, c, 3), 0u);
        }
      }
  }
  // As many entries as puzzle pictures: the loaded ones stay.
  p.pictureShapes[0].codes = {1, 2};
  PuzzleProject q;
  reload(p, q);
  EXPECT_EQ(q.pictureShapes[0].codes, (std::vector<uint32_t>{1, 2}));
}

namespace {
// What a collection holds after reading a library, template by template.
std::string collectionText(const TemplateLibrary& c) {
  // Flattens sizes, dimensions, orientation, size index and both masks of each template into one
  // string, so that two libraries can be compared at once and a mismatch can be read in the
  // output.
  std::string text;
  for (const CellSize& size : c.sizes()) text += std::to_string(size.cellWidth) + "x" + std::to_string(size.cellHeight) + " ";
  for (int32_t i = 0; i < c.templateCount(); ++i) {
    const EdgeTemplate& t = c.templateAt(i);
    text += "|" + std::to_string(t.width) + "," + std::to_string(t.height) + "," + std::to_string(t.vertical) + "," +
            std::to_string(t.sizeIndex) + ":" + hex(t.masks[0]) + "/" + hex(t.masks[1]);
  }
  return text;
}

std::string readDirectly(MemoryStream& data) {
  TemplateLibrary c;
  // The stream may have been read before, so it is rewound first. The call moves the stream's
  // position, which is why it takes a non-const reference.
  data.setPosition(0);
  c.readFrom(data);
  return collectionText(c);
}
}  // namespace

// The templates a load parses for the edge codes go to the first round; a round after it, or one
// after the bytes changed, reads them again, so every round gets exactly what the bytes hold.
TEST(ProjectModel, RoundTemplatesAreThoseOfTheBytesWhetherKeptFromTheLoadOrNot) {
  PuzzleProject source;
  source.setTemplateLibraryPath("");
  const Bytes library = simpleLibraryBytes({{20, 20}, {10, 10}});
  source.pieceTemplateData.writeExactly(library.data(), int64_t(library.size()));
  addJpegPicture(source, kPictureKindPuzzle, 120, 100, 11);
  addJpegPicture(source, kPictureKindPuzzle, 60, 60, 12);
  PuzzleProject p;
  reload(source, p);
  ASSERT_EQ(p.pictureShapes.size(), 2u);  // the load parsed the templates
  // The reference result comes from the library's own reader, independent of anything kept from
  // the load.
  const std::string expected = readDirectly(p.pieceTemplateData);
  // Guards the comparisons below: two empty collections would also be equal.
  ASSERT_NE(expected, "");
  // The same call runs twice on one project. The first may use up the templates kept from the
  // load, the second has to parse the bytes, and both must give the same text.
  for (const char* round : {"first round: kept from the load", "second round: read again"}) {
    SCOPED_TRACE(round);
    TemplateLibrary c;
    p.loadPieceTemplates(c);
    EXPECT_EQ(collectionText(c), expected);
  }

  // Bytes replaced between the load and the round: the round reads the new ones.
  PuzzleProject q;
  // A fresh load, so that the templates kept from it are still unused when the bytes are replaced.
  reload(source, q);
  const Bytes other = simpleLibraryBytes({{30, 30}});
  q.pieceTemplateData = MemoryStream(other);
  TemplateLibrary c;
  q.loadPieceTemplates(c);
  EXPECT_EQ(collectionText(c), readDirectly(q.pieceTemplateData));
  // Matching the new bytes is not enough on its own; this rules out that both libraries happen to
  // give the same text.
  EXPECT_NE(collectionText(c), expected);

  // Damaged bytes fail as the collection's own reader fails, kept templates or not.
  PuzzleProject r;
  reload(source, r);
  Bytes damaged = r.pieceTemplateData.bytes();
  // Half of the bytes cannot hold the complete library, so the reader runs into the end.
  damaged.resize(damaged.size() / 2);
  r.pieceTemplateData = MemoryStream(damaged);
  TemplateLibrary d;
  EXPECT_THROW(r.loadPieceTemplates(d), ReadError);
  // A failed read must not leave some of the templates in the target.
  EXPECT_EQ(d.templateCount(), 0);
}

TEST(ProjectModel, WithoutTemplatesTheEdgeCodesAreLeftAsRead) {
  PuzzleProject source;
  source.setTemplateLibraryPath("");
  addJpegPicture(source, kPictureKindPuzzle, 40, 40, 11);
  addJpegPicture(source, kPictureKindPuzzle, 40, 40, 12);
  // One entry for two puzzle pictures, a mismatch that would call for planning. With no templates
  // to plan from, the loaded entry has to stay.
  source.pictureShapes.push_back({11, {5}});
  PuzzleProject p;
  reload(source, p);
  ASSERT_EQ(p.pictureShapes.size(), 1u);
  EXPECT_EQ(p.pictureShapes[0].codes, (std::vector<uint32_t>{5}));
}

TEST(ProjectModel, StoredCutIsComputedWhenAsked) {
  TempDir dir;
  PuzzleProject p;
  p.setTemplateLibraryPath(writeTypicalLibrary(dir));
  addJpegPicture(p, kPictureKindBackground, 50, 50);
  addJpegPicture(p, kPictureKindPuzzle, 400, 300);
  p.storeCut = 1;
  p.numPiecesMin = 9;
  p.numPiecesMax = 30;
  p.windowStyle = 15;
  // The area is 640 wide, which is the bound for the x positions checked below.
  p.puzzleArea = {0, 0, 640, 480, 0};
  // The cut involves random choices; the seed keeps it the same on each run.
  setRandomSeed(3);
  // Saving computes the cut and leaves its grid and pieces in p, so it must run before the checks
  // that follow.
  const Bytes saved = saveProject(p);
  ASSERT_GE(p.savedCols, 1);
  ASSERT_GE(p.savedRows, 1);
  // Each piece takes 40 bytes, so a grid of 5 by 4 would take 800. The cast comes before the
  // multiplication to compute in 64 bits.
  EXPECT_EQ(p.savedPieces.size(), int64_t(p.savedCols) * p.savedRows * 40);
  // Every stored piece lies within the board and has no padding byte set.
  for (int64_t k = 0; k < int64_t(p.savedCols) * p.savedRows; ++k) {
    const StoredPieceRecord d = unpackArrayData(p.savedPieces.memory() + 40 * k);
    EXPECT_LT(d.quarterTurns, 4);
    EXPECT_GE(d.x, 0);
    EXPECT_LT(d.x, 640);
    // Byte 39 is the last of the 40 and serves as padding.
    EXPECT_EQ(p.savedPieces.memory()[40 * k + 39], 0);
  }

  PuzzleProject q;
  loadProject(q, saved);
  EXPECT_EQ(q.savedCols, p.savedCols);
  EXPECT_EQ(q.savedRows, p.savedRows);
  // Loading gives back the stored bytes themselves; a cut computed anew could differ.
  EXPECT_EQ(q.savedPieces.bytes(), p.savedPieces.bytes());
}

TEST(ProjectModel, PictureCutsAreBuiltForFlaggedLevels) {
  TempDir dir;
  PuzzleProject p;
  p.setTemplateLibraryPath(writeTypicalLibrary(dir));
  addJpegPicture(p, kPictureKindPuzzle, 300, 200, 21);
  addJpegPicture(p, kPictureKindPuzzle, 200, 300, 22);
  // Each added picture brought its own level, so index 1 belongs to picture 22. The level of
  // picture 21 stays without the flag.
  p.pictureLevels[1].storeCut = 1;
  p.pictureLevels.push_back({999, 0, 50, 1, 0});  // no such picture: no cut
  const Bytes saved = saveProject(p);
  // Only picture 22 qualifies: 21 is not flagged, and 999 is flagged but names no picture.
  ASSERT_EQ(p.pictureCuts.size(), 1u);
  StoredCut& cut = *p.pictureCuts[0];
  EXPECT_EQ(cut.pictureId, 22u);
  EXPECT_GE(cut.cols, 1u);
  EXPECT_EQ(uint64_t(cut.pieces.size()), uint64_t(cut.cols) * cut.rows * 40);

  PuzzleProject q;
  loadProject(q, saved);
  ASSERT_EQ(q.pictureCuts.size(), 1u);
  EXPECT_EQ(q.pictureCuts[0]->pieces.bytes(), cut.pieces.bytes());
  // Cuts already present are written as they are.
  q.setTemplateLibraryPath(p.templateLibraryPath());
  // Compares the written records byte for byte, so the loaded cut has to pass through saving
  // unchanged.
  EXPECT_EQ(findRecord(splitStream(saveProject(q)).body, project_tag::kPictureCut),
            findRecord(splitStream(saved).body, project_tag::kPictureCut));
}

TEST(ProjectModel, StoredCutIsWrittenOnlyWithAGrid) {
  // Either side of the grid being zero or negative is enough to suppress the record.
  for (auto [cols, rows] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, 5}}) {
    PuzzleProject p;
    p.setTemplateLibraryPath("");
    p.savedCols = cols;
    p.savedRows = rows;
    // Piece data is present, so a missing record can only be due to the grid.
    p.savedPieces.writeExactly("abcd", 4);
    const std::vector<uint16_t> tags = bodyTags(splitStream(saveProject(p)).body);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), project_tag::kStoredCut), 0);
  }
}

TEST(ProjectModel, ActionGroupsAndActionsTravelThroughTheirStreams) {
  PuzzleProject source;
  source.setTemplateLibraryPath("");
  // The group is created with source as its owner; the list then takes over the group by move.
  auto group = std::make_unique<ScriptActionList>(&source);
  group->setCaption("g");
  ScriptAction& action = group->addAction();
  action.setCaption("a");
  action.addScript().setId(12);
  source.actionGroups.push_back(std::move(group));
  // Start actions hold scripts directly, while a group holds actions that hold scripts. Both forms
  // are sent through the same round trip.
  source.startActions.addScript().addTextParameter("hello");
  PuzzleProject p;
  reload(source, p);
  ASSERT_EQ(p.actionGroups.size(), 1u);
  EXPECT_EQ(p.actionGroups[0]->caption(), "g");
  ASSERT_EQ(p.actionGroups[0]->actionCount(), 1);
  // The identifier given to the action on creation must travel with it and not be drawn again.
  EXPECT_EQ(p.actionGroups[0]->actions(0).id(), source.actionGroups[0]->actions(0).id());
  EXPECT_EQ(p.actionGroups[0]->actions(0).scripts(0).id(), 12);
  ASSERT_EQ(p.startActions.scriptCount(), 1);
  EXPECT_EQ(p.startActions.scripts(0).arguments().at(0).data, (Bytes{'h', 'e', 'l', 'l', 'o'}));
  // The close actions were left empty, so a script here would mean that the two lists were mixed
  // up.
  EXPECT_EQ(p.closeActions.scriptCount(), 0);
}

TEST(ProjectModel, BackgroundDefaultsParameterActsAsTheRecordsExtra) {
  PuzzleProject p;
  // The parameter 3 also says how many bytes follow the record. The three 7s are skipped, and only
  // then does the next record start at its tag.
  loadBody(p, bodyOf({rec(project_tag::kBackgroundDefaults, 8, cat({u32(2), u32(3), {7, 7, 7}})),
                      rec(project_tag::kPictureOrder, 8, cat({{1, 0, 0, 0}, u32(0)}))}));
  EXPECT_EQ(p.backgroundMode, 2);
  EXPECT_EQ(p.backgroundParam, 3);
  EXPECT_EQ(p.pictureOrder, 1);
  // Had the three bytes not been skipped, the reader would have taken them for a tag, and the
  // picture order would have been lost.
  EXPECT_FALSE(p.hasUnknownRecords);
  // Written with as many bytes behind it, so it reads back.
  PuzzleProject q;
  loadProject(q, saveProject(p));
  EXPECT_EQ(q.backgroundParam, 3);
  EXPECT_EQ(q.pictureOrder, 1);
}

TEST(ChangeNotifier, ChangesAreHeldBackWhileAnUpdateIsOpen) {
  PuzzleProject p;
  int changed = 0;
  std::vector<std::string> properties;
  p.onChanged = [&](EventSender* sender) {
    EXPECT_EQ(sender, static_cast<EventSender*>(&p));
    ++changed;
  };
  p.onPropertyChanged = [&](EventSender*, const std::string& name, const std::string& now, const std::string& was) {
    properties.push_back(name + "=" + now + "<" + was);
  };
  // With no update open, both notifications go out at once.
  p.changed();
  p.propertyChanged("Title", "b", "a");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(properties, (std::vector<std::string>{"Title=b<a"}));

  p.beginUpdate();
  // Updates nest, so two calls need two ends before anything is sent.
  p.beginUpdate();
  p.changed();
  // A property change during an update is dropped, not queued: the list still has one entry after
  // the outermost end.
  p.propertyChanged("Title", "c", "b");
  p.endUpdate();
  EXPECT_EQ(changed, 1);
  p.endUpdate();  // the outermost update fires once
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(properties.size(), 1u);

  p.endUpdate();  // one too many: absorbed, and notifications still work
  EXPECT_EQ(p.updateCount(), 0);
  // The surplus call leaves the count at 0 instead of -1, but it still sends a change, which takes
  // the total from 2 to 3.
  EXPECT_EQ(changed, 3);
  // From here on closing an update sends nothing, while a direct call to changed still does.
  p.setChangeOnEndUpdate(false);
  p.beginUpdate();
  p.endUpdate();
  EXPECT_EQ(changed, 3);
  p.changed();
  EXPECT_EQ(changed, 4);
}

TEST(ProjectModel, CutWithoutTemplatesIsAClearError) {
  PuzzleProject p;
  p.setTemplateLibraryPath("");
  addJpegPicture(p, kPictureKindPuzzle, 40, 30);
  // Asks for a cut, which cannot be made without templates.
  p.storeCut = 1;
  MemoryStream target;
  EXPECT_THROW(p.writeTo(target), PieceTemplateError);
  // The cut is computed before the first byte is written, so the failed save leaves the target
  // empty instead of half written.
  EXPECT_EQ(target.size(), 0);
}
