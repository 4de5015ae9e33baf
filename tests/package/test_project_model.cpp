// SPDX-License-Identifier: GPL-2.0-or-later
// The project model: defaults, identifiers, pictures and their companions, normalization after a
// load, and the cuts made while saving.

#include <gtest/gtest.h>

#include <set>

#include "package/project_test_util.h"
#include "package/puzzle_project.h"
#include "support/simple_templates.h"
#include "pieces/piece_cutter.h"
#include "platform/core/random.h"
#include "platform/core/stream_io.h"

namespace {

Bytes Slot(uint32_t slot, std::vector<uint32_t> ids) {
  Bytes content = U32(slot);
  for (uint32_t id : ids) PutU32(content, id);
  PutU32(content, 0);
  return Rec(ProjectTag::EventSoundSlot, int32_t(ids.size() * 4), content);
}

void LoadBody(TJigsawProject2& p, const Bytes& body) { LoadProject(p, Deflate(body)); }

// A project written and read back: what a load makes of it.
void Reload(TJigsawProject2& source, TJigsawProject2& target) { LoadProject(target, SaveProject(source)); }

}  // namespace

TEST(ProjectModel, NewProjectDefaults) {
  TJigsawProject2 p;
  ASSERT_EQ(p.FEventSounds.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(p.FEventSounds[i].Slot, i);
    EXPECT_TRUE(p.FEventSounds[i].SoundIDs.empty());
  }
  ASSERT_EQ(p.FMenuTree.size(), 2u);
  EXPECT_EQ(p.FMenuTree[0]->Caption, "&File");
  ASSERT_EQ(p.FMenuTree[0]->Children.size(), 1u);
  EXPECT_EQ(p.FMenuTree[0]->Children[0]->Caption, "E&xit");
  EXPECT_EQ(p.FMenuTree[0]->Children[0]->ParentID, p.FMenuTree[0]->ID);
  EXPECT_EQ(p.FMenuTree[0]->Children[0]->Action->ID(), 3);
  EXPECT_EQ(p.FMenuTree[1]->Caption, "&Help");
  EXPECT_EQ(p.FTitle.Title, "Tovimar Jigsaw");
  EXPECT_EQ(p.FDefaultScale, 4);
  EXPECT_EQ(p.FJigsawMagnet, 7);
  EXPECT_EQ(p.FSoundOn, 1);
  EXPECT_EQ(p.FPosition, 4);
  EXPECT_EQ(p.FUseStoredShapes, 1);
  EXPECT_EQ(p.FNumPiecesMin, 0);
  EXPECT_EQ(p.FNumPiecesMax, 0);
  EXPECT_TRUE(p.FPictures.empty());
  EXPECT_TRUE(p.FSplash.Empty());
  EXPECT_EQ(p.FBannerContainers.Banners(), &p.FBanners);
  EXPECT_EQ(p.FStartActions.Owner(), static_cast<TObject*>(&p));
  EXPECT_EQ(p.TemplateLibraryPath().substr(p.TemplateLibraryPath().size() - 9), "/all.qvjc");
}

