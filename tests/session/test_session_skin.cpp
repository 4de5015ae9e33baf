// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstring>

#include "app/all_layers.h"
#include "banners/banners.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/core/clock_text.h"
#include "platform/desktop/key_codes.h"
#include "session/session_test_util.h"
#include "session/skin_items.h"

// The package's own look: the window style table, skinned windows with their image buttons and
// clock displays, full screen, banners and the skin chooser, against the fake window system.

namespace {

// ---- the window's shape ----

Bitmap32 fromRows(const std::vector<std::string>& rows) {
  // The width comes from the first row, so the rows of one picture must be equally long. No rows
  // at all make a 0 x 0 bitmap, which spares rows[0] from being read on an empty vector.
  Bitmap32 b(int32_t(rows.empty() ? 0 : rows[0].size()), int32_t(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      // '.' pure black; '#' grey; 'a' black in colour but with no alpha, still the key colour;
      // 'd' the darkest grey that is not black.
      b.setPixel(int32_t(x), int32_t(y),
                 rows[y][x] == '.'   ? kBlack32
                 : rows[y][x] == 'a' ? 0x00000000
                 : rows[y][x] == 'd' ? 0xFF000001
                                     : 0xFF808080);
  return b;
}

// The expected rectangles are left, top, right, bottom with the right and bottom edges outside.
// Runs are not joined across rows: two full rows of two pixels give two rectangles, {0,0,2,1} and
// {0,1,2,2}, not one of 2 x 2.
TEST(SkinRegion, RowsOfRunsOfTheNonBlackPixels) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<Rect> want;
  };
  const Case cases[] = {
      {"empty picture", {}, {}},
      {"all black", {"...", "..."}, {}},
      {"all visible", {"##", "##"}, {Rect{0, 0, 2, 1}, Rect{0, 1, 2, 2}}},
      {"two runs in a row, one at the end", {"#..##"}, {Rect{0, 0, 1, 1}, Rect{3, 0, 5, 1}}},
      {"a one-pixel hole",
       {"###", "#.#", "###"},
       {Rect{0, 0, 3, 1}, Rect{0, 1, 1, 2}, Rect{2, 1, 3, 2}, Rect{0, 2, 3, 3}}},
      {"rounded corners", {".##.", "####", ".##."}, {Rect{1, 0, 3, 1}, Rect{0, 1, 4, 2}, Rect{1, 2, 3, 3}}},
      {"alpha is not looked at", {"#a#"}, {Rect{0, 0, 1, 1}, Rect{2, 0, 3, 1}}},
      {"a near-black pixel is inside", {".d."}, {Rect{1, 0, 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing whole vectors fixes the order as well: rows from top to bottom, and runs from left
    // to right within a row.
    EXPECT_EQ(makeWindowRegion(fromRows(c.rows), kBlack32), c.want);
  }
}

TEST(SkinRegion, PackageColoursAreBlueGreenRed) {
  // The low byte is red: 0x00FF8040 splits into blue FF, green 80 and red 40. With the top bit set
  // the value names a system colour instead; 0x8000000F gives back the second argument, while
  // 0x80000005 gives white whatever that argument is.
  EXPECT_EQ(packageColor(0x00FF8040, 0xFFD4D0C8), color32(0x40, 0x80, 0xFF));
  EXPECT_EQ(packageColor(int32_t(0x8000000F), 0xFFD4D0C8), 0xFFD4D0C8u) << "the button-face system colour";
  EXPECT_EQ(packageColor(int32_t(0x80000005), 0xFFD4D0C8), kWhite32);
}

// ---- packages with skins ----

constexpr uint32_t kSkinA = 11;
// These are skin IDs, which buttons, clocks and banner containers refer to. The skin chooser and
// currentSkin() count positions in the skins list instead, so the skin with ID 12 is row 1 there.
constexpr uint32_t kSkinB = 12;

// W x H grey with black corners (Corner pixels each way), a darker band at the top.
Bitmap32 skinPicture(int32_t w, int32_t h, Argb32 fill, int32_t corner = 4) {
  Bitmap32 b(w, h, fill);
  // The band covers rows 0 to 9. The clock test relies on it to tell from which height of the skin
  // a background was copied.
  b.fillRect(0, 0, w, 10, 0xFF404040);
  // The black corners are triangles: with a corner of 4, row 0 loses four pixels at either end,
  // row 1 three, row 2 two and row 3 one. The bottom rows mirror this, so the visible part of a
  // row stays a single run.
  for (int32_t y = 0; y < corner; ++y)
    for (int32_t x = 0; x < corner - y; ++x) {
      b.setPixel(x, y, kBlack32);
      b.setPixel(w - 1 - x, y, kBlack32);
      b.setPixel(x, h - 1 - y, kBlack32);
      b.setPixel(w - 1 - x, h - 1 - y, kBlack32);
    }
  return b;
}

// The area is given by its edges but stored as a position and a size: Rect{20, 30, 280, 180}
// becomes left 20, top 30, width 260, height 150. The reference returned stays good when more
// skins are added, because the list owns the skins through pointers.
Skin& addSkin(PuzzleProject& p, uint32_t id, const Bitmap32& picture, Rect area,
                  std::vector<uint32_t> buttons = {}) {
  std::unique_ptr<Skin> s = p.newSkin();
  s->id = id;
  // The skin carries a window style of its own beside the package's. Both have to be 19 for the
  // skin to be used; the test of unusable skins changes this one to 15 and gets an ordinary
  // window.
  s->windowStyle = 19;
  const Bytes bmp = encodeBmp(picture);
  s->bitmap.writeExactly(bmp.data(), int64_t(bmp.size()));
  s->left = area.left;
  s->top = area.top;
  s->width = area.width();
  s->height = area.height();
  s->buttonIDs = std::move(buttons);
  p.skins.push_back(std::move(s));
  return *p.skins.back();
}

// Button pictures are bare pixel arrays of four bytes a pixel with no header, so 40 x 20 takes
// 3200 bytes. The colour is copied in the machine's own byte order; memcpy avoids any question of
// alignment.
Bytes pixels(int32_t w, int32_t h, Argb32 c) {
  Bytes out(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < out.size(); i += 4) std::memcpy(&out[i], &c, 4);
  return out;
}

// The button and its action are separate objects joined only by the button's ID. The kind serves
// twice, as the button's own kind and as the ID of the action's script, so tests can tell what a
// kind does with and without an action.
SkinButton& addButton(PuzzleProject& p, uint32_t id, Rect bounds, int32_t kind,
                          bool withAction = true) {
  std::unique_ptr<SkinButton> b = p.newSkinButton();
  b->id = id;
  b->left = bounds.left;
  b->top = bounds.top;
  b->width = bounds.width();
  b->height = bounds.height();
  b->kind = kind;
  b->normal = pixels(b->width, b->height, 0x00102030);  // no alpha stored, as skins often have
  b->up = pixels(b->width, b->height, 0xFF405060);
  b->down = pixels(b->width, b->height, 0xFF708090);
  p.skinButtons.push_back(std::move(b));
  if (withAction) {
    std::unique_ptr<SkinButtonAction> a = p.newButtonAction();
    a->buttonId = id;
    a->script->setId(kind);
    p.buttonActions.push_back(std::move(a));
  }
  return *p.skinButtons.back();
}

ClockDisplay& addClock(PuzzleProject& p, uint32_t skinId, Rect bounds, bool transparent,
                           int32_t color) {
  auto c = std::make_unique<ClockDisplay>();
  // The IDs run 100, 101 and so on from the number of displays already there, so they stay
  // distinct as long as a test adds displays and removes none.
  c->id = uint32_t(p.clockDisplays.size() + 100);
  c->skinId = skinId;
  c->left = bounds.left;
  c->top = bounds.top;
  c->width = bounds.width();
  c->height = bounds.height();
  c->transparent = transparent ? 1 : 0;
  c->color = color;
  c->font.name = "Sans";
  // The clock test centres the text as 10 pixels high, which is this height without its sign.
  c->font.height = -10;
  c->font.color = 0x0000FF;  // red
  p.clockDisplays.push_back(std::move(c));
  return *p.clockDisplays.back();
}

Bytes bannerPicture(int32_t w, int32_t h, Argb32 c) { return encodeBmp(Bitmap32(w, h, c)); }

// The banner is made by the package's own collection and filled in place. Callers keep the
// returned reference while they append further banners, so append must not move the earlier ones.
Banner& addBanner(PuzzleProject& p, int32_t w, int32_t h, Argb32 c, int32_t eventId,
                   const std::string& url, int32_t interval) {
  Banner& b = p.banners.append();
  b.setUrl(url);
  b.setEventId(eventId);
  b.setInterval(interval);
  // The declared type has to agree with the bytes written below, since loading decodes the picture
  // by it. The test of a damaged banner sets another type afterwards to make the load fail.
  b.setTypeData(BannerKind::Bmp);
  const Bytes bmp = bannerPicture(w, h, c);
  b.data().writeExactly(bmp.data(), int64_t(bmp.size()));
  return b;
}

// A skinned package: skin A is 300 x 200 with its board at (20, 30, 260 x 150) and the buttons
// given; skin B 260 x 240 with its board at (10, 40, 240 x 180).
Bytes skinnedPackage(const std::function<void(PuzzleProject&)>& more = {}, int pictures = 2) {
  // The callback runs last, after the style and both skins are set, so it can change or remove
  // them. The skins list button IDs 1, 2 and 3 although no buttons exist yet; a test that wants
  // one adds a button with that ID.
  return makePackage(pictures, [&](PuzzleProject& p) {
    p.windowStyle = 19;
    addSkin(p, kSkinA, skinPicture(300, 200, 0xFF6080A0), Rect{20, 30, 280, 180}, {1, 2});
    addSkin(p, kSkinB, skinPicture(260, 240, 0xFF90A0B0), Rect{10, 40, 250, 220}, {3});
    if (more) more(p);
  });
}

// ---- the style table ----

struct StyleCase {
  // The name also ends up in the test's name, where GoogleTest wants something unique made of
  // letters, digits and underscores.
  const char* name;
  int16_t style;
  std::string theme;  // empty: the start-up theme stays
  bool toolbar, status, borderless, shaped;
  Rect bounds;  // the window's outer bounds; empty: as big as the skin picture
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class SessionStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(SessionStyle, EachStyleStartsWithItsLook) {
  const StyleCase& c = GetParam();
  SessionRig rig;
  // This runs after skinnedPackage has set style 19 and so replaces it. The two skins stay in the
  // package for all the cases, which shows that they do not matter unless the style asks for them.
  rig.writeExe(skinnedPackage([&](PuzzleProject& p) { p.windowStyle = c.style; }));
  GameSession& main = rig.start();
  // Later lines use the board, so the test stops here if the load failed, and shows the first
  // message box as the reason. The check for an empty list keeps that report from reading a
  // message that is not there.
  ASSERT_NE(main.board(), nullptr) << (rig.ws.messages.empty() ? "" : rig.ws.messages[0].text);
  const FakeMainWindowView& v = rig.ws.view;
  EXPECT_EQ(v.theme, c.theme.empty() ? "OfficeXP" : c.theme);
  EXPECT_EQ(v.toolbarVisible(), c.toolbar);
  EXPECT_EQ(v.statusBarVisible(), c.status);
  EXPECT_EQ(v.borderless(), c.borderless);
  EXPECT_EQ(!v.region.empty(), c.shaped);
  // The empty bounds of the skinned case stand for a window sized by its picture: 300 x 200 for
  // skin A, with the board 280 - 20 = 260 wide. Skin A lists buttons 1 and 2, but the package
  // holds neither, so no button items are made.
  if (c.bounds.isEmpty()) {
    EXPECT_EQ(v.clientWidth, 300);
    EXPECT_EQ(v.clientHeight, 200);
    EXPECT_TRUE(v.areaPlaced);
    EXPECT_EQ(v.areaBounds, (Rect{20, 30, 280, 180}));
    EXPECT_EQ(v.area.clientWidth(), 260) << "the board is cut for the skin's playing area";
    EXPECT_EQ(main.skinButtonItems().size(), 0u);
  } else {
    EXPECT_EQ(v.bounds(), c.bounds);
    EXPECT_FALSE(v.areaPlaced);
  }
  EXPECT_EQ(main.clockItem() != 0, c.style == 49);
  EXPECT_TRUE(rig.ws.messages.empty());
}

// A case without a theme expects the start-up theme, OfficeXP. Style 7 stands for a value with no
// look of its own: it gets the same ordinary window as 15, 20 and 21.
INSTANTIATE_TEST_SUITE_P(
    Styles, SessionStyle,
    ::testing::Values(
        StyleCase{"normal_default", 15, "Default", true, true, false, false, Rect{0, 0, 1024, 740}},
        StyleCase{"normal_officexp", 20, "OfficeXP", true, true, false, false, Rect{0, 0, 1024, 740}},
        StyleCase{"normal_stripes", 21, "Stripes", true, true, false, false, Rect{0, 0, 1024, 740}},
        StyleCase{"skinned", 19, "", false, false, true, true, Rect{}},
        StyleCase{"full_screen", 49, "", true, false, true, false, Rect{0, 0, 1024, 768}},
        StyleCase{"other", 7, "", true, true, false, false, Rect{0, 0, 1024, 740}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SessionSkin, TheRegionIsTheSkinPictureWithoutItsBlackCorners) {
  SessionRig rig;
  rig.writeExe(skinnedPackage());
  rig.start();
  const std::vector<Rect>& region = rig.ws.view.region;
  // One run a row holds because the black pixels touch the left and right edges and leave no hole
  // between. Row 0 loses four pixels at either end of 300, giving 4 to 296; row 100 is whole; row
  // 199 mirrors row 0.
  ASSERT_EQ(region.size(), 200u) << "one run a row";
  EXPECT_EQ(region.front(), (Rect{4, 0, 296, 1}));
  EXPECT_EQ(region[100], (Rect{0, 100, 300, 101}));
  EXPECT_EQ(region.back(), (Rect{4, 199, 296, 200}));
  EXPECT_EQ(rig.ws.view.back.bitmap().width(), 300) << "ImageBack shows the skin picture";
  EXPECT_EQ(rig.ws.view.back.bitmap().pixel(150, 100), 0xFF6080A0u);
}

TEST(SessionSkin, AnOldPackagesSkinBitmapAndPuzzleAreaMakeTheSkin) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) {
    p.windowStyle = 19;
    const Bytes bmp = encodeBmp(skinPicture(200, 150, 0xFF6080A0));
    p.skinBitmapOld.writeExactly(bmp.data(), int64_t(bmp.size()));
    // The old area is a position and a size, not edges: 10 + 180 and 20 + 100 give the right and
    // bottom edges 190 and 120 expected below. No entry is added to the skins list here, so the
    // skin has to come from these two old fields.
    p.puzzleArea = PuzzleArea{10, 20, 180, 100, 0};
    addButton(p, 5, Rect{10, 125, 40, 145}, script_id::kNewGame);
  }));
  GameSession& main = rig.start();
  ASSERT_NE(main.board(), nullptr);
  EXPECT_EQ(rig.ws.view.clientWidth, 200);
  EXPECT_EQ(rig.ws.view.areaBounds, (Rect{10, 20, 190, 120}));
  EXPECT_EQ(rig.ws.view.skinButtons.size(), 1u) << "the old skin shows every button";
  EXPECT_FALSE(rig.ws.view.region.empty());
}

TEST(SessionSkin, AStyle19PackageWithoutAUsableSkinIsAnOrdinaryWindow) {
  struct Case {
    const char* name;
    std::function<void(PuzzleProject&)> edit;
    // Only the picture that cannot be decoded is worth a message to the player. Having no skin, or
    // one of another style, falls back to the ordinary window silently.
    bool reported;
  };
  const Case cases[] = {
      {"no skins", [](PuzzleProject& p) { p.skins.clear(); }, false},
      {"skin of style 15", [](PuzzleProject& p) { p.skins[0]->windowStyle = 15; }, false},
      {"damaged skin picture",
       [](PuzzleProject& p) {
         // The good picture is cleared first so that the ten bytes are the whole stream. They
         // begin with the BMP signature, so the damage lies in what follows it.
         p.skins[0]->bitmap.clear();
         p.skins[0]->bitmap.writeExactly("BMnonsense", 10);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(skinnedPackage(c.edit));
    GameSession& main = rig.start();
    EXPECT_NE(main.board(), nullptr);
    EXPECT_FALSE(rig.ws.view.borderless());
    EXPECT_TRUE(rig.ws.view.toolbarVisible());
    EXPECT_TRUE(rig.ws.view.region.empty());
    EXPECT_EQ(rig.ws.view.bounds(), (Rect{0, 0, 1024, 740}));
    ASSERT_EQ(rig.ws.messages.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      // Searching backwards from position 0 can only match at the very start, which makes this a
      // prefix test. The rest of the message is left open, so the reason given may change its
      // wording.
      EXPECT_EQ(rig.ws.messages[0].text.rfind("The skin picture cannot be shown: ", 0), 0u);
    }
  }
}

TEST(SessionSkin, FullScreenKeepsOneClockItemOnTheToolbarAndShowsTheClockInIt) {
  SessionRig rig;
  rig.writeExe(makePackage(2, [](PuzzleProject& p) { p.windowStyle = 49; }));
  GameSession& main = rig.start();
  // The count is taken after the start and so already includes the clock item, which is the last
  // on the toolbar. Had a new round added another item without removing the old one, the count
  // would grow by one for each newGame.
  const size_t menuItems = rig.ws.view.toolbar.size();
  ASSERT_NE(main.clockItem(), 0);
  EXPECT_EQ(rig.ws.view.toolbar.back().commandId, main.clockItem());
  main.newGame();
  main.newGame();
  EXPECT_EQ(rig.ws.view.toolbar.size(), menuItems) << "rounds do not pile clock items up";
  // The fake time has not moved before this, so three seconds give exactly 00:00:03 in the latest
  // round.
  rig.ws.advanceTime(3000);
  EXPECT_EQ(rig.ws.view.captions[main.clockItem()], "00:00:03");
  // The default menu tree's items stay in front of it.
  EXPECT_EQ(rig.ws.view.toolbar.front().caption, "&File");
}

// ---- image buttons ----

TEST(SessionSkin, ButtonsGetTheirThreePicturesOpaqueAndOnlyTheSkinsOwn) {
  SessionRig rig;
  rig.writeExe(skinnedPackage([](PuzzleProject& p) {
    addButton(p, 1, Rect{10, 170, 50, 190}, script_id::kNewGame);
    addButton(p, 2, Rect{60, 170, 100, 190}, script_id::kOnePieceSolve);
    addButton(p, 3, Rect{10, 220, 50, 236}, script_id::kNewGame);  // skin B's
  }));
  GameSession& main = rig.start();
  const auto& views = rig.ws.view.skinButtons;
  ASSERT_EQ(views.size(), 2u);
  ASSERT_EQ(main.skinButtonItems().size(), 2u);
  EXPECT_EQ(views[0].bounds, (Rect{10, 170, 50, 190}));
  EXPECT_EQ(views[0].normal.width(), 40);
  EXPECT_EQ(views[0].normal.pixel(0, 0), 0xFF102030u) << "pixel arrays are shown opaque";
  // The last pixel of a 40 x 20 picture is at (39, 19). Checking it along with a first pixel and
  // an inner one shows that the size was taken over correctly in both directions.
  EXPECT_EQ(views[0].up.pixel(39, 19), 0xFF405060u);
  EXPECT_EQ(views[0].down.pixel(5, 5), 0xFF708090u);
  EXPECT_EQ(main.skinButtonItems()[1]->kind, script_id::kOnePieceSolve);
  EXPECT_NE(main.skinButtonItems()[1]->script, nullptr);
}

TEST(SessionSkin, APictureArrayOfTheWrongLengthIsRefusedWhenThePackageLoads) {
  // A 40 x 20 button needs 40 * 20 * 4 = 3200 bytes, so one byte less is reported as 3199. The
  // negative width keeps its 3200-byte pictures, and is reported as an impossible size rather than
  // a wrong length.
  struct Case {
    const char* name;
    std::function<void(SkinButton&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"normal one byte short", [](SkinButton& b) { b.normal.pop_back(); },
       "The skin button 1 has a normal picture of 3199 bytes; a 40 x 20 button needs 3200."},
      {"pressed too long", [](SkinButton& b) { b.down.resize(4000); },
       "The skin button 1 has a pressed picture of 4000 bytes; a 40 x 20 button needs 3200."},
      {"negative width", [](SkinButton& b) { b.width = -40; },
       "The skin button 1 has an impossible size of -40 x 20 pixels."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.writeExe(
        skinnedPackage([&](PuzzleProject& p) { c.damage(addButton(p, 1, Rect{10, 170, 50, 190}, 15)); }));
    GameSession& main = rig.start();
    // A refused package leaves neither project nor board, and exactly one message. The other
    // buttons and the skins are not kept without the faulty one.
    EXPECT_EQ(main.project(), nullptr);
    EXPECT_EQ(main.board(), nullptr);
    ASSERT_EQ(rig.ws.messages.size(), 1u);
    EXPECT_EQ(rig.ws.messages[0].text, c.message);
  }
  // Buttons without pictures are fine: they show nothing.
  SessionRig rig;
  rig.writeExe(skinnedPackage([](PuzzleProject& p) {
    SkinButton& b = addButton(p, 1, Rect{10, 170, 50, 190}, 15);
    // An empty array is let through although 0 is not the 3200 bytes the size calls for: it means
    // that there is no picture. The button still gets its place in the window.
    b.normal.clear(), b.up.clear(), b.down.clear();
  }));
  rig.start();
  EXPECT_TRUE(rig.ws.messages.empty());
  ASSERT_EQ(rig.ws.view.skinButtons.size(), 1u);
  EXPECT_TRUE(rig.ws.view.skinButtons[0].normal.empty());
}

// What a button of each kind does, pressed with a mouse button and let go over it.
struct KindCase {
  const char* name;
  int32_t kind;
  MouseButton button;
  bool withAction;
  std::function<void(SessionRig&)> script;  // answers the dialog the command shows
  // The last argument is the round count from before the press, so a case can tell a new round
  // (round + 1) from none (round).
  std::function<void(SessionRig&, GameSession&, uint32_t round)> expect;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class SessionSkinButton : public ::testing::TestWithParam<KindCase> {};

TEST_P(SessionSkinButton, ActsByItsKind) {
  const KindCase& c = GetParam();
  SessionRig rig;
  rig.writeExe(skinnedPackage(
      [&](PuzzleProject& p) {
        p.pictureOrder = 1;
        addButton(p, 1, Rect{10, 170, 50, 190}, c.kind, c.withAction);
        addButton(p, 2, Rect{60, 170, 100, 190}, script_id::kNone);  // keeps the loader from adding actions
        // Button 1's action was added first, so it is at index 0; the case of this kind does have
        // an action. The four bytes are the integer 1, lowest byte first, and the case expects
        // picture index 1 from it.
        if (c.kind == script_id::kPlayPicture) p.buttonActions[0]->script->arguments().append(argument_kind::kInteger, {1, 0, 0, 0});
      },
      3));
  GameSession& main = rig.start();
  ASSERT_NE(main.board(), nullptr);
  const uint32_t round = main.roundCount();
  // The view knows a button by this handle, not by its ID in the package, and a press has to be
  // sent with it.
  const int32_t handle = rig.ws.view.skinButtons.at(0).commandId;
  rig.ws.view.pressSkinButton(handle, c.button);
  // The command runs once the press has returned, never inside it.
  EXPECT_EQ(main.roundCount(), round);
  EXPECT_TRUE(rig.ws.dialogs.empty());
  // The answer must be prepared before the posted work runs, because the dialog opens inside
  // runPosted. Cases whose command shows no dialog leave this function null.
  if (c.script) c.script(rig);
  rig.ws.runPosted();
  c.expect(rig, main, round);
  EXPECT_EQ(rig.ws.pendingDialogs(), 0u);
}

// The mouse buttons are part of what is tested. A new game starts even on a right press, opening a
// game answers to the left button alone, and a kind without special handling runs its script on a
// click, which a right press is not. Without an action even the new-game kind does nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SessionSkinButton,
    ::testing::Values(
        KindCase{"new_game", script_id::kNewGame, MouseButton::Right, true, nullptr,
                 [](SessionRig&, GameSession& m, uint32_t round) { EXPECT_EQ(m.roundCount(), round + 1); }},
        KindCase{"difficulty", script_id::kDifficulty, MouseButton::Left, true,
                 [](SessionRig& r) { r.ws.pressButton(DialogKind::Difficulty, modal_result::kCancel); },
                 [](SessionRig& r, GameSession&, uint32_t) {
                   EXPECT_EQ(r.ws.dialogsOf(DialogKind::Difficulty).size(), 1u);
                 }},
        KindCase{"select_skin", script_id::kSelectSkin, MouseButton::Left, true,
                 [](SessionRig& r) { r.ws.pressButton(DialogKind::SkinChooser, modal_result::kCancel); },
                 [](SessionRig& r, GameSession&, uint32_t) {
                   EXPECT_EQ(r.ws.dialogsOf(DialogKind::SkinChooser).size(), 1u);
                 }},
        KindCase{"play_picture_number", script_id::kPlayPicture, MouseButton::Left, true, nullptr,
                 [](SessionRig&, GameSession& m, uint32_t round) {
                   EXPECT_EQ(m.roundCount(), round + 1);
                   EXPECT_EQ(m.sequenceIndex(), 1);
                   EXPECT_EQ(m.pictureIndex(), 1);
                 }},
        KindCase{"open_game_left_button", script_id::kOpenGame, MouseButton::Left, true, nullptr,
                 [](SessionRig& r, GameSession&, uint32_t) { EXPECT_EQ(r.ws.openAsked.size(), 1u); }},
        KindCase{"open_game_right_button_does_nothing", script_id::kOpenGame, MouseButton::Right, true, nullptr,
                 [](SessionRig& r, GameSession&, uint32_t) { EXPECT_TRUE(r.ws.openAsked.empty()); }},
        KindCase{"open_game_middle_button_does_nothing", script_id::kOpenGame, MouseButton::Middle, true, nullptr,
                 [](SessionRig& r, GameSession&, uint32_t) { EXPECT_TRUE(r.ws.openAsked.empty()); }},
        KindCase{"other_kind_runs_its_script_on_the_click", script_id::kOnePieceSolve, MouseButton::Left, true, nullptr,
                 [](SessionRig&, GameSession& m, uint32_t) { EXPECT_EQ(m.cheatCount(), 1); }},
        KindCase{"other_kind_right_press_is_no_click", script_id::kOnePieceSolve, MouseButton::Right, true, nullptr,
                 [](SessionRig&, GameSession& m, uint32_t) { EXPECT_EQ(m.cheatCount(), 0); }},
        KindCase{"no_button_action_no_handler", script_id::kNewGame, MouseButton::Left, false, nullptr,
                 [](SessionRig&, GameSession& m, uint32_t round) { EXPECT_EQ(m.roundCount(), round); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SessionSkin, ANewGameFromAButtonRebuildsTheButtonsAfterThePressHasReturned) {
  SessionRig rig;
  rig.writeExe(
      skinnedPackage([](PuzzleProject& p) { addButton(p, 1, Rect{10, 170, 50, 190}, script_id::kNewGame); }));
  GameSession& main = rig.start();
  // The rebuilt button must get a new handle, though it is the same button of the package. If
  // handles were used again, the late press at the end of the test would reach the new button and
  // start another round.
  const int32_t before = rig.ws.view.skinButtons.at(0).commandId;
  rig.ws.view.pressSkinButton(before);
  EXPECT_EQ(rig.ws.view.skinButtons.at(0).commandId, before)
      << "the pressed button lives until its event returns";
  rig.ws.runPosted();
  ASSERT_EQ(rig.ws.view.skinButtons.size(), 1u);
  EXPECT_NE(rig.ws.view.skinButtons[0].commandId, before);
  EXPECT_EQ(main.skinButtonItems().size(), 1u);
  // The old handle is gone: a late press on it does nothing.
  const uint32_t round = main.roundCount();
  rig.ws.view.pressSkinButton(before);
  rig.ws.runPosted();
  EXPECT_EQ(main.roundCount(), round);
}

// ---- clock displays ----

TEST(SessionSkin, ClockDisplaysShowTheClockOverTheirBackgrounds) {
  SessionRig rig;
  rig.writeExe(skinnedPackage([](PuzzleProject& p) {
    // This display starts at row 2 of the skin, so row 0 of its background is skin row 2, in the
    // dark band that ends at row 10. Row 15 is skin row 17, in the plain fill. That is what the
    // two background checks below tell apart.
    addClock(p, kSkinA, Rect{200, 2, 290, 22}, true, 0x00FF00);      // over the skin picture
    addClock(p, kSkinA, Rect{200, 100, 290, 120}, false, 0x00FF00);  // green box
    addClock(p, kSkinB, Rect{0, 0, 50, 20}, false, 0);               // another skin's
  }));
  GameSession& main = rig.start();
  const auto& items = main.clockDisplayItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->background.pixel(0, 0), 0xFF404040u) << "the dark band of the skin behind it";
  EXPECT_EQ(items[0]->background.pixel(0, 15), 0xFF6080A0u);
  EXPECT_EQ(items[1]->background.pixel(45, 10), 0xFF00FF00u);
  EXPECT_EQ(items[0]->font.color, 0xFFFF0000u);

  // Primed after the round was built, then drawn at every tick, centred as "88:88:88" measures.
  auto& texts = rig.ws.view.textsDrawn;
  // Both displays of skin A are drawn once when the round starts. After that each second draws
  // both again, so two seconds add four texts, and index 2 is the first display at the second
  // tick.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "00:00:00");
  texts.clear();
  rig.ws.advanceTime(2000);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[2].text, "00:00:02");
  // The text is taken as 56 wide and 10 high. In the box of 90 x 20 at (200, 2) that leaves 17 at
  // the left and 5 above, so it starts at (217, 7).
  EXPECT_EQ(texts[2].x, 200 + (90 - 56) / 2);
  EXPECT_EQ(texts[2].y, 2 + (20 - 10) / 2);
  const Bitmap32& back = rig.ws.view.back.bitmap();
  EXPECT_EQ(back.pixel(200, 2), 0xFF404040u) << "the background is put back under the text";
  // In the second box the text covers x from 217 to 273 and y from 105 to 115, so (220, 110) lies
  // in it. The pixels checked before and after this one are box corners outside the text, where
  // the background has to show.
  EXPECT_EQ(back.pixel(220, 110), 0xFFFF0000u) << "the text, in the font's colour";
  EXPECT_EQ(back.pixel(201, 119), 0xFF00FF00u);
  EXPECT_EQ(rig.ws.view.statusPanelText(2), "00:00:02");
}

TEST(SessionSkin, AbsurdPositionsAndSizesFromThePackageAreCut) {
  SessionRig rig;
  rig.writeExe(skinnedPackage([](PuzzleProject& p) {
    Skin& skin = *p.skins[0];
    // The left edge is cut to 0 and the right and bottom edges to the picture's 300 and 200, while
    // the top of 30 is usable and stays.
    skin.left = -50, skin.top = 30, skin.width = 2000000000, skin.height = 2000000000;
    ClockDisplay& c = addClock(p, kSkinA, Rect{0, 0, 10, 10}, true, 0);
    // Adding this left edge to any positive width would overflow 32 bits, so the values have to be
    // cut before edges are worked out. The position becomes 32767, the width 4096 and the negative
    // height 0. The button below keeps its width of 10 and so ends at 32777.
    c.left = 2147483647;
    c.width = 2000000000;
    c.height = -5;
    SkinButton& b = addButton(p, 1, Rect{0, 0, 10, 10}, script_id::kNewGame);
    b.left = 2147483647;
  }));
  GameSession& main = rig.start();
  ASSERT_NE(main.board(), nullptr);
  EXPECT_EQ(rig.ws.view.areaBounds, (Rect{0, 30, 300, 200})) << "the playing area stays on the picture";
  EXPECT_EQ(rig.ws.view.area.bitmap().width(), 300);
  ASSERT_EQ(main.clockDisplayItems().size(), 1u);
  EXPECT_EQ(main.clockDisplayItems()[0]->background.width(), 4096);
  EXPECT_EQ(main.clockDisplayItems()[0]->background.height(), 0);
  EXPECT_EQ(main.clockDisplayItems()[0]->left, 32767);
  ASSERT_EQ(rig.ws.view.skinButtons.size(), 1u);
  EXPECT_EQ(rig.ws.view.skinButtons[0].bounds, (Rect{32767, 0, 32777, 10}));
  // One tick draws the clock into its box of no height, far off the picture, which must pass
  // without a message.
  rig.ws.advanceTime(1000);
  EXPECT_TRUE(rig.ws.messages.empty());
}

// ---- the skin chooser ----

TEST(SessionSkin, ChoosingASkinAppliesItLiveAndTheRoundGoesOn) {
  SessionRig rig;
  rig.writeExe(skinnedPackage([](PuzzleProject& p) {
    addButton(p, 1, Rect{10, 170, 50, 190}, script_id::kSelectSkin);
    addButton(p, 3, Rect{10, 222, 50, 238}, script_id::kSelectSkin);
  }));
  GameSession& main = rig.start();
  ASSERT_NE(main.board(), nullptr);
  const uint32_t round = main.roundCount();
  rig.ws.advanceTime(4000);
  // The window is moved and resized first, so that centring on the main window gives another
  // result than centring on the screen or on the skin's starting place.
  rig.ws.view.setBounds(Rect{300, 200, 300 + 500, 200 + 400});
  rig.ws.onDialog(DialogKind::SkinChooser, [](DialogModel& d) {
    auto& chooser = static_cast<SkinChooserModel&>(d);
    // Centred on the main window wherever it is.
    EXPECT_FALSE(chooser.centerOnScreen);
    EXPECT_EQ(chooser.left, 300 + (500 - chooser.clientWidth) / 2);
    EXPECT_EQ(chooser.top, 200 + (400 - chooser.clientHeight) / 2);
    EXPECT_EQ(chooser.items, (std::vector<std::string>{"Skin #1", "Skin #2"}));
    EXPECT_EQ(chooser.selectedRow, 0);
    chooser.selectedRow = 1;
    // Button 0 accepts the chosen row and button 1 cancels. The handler has to set the row first,
    // because the choice is read as it stands when the dialog is accepted.
    d.buttonClick(0);
  });
  rig.ws.view.pressSkinButton(rig.ws.view.skinButtons.at(0).commandId);
  rig.ws.runPosted();

  EXPECT_EQ(main.roundCount(), round) << "the same round";
  // Four ticks from before the choice are still there, so the board was neither started again nor
  // left with its clock reset.
  EXPECT_EQ(main.board()->ticks(), 4);
  EXPECT_FALSE(main.board()->gamePaused());
  // The choice is kept as a position in the skins list, in the session and in two fields of the
  // project, and the three have to agree. Skin B is 1 here, not its ID of 12.
  EXPECT_EQ(main.currentSkin(), 1);
  EXPECT_EQ(main.project()->skinIndex, 1);
  EXPECT_EQ(main.project()->activeSkin, 1);
  FakeMainWindowView& v = rig.ws.view;
  EXPECT_EQ(v.clientWidth, 260);
  EXPECT_EQ(v.clientHeight, 240);
  EXPECT_EQ(v.areaBounds, (Rect{10, 40, 250, 220}));
  EXPECT_EQ(v.area.bitmap().width(), 240) << "the board is laid out again at the new size";
  EXPECT_EQ(v.area.bitmap().height(), 180);
  ASSERT_EQ(v.skinButtons.size(), 1u);
  EXPECT_EQ(v.skinButtons[0].bounds, (Rect{10, 222, 50, 238}));
  EXPECT_EQ(v.region.size(), 240u);

  // The choice is the project's: the next round keeps it.
  main.newGame();
  EXPECT_EQ(rig.ws.view.clientWidth, 260);
}

// A skin's puzzle area smaller than the assembled picture would leave groups hanging off its
// edges: the round gets an area of its own that holds the picture, seen fitted in the puzzle
// area; a skin of another size lays it out again, and the round can still be won.
TEST(SessionSkin, APuzzleAreaSmallerThanThePictureShowsAFittedAreaThatHoldsIt) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) {
    p.windowStyle = 19;
    // This puzzle area is 100 x 60, too small for the assembled picture, while skin B's is 650 x
    // 550 and holds it. Going from one to the other and back takes the round through both kinds of
    // layout.
    addSkin(p, kSkinA, skinPicture(160, 120, 0xFF6080A0), Rect{10, 10, 110, 70});
    addSkin(p, kSkinB, skinPicture(700, 600, 0xFF90A0B0), Rect{20, 20, 670, 570});
  }));
  GameSession& main = rig.start();
  ASSERT_NE(main.board(), nullptr);
  // Every piece, as turned, wholly on the area.
  auto expectAllOnTheArea = [&](const char* when) {
    PuzzleBoard& e = rig.engine();
    for (int32_t r = 0; r < e.piecesY(); ++r)
      for (int32_t c = 0; c < e.piecesX(); ++c) {
        const Piece& p = e.piece(r, c);
        // An odd number of quarter turns swaps the sides: a piece 40 wide and 30 high, turned
        // once, takes up 30 x 40. The test against the area's edges has to use the turned size.
        const bool across = (p.quarterTurns & 1) != 0;
        const int32_t w = across ? p.height : p.width, h = across ? p.width : p.height;
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + w <= e.boardWidth() && p.y + h <= e.boardHeight())
            << when << ": piece " << r << "," << c << " at " << p.x << "," << p.y;
      }
  };
  auto expectFitted = [&](const char* when, int32_t viewWidth, int32_t viewHeight) {
    const PuzzleBoard& e = rig.engine();
    EXPECT_TRUE(e.hasOwnPlayArea()) << when;
    // The area must be larger than the view, or nothing would have been fitted. The view itself
    // keeps the size of the skin's puzzle area and shows the whole of the larger area scaled down.
    EXPECT_GT(e.boardWidth(), viewWidth) << when;
    EXPECT_EQ(e.view().viewWidth(), viewWidth) << when;
    EXPECT_EQ(e.view().viewHeight(), viewHeight) << when;
    EXPECT_TRUE(e.view().showsAll()) << when;
    expectAllOnTheArea(when);
  };
  expectFitted("on the small skin", 100, 60);
  const Point area{rig.engine().boardWidth(), rig.engine().boardHeight()};

  auto choose = [&](int row) {
    // The handler is registered anew for each choice and before selectSkin, which opens the
    // chooser at once. The row is captured by value because the handler is kept beyond this call.
    rig.ws.onDialog(DialogKind::SkinChooser, [row](DialogModel& d) {
      static_cast<SkinChooserModel&>(d).selectedRow = row;
      d.buttonClick(0);
    });
    main.selectSkin();
  };
  choose(1);
  EXPECT_FALSE(rig.engine().hasOwnPlayArea()) << "a puzzle area that holds the picture is the board again";
  EXPECT_EQ(rig.engine().boardWidth(), 650);
  EXPECT_TRUE(rig.engine().view().isIdentity());
  expectAllOnTheArea("on the large skin");

  choose(0);
  expectFitted("back on the small skin", 100, 60);
  // The same size as on the first visit shows that the round's own area does not depend on the
  // skin that was shown in between.
  EXPECT_EQ((Point{rig.engine().boardWidth(), rig.engine().boardHeight()}), area) << "the area is the picture's";

  // The solved picture lies on the area as the win is told.
  rig.ws.onDialog(DialogKind::RoundEnd, [&](DialogModel&) {
    EXPECT_EQ(rig.engine().piecesLeft(), 0);
    expectAllOnTheArea("solved");
  });
  rig.ws.onDialog(DialogKind::HighScoreList);
  main.autoSolve(false);
  // The solving goes on in fake time, a second a step. The limit of 200 steps makes a round that
  // does not finish fail at the check below instead of looping for ever.
  for (int i = 0; i < 200 && rig.ws.dialogsOf(DialogKind::RoundEnd).empty(); ++i) rig.ws.advanceTime(1000);
  EXPECT_EQ(rig.ws.dialogsOf(DialogKind::RoundEnd).size(), 1u);
}

TEST(SessionSkin, TheChooserCancelledOrWithoutARowChangesNothing) {
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "no row");
    SessionRig rig;
    rig.writeExe(skinnedPackage());
    GameSession& main = rig.start();
    rig.ws.onDialog(DialogKind::SkinChooser, [cancel](DialogModel& d) {
      if (cancel) return d.buttonClick(1);
      // Here the dialog is accepted, but with no row selected. A row of -1 must not be used as an
      // index into the skins; the current skin stays, as it does after cancelling.
      static_cast<SkinChooserModel&>(d).selectedRow = -1;
      d.buttonClick(0);
    });
    main.selectSkin();
    EXPECT_EQ(main.currentSkin(), 0);
    EXPECT_EQ(main.project()->skinIndex, 0);
    EXPECT_EQ(rig.ws.view.clientWidth, 300);
  }
}

