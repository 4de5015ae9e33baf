// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstring>

#include "banners/banners.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/gif_codec.h"
#include "platform/core/clock_text.h"
#include "session/session_test_util.h"
#include "session/skin_items.h"

// The package's own look: the window style table, skinned windows with their image buttons and
// clock displays, full screen, banners and the skin chooser, against the fake window system.

namespace {

// ---- the window's shape ----

TBitmap32 FromRows(const std::vector<std::string>& rows) {
  TBitmap32 b(int32_t(rows.empty() ? 0 : rows[0].size()), int32_t(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x)
      // '.' pure black; '#' grey; 'a' black in colour but with no alpha, still the key colour;
      // 'd' the darkest grey that is not black.
      b.SetPixel(int32_t(x), int32_t(y),
                 rows[y][x] == '.'   ? clBlack32
                 : rows[y][x] == 'a' ? 0x00000000
                 : rows[y][x] == 'd' ? 0xFF000001
                                     : 0xFF808080);
  return b;
}

TEST(SkinRegion, RowsOfRunsOfTheNonBlackPixels) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<TRect> want;
  };
  const Case cases[] = {
      {"empty picture", {}, {}},
      {"all black", {"...", "..."}, {}},
      {"all visible", {"##", "##"}, {Rect(0, 0, 2, 1), Rect(0, 1, 2, 2)}},
      {"two runs in a row, one at the end", {"#..##"}, {Rect(0, 0, 1, 1), Rect(3, 0, 5, 1)}},
      {"a one-pixel hole",
       {"###", "#.#", "###"},
       {Rect(0, 0, 3, 1), Rect(0, 1, 1, 2), Rect(2, 1, 3, 2), Rect(0, 2, 3, 3)}},
      {"rounded corners", {".##.", "####", ".##."}, {Rect(1, 0, 3, 1), Rect(0, 1, 4, 2), Rect(1, 2, 3, 3)}},
      {"alpha is not looked at", {"#a#"}, {Rect(0, 0, 1, 1), Rect(2, 0, 3, 1)}},
      {"a near-black pixel is inside", {".d."}, {Rect(1, 0, 2, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeWindowRegion(FromRows(c.rows), clBlack32), c.want);
  }
}

TEST(SkinRegion, PackageColoursAreBlueGreenRed) {
  EXPECT_EQ(PackageColor(0x00FF8040, 0xFFD4D0C8), Color32(0x40, 0x80, 0xFF));
  EXPECT_EQ(PackageColor(int32_t(0x8000000F), 0xFFD4D0C8), 0xFFD4D0C8u) << "the button-face system colour";
  EXPECT_EQ(PackageColor(int32_t(0x80000005), 0xFFD4D0C8), clWhite32);
}

// ---- packages with skins ----

constexpr uint32_t kSkinA = 11;
constexpr uint32_t kSkinB = 12;

// W x H grey with black corners (Corner pixels each way), a darker band at the top.
TBitmap32 SkinPicture(int32_t W, int32_t H, TColor32 Fill, int32_t Corner = 4) {
  TBitmap32 b(W, H, Fill);
  b.FillRect(0, 0, W, 10, 0xFF404040);
  for (int32_t y = 0; y < Corner; ++y)
    for (int32_t x = 0; x < Corner - y; ++x) {
      b.SetPixel(x, y, clBlack32);
      b.SetPixel(W - 1 - x, y, clBlack32);
      b.SetPixel(x, H - 1 - y, clBlack32);
      b.SetPixel(W - 1 - x, H - 1 - y, clBlack32);
    }
  return b;
}

TSkinRec& AddSkin(TJigsawProject2& p, uint32_t ID, const TBitmap32& Picture, TRect Area,
                  std::vector<uint32_t> Buttons = {}) {
  std::unique_ptr<TSkinRec> s = p.NewSkin();
  s->ID = ID;
  s->WindowStyle = 19;
  const Bytes bmp = EncodeBmp(Picture);
  s->Bitmap.WriteBuffer(bmp.data(), int64_t(bmp.size()));
  s->Left = Area.Left;
  s->Top = Area.Top;
  s->Width = Area.Width();
  s->Height = Area.Height();
  s->ButtonIDs = std::move(Buttons);
  p.FSkins.push_back(std::move(s));
  return *p.FSkins.back();
}

Bytes Pixels(int32_t W, int32_t H, TColor32 C) {
  Bytes out(size_t(W) * size_t(H) * 4);
  for (size_t i = 0; i < out.size(); i += 4) std::memcpy(&out[i], &C, 4);
  return out;
}

TSkinButtonRec& AddButton(TJigsawProject2& p, uint32_t ID, TRect Bounds, int32_t Kind,
                          bool WithAction = true) {
  std::unique_ptr<TSkinButtonRec> b = p.NewSkinButton();
  b->ID = ID;
  b->Left = Bounds.Left;
  b->Top = Bounds.Top;
  b->Width = Bounds.Width();
  b->Height = Bounds.Height();
  b->Kind = Kind;
  b->Normal = Pixels(b->Width, b->Height, 0x00102030);  // no alpha stored, as skins often have
  b->Up = Pixels(b->Width, b->Height, 0xFF405060);
  b->Down = Pixels(b->Width, b->Height, 0xFF708090);
  p.FSkinButtons.push_back(std::move(b));
  if (WithAction) {
    std::unique_ptr<TButtonActionRec> a = p.NewButtonAction();
    a->ButtonID = ID;
    a->Script->SetID(Kind);
    p.FButtonActions.push_back(std::move(a));
  }
  return *p.FSkinButtons.back();
}

TClockDisplayRec& AddClock(TJigsawProject2& p, uint32_t SkinID, TRect Bounds, bool Transparent,
                           int32_t Color) {
  auto c = std::make_unique<TClockDisplayRec>();
  c->ID = uint32_t(p.FClockDisplays.size() + 100);
  c->SkinID = SkinID;
  c->Left = Bounds.Left;
  c->Top = Bounds.Top;
  c->Width = Bounds.Width();
  c->Height = Bounds.Height();
  c->Transparent = Transparent ? 1 : 0;
  c->Color = Color;
  c->Font.Name = "Sans";
  c->Font.Height = -10;
  c->Font.Color = 0x0000FF;  // red
  p.FClockDisplays.push_back(std::move(c));
  return *p.FClockDisplays.back();
}

Bytes BannerPicture(int32_t W, int32_t H, TColor32 C) { return EncodeBmp(TBitmap32(W, H, C)); }

TBanner& AddBanner(TJigsawProject2& p, int32_t W, int32_t H, TColor32 C, int32_t EventID,
                   const std::string& URL, int32_t Interval) {
  TBanner& b = p.FBanners.Add();
  b.SetURL(URL);
  b.SetEventID(EventID);
  b.SetInterval(Interval);
  b.SetTypeData(tdBMP);
  const Bytes bmp = BannerPicture(W, H, C);
  b.Data().WriteBuffer(bmp.data(), int64_t(bmp.size()));
  return b;
}

// A skinned package: skin A is 300 x 200 with its board at (20, 30, 260 x 150) and the buttons
// given; skin B 260 x 240 with its board at (10, 40, 240 x 180).
Bytes SkinnedPackage(const std::function<void(TJigsawProject2&)>& More = {}, int Pictures = 2) {
  return MakePackage(Pictures, [&](TJigsawProject2& p) {
    p.FWindowStyle = 19;
    AddSkin(p, kSkinA, SkinPicture(300, 200, 0xFF6080A0), Rect(20, 30, 280, 180), {1, 2});
    AddSkin(p, kSkinB, SkinPicture(260, 240, 0xFF90A0B0), Rect(10, 40, 250, 220), {3});
    if (More) More(p);
  });
}

// ---- the style table ----

struct StyleCase {
  const char* name;
  int16_t style;
  std::string theme;  // empty: the start-up theme stays
  bool toolbar, status, borderless, shaped;
  TRect bounds;  // the window's outer bounds; empty: as big as the skin picture
};

void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class SessionStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(SessionStyle, EachStyleStartsWithItsLook) {
  const StyleCase& c = GetParam();
  SessionRig rig;
  rig.WriteExe(SkinnedPackage([&](TJigsawProject2& p) { p.FWindowStyle = c.style; }));
  TfrmMain& main = rig.Start();
  ASSERT_NE(main.Engine(), nullptr) << (rig.WS.Messages.empty() ? "" : rig.WS.Messages[0].Text);
  const TFakeMainView& v = rig.WS.View;
  EXPECT_EQ(v.Theme, c.theme.empty() ? "OfficeXP" : c.theme);
  EXPECT_EQ(v.ToolbarVisible(), c.toolbar);
  EXPECT_EQ(v.StatusBarVisible(), c.status);
  EXPECT_EQ(v.Borderless(), c.borderless);
  EXPECT_EQ(!v.Region.empty(), c.shaped);
  if (c.bounds.IsEmpty()) {
    EXPECT_EQ(v.ClientWidth, 300);
    EXPECT_EQ(v.ClientHeight, 200);
    EXPECT_TRUE(v.AreaPlaced);
    EXPECT_EQ(v.AreaBounds, Rect(20, 30, 280, 180));
    EXPECT_EQ(v.Area.ClientWidth(), 260) << "the board is cut for the skin's playing area";
    EXPECT_EQ(main.SkinButtonItems().size(), 0u);
  } else {
    EXPECT_EQ(v.Bounds(), c.bounds);
    EXPECT_FALSE(v.AreaPlaced);
  }
  EXPECT_EQ(main.ClockItem() != 0, c.style == 49);
  EXPECT_TRUE(rig.WS.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Styles, SessionStyle,
    ::testing::Values(
        StyleCase{"normal_default", 15, "Default", true, true, false, false, Rect(0, 0, 1024, 740)},
        StyleCase{"normal_officexp", 20, "OfficeXP", true, true, false, false, Rect(0, 0, 1024, 740)},
        StyleCase{"normal_stripes", 21, "Stripes", true, true, false, false, Rect(0, 0, 1024, 740)},
        StyleCase{"skinned", 19, "", false, false, true, true, TRect{}},
        StyleCase{"full_screen", 49, "", true, false, true, false, Rect(0, 0, 1024, 768)},
        StyleCase{"other", 7, "", true, true, false, false, Rect(0, 0, 1024, 740)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionSkin, TheRegionIsTheSkinPictureWithoutItsBlackCorners) {
  SessionRig rig;
  rig.WriteExe(SkinnedPackage());
  rig.Start();
  const std::vector<TRect>& region = rig.WS.View.Region;
  ASSERT_EQ(region.size(), 200u) << "one run a row";
  EXPECT_EQ(region.front(), Rect(4, 0, 296, 1));
  EXPECT_EQ(region[100], Rect(0, 100, 300, 101));
  EXPECT_EQ(region.back(), Rect(4, 199, 296, 200));
  EXPECT_EQ(rig.WS.View.Back.Bitmap().Width(), 300) << "ImageBack shows the skin picture";
  EXPECT_EQ(rig.WS.View.Back.Bitmap().Pixel(150, 100), 0xFF6080A0u);
}

TEST(SessionSkin, AnOldPackagesSkinBitmapAndPuzzleAreaMakeTheSkin) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) {
    p.FWindowStyle = 19;
    const Bytes bmp = EncodeBmp(SkinPicture(200, 150, 0xFF6080A0));
    p.FSkinBitmapOld.WriteBuffer(bmp.data(), int64_t(bmp.size()));
    p.FPuzzleArea = TPuzzleArea{10, 20, 180, 100, 0};
    AddButton(p, 5, Rect(10, 125, 40, 145), sidNewGame);
  }));
  TfrmMain& main = rig.Start();
  ASSERT_NE(main.Engine(), nullptr);
  EXPECT_EQ(rig.WS.View.ClientWidth, 200);
  EXPECT_EQ(rig.WS.View.AreaBounds, Rect(10, 20, 190, 120));
  EXPECT_EQ(rig.WS.View.SkinButtons.size(), 1u) << "the old skin shows every button";
  EXPECT_FALSE(rig.WS.View.Region.empty());
}

TEST(SessionSkin, AStyle19PackageWithoutAUsableSkinIsAnOrdinaryWindow) {
  struct Case {
    const char* name;
    std::function<void(TJigsawProject2&)> edit;
    bool reported;
  };
  const Case cases[] = {
      {"no skins", [](TJigsawProject2& p) { p.FSkins.clear(); }, false},
      {"skin of style 15", [](TJigsawProject2& p) { p.FSkins[0]->WindowStyle = 15; }, false},
      {"damaged skin picture",
       [](TJigsawProject2& p) {
         p.FSkins[0]->Bitmap.Clear();
         p.FSkins[0]->Bitmap.WriteBuffer("BMnonsense", 10);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.WriteExe(SkinnedPackage(c.edit));
    TfrmMain& main = rig.Start();
    EXPECT_NE(main.Engine(), nullptr);
    EXPECT_FALSE(rig.WS.View.Borderless());
    EXPECT_TRUE(rig.WS.View.ToolbarVisible());
    EXPECT_TRUE(rig.WS.View.Region.empty());
    EXPECT_EQ(rig.WS.View.Bounds(), Rect(0, 0, 1024, 740));
    ASSERT_EQ(rig.WS.Messages.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(rig.WS.Messages[0].Text.rfind("The skin picture cannot be shown: ", 0), 0u);
    }
  }
}

TEST(SessionSkin, FullScreenKeepsOneClockItemOnTheToolbarAndShowsTheClockInIt) {
  SessionRig rig;
  rig.WriteExe(MakePackage(2, [](TJigsawProject2& p) { p.FWindowStyle = 49; }));
  TfrmMain& main = rig.Start();
  const size_t menuItems = rig.WS.View.Toolbar.size();
  ASSERT_NE(main.ClockItem(), 0);
  EXPECT_EQ(rig.WS.View.Toolbar.back().Handle, main.ClockItem());
  main.NewGame();
  main.NewGame();
  EXPECT_EQ(rig.WS.View.Toolbar.size(), menuItems) << "rounds do not pile clock items up";
  rig.WS.AdvanceTime(3000);
  EXPECT_EQ(rig.WS.View.Captions[main.ClockItem()], "00:00:03");
  // The default menu tree's items stay in front of it.
  EXPECT_EQ(rig.WS.View.Toolbar.front().Caption, "&File");
}

// ---- image buttons ----

TEST(SessionSkin, ButtonsGetTheirThreePicturesOpaqueAndOnlyTheSkinsOwn) {
  SessionRig rig;
  rig.WriteExe(SkinnedPackage([](TJigsawProject2& p) {
    AddButton(p, 1, Rect(10, 170, 50, 190), sidNewGame);
    AddButton(p, 2, Rect(60, 170, 100, 190), sidOnePieceSolve);
    AddButton(p, 3, Rect(10, 220, 50, 236), sidNewGame);  // skin B's
  }));
  TfrmMain& main = rig.Start();
  const auto& views = rig.WS.View.SkinButtons;
  ASSERT_EQ(views.size(), 2u);
  ASSERT_EQ(main.SkinButtonItems().size(), 2u);
  EXPECT_EQ(views[0].Bounds, Rect(10, 170, 50, 190));
  EXPECT_EQ(views[0].Normal.Width(), 40);
  EXPECT_EQ(views[0].Normal.Pixel(0, 0), 0xFF102030u) << "pixel arrays are shown opaque";
  EXPECT_EQ(views[0].Up.Pixel(39, 19), 0xFF405060u);
  EXPECT_EQ(views[0].Down.Pixel(5, 5), 0xFF708090u);
  EXPECT_EQ(main.SkinButtonItems()[1]->Kind, sidOnePieceSolve);
  EXPECT_NE(main.SkinButtonItems()[1]->Script, nullptr);
}

TEST(SessionSkin, APictureArrayOfTheWrongLengthIsRefusedWhenThePackageLoads) {
  struct Case {
    const char* name;
    std::function<void(TSkinButtonRec&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"normal one byte short", [](TSkinButtonRec& b) { b.Normal.pop_back(); },
       "The skin button 1 has a normal picture of 3199 bytes; a 40 x 20 button needs 3200."},
      {"pressed too long", [](TSkinButtonRec& b) { b.Down.resize(4000); },
       "The skin button 1 has a pressed picture of 4000 bytes; a 40 x 20 button needs 3200."},
      {"negative width", [](TSkinButtonRec& b) { b.Width = -40; },
       "The skin button 1 has an impossible size of -40 x 20 pixels."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig;
    rig.WriteExe(
        SkinnedPackage([&](TJigsawProject2& p) { c.damage(AddButton(p, 1, Rect(10, 170, 50, 190), 15)); }));
    TfrmMain& main = rig.Start();
    EXPECT_EQ(main.Project(), nullptr);
    EXPECT_EQ(main.Engine(), nullptr);
    ASSERT_EQ(rig.WS.Messages.size(), 1u);
    EXPECT_EQ(rig.WS.Messages[0].Text, c.message);
  }
  // Buttons without pictures are fine: they show nothing.
  SessionRig rig;
  rig.WriteExe(SkinnedPackage([](TJigsawProject2& p) {
    TSkinButtonRec& b = AddButton(p, 1, Rect(10, 170, 50, 190), 15);
    b.Normal.clear(), b.Up.clear(), b.Down.clear();
  }));
  rig.Start();
  EXPECT_TRUE(rig.WS.Messages.empty());
  ASSERT_EQ(rig.WS.View.SkinButtons.size(), 1u);
  EXPECT_TRUE(rig.WS.View.SkinButtons[0].Normal.Empty());
}

// What a button of each kind does, pressed with a mouse button and let go over it.
struct KindCase {
  const char* name;
  int32_t kind;
  TMouseButton button;
  bool withAction;
  std::function<void(SessionRig&)> script;  // answers the dialog the command shows
  std::function<void(SessionRig&, TfrmMain&, uint32_t round)> expect;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class SessionSkinButton : public ::testing::TestWithParam<KindCase> {};

TEST_P(SessionSkinButton, ActsByItsKind) {
  const KindCase& c = GetParam();
  SessionRig rig;
  rig.WriteExe(SkinnedPackage(
      [&](TJigsawProject2& p) {
        p.FPictureOrder = 1;
        AddButton(p, 1, Rect(10, 170, 50, 190), c.kind, c.withAction);
        AddButton(p, 2, Rect(60, 170, 100, 190), sidNone);  // keeps the loader from adding actions
        if (c.kind == sidPlayPicture) p.FButtonActions[0]->Script->Parameter().Add(spkInteger, {1, 0, 0, 0});
      },
      3));
  TfrmMain& main = rig.Start();
  ASSERT_NE(main.Engine(), nullptr);
  const uint32_t round = main.RoundNumber();
  const int32_t handle = rig.WS.View.SkinButtons.at(0).Handle;
  rig.WS.View.PressSkinButton(handle, c.button);
  // The command runs once the press has returned, never inside it.
  EXPECT_EQ(main.RoundNumber(), round);
  EXPECT_TRUE(rig.WS.Dialogs.empty());
  if (c.script) c.script(rig);
  rig.WS.RunPosted();
  c.expect(rig, main, round);
  EXPECT_EQ(rig.WS.PendingDialogs(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SessionSkinButton,
    ::testing::Values(
        KindCase{"new_game", sidNewGame, mbRight, true, nullptr,
                 [](SessionRig&, TfrmMain& m, uint32_t round) { EXPECT_EQ(m.RoundNumber(), round + 1); }},
        KindCase{"difficulty", sidDifficulty, mbLeft, true,
                 [](SessionRig& r) { r.WS.PressButton(TDialogKind::dkDifficulty, mrCancel); },
                 [](SessionRig& r, TfrmMain&, uint32_t) {
                   EXPECT_EQ(r.WS.DialogsOf(TDialogKind::dkDifficulty).size(), 1u);
                 }},
        KindCase{"select_skin", sidSelectSkin, mbLeft, true,
                 [](SessionRig& r) { r.WS.PressButton(TDialogKind::dkSelectSkin, mrCancel); },
                 [](SessionRig& r, TfrmMain&, uint32_t) {
                   EXPECT_EQ(r.WS.DialogsOf(TDialogKind::dkSelectSkin).size(), 1u);
                 }},
        KindCase{"play_picture_number", sidPlayPicture, mbLeft, true, nullptr,
                 [](SessionRig&, TfrmMain& m, uint32_t round) {
                   EXPECT_EQ(m.RoundNumber(), round + 1);
                   EXPECT_EQ(m.SequenceIndex(), 1);
                   EXPECT_EQ(m.PictureIndex(), 1);
                 }},
        KindCase{"open_game_left_button", sidOpenGame, mbLeft, true, nullptr,
                 [](SessionRig& r, TfrmMain&, uint32_t) { EXPECT_EQ(r.WS.OpenAsked.size(), 1u); }},
        KindCase{"open_game_right_button_does_nothing", sidOpenGame, mbRight, true, nullptr,
                 [](SessionRig& r, TfrmMain&, uint32_t) { EXPECT_TRUE(r.WS.OpenAsked.empty()); }},
        KindCase{"other_kind_runs_its_script_on_the_click", sidOnePieceSolve, mbLeft, true, nullptr,
                 [](SessionRig&, TfrmMain& m, uint32_t) { EXPECT_EQ(m.CheatCount(), 1); }},
        KindCase{"other_kind_right_press_is_no_click", sidOnePieceSolve, mbRight, true, nullptr,
                 [](SessionRig&, TfrmMain& m, uint32_t) { EXPECT_EQ(m.CheatCount(), 0); }},
        KindCase{"no_button_action_no_handler", sidNewGame, mbLeft, false, nullptr,
                 [](SessionRig&, TfrmMain& m, uint32_t round) { EXPECT_EQ(m.RoundNumber(), round); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SessionSkin, ANewGameFromAButtonRebuildsTheButtonsAfterThePressHasReturned) {
  SessionRig rig;
  rig.WriteExe(
      SkinnedPackage([](TJigsawProject2& p) { AddButton(p, 1, Rect(10, 170, 50, 190), sidNewGame); }));
  TfrmMain& main = rig.Start();
  const int32_t before = rig.WS.View.SkinButtons.at(0).Handle;
  rig.WS.View.PressSkinButton(before);
  EXPECT_EQ(rig.WS.View.SkinButtons.at(0).Handle, before)
      << "the pressed button lives until its event returns";
  rig.WS.RunPosted();
  ASSERT_EQ(rig.WS.View.SkinButtons.size(), 1u);
  EXPECT_NE(rig.WS.View.SkinButtons[0].Handle, before);
  EXPECT_EQ(main.SkinButtonItems().size(), 1u);
  // The old handle is gone: a late press on it does nothing.
  const uint32_t round = main.RoundNumber();
  rig.WS.View.PressSkinButton(before);
  rig.WS.RunPosted();
  EXPECT_EQ(main.RoundNumber(), round);
}

// ---- clock displays ----

TEST(SessionSkin, ClockDisplaysShowTheClockOverTheirBackgrounds) {
  SessionRig rig;
  rig.WriteExe(SkinnedPackage([](TJigsawProject2& p) {
    AddClock(p, kSkinA, Rect(200, 2, 290, 22), true, 0x00FF00);      // over the skin picture
    AddClock(p, kSkinA, Rect(200, 100, 290, 120), false, 0x00FF00);  // green box
    AddClock(p, kSkinB, Rect(0, 0, 50, 20), false, 0);               // another skin's
  }));
  TfrmMain& main = rig.Start();
  const auto& items = main.ClockDisplayItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->Background.Pixel(0, 0), 0xFF404040u) << "the dark band of the skin behind it";
  EXPECT_EQ(items[0]->Background.Pixel(0, 15), 0xFF6080A0u);
  EXPECT_EQ(items[1]->Background.Pixel(45, 10), 0xFF00FF00u);
  EXPECT_EQ(items[0]->Font.Color, 0xFFFF0000u);

  // Primed after the round was built, then drawn at every tick, centred as "88:88:88" measures.
  auto& texts = rig.WS.View.TextsDrawn;
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Text, "00:00:00");
  texts.clear();
  rig.WS.AdvanceTime(2000);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[2].Text, "00:00:02");
  EXPECT_EQ(texts[2].X, 200 + (90 - 56) / 2);
  EXPECT_EQ(texts[2].Y, 2 + (20 - 10) / 2);
  const TBitmap32& back = rig.WS.View.Back.Bitmap();
  EXPECT_EQ(back.Pixel(200, 2), 0xFF404040u) << "the background is put back under the text";
  EXPECT_EQ(back.Pixel(220, 110), 0xFFFF0000u) << "the text, in the font's colour";
  EXPECT_EQ(back.Pixel(201, 119), 0xFF00FF00u);
  EXPECT_EQ(rig.WS.View.StatusPanelText(2), "00:00:02");
}

TEST(SessionSkin, AbsurdPositionsAndSizesFromThePackageAreCut) {
  SessionRig rig;
  rig.WriteExe(SkinnedPackage([](TJigsawProject2& p) {
    TSkinRec& skin = *p.FSkins[0];
    skin.Left = -50, skin.Top = 30, skin.Width = 2000000000, skin.Height = 2000000000;
    TClockDisplayRec& c = AddClock(p, kSkinA, Rect(0, 0, 10, 10), true, 0);
    c.Left = 2147483647;
    c.Width = 2000000000;
    c.Height = -5;
    TSkinButtonRec& b = AddButton(p, 1, Rect(0, 0, 10, 10), sidNewGame);
    b.Left = 2147483647;
  }));
  TfrmMain& main = rig.Start();
  ASSERT_NE(main.Engine(), nullptr);
  EXPECT_EQ(rig.WS.View.AreaBounds, Rect(0, 30, 300, 200)) << "the playing area stays on the picture";
  EXPECT_EQ(rig.WS.View.Area.Bitmap().Width(), 300);
  ASSERT_EQ(main.ClockDisplayItems().size(), 1u);
  EXPECT_EQ(main.ClockDisplayItems()[0]->Background.Width(), 4096);
  EXPECT_EQ(main.ClockDisplayItems()[0]->Background.Height(), 0);
  EXPECT_EQ(main.ClockDisplayItems()[0]->Left, 32767);
  ASSERT_EQ(rig.WS.View.SkinButtons.size(), 1u);
  EXPECT_EQ(rig.WS.View.SkinButtons[0].Bounds, Rect(32767, 0, 32777, 10));
  rig.WS.AdvanceTime(1000);
  EXPECT_TRUE(rig.WS.Messages.empty());
}

// ---- the skin chooser ----

TEST(SessionSkin, ChoosingASkinAppliesItLiveAndTheRoundGoesOn) {
  SessionRig rig;
  rig.WriteExe(SkinnedPackage([](TJigsawProject2& p) {
    AddButton(p, 1, Rect(10, 170, 50, 190), sidSelectSkin);
    AddButton(p, 3, Rect(10, 222, 50, 238), sidSelectSkin);
  }));
  TfrmMain& main = rig.Start();
  ASSERT_NE(main.Engine(), nullptr);
  const uint32_t round = main.RoundNumber();
  rig.WS.AdvanceTime(4000);
  rig.WS.OnDialog(TDialogKind::dkSelectSkin, [](TDialogLogic& d) {
    auto& chooser = static_cast<TSelectSkinDialog&>(d);
    EXPECT_EQ(chooser.Items, (std::vector<std::string>{"Skin #1", "Skin #2"}));
    EXPECT_EQ(chooser.ItemIndex, 0);
    chooser.ItemIndex = 1;
    d.ButtonClick(0);
  });
  rig.WS.View.PressSkinButton(rig.WS.View.SkinButtons.at(0).Handle);
  rig.WS.RunPosted();

  EXPECT_EQ(main.RoundNumber(), round) << "the same round";
  EXPECT_EQ(main.Engine()->Ticks(), 4);
  EXPECT_FALSE(main.Engine()->GamePaused());
  EXPECT_EQ(main.CurrentSkin(), 1);
  EXPECT_EQ(main.Project()->FSkinIndex, 1);
  EXPECT_EQ(main.Project()->FActiveSkin, 1);
  TFakeMainView& v = rig.WS.View;
  EXPECT_EQ(v.ClientWidth, 260);
  EXPECT_EQ(v.ClientHeight, 240);
  EXPECT_EQ(v.AreaBounds, Rect(10, 40, 250, 220));
  EXPECT_EQ(v.Area.Bitmap().Width(), 240) << "the board is laid out again at the new size";
  EXPECT_EQ(v.Area.Bitmap().Height(), 180);
  ASSERT_EQ(v.SkinButtons.size(), 1u);
  EXPECT_EQ(v.SkinButtons[0].Bounds, Rect(10, 222, 50, 238));
  EXPECT_EQ(v.Region.size(), 240u);

  // The choice is the project's: the next round keeps it.
  main.NewGame();
  EXPECT_EQ(rig.WS.View.ClientWidth, 260);
}

TEST(SessionSkin, TheChooserCancelledOrWithoutARowChangesNothing) {
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "no row");
    SessionRig rig;
    rig.WriteExe(SkinnedPackage());
    TfrmMain& main = rig.Start();
    rig.WS.OnDialog(TDialogKind::dkSelectSkin, [cancel](TDialogLogic& d) {
      if (cancel) return d.ButtonClick(1);
      static_cast<TSelectSkinDialog&>(d).ItemIndex = -1;
      d.ButtonClick(0);
    });
    main.SelectSkin();
    EXPECT_EQ(main.CurrentSkin(), 0);
    EXPECT_EQ(main.Project()->FSkinIndex, 0);
    EXPECT_EQ(rig.WS.View.ClientWidth, 300);
  }
}

TEST(SessionSkin, F11OnASkinShowsTheToolbarAndLeavesTheBoardWhereTheSkinPutIt) {
  SessionRig rig;
  rig.WriteExe(SkinnedPackage());
  TfrmMain& main = rig.Start();
  rig.WS.View.PressKey(vkF11);
  EXPECT_TRUE(rig.WS.View.ToolbarVisible());
  EXPECT_EQ(rig.WS.View.ClientHeight, 200) << "the shaped window grows by the bar instead";
  EXPECT_EQ(rig.WS.View.AreaBounds, Rect(20, 30, 280, 180));
  EXPECT_EQ(main.Engine()->BoardWidth(), 260);
  EXPECT_EQ(main.Engine()->BoardHeight(), 150);
  rig.WS.View.PressKey(vkF11);
  EXPECT_FALSE(rig.WS.View.ToolbarVisible());
}

// ---- dragging the frameless window ----

TEST(SessionSkin, TheSkinBackgroundDragsTheWindow) {
  SessionRig rig;
  rig.WriteExe(SkinnedPackage());
  rig.Start();
  TFakeMainView& v = rig.WS.View;
  v.SetBounds(Rect(100, 100, 400, 300));
  v.OnBackMouseDown(&v, mbLeft, 0, 15, 5);
  rig.WS.Cursor = TPoint{150, 130};
  v.OnBackMouseMove(&v, ssLeft, 0, 0);
  EXPECT_EQ(v.Bounds(), Rect(135, 125, 435, 325));
  rig.WS.Cursor = TPoint{10, 10};
  v.OnBackMouseMove(&v, 0, 0, 0);
  EXPECT_EQ(v.Bounds(), Rect(135, 125, 435, 325)) << "without the left button held nothing moves";
}

// ---- banners ----

TEST(SessionBanners, OnASkinEachContainerOfTheSkinGetsAPictureAtItsPlace) {
  SessionRig rig;
  rig.WriteExe(SkinnedPackage([](TJigsawProject2& p) {
    TBanner& a = AddBanner(p, 40, 20, 0xFFFF0000, 0, "", 1000);
    TBanner& b = AddBanner(p, 30, 10, 0xFF0000FF, 0, "", 1000);
    TBannerContainer& c1 = p.FBannerContainers.Add();
    c1.SetSkinID(kSkinA), c1.SetLeft(5), c1.SetTop(6), c1.AddBanner(&a), c1.AddBanner(&b);
    TBannerContainer& c2 = p.FBannerContainers.Add();
    c2.SetSkinID(kSkinB), c2.AddBanner(&b);
  }));
  TfrmMain& main = rig.Start();
  const TFakeMainView& v = rig.WS.View;
  EXPECT_FALSE(v.BannerPanelVisible());
  ASSERT_EQ(main.BannerImages().size(), 1u);
  ASSERT_EQ(v.BannerImages.size(), 1u);
  EXPECT_FALSE(v.BannerImages[0].OnPanel);
  EXPECT_EQ(v.BannerImages[0].TopLeft, (TPoint{5, 6}));
  EXPECT_EQ(v.BannerImages[0].Picture.Pixel(0, 0), 0xFFFF0000u);
  rig.WS.AdvanceTime(1000);
  EXPECT_EQ(v.BannerImages[0].Picture.Width(), 30) << "the second banner, after the first's interval";
  EXPECT_EQ(v.BannerImages[0].TopLeft, (TPoint{5, 6}));
  rig.WS.AdvanceTime(1000);
  EXPECT_EQ(v.BannerImages[0].Picture.Width(), 40) << "and round again";
}

TEST(SessionBanners, InAnOrdinaryWindowThePanelRotatesEveryBannerCentred) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) {
    p.FWindowStyle = 20;
    AddBanner(p, 100, 30, 0xFFFF0000, 11, "https://example.test/", 3000);
    AddBanner(p, 60, 50, 0xFF00FF00, 0, "", 5000);
    p.FBannerContainers.Add().SetSkinID(99);  // containers count only on a skin
  }));
  TfrmMain& main = rig.Start();
  const TFakeMainView& v = rig.WS.View;
  EXPECT_TRUE(v.BannerPanelVisible());
  EXPECT_EQ(v.BannerPanelHeight(), 54) << "the tallest banner and 4";
  EXPECT_EQ(v.Area.ClientHeight(), 480 - 54) << "the board lies below the panel";
  ASSERT_EQ(v.BannerImages.size(), 1u);
  const TBannerImageView& image = v.BannerImages[0];
  EXPECT_TRUE(image.OnPanel);
  EXPECT_EQ(image.TopLeft, (TPoint{(640 - 100) / 2, (54 - 30) / 2}));
  EXPECT_EQ(image.Hint, "Visit https://example.test/");
  EXPECT_TRUE(image.HandCursor);

  rig.WS.AdvanceTime(2999);
  EXPECT_EQ(v.BannerImages[0].Picture.Width(), 100);
  rig.WS.AdvanceTime(1);
  EXPECT_EQ(v.BannerImages[0].Picture.Width(), 60) << "3 seconds for the first";
  EXPECT_EQ(v.BannerImages[0].Hint, "");
  EXPECT_FALSE(v.BannerImages[0].HandCursor);
  rig.WS.AdvanceTime(5000);
  EXPECT_EQ(v.BannerImages[0].Picture.Width(), 100) << "5 for the second";

  // A click runs the banner's script once the click has returned: ID 11 opens its address.
  rig.WS.View.ClickBanner(image.Handle);
  EXPECT_TRUE(rig.WS.ShellOpened.empty());
  rig.WS.RunPosted();
  ASSERT_EQ(rig.WS.ShellOpened.size(), 1u);
  EXPECT_EQ(rig.WS.ShellOpened[0].first, "https://example.test/");
  (void)main;
}

TEST(SessionBanners, WithoutBannersThereIsNoPanel) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) { p.FWindowStyle = 20; }));
  TfrmMain& main = rig.Start();
  EXPECT_FALSE(rig.WS.View.BannerPanelVisible());
  EXPECT_TRUE(main.BannerImages().empty());
  EXPECT_EQ(main.BannerSwitchers().Count(), 0);
}

