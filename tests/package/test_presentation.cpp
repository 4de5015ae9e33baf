// SPDX-License-Identifier: GPL-2.0-or-later
// The appearance records: sizes as declared, byte layouts, round trips, the rules for empty
// blocks and skipped Extras, and damaged records failing without touching the project.

#include <gtest/gtest.h>

#include <functional>

#include "app/all_layers.h"
#include "package/presentation_test_util.h"
#include "platform/core/errors.h"

namespace {

// Needs a script that already exists, since it is dereferenced at once; newButtonAction() supplies
// one. It adds a parameter instead of replacing any, so a second call on the same script would
// leave two arguments.
ScriptCall& scriptWithText(std::unique_ptr<ScriptCall>& script, int32_t id, const std::string& text) {
  script->setId(id);
  script->addTextParameter(text);
  return *script;
}

// Something in every field, so a field that is dropped or swapped shows in the bytes.
void populate(TestPresentation& p) {
  // Defaults go in first because the assignments below must win over them; calling this later
  // could put default values back over the test data.
  p.setPresentationDefaults();
  p.windowStyle = 19;
  p.skinBitmapOld.writeExactly("BMold", 5);
  for (int i = 0; i < 2; ++i) {
    auto b = p.newSkinButton();
    b->left = 10 + i;
    b->top = -20;
    b->normal = vec("nnn");
    b->up = vec("uuuuu");
    // Button 0 gets an empty block and button 1 gets "dd", so the round trip covers a zero length
    // in the middle of a record as well as a filled block. The four blocks of button 1 have
    // lengths 3, 5, 2 and 1, which makes a swap visible.
    b->down = i ? vec("dd") : vec("");
    b->other = vec("o");
    b->width = 3;
    b->height = 4;
    b->kind = 7 + i;
    // The top bit is set, so the value only survives if the full 32 bits are kept and compared as
    // unsigned.
    b->tail = 0xA0A0A0A0;
    p.skinButtons.push_back(std::move(b));
  }
  for (int i = 0; i < 2; ++i) {
    auto s = p.newSkin();
    s->windowStyle = static_cast<uint16_t>(19 + i);
    s->bitmap.writeExactly("BMskin", 6);
    s->extra = 5;
    // The buttons must have been pushed before this loop, because their identifiers are read here.
    // 77 is a plain literal, not taken from a button, and has to come back like the other two.
    s->buttonIDs = {p.skinButtons[0]->id, p.skinButtons[1]->id, 77};
    s->left = 1;
    s->top = 2;
    s->width = 300;
    s->height = 200;
    s->areaExtra = -3;
    s->tail = 9;
    p.skins.push_back(std::move(s));
  }
  // Width and height must be nonzero or the writer leaves this record out, and the round trip
  // would stop on an empty result. The last value is the Extra, kept at 0.
  p.puzzleArea = {11, 22, 333, 444, 0};
  // The count is 3 marker bytes plus the 6 characters of " about". The space also ends the last
  // hex escape: a letter such as "a" directly after it would be read as another hex digit.
  p.aboutPicture.writeExactly("\xFF\xD8\xFF about", 9);
  p.title.title = "My puzzle";
  // The data contains zero bytes, so the length, 4 + 4 = 8, has to be given; a string function
  // would stop at the first byte.
  p.icon.writeExactly("\0\0\1\0icon", 8);
  // A fresh presentation has 1 here, so reading back 0 proves that the stored value arrived.
  p.soundOn = 0;
  p.position = 2;
  auto c = std::make_unique<ClockDisplay>();
  c->id = 31;
  c->skinId = p.skins[0]->id;
  c->data.writeExactly("data", 4);
  // The order here is name, height, size, style, colour, whereas the record stores the colour
  // ahead of the name. 0x40 is a raw bit added to the named styles, to check that the style byte
  // is carried over whole.
  c->font = {"Arial", -13, 10, font_style::kBold | font_style::kItalic | 0x40, 0x00FF00};
  c->transparent = 1;
  c->width = 80;
  c->height = 20;
  c->left = 5;
  c->top = 6;
  c->color = 0x123456;
  c->flag = 2;
  p.clockDisplays.push_back(std::move(c));
  auto a = p.newButtonAction();
  a->buttonId = p.skinButtons[1]->id;
  scriptWithText(a->script, 14, "page.html");
  a->extra = 7;  // only stored, so it is written back
  p.buttonActions.push_back(std::move(a));
  p.highscoreEntry = {1, 1, "<p>name</p>", 400, 300};
}

// Reads the little-endian size that follows the two-byte tag, so the record must hold at least 6
// bytes. Bytes 46 00 00 00 (hex) give 70. The top byte is widened to unsigned before the shift,
// because shifting a value of 128 or more by 24 would reach the sign bit of an int.
int32_t declaredSize(const Bytes& record) {
  return static_cast<int32_t>(record[2] | record[3] << 8 | record[4] << 16 | uint32_t{record[5]} << 24);
}

}  // namespace

