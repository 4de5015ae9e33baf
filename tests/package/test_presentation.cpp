// SPDX-License-Identifier: GPL-2.0-or-later
// The appearance records: sizes as declared, byte layouts, round trips, the rules for empty
// blocks and skipped Extras, and damaged records failing without touching the project.

#include <gtest/gtest.h>

#include <functional>

#include "package/presentation_test_util.h"
#include "platform/core/errors.h"

namespace {

TScriptItem& ScriptWithText(std::unique_ptr<TScriptItem>& script, int32_t id, const std::string& text) {
  script->SetID(id);
  script->AddTextParameter(text);
  return *script;
}

// Something in every field, so a field that is dropped or swapped shows in the bytes.
void Populate(TTestPresentation& p) {
  p.SetPresentationDefaults();
  p.FWindowStyle = 19;
  p.FSkinBitmapOld.WriteBuffer("BMold", 5);
  for (int i = 0; i < 2; ++i) {
    auto b = p.NewSkinButton();
    b->Left = 10 + i;
    b->Top = -20;
    b->Normal = Vec("nnn");
    b->Up = Vec("uuuuu");
    b->Down = i ? Vec("dd") : Vec("");
    b->Other = Vec("o");
    b->Width = 3;
    b->Height = 4;
    b->Kind = 7 + i;
    b->Tail = 0xA0A0A0A0;
    p.FSkinButtons.push_back(std::move(b));
  }
  for (int i = 0; i < 2; ++i) {
    auto s = p.NewSkin();
    s->WindowStyle = static_cast<uint16_t>(19 + i);
    s->Bitmap.WriteBuffer("BMskin", 6);
    s->Extra = 5;
    s->ButtonIDs = {p.FSkinButtons[0]->ID, p.FSkinButtons[1]->ID, 77};
    s->Left = 1;
    s->Top = 2;
    s->Width = 300;
    s->Height = 200;
    s->AreaExtra = -3;
    s->Tail = 9;
    p.FSkins.push_back(std::move(s));
  }
  p.FPuzzleArea = {11, 22, 333, 444, 0};
  p.FAboutPicture.WriteBuffer("\xFF\xD8\xFF about", 9);
  p.FTitle.Title = "My puzzle";
  p.FIcon.WriteBuffer("\0\0\1\0icon", 8);
  p.FSoundOn = 0;
  p.FPosition = 2;
  auto c = std::make_unique<TClockDisplayRec>();
  c->ID = 31;
  c->SkinID = p.FSkins[0]->ID;
  c->Data.WriteBuffer("data", 4);
  c->Font = {"Arial", -13, 10, fsBold | fsItalic | 0x40, 0x00FF00};
  c->Transparent = 1;
  c->Width = 80;
  c->Height = 20;
  c->Left = 5;
  c->Top = 6;
  c->Color = 0x123456;
  c->Flag = 2;
  p.FClockDisplays.push_back(std::move(c));
  auto a = p.NewButtonAction();
  a->ButtonID = p.FSkinButtons[1]->ID;
  ScriptWithText(a->Script, 14, "page.html");
  a->Extra = 7;  // only stored, so it is written back
  p.FButtonActions.push_back(std::move(a));
  p.FHighscoreEntry = {1, 1, "<p>name</p>", 400, 300};
}

int32_t DeclaredSize(const Bytes& record) {
  return static_cast<int32_t>(record[2] | record[3] << 8 | record[4] << 16 | uint32_t{record[5]} << 24);
}

}  // namespace

// --- declared sizes ---