TEST(SessionSkin, F11OnASkinShowsTheToolbarAndLeavesTheBoardWhereTheSkinPutIt) {
  SessionRig rig;
  rig.writeExe(skinnedPackage());
  GameSession& main = rig.start();
  rig.ws.view.pressKey(key_code::kF11);
  EXPECT_TRUE(rig.ws.view.toolbarVisible());
  EXPECT_EQ(rig.ws.view.clientHeight, 200) << "the shaped window grows by the bar instead";
  EXPECT_EQ(rig.ws.view.areaBounds, (Rect{20, 30, 280, 180}));
  // The board keeps the 260 x 150 of the skin's area. Were the toolbar to take its height from the
  // client area, the board would no longer match its place in the picture.
  EXPECT_EQ(main.board()->boardWidth(), 260);
  EXPECT_EQ(main.board()->boardHeight(), 150);
  rig.ws.view.pressKey(key_code::kF11);
  EXPECT_FALSE(rig.ws.view.toolbarVisible());
}

// ---- dragging the frameless window ----

TEST(SessionSkin, TheSkinBackgroundDragsTheWindow) {
  SessionRig rig;
  rig.writeExe(skinnedPackage());
  rig.start();
  FakeMainWindowView& v = rig.ws.view;
  v.setBounds(Rect{100, 100, 400, 300});
  // The press is 15 right of and 5 below the corner of the background, and this offset is kept for
  // the drag. With the cursor at (150, 130) the corner goes to (135, 125), and the size of 300 x
  // 200 stays.
  v.onBackMouseDown(&v, MouseButton::Left, 0, 15, 5);
  rig.ws.cursor = Point{150, 130};
  // The move passes 0, 0 as its own position and the window still follows the cursor. Positions
  // relative to the window would shift as the window itself moves; the cursor's place on the
  // screen does not.
  v.onBackMouseMove(&v, key_modifier::kLeftButton, 0, 0);
  EXPECT_EQ(v.bounds(), (Rect{135, 125, 435, 325}));
  rig.ws.cursor = Point{10, 10};
  v.onBackMouseMove(&v, 0, 0, 0);
  EXPECT_EQ(v.bounds(), (Rect{135, 125, 435, 325})) << "without the left button held nothing moves";
}