// --- declared sizes ---

TEST(PresentationSizes, EachRecordDeclaresItsFormula) {
  // The declared size and the real length are kept as separate expectations because they don't
  // always agree: a skin button declares more than it holds.
  struct Case {
    const char* name;
    uint16_t tag;
    std::function<void(TestPresentation&)> setup;
    int32_t declared;
    size_t total;  // tag, size field and content
  };
  // Except for the skin button, total is declared + 6, the 6 being the tag and the size field. For
  // the window style, 2 bytes of style, 4 of length, 7 of bitmap and 4 of Extra make 17, and 23
  // with the header.
  const Case cases[] = {
      {"window style: L + 10", presentation_tag::kWindowStyle,
       [](TestPresentation& p) { p.skinBitmapOld.writeExactly("1234567", 7); }, 17, 23},
      {"skin button: four lengths + 60, 16 more than the content", presentation_tag::kSkinButton,
       [](TestPresentation& p) {
         // The lengths are 3 + 5 + 0 + 2 = 10, so 10 + 60 = 70 is declared. The content is 10
         // bytes of data, four length fields (16) and seven integers (28), which is 54. The extra
         // 16 equals the four length fields counted a second time.
         auto b = p.newSkinButton();
         b->normal = vec("abc");
         b->up = vec("abcde");
         b->other = vec("ab");
         p.skinButtons.push_back(std::move(b));
       },
       70, 6 + 54},
      {"puzzle area: 20", presentation_tag::kPuzzleArea,
       [](TestPresentation& p) {
         // The smallest area that is still written; with a zero width or height there would be no
         // record to measure.
         p.puzzleArea = {0, 0, 1, 1, 0};
       },
       20, 26},
      {"about picture: L + 8", presentation_tag::kAboutPicture,
       [](TestPresentation& p) { p.aboutPicture.writeExactly("123456789", 9); }, 17, 23},
      {"skin: L + 4n + 42", presentation_tag::kSkin,
       [](TestPresentation& p) {
         // 11 bitmap bytes + 3 identifiers of 4 bytes + 42 = 65. The 42 are the ID (4), style (2),
         // bitmap length (4), Extra (4), identifier count (4) and six integers (24).
         auto s = p.newSkin();
         s->bitmap.writeExactly("12345678901", 11);
         s->buttonIDs = {1, 2, 3};
         p.skins.push_back(std::move(s));
       },
       65, 71},
      {"title: L + 8", presentation_tag::kTitle, [](TestPresentation& p) { p.title.title = "Hello"; }, 13,
       19},
      {"empty icon: L = 0", presentation_tag::kIcon, [](TestPresentation&) {}, 8, 14},
      {"window options: 6", presentation_tag::kWindowOptions, [](TestPresentation&) {}, 6, 12},
      {"clock display: L + N + 51", presentation_tag::kClockDisplay,
       [](TestPresentation& p) {
         // 4 data bytes + 5 name bytes + 51 = 60. The 51 are ten 4-byte values (six for identity
         // and place, two colours, font height and size), two 4-byte lengths and three single
         // bytes: transparent, flag and font style.
         auto c = std::make_unique<ClockDisplay>();
         c->data.writeExactly("1234", 4);
         c->font.name = "Arial";
         p.clockDisplays.push_back(std::move(c));
       },
       60, 66},
      {"button action: L + 16", presentation_tag::kButtonAction,
       [](TestPresentation& p) { p.buttonActions.push_back(p.newButtonAction()); },
       static_cast<int32_t>(scriptBytes(0, "").size() + 16), 6 + scriptBytes(0, "").size() + 16},
      {"high-score entry: L + 14", presentation_tag::kHighscoreEntry,
       [](TestPresentation& p) { p.highscoreEntry.html = "0123456789"; }, 24, 30},
      {"empty menu tree: the count alone", presentation_tag::kMenuTree, [](TestPresentation&) {}, 4, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPresentation p;
    // Each case starts from a new object, so a list kind holds just the one entry added here and
    // the output is a single record.
    c.setup(p);
    const Bytes b = writeRecord(p, c.tag);
    // This has to be an ASSERT: the checks below index into the header, which would be out of
    // bounds if nothing had been written.
    ASSERT_EQ(b.size(), c.total);
    EXPECT_EQ(b[0] | b[1] << 8, c.tag);
    EXPECT_EQ(declaredSize(b), c.declared);
  }
}

// The tree's size depends on the default menu, so the declared size is compared with the real
// content length, the record less its 6 header bytes, and not with a fixed number.
TEST(PresentationSizes, MenuTreeDeclaresItsTreeBytes) {
  TestPresentation p;
  p.setPresentationDefaults();
  const Bytes b = writeRecord(p, presentation_tag::kMenuTree);
  EXPECT_EQ(static_cast<size_t>(declaredSize(b)), b.size() - 6);
}

TEST(PresentationSizes, ListKindsWriteOneRecordPerEntryAndNothingWhenEmpty) {
  TestPresentation p;
  // No defaults are set here, so the lists are still empty. An empty list gives no bytes at all,
  // not a record with a zero count.
  for (uint16_t tag :
       {presentation_tag::kSkinButton, presentation_tag::kSkin, presentation_tag::kClockDisplay,
        presentation_tag::kButtonAction, presentation_tag::kOldMenuList, presentation_tag::kOldMenuTree})
    EXPECT_TRUE(writeRecord(p, tag).empty()) << tag;
  populate(p);
  MemoryStream s(writeRecord(p, presentation_tag::kSkinButton));
  int records = 0;
  // Walks the output record by record. The reader is called after the tag has been consumed and
  // must stop exactly at the next one. Since a skin button declares 16 bytes more than it holds, a
  // reader that moved on by the declared size would miss the second tag.
  while (s.remaining() > 0) {
    ASSERT_EQ(readU16(s), presentation_tag::kSkinButton);
    TestPresentation scratch;
    scratch.readPresentationRecord(presentation_tag::kSkinButton, s);
    ++records;
  }
  EXPECT_EQ(records, 2);
  // The old menu records are read, never written.
  EXPECT_TRUE(writeRecord(p, presentation_tag::kOldMenuList).empty());
  EXPECT_TRUE(writeRecord(p, presentation_tag::kOldMenuTree).empty());
}

// --- round trips ---

TEST(PresentationRoundTrip, EveryRecordKindWritesReadsAndWritesTheSameBytes) {
  // Comparing the second writing with the first shows lost or altered fields without naming them.
  // It can't show an order that reader and writer both have wrong in the same way; the layout
  // tests with hand-built bytes are there for that.
  TestPresentation a;
  populate(a);
  for (uint16_t tag : kAllTags) {
    SCOPED_TRACE(tag);
    const Bytes first = writeRecord(a, tag);
    // Two empty outputs would compare equal, so a kind that wrote nothing must be ruled out first.
    ASSERT_FALSE(first.empty());
    TestPresentation b;
    readRecords(b, first);
    EXPECT_EQ(hex(writeRecord(b, tag)), hex(first));
  }
}

TEST(PresentationRoundTrip, FieldsComeBackUnderTheirNames) {
  TestPresentation a;
  populate(a);
  TestPresentation b;
  readRecords(b, writeAll(a));
  EXPECT_EQ(b.windowStyle, 19);
  EXPECT_EQ(text(b.skinBitmapOld), "BMold");
  ASSERT_EQ(b.skinButtons.size(), 2u);
  // The second button is checked because its values depend on the index: left is 10 + 1 = 11, kind
  // is 7 + 1 = 8, and its Down block is the filled one.
  const SkinButton& sb = *b.skinButtons[1];
  EXPECT_EQ(sb.id, a.skinButtons[1]->id);
  EXPECT_EQ(sb.left, 11);
  EXPECT_EQ(sb.top, -20);
  EXPECT_EQ(text(sb.normal), "nnn");
  EXPECT_EQ(text(sb.up), "uuuuu");
  EXPECT_EQ(text(sb.down), "dd");
  EXPECT_EQ(text(sb.other), "o");
  EXPECT_EQ(sb.kind, 8);
  EXPECT_EQ(sb.tail, 0xA0A0A0A0u);
  ASSERT_EQ(b.skins.size(), 2u);
  EXPECT_EQ(b.skins[1]->windowStyle, 20);
  EXPECT_EQ(b.skins[0]->buttonIDs, a.skins[0]->buttonIDs);
  EXPECT_EQ(b.skins[0]->areaExtra, -3);
  EXPECT_EQ(b.puzzleArea.height, 444);
  // Reading leaves the picture stream rewound to its start, not at the end of the bytes just
  // stored.
  EXPECT_EQ(b.aboutPicture.position(), 0);
  EXPECT_EQ(b.title.title, "My puzzle");
  EXPECT_EQ(b.icon.bytes(), a.icon.bytes());
  EXPECT_EQ(b.soundOn, 0);
  EXPECT_EQ(b.position, 2);
  ASSERT_EQ(b.clockDisplays.size(), 1u);
  EXPECT_EQ(b.clockDisplays[0]->font.name, "Arial");
  EXPECT_EQ(b.clockDisplays[0]->font.style, font_style::kBold | font_style::kItalic | 0x40);
  EXPECT_EQ(text(b.clockDisplays[0]->data), "data");
  ASSERT_EQ(b.buttonActions.size(), 1u);
  EXPECT_EQ(b.buttonActions[0]->id, a.buttonActions[0]->id);
  EXPECT_EQ(b.buttonActions[0]->script->id(), 14);
  ASSERT_EQ(b.buttonActions[0]->script->arguments().count(), 1);
  EXPECT_EQ(b.buttonActions[0]->extra, 7u);
  EXPECT_EQ(b.highscoreEntry.html, "<p>name</p>");
  EXPECT_EQ(b.highscoreEntry.height, 300);
}

// --- byte layouts, built by hand from the record tables ---

TEST(PresentationLayout, SkinButtonStoresDownBeforeOther) {
  // The four blocks have lengths 1, 2, 3 and 4 and different letters, so any two in the wrong
  // order are noticed. The declared size is 10 + 60 = 70.
  Bytes c;
  putU32(c, 5);                                      // ID
  putU32(c, 1);                                      // Left
  putU32(c, 2);                                      // Top
  putBytes(c, block("N"));                           // Normal
  putBytes(c, block("UU"));                          // Up
  putBytes(c, block("DDD"));                         // Down
  putBytes(c, block("OOOO"));                        // Other
  for (uint32_t v : {3u, 4u, 9u, 6u}) putU32(c, v);  // Width, Height, Kind, Tail
  TestPresentation p;
  readRecords(p, record(presentation_tag::kSkinButton, 70, c));
  ASSERT_EQ(p.skinButtons.size(), 1u);
  const SkinButton& b = *p.skinButtons[0];
  EXPECT_EQ(b.id, 5u);
  EXPECT_EQ(text(b.down), "DDD");
  EXPECT_EQ(text(b.other), "OOOO");
  EXPECT_EQ(b.width, 3);
  EXPECT_EQ(b.kind, 9);
  EXPECT_EQ(b.tail, 6u);
}

// The eleven integers are ID, Left, Top, four zero lengths, then Width, Height, Kind and Tail. An
// empty block takes up just its 4-byte length; if the reader took more or less, width would not
// come out as 3. The declared 60 is again 16 above the 44 bytes present.
TEST(PresentationLayout, SkinButtonWithFourEmptyBlocksKeepsTheFollowingFields) {
  Bytes c;
  for (uint32_t v : {5u, 1u, 2u, 0u, 0u, 0u, 0u, 3u, 4u, 9u, 6u}) putU32(c, v);
  TestPresentation p;
  readRecords(p, record(presentation_tag::kSkinButton, 60, c));
  const SkinButton& b = *p.skinButtons.at(0);
  EXPECT_TRUE(b.normal.empty() && b.up.empty() && b.down.empty() && b.other.empty());
  EXPECT_EQ(b.width, 3);
  EXPECT_EQ(b.height, 4);
  EXPECT_EQ(b.kind, 9);
  EXPECT_EQ(b.tail, 6u);
}

// Every value differs from its neighbours of the same size, so an exchange of two fields shows.
// The two single bytes after Height also shift the later integers off 4-byte boundaries, which the
// reader has to cope with.
TEST(PresentationLayout, ClockDisplayFieldOrder) {
  Bytes c;
  for (uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u}) putU32(c, v);  // ID, skinId, Left, Top, Width, Height
  c.push_back(1);                                            // Transparent
  c.push_back(7);                                            // Flag
  putU32(c, 0x111111);                                       // Color
  putU32(c, 0x222222);                                       // font colour
  putBytes(c, block("Tahoma"));
  // The cast keeps the bit pattern of the negative number: the bytes are F5 FF FF FF, and the
  // reader must turn them back into -11.
  putU32(c, static_cast<uint32_t>(-11));  // font height
  putU32(c, 8);                           // font size
  c.push_back(font_style::kUnderline | font_style::kStrikeOut);
  putBytes(c, block("xy"));
  TestPresentation p;
  // 2 bytes of data, 6 of "Tahoma" and 51 fixed.
  readRecords(p, record(presentation_tag::kClockDisplay, 2 + 6 + 51, c));
  const ClockDisplay& d = *p.clockDisplays.at(0);
  EXPECT_EQ(d.skinId, 2u);
  EXPECT_EQ(d.left, 3);
  EXPECT_EQ(d.height, 6);
  EXPECT_EQ(d.transparent, 1);
  EXPECT_EQ(d.flag, 7);
  EXPECT_EQ(d.color, 0x111111);
  EXPECT_EQ(d.font.color, 0x222222);
  EXPECT_EQ(d.font.name, "Tahoma");
  EXPECT_EQ(d.font.height, -11);
  EXPECT_EQ(d.font.size, 8);
  EXPECT_EQ(d.font.style, font_style::kUnderline | font_style::kStrikeOut);
  EXPECT_EQ(text(d.data), "xy");
}

