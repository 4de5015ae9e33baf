// SPDX-License-Identifier: GPL-2.0-or-later
// The dialogs' own logic: texts, lists, default selections and results.

#include <gtest/gtest.h>

#include <memory>

#include "app/all_layers.h"
#include "package/puzzle_project.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/desktop/key_codes.h"
#include "scores/high_score_table.h"
#include "session/dialogs/about_dialog.h"
#include "session/dialogs/cut_progress_window.h"
#include "session/dialogs/difficulty_dialog.h"
#include "session/dialogs/high_score_list_dialog.h"
#include "session/dialogs/high_score_name_dialog.h"
#include "session/dialogs/next_picture_dialog.h"
#include "session/dialogs/picture_chooser_dialog.h"
#include "session/dialogs/play_again_dialog.h"
#include "session/dialogs/round_end_dialog.h"
#include "session/dialogs/skin_chooser_dialog.h"
#include "session/dialogs/solution_window.h"
#include "session/session_test_util.h"
#include "support/fakes/fake_window_system.h"

namespace {

// These tests work on the dialog models directly, mostly without a session or a window. A test
// fills in the inputs, calls doShow() as a window would, sets selectedRow and reports the click,
// then reads the result and the chosen value. The order matters: doShow() builds lists and
// pictures from inputs that have to be set by then, and a changed selectedRow takes effect when
// the click is reported. The project tests share a small package in which list rows and picture
// indexes differ.
TEST(SessionDialogs, CaptionsSizesAndButtons) {
  struct Case {
    std::unique_ptr<DialogModel> dialog;
    const char* caption;
    int32_t w, h;
    std::vector<std::pair<std::string, int32_t>> buttons;
  };
  // Filled one by one because a Case owns its dialog through a unique_ptr and can only be moved; a
  // braced list for the vector would have to copy it.
  std::vector<Case> cases;
  cases.push_back({std::make_unique<DifficultyDialog>(), "Change Difficulty", 195, 87, {{"Ok", modal_result::kOk}, {"Cancel", modal_result::kCancel}}});
  // The result is kNone because the button does not close the dialog by itself: the click handler
  // stores the chosen picture and then sets kOk. Ok in the skin chooser works the same way.
  cases.push_back({std::make_unique<PictureChooserDialog>(), "Choose Image to Play", 427, 286, {{"Play", modal_result::kNone}}});
  cases.push_back({std::make_unique<NextPictureDialog>(), "Next Bitmap", 414, 148,
                   {{"Play Next Bitmap", modal_result::kOk}, {"Play Current Bitmap", modal_result::kYes}, {"Stop", modal_result::kCancel}}});
  cases.push_back({std::make_unique<PlayAgainDialog>(), "Play", 392, 153, {{"Play Again", modal_result::kOk}, {"Stop", modal_result::kCancel}}});
  cases.push_back({std::make_unique<RoundEndDialog>(), "You Win!", 384, 148, {{"OK", modal_result::kOk}}});
  cases.push_back({std::make_unique<SolutionWindow>(), "Solution", 436, 307, {}});
  cases.push_back({std::make_unique<SkinChooserDialog>(), "Select Skin", 327, 197, {{"Ok", modal_result::kNone}, {"Cancel", modal_result::kCancel}}});
  cases.push_back({std::make_unique<AboutDialog>(), "About", 300, 236, {{"OK", modal_result::kOk}}});
  cases.push_back({std::make_unique<CutProgressWindow>(), "Creating Pieces Data...", 406, 56, {}});
  // A width of 0 means the size is not compared for this dialog.
  cases.push_back({std::make_unique<HighScoreNameDialog>(), "Best Top Ten", 0, 0, {{"OK", modal_result::kOk}}});
  cases.push_back({std::make_unique<HighScoreListDialog>(), "High Score", 0, 0, {{"OK", modal_result::kOk}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.dialog->caption(), c.caption);
    if (c.w) {
      EXPECT_EQ(c.dialog->clientWidth, c.w);
      EXPECT_EQ(c.dialog->clientHeight, c.h);
    }
    std::vector<std::pair<std::string, int32_t>> buttons;
    for (const DialogButton& b : c.dialog->buttons) buttons.push_back({b.caption, b.result});
    EXPECT_EQ(buttons, c.buttons);
  }
  EXPECT_EQ(PlayAgainDialog().buttons[0].name, "btnTrayAgain");
  EXPECT_EQ(NextPictureDialog().text, "Continue With Next Bitmap ?");
  EXPECT_EQ(PlayAgainDialog().text, "Play Again ?");
  EXPECT_EQ(CutProgressWindow().labelText, "Building ...");
  EXPECT_EQ(HighScoreNameDialog().labelText, "Enter Your Name :");
  EXPECT_EQ(DifficultyDialog().labelText, "Change Your Pieces :");
  EXPECT_FALSE(SkinChooserDialog().centerOnScreen);
}

TEST(SessionDialogs, DifficultyRows) {
  DifficultyDialog d;
  EXPECT_EQ(d.items, (std::vector<std::string>{"< 25 pieces", "25 - 50 pieces", "50 -100 pieces", "100 - 150 pieces",
                                               "150 - 200 pieces", "> 200 pieces", "400 - 600 pieces",
                                               "800 - 1200 pieces", "1600 - 2400 pieces", "4000 - 6000 pieces"}));
  EXPECT_EQ(d.selectedRow, 0);
  EXPECT_EQ(d.numPiecesMin(), 0);
  EXPECT_EQ(d.numPiecesMax(), 24);
  // The last four rows lie inside row 5, which runs from 201 to 65535, so a number of pieces alone
  // does not tell which row was chosen.
  const std::pair<int32_t, int32_t> ranges[] = {{0, 24},     {25, 50},    {51, 100},     {101, 150},   {151, 200},
                                                {201, 65535}, {400, 600}, {800, 1200}, {1600, 2400}, {4000, 6000}};
  for (int row = 0; row < 10; ++row) {
    SCOPED_TRACE(row);
    d.selectedRow = row;
    // Setting selectedRow only moves the mark; selectRow() is what changes the range.
    d.selectRow(row);
    EXPECT_EQ(d.numPiecesMin(), ranges[row].first);
    EXPECT_EQ(d.numPiecesMax(), ranges[row].second);
  }
}

TEST(SessionDialogs, DifficultyShowSelectsWithoutChangingTheRange) {
  struct Case {
    int32_t min, max;
    int32_t before, selected;
  };
  // Columns are the range, the row marked before and the row after. Ranges 30-40 and 50-100 match
  // no row and leave the mark alone, so before and selected are equal there. In the other cases
  // they differ, so the mark must have been moved by doShow().
  const Case cases[] = {
      {0, 24, 4, 0}, {25, 50, 0, 1}, {51, 100, 0, 2}, {151, 200, 0, 3}, {201, 65535, 5, 3}, {30, 40, 4, 4}, {50, 100, 5, 5},
      // The large levels' rows select themselves; a range that is no row's still falls to row 3.
      {400, 600, 0, 6}, {800, 1200, 0, 7}, {1600, 2400, 3, 8}, {4000, 6000, 0, 9}, {400, 601, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + "-" + std::to_string(c.max));
    DifficultyDialog d;
    d.selectedRow = c.before;
    d.setNumPiecesMin(c.min);
    d.setNumPiecesMax(c.max);
    d.doShow();
    EXPECT_EQ(d.selectedRow, c.selected);
    d.buttonClick(0);
    EXPECT_EQ(d.modalResult(), modal_result::kOk);
    // Ok gives back the range that was set, not that of the marked row: with 30-40 set and row 4
    // marked the answer stays 30-40 and does not become 151-200.
    EXPECT_EQ(d.numPiecesMin(), c.min);
    EXPECT_EQ(d.numPiecesMax(), c.max);
  }
}

// The background stands between the two puzzle pictures, so the second row of a list is picture 2
// and not picture 1. A mix-up of row and index would show.
class ProjectDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    addTestPicture(m_p, "first");
    ProjectPicture& background = m_p.addPicture(kPictureKindBackground);
    background.name = "backdrop";
    addTestPicture(m_p, "second", 60, 40);
  }
  PuzzleProject m_p;
};