TEST(PresentationSizes, EachRecordDeclaresItsFormula) {
  struct Case {
    const char* name;
    uint16_t tag;
    std::function<void(TTestPresentation&)> setup;
    int32_t declared;
    size_t total;  // tag, size field and content
  };
  const Case cases[] = {
      {"window style: L + 10", PresentationTag::WindowStyle,
       [](TTestPresentation& p) { p.FSkinBitmapOld.WriteBuffer("1234567", 7); }, 17, 23},
      {"skin button: four lengths + 60, 16 more than the content", PresentationTag::SkinButton,
       [](TTestPresentation& p) {
         auto b = p.NewSkinButton();
         b->Normal = Vec("abc");
         b->Up = Vec("abcde");
         b->Other = Vec("ab");
         p.FSkinButtons.push_back(std::move(b));
       },
       70, 6 + 54},
      {"puzzle area: 20", PresentationTag::PuzzleArea,
       [](TTestPresentation& p) {
         p.FPuzzleArea = {0, 0, 1, 1, 0};
       },
       20, 26},
      {"about picture: L + 8", PresentationTag::AboutPicture,
       [](TTestPresentation& p) { p.FAboutPicture.WriteBuffer("123456789", 9); }, 17, 23},
      {"skin: L + 4n + 42", PresentationTag::Skin,
       [](TTestPresentation& p) {
         auto s = p.NewSkin();
         s->Bitmap.WriteBuffer("12345678901", 11);
         s->ButtonIDs = {1, 2, 3};
         p.FSkins.push_back(std::move(s));
       },
       65, 71},
      {"title: L + 8", PresentationTag::Title, [](TTestPresentation& p) { p.FTitle.Title = "Hello"; }, 13,
       19},
      {"empty icon: L = 0", PresentationTag::Icon, [](TTestPresentation&) {}, 8, 14},
      {"window options: 6", PresentationTag::WindowOptions, [](TTestPresentation&) {}, 6, 12},
      {"clock display: L + N + 51", PresentationTag::ClockDisplay,
       [](TTestPresentation& p) {
         auto c = std::make_unique<TClockDisplayRec>();
         c->Data.WriteBuffer("1234", 4);
         c->Font.Name = "Arial";
         p.FClockDisplays.push_back(std::move(c));
       },
       60, 66},
      {"button action: L + 16", PresentationTag::ButtonAction,
       [](TTestPresentation& p) { p.FButtonActions.push_back(p.NewButtonAction()); },
       static_cast<int32_t>(ScriptBytes(0, "").size() + 16), 6 + ScriptBytes(0, "").size() + 16},
      {"high-score entry: L + 14", PresentationTag::HighscoreEntry,
       [](TTestPresentation& p) { p.FHighscoreEntry.Html = "0123456789"; }, 24, 30},
      {"empty menu tree: the count alone", PresentationTag::MenuTree, [](TTestPresentation&) {}, 4, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestPresentation p;
    c.setup(p);
    const Bytes b = WriteRecord(p, c.tag);
    ASSERT_EQ(b.size(), c.total);
    EXPECT_EQ(b[0] | b[1] << 8, c.tag);
    EXPECT_EQ(DeclaredSize(b), c.declared);
  }
}

TEST(PresentationSizes, MenuTreeDeclaresItsTreeBytes) {
  TTestPresentation p;
  p.SetPresentationDefaults();
  const Bytes b = WriteRecord(p, PresentationTag::MenuTree);
  EXPECT_EQ(static_cast<size_t>(DeclaredSize(b)), b.size() - 6);
}

TEST(PresentationSizes, ListKindsWriteOneRecordPerEntryAndNothingWhenEmpty) {
  TTestPresentation p;
  for (uint16_t tag :
       {PresentationTag::SkinButton, PresentationTag::Skin, PresentationTag::ClockDisplay,
        PresentationTag::ButtonAction, PresentationTag::OldMenuList, PresentationTag::OldMenuTree})
    EXPECT_TRUE(WriteRecord(p, tag).empty()) << tag;
  Populate(p);
  TMemoryStream s(WriteRecord(p, PresentationTag::SkinButton));
  int records = 0;
  while (s.Remaining() > 0) {
    ASSERT_EQ(ReadUWord(s), PresentationTag::SkinButton);
    TTestPresentation scratch;
    scratch.ReadPresentationRecord(PresentationTag::SkinButton, s);
    ++records;
  }
  EXPECT_EQ(records, 2);
  // The old menu records are read, never written.
  EXPECT_TRUE(WriteRecord(p, PresentationTag::OldMenuList).empty());
  EXPECT_TRUE(WriteRecord(p, PresentationTag::OldMenuTree).empty());
}

// --- round trips ---

TEST(PresentationRoundTrip, EveryRecordKindWritesReadsAndWritesTheSameBytes) {
  TTestPresentation a;
  Populate(a);
  for (uint16_t tag : kAllTags) {
    SCOPED_TRACE(tag);
    const Bytes first = WriteRecord(a, tag);
    ASSERT_FALSE(first.empty());
    TTestPresentation b;
    ReadRecords(b, first);
    EXPECT_EQ(Hex(WriteRecord(b, tag)), Hex(first));
  }
}

TEST(PresentationRoundTrip, FieldsComeBackUnderTheirNames) {
  TTestPresentation a;
  Populate(a);
  TTestPresentation b;
  ReadRecords(b, WriteAll(a));
  EXPECT_EQ(b.FWindowStyle, 19);
  EXPECT_EQ(Text(b.FSkinBitmapOld), "BMold");
  ASSERT_EQ(b.FSkinButtons.size(), 2u);
  const TSkinButtonRec& sb = *b.FSkinButtons[1];
  EXPECT_EQ(sb.ID, a.FSkinButtons[1]->ID);
  EXPECT_EQ(sb.Left, 11);
  EXPECT_EQ(sb.Top, -20);
  EXPECT_EQ(Text(sb.Normal), "nnn");
  EXPECT_EQ(Text(sb.Up), "uuuuu");
  EXPECT_EQ(Text(sb.Down), "dd");
  EXPECT_EQ(Text(sb.Other), "o");
  EXPECT_EQ(sb.Kind, 8);
  EXPECT_EQ(sb.Tail, 0xA0A0A0A0u);
  ASSERT_EQ(b.FSkins.size(), 2u);
  EXPECT_EQ(b.FSkins[1]->WindowStyle, 20);
  EXPECT_EQ(b.FSkins[0]->ButtonIDs, a.FSkins[0]->ButtonIDs);
  EXPECT_EQ(b.FSkins[0]->AreaExtra, -3);
  EXPECT_EQ(b.FPuzzleArea.Height, 444);
  EXPECT_EQ(b.FAboutPicture.Position(), 0);
  EXPECT_EQ(b.FTitle.Title, "My puzzle");
  EXPECT_EQ(b.FIcon.Bytes(), a.FIcon.Bytes());
  EXPECT_EQ(b.FSoundOn, 0);
  EXPECT_EQ(b.FPosition, 2);
  ASSERT_EQ(b.FClockDisplays.size(), 1u);
  EXPECT_EQ(b.FClockDisplays[0]->Font.Name, "Arial");
  EXPECT_EQ(b.FClockDisplays[0]->Font.Style, fsBold | fsItalic | 0x40);
  EXPECT_EQ(Text(b.FClockDisplays[0]->Data), "data");
  ASSERT_EQ(b.FButtonActions.size(), 1u);
  EXPECT_EQ(b.FButtonActions[0]->ID, a.FButtonActions[0]->ID);
  EXPECT_EQ(b.FButtonActions[0]->Script->ID(), 14);
  ASSERT_EQ(b.FButtonActions[0]->Script->Parameter().Count(), 1);
  EXPECT_EQ(b.FButtonActions[0]->Extra, 7u);
  EXPECT_EQ(b.FHighscoreEntry.Html, "<p>name</p>");
  EXPECT_EQ(b.FHighscoreEntry.Height, 300);
}

// --- byte layouts, built by hand from the record tables ---

TEST(PresentationLayout, SkinButtonStoresDownBeforeOther) {
  Bytes c;
  PutU32(c, 5);                                      // ID
  PutU32(c, 1);                                      // Left
  PutU32(c, 2);                                      // Top
  PutBytes(c, Block("N"));                           // Normal
  PutBytes(c, Block("UU"));                          // Up
  PutBytes(c, Block("DDD"));                         // Down
  PutBytes(c, Block("OOOO"));                        // Other
  for (uint32_t v : {3u, 4u, 9u, 6u}) PutU32(c, v);  // Width, Height, Kind, Tail
  TTestPresentation p;
  ReadRecords(p, Record(PresentationTag::SkinButton, 70, c));
  ASSERT_EQ(p.FSkinButtons.size(), 1u);
  const TSkinButtonRec& b = *p.FSkinButtons[0];
  EXPECT_EQ(b.ID, 5u);
  EXPECT_EQ(Text(b.Down), "DDD");
  EXPECT_EQ(Text(b.Other), "OOOO");
  EXPECT_EQ(b.Width, 3);
  EXPECT_EQ(b.Kind, 9);
  EXPECT_EQ(b.Tail, 6u);
}

TEST(PresentationLayout, SkinButtonWithFourEmptyBlocksKeepsTheFollowingFields) {
  Bytes c;
  for (uint32_t v : {5u, 1u, 2u, 0u, 0u, 0u, 0u, 3u, 4u, 9u, 6u}) PutU32(c, v);
  TTestPresentation p;
  ReadRecords(p, Record(PresentationTag::SkinButton, 60, c));
  const TSkinButtonRec& b = *p.FSkinButtons.at(0);
  EXPECT_TRUE(b.Normal.empty() && b.Up.empty() && b.Down.empty() && b.Other.empty());
  EXPECT_EQ(b.Width, 3);
  EXPECT_EQ(b.Height, 4);
  EXPECT_EQ(b.Kind, 9);
  EXPECT_EQ(b.Tail, 6u);
}

TEST(PresentationLayout, ClockDisplayFieldOrder) {
  Bytes c;
  for (uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u}) PutU32(c, v);  // ID, SkinID, Left, Top, Width, Height
  c.push_back(1);                                            // Transparent
  c.push_back(7);                                            // Flag
  PutU32(c, 0x111111);                                       // Color
  PutU32(c, 0x222222);                                       // font colour
  PutBytes(c, Block("Tahoma"));
  PutU32(c, static_cast<uint32_t>(-11));  // font height
  PutU32(c, 8);                           // font size
  c.push_back(fsUnderline | fsStrikeOut);
  PutBytes(c, Block("xy"));
  TTestPresentation p;
  ReadRecords(p, Record(PresentationTag::ClockDisplay, 2 + 6 + 51, c));
  const TClockDisplayRec& d = *p.FClockDisplays.at(0);
  EXPECT_EQ(d.SkinID, 2u);
  EXPECT_EQ(d.Left, 3);
  EXPECT_EQ(d.Height, 6);
  EXPECT_EQ(d.Transparent, 1);
  EXPECT_EQ(d.Flag, 7);
  EXPECT_EQ(d.Color, 0x111111);
  EXPECT_EQ(d.Font.Color, 0x222222);
  EXPECT_EQ(d.Font.Name, "Tahoma");
  EXPECT_EQ(d.Font.Height, -11);
  EXPECT_EQ(d.Font.Size, 8);
  EXPECT_EQ(d.Font.Style, fsUnderline | fsStrikeOut);
  EXPECT_EQ(Text(d.Data), "xy");
}