TEST(PresentationLayout, SkinFieldOrderAndButtonIDs) {
  Bytes c;
  putU32(c, 42);
  putU16(c, 49);
  putBytes(c, block("BM"));
  // Nothing may be skipped for this Extra. Skipping 8 bytes would swallow the count and the first
  // identifier that follow.
  putU32(c, 8);  // Extra, only stored
  // The number of identifiers comes before the identifiers themselves.
  putU32(c, 2);
  putU32(c, 1001);
  putU32(c, 1002);
  // Left, Top, Width, Height, the area's Extra and Tail. The area's Extra is 5, yet Tail follows
  // it directly, so this one is stored without skipping too.
  for (uint32_t v : {1u, 2u, 3u, 4u, 5u, 6u}) putU32(c, v);
  TestPresentation p;
  readRecords(p, record(presentation_tag::kSkin, 2 + 8 + 42, c));
  const Skin& s = *p.skins.at(0);
  EXPECT_EQ(s.id, 42u);
  EXPECT_EQ(s.windowStyle, 49);
  EXPECT_EQ(text(s.bitmap), "BM");
  EXPECT_EQ(s.extra, 8u);
  EXPECT_EQ(s.buttonIDs, (std::vector<uint32_t>{1001, 1002}));
  EXPECT_EQ(s.width, 3);
  EXPECT_EQ(s.areaExtra, 5);
  EXPECT_EQ(s.tail, 6u);
}