TEST(SessionBanners, APictureThatDoesNotDecodeKeepsThePreviousOne) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) {
    AddBanner(p, 100, 30, 0xFFFF0000, 0, "", 1000);
    AddBanner(p, 60, 50, 0xFF00FF00, 0, "", 1000);
  }));
  TfrmMain& main = rig.Start();
  // Damaged after loading: the picture is now cut short.
  TMemoryStream& data = main.Project()->FBanners.Items(1)->Data();
  std::vector<uint8_t> bytes = data.Bytes();
  bytes.resize(40);
  data.Clear();
  data.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  rig.WS.AdvanceTime(1000);
  ASSERT_EQ(rig.WS.View.BannerImages.size(), 1u);
  EXPECT_EQ(rig.WS.View.BannerImages[0].Picture.Width(), 100);
  EXPECT_TRUE(rig.WS.Messages.empty());
  rig.WS.AdvanceTime(1000);
  EXPECT_EQ(rig.WS.View.BannerImages[0].Picture.Width(), 100) << "the rotation goes on";
}

TEST(SessionBanners, ADamagedBannerPictureFailsThePackageLoad) {
  SessionRig rig;
  rig.WriteExe(MakePackage(1, [](TJigsawProject2& p) {
    TBanner& b = AddBanner(p, 10, 10, 0xFF000000, 0, "", 1000);
    b.SetTypeData(tdGIF);  // BMP bytes said to be a GIF
  }));
  TfrmMain& main = rig.Start();
  EXPECT_EQ(main.Project(), nullptr);
  ASSERT_EQ(rig.WS.Messages.size(), 1u);
  EXPECT_EQ(rig.WS.Messages[0].Type, hmError);
  EXPECT_FALSE(rig.WS.Messages[0].Text.empty());
}

}  // namespace