TEST(PresentationLayout, SkinFieldOrderAndButtonIDs) {
  Bytes c;
  PutU32(c, 42);
  PutU16(c, 49);
  PutBytes(c, Block("BM"));
  PutU32(c, 8);  // Extra, only stored
  PutU32(c, 2);
  PutU32(c, 1001);
  PutU32(c, 1002);
  for (uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u}) PutU32(c, v);
  TTestPresentation p;
  ReadRecords(p, Record(PresentationTag::Skin, 2 + 8 + 42, c));
  const TSkinRec& s = *p.FSkins.at(0);
  EXPECT_EQ(s.ID, 42u);
  EXPECT_EQ(s.WindowStyle, 49);
  EXPECT_EQ(Text(s.Bitmap), "BM");
  EXPECT_EQ(s.Extra, 8u);
  EXPECT_EQ(s.ButtonIDs, (std::vector<uint32_t>{1001, 1002}));
  EXPECT_EQ(s.Width, 3);
  EXPECT_EQ(s.AreaExtra, 5);
  EXPECT_EQ(s.Tail, 6u);
}

TEST(PresentationLayout, ButtonActionOverwritesTheDrawnIDAndLoadsItsScript) {
  const Bytes script = ScriptBytes(12, "doc.pdf");
  Bytes c;
  PutU32(c, 555);
  PutU32(c, 66);
  PutU32(c, static_cast<uint32_t>(script.size()));
  PutBytes(c, script);
  PutU32(c, 3);  // Extra, only stored: nothing is skipped
  TTestPresentation p;
  ReadRecords(p, Record(PresentationTag::ButtonAction, static_cast<int32_t>(script.size() + 16), c));
  const TButtonActionRec& a = *p.FButtonActions.at(0);
  EXPECT_EQ(a.ID, 555u);
  EXPECT_EQ(a.ButtonID, 66u);
  EXPECT_EQ(a.Script->ID(), 12);
  ASSERT_EQ(a.Script->Parameter().Count(), 1);
  EXPECT_EQ(Text(a.Script->Parameter().Items(0).Data), "doc.pdf");
  EXPECT_EQ(a.Extra, 3u);
  EXPECT_EQ(p.FDrawn, 1);  // NewButtonAction drew one
}