TEST_F(ProjectDialogs, ChooserListsPuzzlePicturesOnly) {
  PictureChooserDialog c;
  c.setproject(&m_p);
  c.doShow();
  EXPECT_EQ(c.items, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(c.rowPictures(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(c.selectedRow, 0);
  EXPECT_EQ(c.preview.width(), 120);
  c.selectedRow = 1;
  // The preview follows the click, not the assignment above it: its width goes from 120 for the
  // first picture to 60 for the second.
  c.rowClick(1);
  EXPECT_EQ(c.preview.width(), 60);
  c.buttonClick(0);
  EXPECT_EQ(c.modalResult(), modal_result::kOk);
  EXPECT_EQ(c.bitmapIndex(), 2);
}

TEST_F(ProjectDialogs, ChooserClosedByItsCloseBoxReturnsTheSelection) {
  FakeWindowSystem ws;
  PictureChooserDialog c;
  c.setproject(&m_p);
  ws.onDialog(DialogKind::PictureChooser, [](DialogModel& d) {
    static_cast<PictureChooserModel&>(d).selectedRow = 1;
    d.closeBox();
  });
  // The result is kCancel, yet bitmapIndex() still gives the picture of the marked row, so a
  // caller cannot take kCancel to mean that no picture was chosen.
  EXPECT_EQ(ws.showModal(c), modal_result::kCancel);
  EXPECT_EQ(c.bitmapIndex(), 2);
}

// The package holds only a background, so there is no row to mark. Showing and hiding must cope
// with that and leave -1 as the index.
TEST(SessionDialogsChooser, EmptyListChoosesNothing) {
  PuzzleProject p;
  p.addPicture(kPictureKindBackground);
  PictureChooserDialog c;
  c.setproject(&p);
  c.doShow();
  c.doHide();
  EXPECT_TRUE(c.items.empty());
  EXPECT_EQ(c.bitmapIndex(), -1);
}

TEST(SessionDialogsSkins, SkinChooser) {
  PuzzleProject p;
  for (int i = 0; i < 2; ++i) {
    auto skin = p.newSkin();
    // The two skins differ in width and in red, 0 and 200, so their thumbnails can be told apart
    // by one pixel in the middle.
    const Bytes bmp = encodeBmp(Bitmap32(40 + i * 10, 20, color32(uint8_t(i * 200), 0, 0)), 24);
    skin->bitmap.writeExactly(bmp.data(), int64_t(bmp.size()));
    p.skins.push_back(std::move(skin));
  }
  SkinChooserDialog s;
  s.project = &p;
  s.skinIndex = 1;
  s.doShow();
  EXPECT_EQ(s.items, (std::vector<std::string>{"Skin #1", "Skin #2"}));
  EXPECT_EQ(s.selectedRow, 1);
  ASSERT_EQ(s.thumbnails.size(), 2u);
  // Thumbnails are 128 x 128 whatever the skin's size, here 40 x 20.
  EXPECT_EQ(s.thumbnails[0].width(), 128);
  EXPECT_EQ(s.thumbnails[0].height(), 128);
  EXPECT_EQ(s.preview.pixel(64, 64), s.thumbnails[1].pixel(64, 64));
  s.selectedRow = 0;
  s.rowClick(0);
  EXPECT_EQ(s.preview.pixel(64, 64), s.thumbnails[0].pixel(64, 64));
  // No row is marked although the dialog was opened with skin 1; Ok then stores -1 and does not
  // keep the old skin.
  s.selectedRow = -1;
  s.buttonClick(0);
  EXPECT_EQ(s.modalResult(), modal_result::kOk);
  EXPECT_EQ(s.skinIndex, -1) << "Ok without a selection";
}

TEST(SessionDialogsSolution, KeepsItsHeightAndTakesThePictureProportions) {
  struct Case {
    int32_t w, h, outerHeight, outerWidth;
  };
  // The width is w * outerHeight / h, with halves rounded to the even number: 3 * 301 / 2 = 451.5
  // gives 452 and 5 * 3 / 2 = 7.5 gives 8, but 13 * 1 / 2 = 6.5 gives 6.
  const Case cases[] = {{200, 100, 300, 600}, {3, 2, 301, 452}, {5, 2, 3, 8}, {13, 2, 1, 6}, {100, 100, 334, 334}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Bitmap32 picture(c.w, c.h, kWhite32);
    SolutionWindow s;
    s.setSolution(&picture);
    // Set before doShow(), which works out the width and scales the picture from it.
    s.outerHeight = c.outerHeight;
    s.doShow();
    EXPECT_EQ(s.outerWidth, c.outerWidth);
    EXPECT_EQ(s.outerHeight, c.outerHeight);
    EXPECT_EQ(s.picture.width(), c.outerWidth);
    EXPECT_EQ(s.picture.height(), c.outerHeight);
  }
}

TEST(SessionDialogsAbout, SplashIgnoresClicksAndEscape) {
  AboutDialog splash;
  splash.setupSplash(Bitmap32(50, 40, kWhite32));
  EXPECT_EQ(splash.tag, 1);
  EXPECT_EQ(splash.clientWidth, 50);
  splash.pictureClick();
  // The key counts as handled although nothing happens, and the result stays kNone. In the
  // standard box below, Escape closes and an unrelated key is reported as not handled.
  EXPECT_TRUE(splash.keyDown(key_code::kEscape, 0));
  EXPECT_EQ(splash.modalResult(), modal_result::kNone);

  AboutDialog about;
  about.setupStandard();
  EXPECT_FALSE(about.keyDown('X', 0));
  EXPECT_TRUE(about.keyDown(key_code::kEscape, 0));
  EXPECT_NE(about.modalResult(), modal_result::kNone);
}

TEST(SessionDialogsNames, NameIsCutToThirtyCharacters) {
  HighScoreNameDialog d;
  EXPECT_EQ(d.maxLength, 30);
  d.name = std::string(40, 'x');
  EXPECT_EQ(d.edName(), std::string(30, 'x'));
  std::string accented;
  // Each letter takes two bytes in UTF-8, so 35 letters are 70 bytes and the 30 that are kept are
  // 60. A cut after 30 bytes would leave only 15 letters.
  for (int i = 0; i < 35; ++i) accented += "\xC3\xA9";  // é
  d.name = accented;
  EXPECT_EQ(d.edName(), accented.substr(0, 60)) << "characters, not bytes";
  d.name = "Zoe";
  EXPECT_EQ(d.edName(), "Zoe");
}

TEST(SessionDialogsScores, ListShowsTheTenBest) {
  HighScoreTable h;
  // Eleven times from 100 down to 90 seconds, one more than the list shows. The shortest is the
  // best, so p10 with 90 seconds comes first as 00:01:30 and p0 drops out.
  for (int i = 0; i < 11; ++i) h.addScore({"p" + std::to_string(i), 100 - i, difficulty_level::kNormal});
  HighScoreListDialog list;
  list.fill(h, difficulty_level::kNormal);
  ASSERT_EQ(list.rows.size(), 10u);
  EXPECT_EQ(list.rows[0], (std::vector<std::string>{"1", "p10", "00:01:30"}));
  EXPECT_EQ(list.rows[9][0], "10");
  ASSERT_EQ(list.columns.size(), 3u);
  EXPECT_EQ(list.columns[0].caption, "No");
  EXPECT_EQ(list.columns[0].width, 40);
  EXPECT_EQ(list.columns[1].width, 250);
  EXPECT_EQ(list.columns[2].width, 120);
  EXPECT_EQ(list.columns[2].align, ColumnAlignment::Center);
  // No score was added for this level, so fill() has to remove the ten rows of the earlier call
  // and not just add to them.
  list.fill(h, 7);
  EXPECT_TRUE(list.rows.empty());
}

TEST(SessionDialogsProgress, ReportsEveryStep) {
  CutProgressWindow p;
  int changes = 0;
  // Counts the reports: one progress() call sets the range and the position but tells the window
  // once.
  p.onChanged = [&](DialogModel*) { ++changes; };
  p.progress(3, 10);
  EXPECT_EQ(p.min, 0);
  EXPECT_EQ(p.max, 10);
  EXPECT_EQ(p.position, 3);
  EXPECT_EQ(changes, 1);
}

}  // namespace