// The reader creates the entry through newButtonAction(), which draws an identifier, and then
// replaces it with the stored 555. The drawn number is used up all the same, which the counter at
// the end confirms.
TEST(PresentationLayout, ButtonActionOverwritesTheDrawnIDAndLoadsItsScript) {
  const Bytes script = scriptBytes(12, "doc.pdf");
  Bytes c;
  putU32(c, 555);
  putU32(c, 66);
  putU32(c, static_cast<uint32_t>(script.size()));
  putBytes(c, script);
  // The record ends right after this value, so a reader that skipped 3 bytes here would run past
  // the end of the data.
  putU32(c, 3);  // Extra, only stored: nothing is skipped
  TestPresentation p;
  readRecords(p, record(presentation_tag::kButtonAction, static_cast<int32_t>(script.size() + 16), c));
  const SkinButtonAction& a = *p.buttonActions.at(0);
  EXPECT_EQ(a.id, 555u);
  EXPECT_EQ(a.buttonId, 66u);
  EXPECT_EQ(a.script->id(), 12);
  ASSERT_EQ(a.script->arguments().count(), 1);
  EXPECT_EQ(text(a.script->arguments().at(0).data), "doc.pdf");
  EXPECT_EQ(a.extra, 3u);
  EXPECT_EQ(p.drawn, 1);  // newButtonAction drew one
}

