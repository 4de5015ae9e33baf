// SPDX-License-Identifier: GPL-2.0-or-later
// The dialogs' own logic: texts, lists, default selections and results.

#include <gtest/gtest.h>

#include <memory>

#include "package/puzzle_project.h"
#include "platform/codecs/bmp_codec.h"
#include "scores/high_score_table.h"
#include "support/fakes/fake_window_system.h"
#include "session/session_test_util.h"
#include "session/dialogs/high_score_name_dialog.h"
#include "session/dialogs/play_again_dialog.h"
#include "session/dialogs/picture_chooser_dialog.h"
#include "session/dialogs/high_score_list_dialog.h"
#include "session/dialogs/next_picture_dialog.h"
#include "session/dialogs/solution_window.h"
#include "session/dialogs/round_end_dialog.h"
#include "session/dialogs/about_dialog.h"
#include "session/dialogs/difficulty_dialog.h"
#include "session/dialogs/cut_progress_window.h"
#include "session/dialogs/skin_chooser_dialog.h"

namespace {

TEST(SessionDialogs, CaptionsSizesAndButtons) {
  struct Case {
    std::unique_ptr<TDialogLogic> dialog;
    const char* caption;
    int32_t w, h;
    std::vector<std::pair<std::string, int32_t>> buttons;
  };
  std::vector<Case> cases;
  cases.push_back({std::make_unique<TfrmDifficulty>(), "Change Difficulty", 195, 87, {{"Ok", mrOK}, {"Cancel", mrCancel}}});
  cases.push_back({std::make_unique<TfrmChooseBitmap>(), "Choose Image to Play", 427, 286, {{"Play", mrNone}}});
  cases.push_back({std::make_unique<TfrmNextBitmap>(), "Next Bitmap", 414, 148,
                   {{"Play Next Bitmap", mrOK}, {"Play Current Bitmap", mrYes}, {"Stop", mrCancel}}});
  cases.push_back({std::make_unique<TfrmPlayAgain>(), "Play", 392, 153, {{"Play Again", mrOK}, {"Stop", mrCancel}}});
  cases.push_back({std::make_unique<TfrmWin>(), "You Win!", 384, 148, {{"OK", mrOK}}});
  cases.push_back({std::make_unique<TfrmSolution>(), "Solution", 436, 307, {}});
  cases.push_back({std::make_unique<TfrmSelectSkin>(), "Select Skin", 327, 197, {{"Ok", mrNone}, {"Cancel", mrCancel}}});
  cases.push_back({std::make_unique<TfrmAbout>(), "About", 300, 236, {{"OK", mrOK}}});
  cases.push_back({std::make_unique<TfrmProgressInfo>(), "Creating Pieces Data...", 406, 56, {}});
  cases.push_back({std::make_unique<TfmBestTopTen>(), "Best Top Ten", 0, 0, {{"OK", mrOK}}});
  cases.push_back({std::make_unique<TfmHighScore>(), "High Score", 0, 0, {{"OK", mrOK}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.dialog->Caption(), c.caption);
    if (c.w) {
      EXPECT_EQ(c.dialog->ClientWidth, c.w);
      EXPECT_EQ(c.dialog->ClientHeight, c.h);
    }
    std::vector<std::pair<std::string, int32_t>> buttons;
    for (const TDialogButton& b : c.dialog->Buttons) buttons.push_back({b.Caption, b.Result});
    EXPECT_EQ(buttons, c.buttons);
  }
  EXPECT_EQ(TfrmPlayAgain().Buttons[0].Name, "btnTrayAgain");
  EXPECT_EQ(TfrmNextBitmap().Text, "Continue With Next Bitmap ?");
  EXPECT_EQ(TfrmPlayAgain().Text, "Play Again ?");
  EXPECT_EQ(TfrmProgressInfo().LabelText, "Building ...");
  EXPECT_EQ(TfmBestTopTen().LabelText, "Enter Your Name :");
  EXPECT_EQ(TfrmDifficulty().LabelText, "Change Your Pieces :");
  EXPECT_FALSE(TfrmSelectSkin().CenterOnScreen);
}

TEST(SessionDialogs, DifficultyRows) {
  TfrmDifficulty d;
  EXPECT_EQ(d.Items, (std::vector<std::string>{"< 25 pieces", "25 - 50 pieces", "50 -100 pieces", "100 - 150 pieces",
                                               "150 - 200 pieces", "> 200 pieces"}));
  EXPECT_EQ(d.ItemIndex, 0);
  EXPECT_EQ(d.NumPiecesMin(), 0);
  EXPECT_EQ(d.NumPiecesMax(), 24);
  const std::pair<int32_t, int32_t> ranges[] = {{0, 24}, {25, 50}, {51, 100}, {101, 150}, {151, 200}, {201, 65535}};
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    d.ItemIndex = row;
    d.SelectRow(row);
    EXPECT_EQ(d.NumPiecesMin(), ranges[row].first);
    EXPECT_EQ(d.NumPiecesMax(), ranges[row].second);
  }
}

TEST(SessionDialogs, DifficultyShowSelectsWithoutChangingTheRange) {
  struct Case {
    int32_t min, max;
    int32_t before, selected;
  };
  const Case cases[] = {
      {0, 24, 4, 0}, {25, 50, 0, 1}, {51, 100, 0, 2}, {151, 200, 0, 3}, {201, 65535, 5, 3}, {30, 40, 4, 4}, {50, 100, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + "-" + std::to_string(c.max));
    TfrmDifficulty d;
    d.ItemIndex = c.before;
    d.SetNumPiecesMin(c.min);
    d.SetNumPiecesMax(c.max);
    d.DoShow();
    EXPECT_EQ(d.ItemIndex, c.selected);
    d.ButtonClick(0);
    EXPECT_EQ(d.ModalResult(), mrOK);
    EXPECT_EQ(d.NumPiecesMin(), c.min);
    EXPECT_EQ(d.NumPiecesMax(), c.max);
  }
}

class ProjectDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    AddTestPicture(p, "first");
    TBMPData& background = p.AddPicture(kPictureKindBackground);
    background.Name = "backdrop";
    AddTestPicture(p, "second", 60, 40);
  }
  TJigsawProject2 p;
};