TEST(PresentationLayout, ButtonActionWithEmptyScriptBlockKeepsAFreshScript) {
  Bytes c;
  for (uint32_t v : {1u, 2u, 0u, 0u}) PutU32(c, v);
  TTestPresentation p;
  ReadRecords(p, Record(PresentationTag::ButtonAction, 16, c));
  ASSERT_TRUE(p.FButtonActions.at(0)->Script);
  EXPECT_EQ(p.FButtonActions[0]->Script->ID(), 0);
  EXPECT_EQ(p.FButtonActions[0]->Script->Parameter().Count(), 0);
}

// --- empty blocks and skipped Extras ---

TEST(PresentationBlocks, EmptyBlocksLeaveTheTargetAsItWas) {
  Bytes empty;
  PutU32(empty, 0);  // length
  PutU32(empty, 0);  // Extra
  TTestPresentation p;
  p.SetPresentationDefaults();
  p.FAboutPicture.WriteBuffer("old", 3);
  p.FSkinBitmapOld.WriteBuffer("bmp", 3);
  Bytes style;
  PutU16(style, 15);
  PutBytes(style, empty);
  ReadRecords(p, Record(PresentationTag::Title, 8, empty));
  ReadRecords(p, Record(PresentationTag::AboutPicture, 8, empty));
  ReadRecords(p, Record(PresentationTag::Icon, 8, empty));
  ReadRecords(p, Record(PresentationTag::WindowStyle, 10, style));
  EXPECT_EQ(p.FTitle.Title, "Tovimar Jigsaw");
  EXPECT_EQ(Text(p.FAboutPicture), "old");
  EXPECT_EQ(p.FIcon.Size(), 0);
  EXPECT_EQ(Text(p.FSkinBitmapOld), "bmp");
  EXPECT_EQ(p.FWindowStyle, 15);
}