// With a script length of 0 there is nothing to load, but the pointer must not be null: code that
// uses an action can rely on a script with ID 0 and no arguments.
TEST(PresentationLayout, ButtonActionWithEmptyScriptBlockKeepsAFreshScript) {
  Bytes c;
  for (uint32_t v : {1u, 2u, 0u, 0u}) putU32(c, v);
  TestPresentation p;
  readRecords(p, record(presentation_tag::kButtonAction, 16, c));
  ASSERT_TRUE(p.buttonActions.at(0)->script);
  EXPECT_EQ(p.buttonActions[0]->script->id(), 0);
  EXPECT_EQ(p.buttonActions[0]->script->arguments().count(), 0);
}

// --- empty blocks and skipped Extras ---

TEST(PresentationBlocks, EmptyBlocksLeaveTheTargetAsItWas) {
  // These 8 bytes serve as the whole content for title, about picture and icon. The window style
  // record puts its two-byte style in front, hence the declared 10.
  Bytes empty;
  putU32(empty, 0);  // length
  putU32(empty, 0);  // Extra
  TestPresentation p;
  p.setPresentationDefaults();
  // Set after the defaults, so that these are the values the empty blocks must leave alone.
  p.aboutPicture.writeExactly("old", 3);
  p.skinBitmapOld.writeExactly("bmp", 3);
  Bytes style;
  putU16(style, 15);
  putBytes(style, empty);
  readRecords(p, record(presentation_tag::kTitle, 8, empty));
  readRecords(p, record(presentation_tag::kAboutPicture, 8, empty));
  readRecords(p, record(presentation_tag::kIcon, 8, empty));
  readRecords(p, record(presentation_tag::kWindowStyle, 10, style));
  EXPECT_EQ(p.title.title, "Tovimar Jigsaw");
  EXPECT_EQ(text(p.aboutPicture), "old");
  EXPECT_EQ(p.icon.size(), 0);
  EXPECT_EQ(text(p.skinBitmapOld), "bmp");
  // The style itself is still taken from the record; only the empty bitmap block behind it has no
  // effect.
  EXPECT_EQ(p.windowStyle, 15);
}