// ---- banners ----

TEST(SessionBanners, OnASkinEachContainerOfTheSkinGetsAPictureAtItsPlace) {
  SessionRig rig;
  rig.writeExe(skinnedPackage([](PuzzleProject& p) {
    Banner& a = addBanner(p, 40, 20, 0xFFFF0000, 0, "", 1000);
    Banner& b = addBanner(p, 30, 10, 0xFF0000FF, 0, "", 1000);
    // The first container shows its two banners in turn at (5, 6). The second belongs to skin B,
    // which is not the current skin, so one picture is expected and not two.
    BannerSlot& c1 = p.bannerContainers.append();
    c1.setSkinId(kSkinA), c1.setLeft(5), c1.setTop(6), c1.addBanner(&a), c1.addBanner(&b);
    BannerSlot& c2 = p.bannerContainers.append();
    c2.setSkinId(kSkinB), c2.addBanner(&b);
  }));
  GameSession& main = rig.start();
  const FakeMainWindowView& v = rig.ws.view;
  EXPECT_FALSE(v.bannerPanelVisible());
  ASSERT_EQ(main.bannerImages().size(), 1u);
  ASSERT_EQ(v.bannerImages.size(), 1u);
  EXPECT_FALSE(v.bannerImages[0].onPanel);
  EXPECT_EQ(v.bannerImages[0].topLeft, (Point{5, 6}));
  EXPECT_EQ(v.bannerImages[0].picture.pixel(0, 0), 0xFFFF0000u);
  rig.ws.advanceTime(1000);
  EXPECT_EQ(v.bannerImages[0].picture.width(), 30) << "the second banner, after the first's interval";
  // On a skin the corner stays put when the picture changes size. The banner panel of an ordinary
  // window centres each picture instead.
  EXPECT_EQ(v.bannerImages[0].topLeft, (Point{5, 6}));
  rig.ws.advanceTime(1000);
  EXPECT_EQ(v.bannerImages[0].picture.width(), 40) << "and round again";
}