TEST(PresentationBlocks, EmptyIconIsWrittenWithLengthZeroAndReadsBackEmpty) {
  TTestPresentation a;
  const Bytes b = WriteRecord(a, PresentationTag::Icon);
  EXPECT_EQ(Hex(b), Hex(Record(PresentationTag::Icon, 8, Bytes(8, 0))));
  TTestPresentation c;
  ReadRecords(c, b);
  EXPECT_EQ(c.FIcon.Size(), 0);
}

TEST(PresentationBlocks, BlocksAreAppendedToOldBitmapAndAboutPicture) {
  Bytes about;
  PutBytes(about, Block("JPG"));
  PutU32(about, 0);
  TTestPresentation p;
  p.FAboutPicture.WriteBuffer("x", 1);
  ReadRecords(p, Record(PresentationTag::AboutPicture, 11, about));
  EXPECT_EQ(Text(p.FAboutPicture), "xJPG");
  EXPECT_EQ(p.FAboutPicture.Position(), 0);
}

TEST(PresentationBlocks, SkippedExtrasConsumeTheirBytesAndAreWrittenAsZero) {
  struct Case {
    const char* name;
    uint16_t tag;
    Bytes before;  // content up to the Extra
    std::function<uint32_t(const TTestPresentation&)> kept;
  };
  Bytes style;
  PutU16(style, 21);
  PutBytes(style, Block("B"));
  const Case cases[] = {
      {"window style", PresentationTag::WindowStyle, style,
       [](const TTestPresentation& p) { return p.FSkinOldExtra; }},
      {"about picture", PresentationTag::AboutPicture, Block("J"),
       [](const TTestPresentation& p) { return p.FAboutPictureExtra; }},
      {"title", PresentationTag::Title, Block("T"),
       [](const TTestPresentation& p) { return p.FTitle.Extra; }},
      {"icon", PresentationTag::Icon, Block("I"), [](const TTestPresentation& p) { return p.FIconExtra; }},
      {"window options", PresentationTag::WindowOptions, Bytes{1, 4},
       [](const TTestPresentation& p) { return p.FWindowExtra; }},
      {"puzzle area", PresentationTag::PuzzleArea, Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0},
       [](const TTestPresentation& p) { return static_cast<uint32_t>(p.FPuzzleArea.Extra); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes content = c.before;
    PutU32(content, 3);
    PutBytes(content, Bytes{0xEE, 0xEE, 0xEE});
    Bytes record = Record(c.tag, static_cast<int32_t>(c.before.size() + 4), content);
    PutBytes(record,
             WriteRecord(TTestPresentation(), PresentationTag::HighscoreEntry));  // must stay readable
    TTestPresentation p;
    ReadRecords(p, record);
    EXPECT_EQ(c.kept(p), 3u);
    const Bytes again = WriteRecord(p, c.tag);
    EXPECT_EQ(Hex(Bytes(again.end() - 4, again.end())), "00000000");
  }
}

// --- window style, puzzle area, window options ---

TEST(PresentationWindow, WindowStyleWithDeclaredSizeBelowOneReadsNothingMore) {
  Bytes b = Record(PresentationTag::WindowStyle, 0, {});
  PutBytes(b, WriteRecord(TTestPresentation(), PresentationTag::WindowOptions));
  TTestPresentation p;
  p.FWindowStyle = 49;
  ReadRecords(p, b);
  EXPECT_EQ(p.FWindowStyle, 49);
  EXPECT_EQ(p.FSoundOn, 1);
}

TEST(PresentationWindow, PuzzleAreaWithoutWidthOrHeightIsNotWritten) {
  TTestPresentation p;
  for (TPuzzleArea area : {TPuzzleArea{1, 2, 0, 5, 0}, TPuzzleArea{1, 2, 5, 0, 0}, TPuzzleArea{}}) {
    p.FPuzzleArea = area;
    EXPECT_TRUE(WriteRecord(p, PresentationTag::PuzzleArea).empty());
  }
  p.FPuzzleArea = {-1, -2, 5, 6, 0};
  EXPECT_EQ(WriteRecord(p, PresentationTag::PuzzleArea).size(), 26u);
}

TEST(PresentationWindow, PuzzleAreaIsCopiedByItsDeclaredSize) {
  struct Case {
    const char* name;
    int32_t declared;
    Bytes content;
    TPuzzleArea expected;
  };
  auto ints = [](std::initializer_list<uint32_t> v) {
    Bytes b;
    for (uint32_t x : v) PutU32(b, x);
    return b;
  };
  const TPuzzleArea before{100, 200, 300, 400, 0};
  Bytes withExtra = ints({1, 2, 3, 4, 2});
  PutBytes(withExtra, Bytes{0xAB, 0xCD});
  const Case cases[] = {
      {"exact", 20, ints({1, 2, 3, 4, 0}), {1, 2, 3, 4, 0}},
      {"short: only Left and Top are overwritten", 8, ints({1, 2}), {1, 2, 300, 400, 0}},
      {"long: the excess is skipped", 24, ints({1, 2, 3, 4, 0, 0xDDDDDDDD}), {1, 2, 3, 4, 0}},
      {"nonzero Extra: skipped", 20, withExtra, {1, 2, 3, 4, 2}},
      {"negative size copies nothing", -5, {}, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = Record(PresentationTag::PuzzleArea, c.declared, c.content);
    PutBytes(b, WriteRecord(TTestPresentation(), PresentationTag::WindowOptions));
    TTestPresentation p;
    p.FPuzzleArea = before;
    ReadRecords(p, b);
    EXPECT_EQ(p.FPuzzleArea.Left, c.expected.Left);
    EXPECT_EQ(p.FPuzzleArea.Top, c.expected.Top);
    EXPECT_EQ(p.FPuzzleArea.Width, c.expected.Width);
    EXPECT_EQ(p.FPuzzleArea.Height, c.expected.Height);
    EXPECT_EQ(p.FPuzzleArea.Extra, c.expected.Extra);
  }
}

TEST(PresentationWindow, HighscoreEntryLayout) {
  Bytes c{1, 0};
  PutBytes(c, Block("<b>"));
  PutU32(c, 640);
  PutU32(c, 480);
  TTestPresentation p;
  ReadRecords(p, Record(PresentationTag::HighscoreEntry, 17, c));
  EXPECT_EQ(p.FHighscoreEntry.Enabled, 1);
  EXPECT_EQ(p.FHighscoreEntry.ShowListAfter, 0);
  EXPECT_EQ(p.FHighscoreEntry.Html, "<b>");
  EXPECT_EQ(p.FHighscoreEntry.Width, 640);
  EXPECT_EQ(p.FHighscoreEntry.Height, 480);
}

TEST(PresentationWindow, UnknownTagsAreNotReadAndNotWritten) {
  TTestPresentation p;
  TMemoryStream s(Bytes{1, 2, 3, 4, 5, 6});
  for (uint16_t tag : {7850, 7860, 7872, 7888, 7892, 8080}) {
    EXPECT_FALSE(p.ReadPresentationRecord(static_cast<uint16_t>(tag), s));
    EXPECT_EQ(s.Position(), 0);
    EXPECT_TRUE(WriteRecord(p, static_cast<uint16_t>(tag)).empty());
  }
}

// --- new entries ---

TEST(PresentationNew, NewEntriesTakeAnIdentifierOfTheirKindAndStartEmpty) {
  TTestPresentation p;
  auto skin = p.NewSkin();
  EXPECT_EQ(skin->WindowStyle, 15);
  EXPECT_EQ(skin->Bitmap.Size(), 0);
  EXPECT_TRUE(skin->ButtonIDs.empty());
  auto button = p.NewSkinButton();
  auto action = p.NewButtonAction();
  ASSERT_TRUE(action->Script);
  EXPECT_EQ(action->ButtonID, 0u);
  EXPECT_NE(skin->ID, 0u);
  EXPECT_NE(button->ID, skin->ID);
  EXPECT_NE(action->ID, button->ID);
  EXPECT_EQ(p.FDrawn, 3);
  EXPECT_TRUE(p.FSkins.empty() && p.FSkinButtons.empty() && p.FButtonActions.empty());
}

TEST(PresentationNew, IdentifiersInUseArePerKind) {
  TTestPresentation p;
  p.FSkins.push_back(p.NewSkin());
  const uint32_t skinID = p.FSkins[0]->ID;
  EXPECT_TRUE(p.PresentationIDInUse(TPresentationIDKind::pkSkin, skinID));
  EXPECT_FALSE(p.PresentationIDInUse(TPresentationIDKind::pkSkinButton, skinID));
  // A menu ID deep in the tree counts.
  TMenuExRec& top = p.NewMenuItem("a", "a", p.FMenuTree, 0, 0, 0, 1);
  TMenuExRec& mid = p.NewMenuItem("b", "b", top.Children, 0, 0, top.ID, 1);
  TMenuExRec& deep = p.NewMenuItem("c", "c", mid.Children, 0, 0, mid.ID, 1);
  EXPECT_TRUE(p.PresentationIDInUse(TPresentationIDKind::pkMenuItem, deep.ID));
  EXPECT_FALSE(p.PresentationIDInUse(TPresentationIDKind::pkMenuItem, skinID));
}

TEST(PresentationNew, ClearEmptiesEveryListAndKeepsSingleValues) {
  TTestPresentation p;
  Populate(p);
  p.FMenus.push_back(std::make_unique<TMenuRec>());
  p.ClearPresentationLists();
  EXPECT_TRUE(p.FMenus.empty() && p.FMenuTree.empty() && p.FSkins.empty() && p.FSkinButtons.empty() &&
              p.FButtonActions.empty() && p.FClockDisplays.empty());
  EXPECT_EQ(p.FTitle.Title, "My puzzle");
  EXPECT_EQ(p.FWindowStyle, 19);
}