// Unlike a puzzle area without a size, an empty icon still gets a record: the 6-byte header and
// eight zero bytes for length and Extra.
TEST(PresentationBlocks, EmptyIconIsWrittenWithLengthZeroAndReadsBackEmpty) {
  TestPresentation a;
  const Bytes b = writeRecord(a, presentation_tag::kIcon);
  EXPECT_EQ(hex(b), hex(record(presentation_tag::kIcon, 8, Bytes(8, 0))));
  TestPresentation c;
  readRecords(c, b);
  EXPECT_EQ(c.icon.size(), 0);
}

// Reading adds to what the stream already holds: "x" followed by "JPG" gives "xJPG". Loading into
// an object that already has a picture therefore joins the two, unless the stream is emptied
// first. The declared size is 3 + 8 = 11.
TEST(PresentationBlocks, BlocksAreAppendedToOldBitmapAndAboutPicture) {
  Bytes about;
  putBytes(about, block("JPG"));
  putU32(about, 0);
  TestPresentation p;
  p.aboutPicture.writeExactly("x", 1);
  readRecords(p, record(presentation_tag::kAboutPicture, 11, about));
  EXPECT_EQ(text(p.aboutPicture), "xJPG");
  EXPECT_EQ(p.aboutPicture.position(), 0);
}