TEST(SessionBanners, InAnOrdinaryWindowThePanelRotatesEveryBannerCentred) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) {
    p.windowStyle = 20;
    addBanner(p, 100, 30, 0xFFFF0000, 11, "https://example.test/", 3000);
    addBanner(p, 60, 50, 0xFF00FF00, 0, "", 5000);
    p.bannerContainers.append().setSkinId(99);  // containers count only on a skin
  }));
  GameSession& main = rig.start();
  const FakeMainWindowView& v = rig.ws.view;
  EXPECT_TRUE(v.bannerPanelVisible());
  // The height follows the taller banner, 50 + 4 = 54, even while the one of 30 is showing, so the
  // board below does not jump when the banners change. The board gets 480 - 54 = 426.
  EXPECT_EQ(v.bannerPanelHeight(), 54) << "the tallest banner and 4";
  EXPECT_EQ(v.area.clientHeight(), 480 - 54) << "the board lies below the panel";
  ASSERT_EQ(v.bannerImages.size(), 1u);
  const BannerImageView& image = v.bannerImages[0];
  EXPECT_TRUE(image.onPanel);
  // The first banner is centred in the panel of 640 x 54: (640 - 100) / 2 = 270 across and (54 -
  // 30) / 2 = 12 down.
  EXPECT_EQ(image.topLeft, (Point{(640 - 100) / 2, (54 - 30) / 2}));
  EXPECT_EQ(image.hint, "Visit https://example.test/");
  EXPECT_TRUE(image.handCursor);

  // One millisecond short of the interval the first banner must still show, and the next
  // millisecond changes it. Each banner stays for its own interval, not a common one.
  rig.ws.advanceTime(2999);
  EXPECT_EQ(v.bannerImages[0].picture.width(), 100);
  rig.ws.advanceTime(1);
  EXPECT_EQ(v.bannerImages[0].picture.width(), 60) << "3 seconds for the first";
  // Without an address there is nothing to visit, so the hint and the hand cursor of the first
  // banner have to be taken away again.
  EXPECT_EQ(v.bannerImages[0].hint, "");
  EXPECT_FALSE(v.bannerImages[0].handCursor);
  rig.ws.advanceTime(5000);
  EXPECT_EQ(v.bannerImages[0].picture.width(), 100) << "5 for the second";

  // A click runs the banner's script once the click has returned: ID 11 opens its address.
  rig.ws.view.clickBanner(image.commandId);
  EXPECT_TRUE(rig.ws.shellOpened.empty());
  rig.ws.runPosted();
  ASSERT_EQ(rig.ws.shellOpened.size(), 1u);
  EXPECT_EQ(rig.ws.shellOpened[0].first, "https://example.test/");
  (void)main;
}