TEST(ProjectModel, LoadedSlotsAreExactlyThoseOfTheStream) {
  TJigsawProject2 p;
  LoadBody(p, BodyOf({Slot(0, {}), Slot(4, {1, 2}), Slot(6, {3})}));
  ASSERT_EQ(p.FEventSounds.size(), 3u);
  EXPECT_EQ(p.FEventSounds[1].Slot, 4u);
  EXPECT_EQ(p.FEventSounds[1].SoundIDs, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(p.FEventSounds[2].SoundIDs, (std::vector<uint32_t>{3}));
}

TEST(ProjectModel, PictureIdentifiersFollowTheirRules) {
  TJigsawProject2 p;
  SetRandSeed(12345);
  std::set<uint32_t> seen;
  for (int i = 0; i < 40; ++i) {
    const uint32_t puzzle = p.AddPicture(kPictureKindPuzzle).ID;
    EXPECT_GE(puzzle, 1u);
    EXPECT_LE(puzzle, 65535u);
    const uint32_t background = p.AddPicture(kPictureKindBackground).ID;
    EXPECT_NE(background, 0u);
    EXPECT_EQ(background % 65536, 0u);
    EXPECT_LT(background, 2147483647u);
    EXPECT_TRUE(seen.insert(puzzle).second);
    EXPECT_TRUE(seen.insert(background).second);
  }
  EXPECT_EQ(p.NewPictureID(2), 0u);
  EXPECT_EQ(p.NewPictureID(-1), 0u);
}

TEST(ProjectModel, PresentationIdentifiersAreNonzeroAndUnique) {
  TJigsawProject2 p;
  SetRandSeed(7);
  for (int i = 0; i < 50; ++i) {
    auto skin = p.NewSkin();
    EXPECT_NE(skin->ID, 0u);
    EXPECT_FALSE(p.PresentationIDInUse(TPresentationIDKind::pkSkin, skin->ID));
    p.FSkins.push_back(std::move(skin));
  }
  for (int i = 0; i < 20; ++i) {
    TMenuExRec& item = p.NewMenuItem("n", "c", p.FMenuTree, 0, -1, 0, 1);
    EXPECT_NE(item.ID, 0u);
  }
  std::set<uint32_t> ids;
  for (const auto& item : p.FMenuTree) EXPECT_TRUE(ids.insert(item->ID).second);
}

TEST(ProjectModel, AddPictureAddsItsCompanionEntry) {
  TJigsawProject2 p;
  p.FBackgroundMode = 3;
  p.FBackgroundParam = 8;
  TBMPData& puzzle = p.AddPicture(kPictureKindPuzzle);
  ASSERT_EQ(p.FPictureLevels.size(), 1u);
  EXPECT_EQ(p.FPictureLevels[0].PictureID, puzzle.ID);
  EXPECT_EQ(p.FPictureLevels[0].NumPiecesMin, 0);
  EXPECT_EQ(p.FPictureLevels[0].NumPiecesMax, 50);
  EXPECT_EQ(p.FPictureLevels[0].StoreCut, 0);
  EXPECT_EQ(p.FPuzzlePictureCount, 1);
  EXPECT_TRUE(puzzle.Name.empty());
  EXPECT_EQ(puzzle.Data.Size(), 0);

  TBMPData& background = p.AddPicture(kPictureKindBackground, 0x50000);
  EXPECT_EQ(background.ID, 0x50000u);
  ASSERT_EQ(p.FBackgrounds.size(), 1u);
  EXPECT_EQ(p.FBackgrounds[0].PictureID, 0x50000u);
  EXPECT_EQ(p.FBackgrounds[0].Mode, 3);
  EXPECT_EQ(p.FBackgrounds[0].Param, 8);
  EXPECT_EQ(p.FBackgroundCount, 1);
  EXPECT_EQ(p.FindLevel(puzzle.ID), &p.FPictureLevels[0]);
  EXPECT_EQ(p.FindLevel(0x50000), nullptr);
  EXPECT_EQ(p.PuzzlePictureCount(), 1);
}

TEST(ProjectModel, PieceScaleFor) {
  TJigsawProject2 p;
  const float searched = ScaleForPieceCount(25, 50, 400, 300, 400, 300).Scale;
  struct Case {
    const char* name;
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
    TPictureLevelRec level{1, c.lo, c.hi, 0, 0};
    EXPECT_FLOAT_EQ(p.PieceScaleFor(c.noLevel ? nullptr : &level, 400, 300, 2.5f), c.want);
  }
  // Both bounds above 1: the search wins over the fixed values of its ranges.
  TPictureLevelRec level{1, 51, 100, 0, 0};
  EXPECT_FLOAT_EQ(p.PieceScaleFor(&level, 400, 300, 2.5f), ScaleForPieceCount(51, 100, 400, 300, 400, 300).Scale);
}

TEST(ProjectModel, DefaultStartSelection) {
  struct Case {
    const char* name;
    std::vector<Bytes> records;
    int32_t index, skin;
  } cases[] = {
      {"first background picture",
       {Rec(ProjectTag::Picture, 0, Cat({U32(3), U32(0), U32(0)})),
        Rec(ProjectTag::Picture, 0, Cat({U32(0x20000), U32(0), U32(0)}))},
       1,
       0},
      {"stored selection wins",
       {Rec(ProjectTag::Picture, 0, Cat({U32(0x20000), U32(0), U32(0)})),
        Rec(ProjectTag::StartSelection, 8, Cat({U32(5), U32(6)}))},
       5,
       6},
      {"nothing to select", {}, 9, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TJigsawProject2 p;
    p.FBackgroundIndex = 9;
    p.FSkinIndex = 8;
    LoadBody(p, BodyOf(c.records));
    EXPECT_EQ(p.FBackgroundIndex, c.index);
    EXPECT_EQ(p.FSkinIndex, c.skin);
  }
}

TEST(ProjectModel, NormalizationAddsMissingBackgroundEntries) {
  TJigsawProject2 p;
  LoadBody(p, BodyOf({Rec(ProjectTag::Picture, 0, Cat({U32(0x10000), U32(0), U32(0)})),
                      Rec(ProjectTag::Picture, 0, Cat({U32(0x20000), U32(0), U32(0)})),
                      Rec(ProjectTag::BackgroundDefaults, 8, Cat({U32(4), U32(0)})),
                      Rec(ProjectTag::Background, 16, Cat({U32(0x20000), U32(1), U32(2), U32(0)}))}));
  ASSERT_EQ(p.FBackgrounds.size(), 3u);
  EXPECT_EQ(p.FBackgrounds[0].PictureID, 0x20000u);
  EXPECT_EQ(p.FBackgrounds[1].PictureID, 0x10000u);
  EXPECT_EQ(p.FBackgrounds[1].Mode, 4);
  EXPECT_EQ(p.FBackgrounds[2].PictureID, 0x20000u);
}

TEST(ProjectModel, NormalizationFillsTheSoundFormats) {
  const Bytes sounds = Cat({Rec(ProjectTag::Sound, 0, Cat({U32(4), U32(0), U32(0)})),
                            Rec(ProjectTag::Sound, 0, Cat({U32(512), U32(0), U32(0)})),
                            Rec(ProjectTag::Sound, 0, Cat({U32(70000), U32(0), U32(0)}))});
  TJigsawProject2 p;
  LoadBody(p, BodyOf({sounds}));
  ASSERT_EQ(p.FSoundFormats.Count(), 2);
  EXPECT_EQ(p.FSoundFormats.FormatOf(4), kFormatCodeWAV);
  EXPECT_EQ(p.FSoundFormats.FormatOf(512), kFormatCodeMIDI);

  TSoundIDFormatAssoc table;
  table.Add(4, kFormatCodeMP3);
  TMemoryStream stream;
  table.SaveToStream(stream);
  TJigsawProject2 q;
  LoadBody(q, BodyOf({sounds, Rec(ProjectTag::SoundFormats, int32_t(stream.Size()), stream.Bytes())}));
  ASSERT_EQ(q.FSoundFormats.Count(), 1);
  EXPECT_EQ(q.FSoundFormats.FormatOf(4), kFormatCodeMP3);
}

TEST(ProjectModel, NormalizationGivesSkinButtonsTheirActions) {
  TJigsawProject2 source;
  source.SetTemplateLibraryPath("");
  for (int32_t kind : {5, 9}) {
    auto button = source.NewSkinButton();
    button->Kind = kind;
    source.FSkinButtons.push_back(std::move(button));
  }
  TJigsawProject2 p;
  Reload(source, p);
  ASSERT_EQ(p.FButtonActions.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(p.FButtonActions[i]->ButtonID, p.FSkinButtons[i]->ID);
    EXPECT_EQ(p.FButtonActions[i]->Script->ID(), p.FSkinButtons[i]->Kind);
    EXPECT_EQ(p.FButtonActions[i]->Script->Owner(), static_cast<TObject*>(&p));
  }
}

TEST(ProjectModel, NormalizationMakesASkinOfTheOldSkinBitmap) {
  TJigsawProject2 source;
  source.SetTemplateLibraryPath("");
  source.FWindowStyle = 19;
  source.FSkinBitmapOld.WriteBuffer("BMxx", 4);
  source.FPuzzleArea = {1, 2, 300, 200, 0};
  for (int i = 0; i < 2; ++i) source.FSkinButtons.push_back(source.NewSkinButton());
  TJigsawProject2 p;
  Reload(source, p);
  ASSERT_EQ(p.FSkins.size(), 1u);
  const TSkinRec& skin = *p.FSkins[0];
  EXPECT_NE(skin.ID, 0u);
  EXPECT_EQ(skin.Bitmap.Bytes(), (Bytes{'B', 'M', 'x', 'x'}));
  EXPECT_EQ(skin.WindowStyle, 19);
  EXPECT_EQ(skin.Left, 1);
  EXPECT_EQ(skin.Width, 300);
  EXPECT_EQ(skin.Height, 200);
  EXPECT_EQ(skin.ButtonIDs, (std::vector<uint32_t>{p.FSkinButtons[0]->ID, p.FSkinButtons[1]->ID}));

  // With skins present the old bitmap is left alone.
  source.FSkins.push_back(source.NewSkin());
  TJigsawProject2 q;
  Reload(source, q);
  EXPECT_EQ(q.FSkins.size(), 1u);
  EXPECT_EQ(q.FSkins[0]->Bitmap.Size(), 0);
}

TEST(ProjectModel, NormalizationNumbersMenuItemsWithoutID) {
  TJigsawProject2 source;
  source.SetTemplateLibraryPath("");
  source.FMenuTree.clear();
  TMenuExRec& top = source.NewMenuItem("top", "top", source.FMenuTree, 0, -1, 0, 1);
  TMenuExRec& child = source.NewMenuItem("child", "child", top.Children, 0, -1, top.ID, 1);
  source.NewMenuItem("grandchild", "grandchild", child.Children, 0, -1, child.ID, 1);
  top.ID = 0;
  child.Children[0]->ID = 0;
  child.Children[0]->ParentID = 555;
  TJigsawProject2 p;
  Reload(source, p);
  ASSERT_EQ(p.FMenuTree.size(), 1u);
  const TMenuExRec& t = *p.FMenuTree[0];
  const TMenuExRec& c = *t.Children[0];
  const TMenuExRec& g = *c.Children[0];
  EXPECT_NE(t.ID, 0u);
  EXPECT_EQ(t.ParentID, 0u);
  EXPECT_EQ(c.ID, child.ID);  // kept, with the parent it had
  EXPECT_NE(g.ID, 0u);
  EXPECT_EQ(g.ParentID, c.ID);
}

TEST(ProjectModel, NormalizationPlansEdgeCodesForEveryPuzzlePicture) {
  TJigsawProject2 source;
  source.SetTemplateLibraryPath("");
  const Bytes library = SimpleLibraryBytes({{20, 20}, {10, 10}});
  source.FPieceTemplateData.WriteBuffer(library.data(), int64_t(library.size()));
  AddJpegPicture(source, kPictureKindPuzzle, 120, 100, 11);
  AddJpegPicture(source, kPictureKindBackground, 20, 20, 0x10000);
  AddJpegPicture(source, kPictureKindPuzzle, 60, 60, 12);
  TJigsawProject2 p;
  Reload(source, p);
  ASSERT_EQ(p.FPictureShapes.size(), 2u);
  EXPECT_EQ(p.FPictureShapes[0].PictureID, 11u);
  EXPECT_EQ(p.FPictureShapes[1].PictureID, 12u);
  for (const TPictureShapesRec& shapes : p.FPictureShapes) {
    SCOPED_TRACE(shapes.PictureID);
    // Without a board the solution grid is 3 x 3; neighbours share their edge's template.
    ASSERT_EQ(shapes.Codes.size(), 9u);
    auto code = [&](int r, int c, int side) { return (shapes.Codes[size_t(r * 3 + c)] >> (8 * side)) & 0xFF; };
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        if (c < 2) {
          EXPECT_EQ(code(r, c, 2), code(r, c + 1, 0));
        }
        if (r < 2) {
          EXPECT_EQ(code(r, c, 3), code(r + 1, c, 1));
        }
        if (c == 0) {
          EXPECT_EQ(code(r, c, 0), 0u);
        }
        if (r == 2) {
          EXPECT_EQ(code(r, c, 3), 0u);
        }
      }
  }
  // As many entries as puzzle pictures: the loaded ones stay.
  p.FPictureShapes[0].Codes = {1, 2};
  TJigsawProject2 q;
  Reload(p, q);
  EXPECT_EQ(q.FPictureShapes[0].Codes, (std::vector<uint32_t>{1, 2}));
}

namespace {
// What a collection holds after reading a library, template by template.
std::string CollectionText(const TQVJigsawPieceCollection& c) {
  std::string text;
  for (const TQVCellSize& size : c.Sizes()) text += std::to_string(size.CellWidth) + "x" + std::to_string(size.CellHeight) + " ";
  for (int32_t i = 0; i < c.TemplateCount(); ++i) {
    const TQVPieceTemplate& t = c.Template(i);
    text += "|" + std::to_string(t.Width) + "," + std::to_string(t.Height) + "," + std::to_string(t.Vertical) + "," +
            std::to_string(t.SizeIndex) + ":" + Hex(t.Masks[0]) + "/" + Hex(t.Masks[1]);
  }
  return text;
}

std::string ReadDirectly(TMemoryStream& data) {
  TQVJigsawPieceCollection c;
  data.SetPosition(0);
  c.LoadFromStream(data);
  return CollectionText(c);
}
}  // namespace

// The templates a load parses for the edge codes go to the first round; a round after it, or one
// after the bytes changed, reads them again, so every round gets exactly what the bytes hold.
TEST(ProjectModel, RoundTemplatesAreThoseOfTheBytesWhetherKeptFromTheLoadOrNot) {
  TJigsawProject2 source;
  source.SetTemplateLibraryPath("");
  const Bytes library = SimpleLibraryBytes({{20, 20}, {10, 10}});
  source.FPieceTemplateData.WriteBuffer(library.data(), int64_t(library.size()));
  AddJpegPicture(source, kPictureKindPuzzle, 120, 100, 11);
  AddJpegPicture(source, kPictureKindPuzzle, 60, 60, 12);
  TJigsawProject2 p;
  Reload(source, p);
  ASSERT_EQ(p.FPictureShapes.size(), 2u);  // the load parsed the templates
  const std::string expected = ReadDirectly(p.FPieceTemplateData);
  ASSERT_NE(expected, "");
  for (const char* round : {"first round: kept from the load", "second round: read again"}) {
    SCOPED_TRACE(round);
    TQVJigsawPieceCollection c;
    p.LoadPieceTemplates(c);
    EXPECT_EQ(CollectionText(c), expected);
  }

  // Bytes replaced between the load and the round: the round reads the new ones.
  TJigsawProject2 q;
  Reload(source, q);
  const Bytes other = SimpleLibraryBytes({{30, 30}});
  q.FPieceTemplateData = TMemoryStream(other);
  TQVJigsawPieceCollection c;
  q.LoadPieceTemplates(c);
  EXPECT_EQ(CollectionText(c), ReadDirectly(q.FPieceTemplateData));
  EXPECT_NE(CollectionText(c), expected);

  // Damaged bytes fail as the collection's own reader fails, kept templates or not.
  TJigsawProject2 r;
  Reload(source, r);
  Bytes damaged = r.FPieceTemplateData.Bytes();
  damaged.resize(damaged.size() / 2);
  r.FPieceTemplateData = TMemoryStream(damaged);
  TQVJigsawPieceCollection d;
  EXPECT_THROW(r.LoadPieceTemplates(d), EReadError);
  EXPECT_EQ(d.TemplateCount(), 0);
}

TEST(ProjectModel, WithoutTemplatesTheEdgeCodesAreLeftAsRead) {
  TJigsawProject2 source;
  source.SetTemplateLibraryPath("");
  AddJpegPicture(source, kPictureKindPuzzle, 40, 40, 11);
  AddJpegPicture(source, kPictureKindPuzzle, 40, 40, 12);
  source.FPictureShapes.push_back({11, {5}});
  TJigsawProject2 p;
  Reload(source, p);
  ASSERT_EQ(p.FPictureShapes.size(), 1u);
  EXPECT_EQ(p.FPictureShapes[0].Codes, (std::vector<uint32_t>{5}));
}

TEST(ProjectModel, StoredCutIsComputedWhenAsked) {
  TempDir dir;
  TJigsawProject2 p;
  p.SetTemplateLibraryPath(WriteTypicalLibrary(dir));
  AddJpegPicture(p, kPictureKindBackground, 50, 50);
  AddJpegPicture(p, kPictureKindPuzzle, 400, 300);
  p.FStoreCut = 1;
  p.FNumPiecesMin = 9;
  p.FNumPiecesMax = 30;
  p.FWindowStyle = 15;
  p.FPuzzleArea = {0, 0, 640, 480, 0};
  SetRandSeed(3);
  const Bytes saved = SaveProject(p);
  ASSERT_GE(p.FSavedCols, 1);
  ASSERT_GE(p.FSavedRows, 1);
  EXPECT_EQ(p.FSavedPieces.Size(), int64_t(p.FSavedCols) * p.FSavedRows * 40);
  // Every stored piece lies within the board and has no padding byte set.
  for (int64_t k = 0; k < int64_t(p.FSavedCols) * p.FSavedRows; ++k) {
    const TJigsawArrayData d = UnpackArrayData(p.FSavedPieces.Memory() + 40 * k);
    EXPECT_LT(d.Rotation, 4);
    EXPECT_GE(d.X, 0);
    EXPECT_LT(d.X, 640);
    EXPECT_EQ(p.FSavedPieces.Memory()[40 * k + 39], 0);
  }

  TJigsawProject2 q;
  LoadProject(q, saved);
  EXPECT_EQ(q.FSavedCols, p.FSavedCols);
  EXPECT_EQ(q.FSavedRows, p.FSavedRows);
  EXPECT_EQ(q.FSavedPieces.Bytes(), p.FSavedPieces.Bytes());
}

TEST(ProjectModel, PictureCutsAreBuiltForFlaggedLevels) {
  TempDir dir;
  TJigsawProject2 p;
  p.SetTemplateLibraryPath(WriteTypicalLibrary(dir));
  AddJpegPicture(p, kPictureKindPuzzle, 300, 200, 21);
  AddJpegPicture(p, kPictureKindPuzzle, 200, 300, 22);
  p.FPictureLevels[1].StoreCut = 1;
  p.FPictureLevels.push_back({999, 0, 50, 1, 0});  // no such picture: no cut
  const Bytes saved = SaveProject(p);
  ASSERT_EQ(p.FPictureCuts.size(), 1u);
  TPictureCutRec& cut = *p.FPictureCuts[0];
  EXPECT_EQ(cut.PictureID, 22u);
  EXPECT_GE(cut.Cols, 1u);
  EXPECT_EQ(uint64_t(cut.Pieces.Size()), uint64_t(cut.Cols) * cut.Rows * 40);

  TJigsawProject2 q;
  LoadProject(q, saved);
  ASSERT_EQ(q.FPictureCuts.size(), 1u);
  EXPECT_EQ(q.FPictureCuts[0]->Pieces.Bytes(), cut.Pieces.Bytes());
  // Cuts already present are written as they are.
  q.SetTemplateLibraryPath(p.TemplateLibraryPath());
  EXPECT_EQ(FindRecord(SplitStream(SaveProject(q)).Body, ProjectTag::PictureCut),
            FindRecord(SplitStream(saved).Body, ProjectTag::PictureCut));
}

TEST(ProjectModel, StoredCutIsWrittenOnlyWithAGrid) {
  for (auto [cols, rows] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, 5}}) {
    TJigsawProject2 p;
    p.SetTemplateLibraryPath("");
    p.FSavedCols = cols;
    p.FSavedRows = rows;
    p.FSavedPieces.WriteBuffer("abcd", 4);
    const std::vector<uint16_t> tags = BodyTags(SplitStream(SaveProject(p)).Body);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), ProjectTag::StoredCut), 0);
  }
}