// In these kinds the Extra is a count of further bytes to pass over. The count stays in its field
// after reading but the bytes are dropped, so the writer has to put 0; writing 3 would announce
// bytes that don't follow.
TEST(PresentationBlocks, SkippedExtrasConsumeTheirBytesAndAreWrittenAsZero) {
  struct Case {
    const char* name;
    uint16_t tag;
    Bytes before;  // content up to the Extra
    std::function<uint32_t(const TestPresentation&)> kept;
  };
  Bytes style;
  putU16(style, 21);
  putBytes(style, block("B"));
  const Case cases[] = {
      {"window style", presentation_tag::kWindowStyle, style,
       [](const TestPresentation& p) { return p.skinOldExtra; }},
      {"about picture", presentation_tag::kAboutPicture, block("J"),
       [](const TestPresentation& p) { return p.aboutPictureExtra; }},
      {"title", presentation_tag::kTitle, block("T"),
       [](const TestPresentation& p) { return p.title.extra; }},
      {"icon", presentation_tag::kIcon, block("I"), [](const TestPresentation& p) { return p.iconExtra; }},
      {"window options", presentation_tag::kWindowOptions, Bytes{1, 4},
       [](const TestPresentation& p) { return p.windowExtra; }},
      {"puzzle area", presentation_tag::kPuzzleArea, Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0},
       [](const TestPresentation& p) { return static_cast<uint32_t>(p.puzzleArea.extra); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes content = c.before;
    putU32(content, 3);
    putBytes(content, Bytes{0xEE, 0xEE, 0xEE});
    // The declared size covers the 4 bytes of the Extra but not the 3 bytes it announces. For the
    // title "T" that is 5 + 4 = 9, which agrees with L + 8.
    Bytes bytes = record(c.tag, static_cast<int32_t>(c.before.size() + 4), content);
    // The record behind it exposes a wrong skip: if the three bytes stayed in the stream, EE EE
    // would be taken for the next tag.
    putBytes(bytes,
             writeRecord(TestPresentation(), presentation_tag::kHighscoreEntry));  // must stay readable
    TestPresentation p;
    readRecords(p, bytes);
    EXPECT_EQ(c.kept(p), 3u);
    const Bytes again = writeRecord(p, c.tag);
    // The Extra is the last field in each of these kinds, so the final four bytes of the record
    // are the ones to look at.
    EXPECT_EQ(hex(Bytes(again.end() - 4, again.end())), "00000000");
  }
}

// --- window style, puzzle area, window options ---

TEST(PresentationWindow, WindowStyleWithDeclaredSizeBelowOneReadsNothingMore) {
  // The record is a bare header. If the reader took a style anyway, it would consume the two bytes
  // of the next record's tag and store that tag as the style, so 49 must remain.
  Bytes b = record(presentation_tag::kWindowStyle, 0, {});
  putBytes(b, writeRecord(TestPresentation(), presentation_tag::kWindowOptions));
  TestPresentation p;
  p.windowStyle = 49;
  readRecords(p, b);
  EXPECT_EQ(p.windowStyle, 49);
  EXPECT_EQ(p.soundOn, 1);
}

// One zero dimension is enough to leave the record out. Left and Top have no say in it, so
// negative positions are written as usual: 6 + 20 = 26 bytes.
TEST(PresentationWindow, PuzzleAreaWithoutWidthOrHeightIsNotWritten) {
  TestPresentation p;
  for (PuzzleArea area : {PuzzleArea{1, 2, 0, 5, 0}, PuzzleArea{1, 2, 5, 0, 0}, PuzzleArea{}}) {
    p.puzzleArea = area;
    EXPECT_TRUE(writeRecord(p, presentation_tag::kPuzzleArea).empty());
  }
  p.puzzleArea = {-1, -2, 5, 6, 0};
  EXPECT_EQ(writeRecord(p, presentation_tag::kPuzzleArea).size(), 26u);
}

// Here the declared size decides how many bytes overwrite the area. With 8, only Left and Top
// change and 300 by 400 stays; with 24, the 4 bytes beyond the five fields are passed over; a
// negative size copies nothing.
TEST(PresentationWindow, PuzzleAreaIsCopiedByItsDeclaredSize) {
  struct Case {
    const char* name;
    int32_t declared;
    Bytes content;
    PuzzleArea expected;
  };
  auto ints = [](std::initializer_list<uint32_t> v) {
    Bytes b;
    for (uint32_t x : v) putU32(b, x);
    return b;
  };
  const PuzzleArea before{100, 200, 300, 400, 0};
  // The Extra is 2, so two more bytes follow the 20 declared ones and must be skipped as well.
  Bytes withExtra = ints({1, 2, 3, 4, 2});
  putBytes(withExtra, Bytes{0xAB, 0xCD});
  const Case cases[] = {
      {"exact", 20, ints({1, 2, 3, 4, 0}), {1, 2, 3, 4, 0}},
      {"short: only Left and Top are overwritten", 8, ints({1, 2}), {1, 2, 300, 400, 0}},
      {"long: the excess is skipped", 24, ints({1, 2, 3, 4, 0, 0xDDDDDDDD}), {1, 2, 3, 4, 0}},
      {"nonzero Extra: skipped", 20, withExtra, {1, 2, 3, 4, 2}},
      {"negative size copies nothing", -5, {}, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = record(presentation_tag::kPuzzleArea, c.declared, c.content);
    // A following record makes a wrong byte count show, because reading would go on at something
    // that is not a tag.
    putBytes(b, writeRecord(TestPresentation(), presentation_tag::kWindowOptions));
    TestPresentation p;
    p.puzzleArea = before;
    readRecords(p, b);
    EXPECT_EQ(p.puzzleArea.left, c.expected.left);
    EXPECT_EQ(p.puzzleArea.top, c.expected.top);
    EXPECT_EQ(p.puzzleArea.width, c.expected.width);
    EXPECT_EQ(p.puzzleArea.height, c.expected.height);
    EXPECT_EQ(p.puzzleArea.extra, c.expected.extra);
  }
}

TEST(PresentationWindow, HighscoreEntryLayout) {
  // The two flags differ, so exchanging them would be noticed. The declared size is 3 + 14 = 17.
  Bytes c{1, 0};
  putBytes(c, block("<b>"));
  putU32(c, 640);
  putU32(c, 480);
  TestPresentation p;
  readRecords(p, record(presentation_tag::kHighscoreEntry, 17, c));
  EXPECT_EQ(p.highscoreEntry.enabled, 1);
  EXPECT_EQ(p.highscoreEntry.showListAfter, 0);
  EXPECT_EQ(p.highscoreEntry.html, "<b>");
  EXPECT_EQ(p.highscoreEntry.width, 640);
  EXPECT_EQ(p.highscoreEntry.height, 480);
}

// For a tag that isn't one of its own, the reader returns false without touching the stream, so
// the caller can still handle the record from its size field on.
TEST(PresentationWindow, UnknownTagsAreNotReadAndNotWritten) {
  TestPresentation p;
  MemoryStream s(Bytes{1, 2, 3, 4, 5, 6});
  for (uint16_t tag : {7850, 7860, 7872, 7888, 7892, 8080}) {
    EXPECT_FALSE(p.readPresentationRecord(static_cast<uint16_t>(tag), s));
    EXPECT_EQ(s.position(), 0);
    EXPECT_TRUE(writeRecord(p, static_cast<uint16_t>(tag)).empty());
  }
}

// --- new entries ---

TEST(PresentationNew, NewEntriesTakeAnIdentifierOfTheirKindAndStartEmpty) {
  // The functions only create an entry and draw its identifier; the lists stay empty until the
  // caller pushes the result, which the caller owns until then. Three calls draw three
  // identifiers.
  TestPresentation p;
  auto skin = p.newSkin();
  EXPECT_EQ(skin->windowStyle, 15);
  EXPECT_EQ(skin->bitmap.size(), 0);
  EXPECT_TRUE(skin->buttonIDs.empty());
  auto button = p.newSkinButton();
  auto action = p.newButtonAction();
  ASSERT_TRUE(action->script);
  EXPECT_EQ(action->buttonId, 0u);
  EXPECT_NE(skin->id, 0u);
  EXPECT_NE(button->id, skin->id);
  EXPECT_NE(action->id, button->id);
  EXPECT_EQ(p.drawn, 3);
  EXPECT_TRUE(p.skins.empty() && p.skinButtons.empty() && p.buttonActions.empty());
}

// Identifiers need to be unique only within their kind, so a number used by a skin is still free
// for a button or a menu item.
TEST(PresentationNew, IdentifiersInUseArePerKind) {
  TestPresentation p;
  p.skins.push_back(p.newSkin());
  const uint32_t skinID = p.skins[0]->id;
  EXPECT_TRUE(p.presentationIdInUse(PresentationIdKind::Skin, skinID));
  EXPECT_FALSE(p.presentationIdInUse(PresentationIdKind::SkinButton, skinID));
  // A menu ID deep in the tree counts.
  MenuEntry& top = p.addMenuEntry("a", "a", p.menuTree, 0, 0, 0, 1);
  // Each entry is added to the child list of the one before, so no list that holds an earlier
  // entry grows while the references top and mid are still in use.
  MenuEntry& mid = p.addMenuEntry("b", "b", top.children, 0, 0, top.id, 1);
  MenuEntry& deep = p.addMenuEntry("c", "c", mid.children, 0, 0, mid.id, 1);
  EXPECT_TRUE(p.presentationIdInUse(PresentationIdKind::MenuItem, deep.id));
  EXPECT_FALSE(p.presentationIdInUse(PresentationIdKind::MenuItem, skinID));
}

TEST(PresentationNew, ClearEmptiesEveryListAndKeepsSingleValues) {
  TestPresentation p;
  populate(p);
  // populate() puts nothing in the old menu list, so an entry is added here to give the clearing
  // something to remove.
  p.menus.push_back(std::make_unique<LegacyMenuEntry>());
  p.clearPresentationLists();
  EXPECT_TRUE(p.menus.empty() && p.menuTree.empty() && p.skins.empty() && p.skinButtons.empty() &&
              p.buttonActions.empty() && p.clockDisplays.empty());
  // Clearing is not a full reset: title and window style keep their values, and a caller who wants
  // defaults has to set them separately.
  EXPECT_EQ(p.title.title, "My puzzle");
  EXPECT_EQ(p.windowStyle, 19);
}