TEST_F(ProjectDialogs, ChooserListsPuzzlePicturesOnly) {
  TfrmChooseBitmap c;
  c.Setproject(&p);
  c.DoShow();
  EXPECT_EQ(c.Items, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(c.RowPictures(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(c.ItemIndex, 0);
  EXPECT_EQ(c.Preview.Width(), 120);
  c.ItemIndex = 1;
  c.RowClick(1);
  EXPECT_EQ(c.Preview.Width(), 60);
  c.ButtonClick(0);
  EXPECT_EQ(c.ModalResult(), mrOK);
  EXPECT_EQ(c.BitmapIndex(), 2);
}

TEST_F(ProjectDialogs, ChooserClosedByItsCloseBoxReturnsTheSelection) {
  TFakeWindowSystem ws;
  TfrmChooseBitmap c;
  c.Setproject(&p);
  ws.OnDialog(TDialogKind::dkChooseBitmap, [](TDialogLogic& d) {
    static_cast<TChooseBitmapDialog&>(d).ItemIndex = 1;
    d.CloseBox();
  });
  EXPECT_EQ(ws.ShowModal(c), mrCancel);
  EXPECT_EQ(c.BitmapIndex(), 2);
}

TEST(SessionDialogsChooser, EmptyListChoosesNothing) {
  TJigsawProject2 p;
  p.AddPicture(kPictureKindBackground);
  TfrmChooseBitmap c;
  c.Setproject(&p);
  c.DoShow();
  c.DoHide();
  EXPECT_TRUE(c.Items.empty());
  EXPECT_EQ(c.BitmapIndex(), -1);
}

TEST(SessionDialogsSkins, SkinChooser) {
  TJigsawProject2 p;
  for (int i = 0; i < 2; ++i) {
    auto skin = p.NewSkin();
    const Bytes bmp = EncodeBmp(TBitmap32(40 + i * 10, 20, Color32(uint8_t(i * 200), 0, 0)), 24);
    skin->Bitmap.WriteBuffer(bmp.data(), int64_t(bmp.size()));
    p.FSkins.push_back(std::move(skin));
  }
  TfrmSelectSkin s;
  s.Project = &p;
  s.SkinIndex = 1;
  s.DoShow();
  EXPECT_EQ(s.Items, (std::vector<std::string>{"Skin #1", "Skin #2"}));
  EXPECT_EQ(s.ItemIndex, 1);
  ASSERT_EQ(s.Thumbnails.size(), 2u);
  EXPECT_EQ(s.Thumbnails[0].Width(), 128);
  EXPECT_EQ(s.Thumbnails[0].Height(), 128);
  EXPECT_EQ(s.Preview.Pixel(64, 64), s.Thumbnails[1].Pixel(64, 64));
  s.ItemIndex = 0;
  s.RowClick(0);
  EXPECT_EQ(s.Preview.Pixel(64, 64), s.Thumbnails[0].Pixel(64, 64));
  s.ItemIndex = -1;
  s.ButtonClick(0);
  EXPECT_EQ(s.ModalResult(), mrOK);
  EXPECT_EQ(s.SkinIndex, -1) << "Ok without a selection";
}

TEST(SessionDialogsSolution, KeepsItsHeightAndTakesThePictureProportions) {
  struct Case {
    int32_t w, h, outerHeight, outerWidth;
  };
  const Case cases[] = {{200, 100, 300, 600}, {3, 2, 301, 452}, {5, 2, 3, 8}, {13, 2, 1, 6}, {100, 100, 334, 334}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    TBitmap32 picture(c.w, c.h, clWhite32);
    TfrmSolution s;
    s.SetSolution(&picture);
    s.OuterHeight = c.outerHeight;
    s.DoShow();
    EXPECT_EQ(s.OuterWidth, c.outerWidth);
    EXPECT_EQ(s.OuterHeight, c.outerHeight);
    EXPECT_EQ(s.Picture.Width(), c.outerWidth);
    EXPECT_EQ(s.Picture.Height(), c.outerHeight);
  }
}

TEST(SessionDialogsAbout, SplashIgnoresClicksAndEscape) {
  TfrmAbout splash;
  splash.SetupSplash(TBitmap32(50, 40, clWhite32));
  EXPECT_EQ(splash.Tag, 1);
  EXPECT_EQ(splash.ClientWidth, 50);
  splash.PictureClick();
  EXPECT_TRUE(splash.KeyDown(vkEscape, 0));
  EXPECT_EQ(splash.ModalResult(), mrNone);

  TfrmAbout about;
  about.SetupStandard();
  EXPECT_FALSE(about.KeyDown('X', 0));
  EXPECT_TRUE(about.KeyDown(vkEscape, 0));
  EXPECT_NE(about.ModalResult(), mrNone);
}

TEST(SessionDialogsNames, NameIsCutToThirtyCharacters) {
  TfmBestTopTen d;
  EXPECT_EQ(d.MaxLength, 30);
  d.Name = std::string(40, 'x');
  EXPECT_EQ(d.edName(), std::string(30, 'x'));
  std::string accented;
  for (int i = 0; i < 35; ++i) accented += "\xC3\xA9";  // é
  d.Name = accented;
  EXPECT_EQ(d.edName(), accented.substr(0, 60)) << "characters, not bytes";
  d.Name = "Zoe";
  EXPECT_EQ(d.edName(), "Zoe");
}

TEST(SessionDialogsScores, ListShowsTheTenBest) {
  THighScore h;
  for (int i = 0; i < 11; ++i) h.AddScore({"p" + std::to_string(i), 100 - i, hlNormal});
  TfmHighScore list;
  list.Fill(h, hlNormal);
  ASSERT_EQ(list.Rows.size(), 10u);
  EXPECT_EQ(list.Rows[0], (std::vector<std::string>{"1", "p10", "00:01:30"}));
  EXPECT_EQ(list.Rows[9][0], "10");
  ASSERT_EQ(list.Columns.size(), 3u);
  EXPECT_EQ(list.Columns[0].Caption, "No");
  EXPECT_EQ(list.Columns[0].Width, 40);
  EXPECT_EQ(list.Columns[1].Width, 250);
  EXPECT_EQ(list.Columns[2].Width, 120);
  EXPECT_EQ(list.Columns[2].Align, TColumnAlign::caCenter);
  list.Fill(h, 7);
  EXPECT_TRUE(list.Rows.empty());
}

TEST(SessionDialogsProgress, ReportsEveryStep) {
  TfrmProgressInfo p;
  int changes = 0;
  p.OnChanged = [&](TDialogLogic*) { ++changes; };
  p.Progress(3, 10);
  EXPECT_EQ(p.Min, 0);
  EXPECT_EQ(p.Max, 10);
  EXPECT_EQ(p.Position, 3);
  EXPECT_EQ(changes, 1);
}

}  // namespace