TEST(SessionBanners, WithoutBannersThereIsNoPanel) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) { p.windowStyle = 20; }));
  GameSession& main = rig.start();
  EXPECT_FALSE(rig.ws.view.bannerPanelVisible());
  EXPECT_TRUE(main.bannerImages().empty());
  // With no banners nothing is made to rotate them either, so no timer work goes on for an empty
  // panel.
  EXPECT_EQ(main.bannerSwitchers().count(), 0);
}

TEST(SessionBanners, APictureThatDoesNotDecodeKeepsThePreviousOne) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) {
    addBanner(p, 100, 30, 0xFFFF0000, 0, "", 1000);
    addBanner(p, 60, 50, 0xFF00FF00, 0, "", 1000);
  }));
  GameSession& main = rig.start();
  // Damaged after loading: the picture is now cut short.
  MemoryStream& data = main.project()->banners.at(1)->data();
  // The bytes are copied before the stream is cleared, because they are written back in part.
  std::vector<uint8_t> bytes = data.bytes();
  // Forty bytes are fewer than the 54 that the file header and the usual info header of a BMP take
  // up, so the picture cannot be decoded.
  bytes.resize(40);
  data.clear();
  data.writeExactly(bytes.data(), int64_t(bytes.size()));
  rig.ws.advanceTime(1000);
  // At its turn the second banner fails to decode. The first picture stays up and no message
  // appears, since a player should not be interrupted by this in the middle of a round.
  ASSERT_EQ(rig.ws.view.bannerImages.size(), 1u);
  EXPECT_EQ(rig.ws.view.bannerImages[0].picture.width(), 100);
  EXPECT_TRUE(rig.ws.messages.empty());
  rig.ws.advanceTime(1000);
  EXPECT_EQ(rig.ws.view.bannerImages[0].picture.width(), 100) << "the rotation goes on";
}

TEST(SessionBanners, ADamagedBannerPictureFailsThePackageLoad) {
  SessionRig rig;
  rig.writeExe(makePackage(1, [](PuzzleProject& p) {
    Banner& b = addBanner(p, 10, 10, 0xFF000000, 0, "", 1000);
    // Setting the type last leaves the BMP bytes as they are and changes only what they claim to
    // be. A mismatch found while loading refuses the whole package with an error, unlike a picture
    // damaged later, which is passed over.
    b.setTypeData(BannerKind::Gif);  // BMP bytes said to be a GIF
  }));
  GameSession& main = rig.start();
  EXPECT_EQ(main.project(), nullptr);
  ASSERT_EQ(rig.ws.messages.size(), 1u);
  EXPECT_EQ(rig.ws.messages[0].type, MessageBoxIcon::Error);
  EXPECT_FALSE(rig.ws.messages[0].text.empty());
}

}  // namespace