TEST(ProjectModel, ActionGroupsAndActionsTravelThroughTheirStreams) {
  TJigsawProject2 source;
  source.SetTemplateLibraryPath("");
  auto group = std::make_unique<TActionGroup>(&source);
  group->SetCaption("g");
  TActionItem& action = group->AddAction();
  action.SetCaption("a");
  action.AddScript().SetID(12);
  source.FActionGroups.push_back(std::move(group));
  source.FStartActions.AddScript().AddTextParameter("hello");
  TJigsawProject2 p;
  Reload(source, p);
  ASSERT_EQ(p.FActionGroups.size(), 1u);
  EXPECT_EQ(p.FActionGroups[0]->Caption(), "g");
  ASSERT_EQ(p.FActionGroups[0]->ActionCount(), 1);
  EXPECT_EQ(p.FActionGroups[0]->Actions(0).ID(), source.FActionGroups[0]->Actions(0).ID());
  EXPECT_EQ(p.FActionGroups[0]->Actions(0).Scripts(0).ID(), 12);
  ASSERT_EQ(p.FStartActions.ScriptCount(), 1);
  EXPECT_EQ(p.FStartActions.Scripts(0).Parameter().Items(0).Data, (Bytes{'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(p.FCloseActions.ScriptCount(), 0);
}

TEST(ProjectModel, BackgroundDefaultsParameterActsAsTheRecordsExtra) {
  TJigsawProject2 p;
  LoadBody(p, BodyOf({Rec(ProjectTag::BackgroundDefaults, 8, Cat({U32(2), U32(3), {7, 7, 7}})),
                      Rec(ProjectTag::PictureOrder, 8, Cat({{1, 0, 0, 0}, U32(0)}))}));
  EXPECT_EQ(p.FBackgroundMode, 2);
  EXPECT_EQ(p.FBackgroundParam, 3);
  EXPECT_EQ(p.FPictureOrder, 1);
  EXPECT_FALSE(p.FHasUnknownRecords);
  // Written with as many bytes behind it, so it reads back.
  TJigsawProject2 q;
  LoadProject(q, SaveProject(p));
  EXPECT_EQ(q.FBackgroundParam, 3);
  EXPECT_EQ(q.FPictureOrder, 1);
}

TEST(QVComponent, ChangesAreHeldBackWhileAnUpdateIsOpen) {
  TJigsawProject2 p;
  int changed = 0;
  std::vector<std::string> properties;
  p.OnChanged = [&](TObject* sender) {
    EXPECT_EQ(sender, static_cast<TObject*>(&p));
    ++changed;
  };
  p.OnPropertyChanged = [&](TObject*, const std::string& name, const std::string& now, const std::string& was) {
    properties.push_back(name + "=" + now + "<" + was);
  };
  p.Changed();
  p.PropertyChanged("Title", "b", "a");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(properties, (std::vector<std::string>{"Title=b<a"}));

  p.BeginUpdate();
  p.BeginUpdate();
  p.Changed();
  p.PropertyChanged("Title", "c", "b");
  p.EndUpdate();
  EXPECT_EQ(changed, 1);
  p.EndUpdate();  // the outermost update fires once
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(properties.size(), 1u);

  p.EndUpdate();  // one too many: absorbed, and notifications still work
  EXPECT_EQ(p.UpdateCount(), 0);
  EXPECT_EQ(changed, 3);
  p.SetChangeOnEndUpdate(false);
  p.BeginUpdate();
  p.EndUpdate();
  EXPECT_EQ(changed, 3);
  p.Changed();
  EXPECT_EQ(changed, 4);
}

TEST(ProjectModel, CutWithoutTemplatesIsAClearError) {
  TJigsawProject2 p;
  p.SetTemplateLibraryPath("");
  AddJpegPicture(p, kPictureKindPuzzle, 40, 30);
  p.FStoreCut = 1;
  TMemoryStream target;
  EXPECT_THROW(p.SaveToStream(target), EPieceTemplateError);
  EXPECT_EQ(target.Size(), 0);
}
