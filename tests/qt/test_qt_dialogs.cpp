// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/all_layers.h"
#include "platform/desktop/key_codes.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_window_system.h"
#include "qt_test_env.h"

namespace {
// Dialog logic the way the session writes it: fields filled on show, rules in the event methods.
class TestDifficulty : public DifficultyDialogModel {
 public:
  TestDifficulty() {
    setCaption("Change Difficulty");
    clientWidth = 195;
    clientHeight = 87;
    labelText = "Change Your Pieces :";
    items = {"< 25 pieces", "25 - 50 pieces", "50 -100 pieces"};
    buttons = {{"Ok", modal_result::kOk, ""}, {"Cancel", modal_result::kCancel, ""}};
  }
  void doShow() override {
    ++shows;
    // Set here and not in the constructor, so a list that opens on row 1 shows that doShow ran
    // before the window was filled.
    selectedRow = 1;
  }
  void doHide() override { ++hides; }
  // Records the row without storing it in selectedRow. The test still finds the new row there, so
  // it is the window that writes the field.
  void selectRow(int32_t row) override { rows.push_back(row); }
  int shows = 0, hides = 0;
  std::vector<int> rows;
};

// Shows dialog objects through a real window system and answers them as a player would. showModal
// does not return until the dialog is decided, so each test first hands its checks and clicks to
// whenShown, which runs them inside the modal run. An ASSERT that fails in such a callback leaves
// the callback alone; the dialog stays up.
class QtDialogs : public testing::Test {
 protected:
  void SetUp() override { ensureQtApp(); }
  // New for each test, which matters because a terminated window system shows no further dialogs.
  QtWindowSystem m_ws;
  // The window shown for d, once it is.
  std::function<QWidget*()> window(const DialogModel& d) {
    // Asked again and again while polling, starting before the window exists, when windowOf gives
    // null. It holds d by reference, so d has to outlive the wait.
    return [this, &d]() -> QWidget* { return m_ws.windowOf(d); };
  }
  static QPushButton* button(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
};

TEST_F(QtDialogs, DifficultyShowsItsFieldsAndWritesThePickedRowBack) {
  TestDifficulty d;
  whenShown(window(d), [&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Change Difficulty");
    // As high as designed, and wide enough for its title beside the icon and the close box.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_EQ(w->height(), 87);
    EXPECT_GE(w->width(), QFontMetrics(bold).horizontalAdvance("Change Difficulty") + 100);
    auto* combo = w->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    // QRect::right() is the last column inside the rectangle, so width - 9 leaves a margin of 8
    // pixels.
    EXPECT_EQ(combo->geometry().right(), w->width() - 9) << "the list spans the wider window";
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 1) << "DoShow chose the row";
    EXPECT_EQ(combo->itemText(2), "50 -100 pieces");
    EXPECT_TRUE(w->findChild<QLabel*>()->text() == "Change Your Pieces :");
    combo->setFocus();
    // Moves from row 1, chosen in doShow, to row 2, the last of the three.
    QTest::keyClick(combo, Qt::Key_Down);
    QPushButton* ok = button(w, "Ok");
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(m_ws.showModal(d), modal_result::kOk);
  EXPECT_EQ(d.selectedRow, 2);
  // One entry: the row preset by doShow is not reported as a choice, the player's change is.
  EXPECT_EQ(d.rows, std::vector<int>{2});
  EXPECT_EQ(d.shows, 1);
  EXPECT_EQ(d.hides, 1);
  EXPECT_EQ(m_ws.windowOf(d), nullptr) << "the window is gone after the modal run";
}

TEST_F(QtDialogs, EscapeAndTheCloseBoxGoThroughCloseBox) {
  struct Case {
    const char* name;
    bool escape;
  };
  // Both ways out must give the same result and one doHide. The model is made anew each time, so
  // the counts start at zero.
  for (const Case c : {Case{"Escape", true}, Case{"close box", false}}) {
    SCOPED_TRACE(c.name);
    TestDifficulty d;
    whenShown(window(d), [&](QWidget* w) {
      if (c.escape)
        QTest::keyClick(w, Qt::Key_Escape);
      else
        w->close();
    });
    EXPECT_EQ(m_ws.showModal(d), modal_result::kCancel);
    EXPECT_EQ(d.hides, 1);
  }
}

// A close box the logic refuses keeps the window open until a button decides.
class StubbornQuestion : public QuestionDialogModel {
 public:
  StubbornQuestion() : QuestionDialogModel(DialogKind::NextPicture) {
    setCaption("Next Bitmap");
    text = "Continue With Next Bitmap ?";
    buttons = {{"Play Next Bitmap", modal_result::kOk, ""}, {"Play Current Bitmap", modal_result::kYes, ""}, {"Stop", modal_result::kCancel, ""}};
  }
  // Sets no result and does not call the base method, which is how a dialog refuses to close.
  void closeBox() override { ++closeBoxes; }
  int closeBoxes = 0;
};

TEST_F(QtDialogs, AQuestionClosesWithTheResultOfItsButtonAndNotBeforeTheLogicSaysSo) {
  StubbornQuestion d;
  whenShown(window(d), [&](QWidget* w) {
    auto* text = w->findChild<QLabel*>("lblQuestion");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Continue With Next Bitmap ?");
    EXPECT_TRUE(text->font().bold());
    // A serif face of its own size where the text fits; brought down a little where it would wrap.
    EXPECT_LE(text->font().pointSize(), 20);
    EXPECT_GE(text->font().pointSize(), 12);
    EXPECT_LE(QFontMetrics(text->font()).horizontalAdvance(text->text()), text->width());
    w->close();  // refused by the logic
    // Lets pending events run, so that a close carried out a little later would be noticed too.
    QTest::qWait(10);
    EXPECT_TRUE(w->isVisible());
    QTest::mouseClick(button(w, "Play Current Bitmap"), Qt::LeftButton);
  });
  EXPECT_EQ(m_ws.showModal(d), modal_result::kYes);
  // The button gave its result directly: the one call counted here is the refused close.
  EXPECT_EQ(d.closeBoxes, 1);
}

class TestChooser : public PictureChooserModel {
 public:
  TestChooser() {
    setCaption("Choose Image to Play");
    clientWidth = 427;
    clientHeight = 286;
    listLabel = "Bitmap List :";
    previewLabel = "Preview :";
    buttons = {{"Play", modal_result::kOk, ""}};
  }
  void doShow() override {
    items = {"dune", "garden", "ladybird"};
    selectedRow = 0;
    // Red at first and blue after a row click, so one pixel tells which preview is on screen.
    preview = Bitmap32(4, 2, color32(255, 0, 0));
  }
  void rowClick(int32_t row) override {
    clicked.push_back(row);
    preview = Bitmap32(2, 2, color32(0, 0, 255));
  }
  // Keeps the row as it stands when the dialog hides, which shows whether the player's choice had
  // been written back by then.
  void doHide() override { hiddenWith = selectedRow; }
  std::vector<int> clicked;
  int hiddenWith = -1;
};

TEST_F(QtDialogs, PictureChooserReportsRowClicksAndShowsTheNewPreviewStretched) {
  TestChooser d;
  whenShown(window(d), [&](QWidget* w) {
    auto* list = w->findChild<QListWidget*>();
    auto* preview = w->findChild<QtPictureBox*>("imgPreview");
    ASSERT_TRUE(list && preview);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(preview->size(), QSize(255, 255));
    // The picture is 4 by 2 and the frame 255 by 255. Drawn at its own size, or scaled with its
    // proportions kept to 255 by 127, it would not reach row 250.
    EXPECT_EQ(pixelAt(screenOf(preview), 250, 250), color32(255, 0, 0)) << "stretched to the frame";
    // Item rectangles are in the coordinates of the viewport, so the click goes to the viewport
    // and not to the list.
    const QRect row2 = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row2.center());
    // The click changes the model's picture, but the screen follows with a later repaint, so the
    // pixel is waited for.
    EXPECT_TRUE(waitFor([&] { return pixelAt(screenOf(preview), 128, 128) == color32(0, 0, 255); }));
    w->close();  // the close box also returns the chosen picture
  });
  EXPECT_EQ(m_ws.showModal(d), modal_result::kCancel);
  EXPECT_EQ(d.clicked, std::vector<int>{2});
  // The result is kCancel, yet the row stays chosen; a caller can read selectedRow whatever closed
  // the dialog.
  EXPECT_EQ(d.selectedRow, 2);
  EXPECT_EQ(d.hiddenWith, 2);
}

TEST_F(QtDialogs, WinDialogCentresItsHeadlineAndShowsTheClock) {
  RoundEndDialogModel d;
  d.setCaption("Win");
  d.headline = "You Win!";
  d.headlineFontSize = 36;
  d.timeLabel = "Time to complete puzzle: ";
  d.clockText = "00:03:07";
  d.buttons = {{"OK", modal_result::kOk, ""}};
  whenShown(window(d), [&](QWidget* w) {
    auto* head = w->findChild<QLabel*>("lblHeadline");
    auto* clock = w->findChild<QLabel*>("lblClock");
    ASSERT_TRUE(head && clock);
    EXPECT_EQ(head->text(), "You Win!");
    EXPECT_EQ(head->font().pointSize(), 36);
    const int left = head->x(), right = head->parentWidget()->width() - (head->x() + head->width());
    // An odd amount of free space cannot be halved in whole pixels, so the two sides may differ by
    // one.
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_EQ(clock->text(), "00:03:07");
    EXPECT_EQ(w->findChild<QLabel*>("lblTime")->text(), "Time to complete puzzle: ");
    QTest::keyClick(button(w, "OK"), Qt::Key_Space);
  });
  EXPECT_EQ(m_ws.showModal(d), modal_result::kOk);
}

TEST_F(QtDialogs, TheResumeQuestionShowsItsPictureInShapeAndAnswersWithTheButtonPressed) {
  // A fresh model for each answer, so a result left from Yes cannot pass for No.
  for (const int32_t answer : {modal_result::kYes, modal_result::kNo}) {
    SCOPED_TRACE(answer);
    ResumeRoundModel d;
    d.setCaption("Resume");
    d.text = "Resume the round you left?";
    d.details = {"Pieces placed: 3 of 12", "Time: 00:01:05"};
    d.picture = Bitmap32(200, 100);
    d.picture.clear(color32(255, 0, 0));
    d.buttons = {{"Yes", modal_result::kYes, ""}, {"No", modal_result::kNo, ""}};
    whenShown(window(d), [&](QWidget* w) {
      auto* question = w->findChild<QLabel*>("lblQuestion");
      auto* details = w->findChild<QLabel*>("lblDetails");
      auto* picture = w->findChild<QtPictureBox*>("imgRound");
      ASSERT_TRUE(question && details && picture);
      EXPECT_EQ(question->text(), "Resume the round you left?");
      // The two detail lines share one label, joined by a line break.
      EXPECT_EQ(details->text(), "Pieces placed: 3 of 12\nTime: 00:01:05");
      // The picture is 200 by 100, a ratio of 2. Rounding to whole pixels shifts that slightly, as
      // 201 by 100 gives 2.01, hence the tolerance.
      EXPECT_NEAR(double(picture->width()) / picture->height(), 2.0, 0.05) << "the picture keeps its shape";
      EXPECT_EQ(pixelAt(screenOf(picture), picture->width() / 2, picture->height() / 2), color32(255, 0, 0));
      QTest::keyClick(button(w, answer == modal_result::kYes ? "Yes" : "No"), Qt::Key_Space);
    });
    EXPECT_EQ(m_ws.showModal(d), answer);
  }
}

TEST_F(QtDialogs, NameEntryWritesWhatThePlayerTypedAsUtf8WithinItsLimit) {
  NameEntryDialogModel d;
  d.setCaption("Best Top Ten");
  d.labelText = "Enter Your Name :";
  d.maxLength = 5;
  d.buttons = {{"OK", modal_result::kOk, ""}};
  whenShown(window(d), [&](QWidget* w) {
    auto* edit = w->findChild<QLineEdit*>("edName");
    ASSERT_TRUE(edit);
    edit->setFocus();
    typeText(edit, QString::fromUtf8("Zo\xC3\xAB Smith"));
    w->close();  // whatever closed it, the text is taken
  });
  m_ws.showModal(d);
  // The limit counts characters, not bytes: Z, o, ë, the space and S make five, although ë takes
  // two bytes in UTF-8 and the stored name is six bytes long.
  EXPECT_EQ(d.name, "Zo\xC3\xAB S");
}

TEST_F(QtDialogs, StoredTextThatIsNotUtf8IsShownAsWindows1252) {
  NameEntryDialogModel d;
  d.setCaption("Best Top Ten");
  // E9 opens a multi-byte sequence in UTF-8, and nothing follows it here, so the name is not valid
  // UTF-8. In Windows-1252 the same byte is é.
  d.name = "Ren\xE9";  // as an old high-score file holds it
  d.buttons = {{"OK", modal_result::kOk, ""}};
  whenShown(window(d), [&](QWidget* w) {
    EXPECT_EQ(w->findChild<QLineEdit*>("edName")->text(), QString::fromUtf8("Ren\xC3\xA9"));
    QTest::mouseClick(button(w, "OK"), Qt::LeftButton);
  });
  EXPECT_EQ(m_ws.showModal(d), modal_result::kOk);
}

// The about box in splash mode swallows Escape and picture clicks; the logic decides.
class TestAbout : public AboutWindowModel {
 public:
  TestAbout() {
    setCaption("About");
    buttons = {{"OK", modal_result::kOk, ""}};
    picture = Bitmap32(300, 201, color32(0, 128, 0));
    productName = "Tovimar Jigsaw";
  }
  // Returning true tells the window that the key is dealt with, so Escape no longer closes it. The
  // key is recorded first, handled or not.
  bool keyDown(uint16_t key, KeyModifiers) override {
    keys.push_back(key);
    return tag == 1 && key == key_code::kEscape;
  }
  void pictureClick() override {
    ++clicks;
    // With tag 1 a click is counted and nothing else; with tag 0 it also ends the modal run.
    if (tag == 0) setModalResult(modal_result::kOk);
  }
  std::vector<uint16_t> keys;
  int clicks = 0;
};

TEST_F(QtDialogs, KeysTheLogicHandlesDoNotCloseAndPictureClicksReachIt) {
  TestAbout d;
  d.tag = 1;
  whenShown(window(d), [&](QWidget* w) {
    QTest::keyClick(w, Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_TRUE(w->isVisible());
    // Switched while the window is up. This works because the logic reads tag at each event, so
    // the next click is judged by the new value.
    d.tag = 0;
    auto* pic = w->findChild<QtPictureBox*>("imgAbout");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pixelAt(screenOf(pic), 10, 10), color32(0, 128, 0));
    QTest::mouseClick(pic, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  });
  EXPECT_EQ(m_ws.showModal(d), modal_result::kOk);
  EXPECT_EQ(d.keys, std::vector<uint16_t>{key_code::kEscape});
  EXPECT_EQ(d.clicks, 1);
}

TEST_F(QtDialogs, AResultSetWhileShowingEndsTheRunWithoutWaiting) {
  // Sets its result before the player could act. No callback is registered to answer it, so a run
  // that overlooked the early result would wait without end.
  struct AtOnce : QuestionDialogModel {
    AtOnce() : QuestionDialogModel(DialogKind::PlayAgain) {}
    void doShow() override { setModalResult(modal_result::kOk); }
  } d;
  EXPECT_EQ(m_ws.showModal(d), modal_result::kOk);
}

TEST_F(QtDialogs, HighScoreListShowsColumnsAndRows) {
  HighScoreListModel d;
  d.setCaption("High Score");
  d.columns = {{"No", 40, ColumnAlignment::Left}, {"Name", 250, ColumnAlignment::Left}, {"Time", 120, ColumnAlignment::Center}};
  d.rows = {{"1", "Ann", "00:01:02"}, {"2", "Bo", "00:02:00"}};
  d.buttons = {{"OK", modal_result::kOk, ""}};
  whenShown(window(d), [&](QWidget* w) {
    auto* list = w->findChild<QTreeWidget*>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->headerItem()->text(2), "Time");
    EXPECT_EQ(list->columnWidth(1), 250);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(1), "Bo");
    // The alignment may carry vertical flags as well, so the horizontal one is masked out before
    // comparing.
    EXPECT_EQ(list->topLevelItem(0)->textAlignment(2) & Qt::AlignHCenter, Qt::AlignHCenter);
    QTest::mouseClick(button(w, "OK"), Qt::LeftButton);
  });
  EXPECT_EQ(m_ws.showModal(d), modal_result::kOk);
}

TEST_F(QtDialogs, AModelessProgressWindowFollowsItsObject) {
  ProgressWindowModel d;
  d.setCaption("Creating Pieces Data...");
  d.labelText = "Building ...";
  // Returns while the window stays open, so the test goes on without a callback.
  m_ws.showWindow(d);
  ASSERT_TRUE(m_ws.windowVisible(d));
  auto* bar = m_ws.windowOf(d)->findChild<QProgressBar*>();
  ASSERT_TRUE(bar);
  d.max = 40;
  d.position = 10;
  // Both fields are set before this one call, and the bar shows them as soon as it returns, with
  // no event processing in between.
  d.changed();
  EXPECT_EQ(bar->maximum(), 40);
  EXPECT_EQ(bar->value(), 10);
  EXPECT_EQ(m_ws.windowOf(d)->size(), QSize(406, 56));
  m_ws.hideWindow(d);
  EXPECT_FALSE(m_ws.windowVisible(d));
  // Hiding and releasing are separate steps; bar belongs to the window and must not be used after
  // this.
  m_ws.releaseWindow(d);
  EXPECT_EQ(m_ws.windowOf(d), nullptr);
  d.changed();  // nothing is listening any more
}

// The solution window keeps its height and takes the picture's proportions in doShow.
class TestSolution : public SolutionWindowModel {
 public:
  void doShow() override {
    ++shows;
    // Reads outerHeight, so that field has to hold the window's real height by the time doShow
    // runs.
    outerWidth = outerHeight * 2;
    picture = Bitmap32(outerWidth, outerHeight, color32(9, 9, 200));
  }
  void doHide() override { ++hides; }
  int shows = 0, hides = 0;
};

TEST_F(QtDialogs, TheSolutionWindowTakesTheOuterSizeItsObjectAskedFor) {
  TestSolution d;
  d.setCaption("Solution");
  // 436 by 307 is not two to one, so the proportion found below can come from doShow alone.
  d.clientWidth = 436;
  d.clientHeight = 307;
  d.dialogBorder = false;
  m_ws.showWindow(d);
  QtDialog* w = m_ws.windowOf(d);
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_EQ(w->frameGeometry().width(), 2 * w->frameGeometry().height());
  EXPECT_EQ(pixelAt(screenOf(w), 5, 5), color32(9, 9, 200));
  m_ws.showWindow(d);  // already visible: brought forward, not shown again
  EXPECT_EQ(d.shows, 1);
  w->close();  // the player closes it: the object is told it was hidden
  EXPECT_EQ(d.hides, 1);
  EXPECT_FALSE(m_ws.windowVisible(d));
  // Closing did not finish the object: it can be shown again, and doShow runs a second time.
  m_ws.showWindow(d);
  EXPECT_EQ(d.shows, 2);
  // The model is a local variable, so its window is given up before the model goes out of scope.
  m_ws.releaseWindow(d);
}

TEST_F(QtDialogs, MessageBoxesAnswerWithThePressedButton) {
  struct Case {
    const char* name;
    MessageBoxIcon type;
    MessageBoxButtons buttons;
    QMessageBox::StandardButton press;  // NoButton: the key
    MessageBoxAnswer answer;
    QMessageBox::Icon icon;
    // Rows that name no key press Escape; a key is used just where press is NoButton.
    Qt::Key key = Qt::Key_Escape;
  };
  // Escape answers No where there is a No, and Ok on a box with OK alone. Enter takes the default
  // button, which is Yes unless the buttons are YesNoDefaultNo.
  const Case cases[] = {
      {"Yes", MessageBoxIcon::Confirmation, MessageBoxButtons::YesNo, QMessageBox::Yes, MessageBoxAnswer::Yes, QMessageBox::Question},
      {"No", MessageBoxIcon::Confirmation, MessageBoxButtons::YesNo, QMessageBox::No, MessageBoxAnswer::No, QMessageBox::Question},
      {"Escape on Yes/No", MessageBoxIcon::Information, MessageBoxButtons::YesNo, QMessageBox::NoButton, MessageBoxAnswer::No, QMessageBox::Information},
      {"Enter on Yes/No", MessageBoxIcon::Confirmation, MessageBoxButtons::YesNo, QMessageBox::NoButton, MessageBoxAnswer::Yes, QMessageBox::Question, Qt::Key_Return},
      {"Enter on Yes/No with No the default", MessageBoxIcon::Confirmation, MessageBoxButtons::YesNoDefaultNo, QMessageBox::NoButton, MessageBoxAnswer::No, QMessageBox::Question, Qt::Key_Return},
      {"Yes with No the default", MessageBoxIcon::Confirmation, MessageBoxButtons::YesNoDefaultNo, QMessageBox::Yes, MessageBoxAnswer::Yes, QMessageBox::Question},
      {"OK", MessageBoxIcon::Error, MessageBoxButtons::Ok, QMessageBox::Ok, MessageBoxAnswer::Ok, QMessageBox::Critical},
      {"Escape on OK", MessageBoxIcon::Warning, MessageBoxButtons::Ok, QMessageBox::NoButton, MessageBoxAnswer::Ok, QMessageBox::Warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A message box has no model to look it up by, so it is found as the active modal widget. The
    // cast gives null for other widgets, and polling goes on.
    whenShown([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
              [&](QWidget* w) {
                auto* box = static_cast<QMessageBox*>(w);
                EXPECT_EQ(box->text(), "Quit Tovimar Jigsaw?");
                EXPECT_EQ(box->icon(), c.icon);
                if (c.press == QMessageBox::NoButton)
                  QTest::keyClick(box, c.key);
                else
                  QTest::mouseClick(box->button(c.press), Qt::LeftButton);
              });
    EXPECT_EQ(m_ws.messageBox("Quit Tovimar Jigsaw?", c.type, c.buttons), c.answer);
  }
}

TEST_F(QtDialogs, TerminateEndsTheModalRunAndShowsNothingAfterwards) {
  TestDifficulty d;
  // Called from inside the modal run, which must then end by itself with the result of a cancel.
  whenShown(window(d), [&](QWidget*) { m_ws.terminate(); });
  EXPECT_EQ(m_ws.showModal(d), modal_result::kCancel);
  EXPECT_TRUE(m_ws.terminated());
  // After termination each question gets its declining answer at once, kCancel or No. No callback
  // is set for these, so a window that did open would stay up.
  TestDifficulty later;
  EXPECT_EQ(m_ws.showModal(later), modal_result::kCancel);
  EXPECT_EQ(later.shows, 0);
  EXPECT_EQ(m_ws.messageBox("Solve all pieces?", MessageBoxIcon::Confirmation, MessageBoxButtons::YesNo), MessageBoxAnswer::No);
  EXPECT_EQ(m_ws.run(), 0) << "the main loop never runs once terminated";
}

TEST_F(QtDialogs, PostedCallsRunLaterInOrderAlsoInsideAModalRun) {
  std::vector<int> order;
  m_ws.postCall([&] { order.push_back(1); });
  m_ws.postCall([&] { order.push_back(2); });
  // Posting must not run the call on the spot, even when nothing else is pending.
  EXPECT_TRUE(order.empty());
  TestDifficulty d;
  whenShown(window(d), [&](QWidget* w) {
    // w is copied because it is a parameter of the outer callback, which has returned by the time
    // the posted call runs.
    m_ws.postCall([&, w] {
      order.push_back(3);
      QTest::mouseClick(button(w, "Cancel"), Qt::LeftButton);
    });
  });
  EXPECT_EQ(m_ws.showModal(d), modal_result::kCancel);
  // The first two were posted before the dialog existed and ran in its event loop, ahead of the
  // call posted from inside it.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(QtFileDialogs, FiltersBecomeQtNameFilters) {
  struct Case {
    const char* name;
    const char* filter;
    QStringList expected;
  };
  // The input alternates descriptions and patterns, split by bars. Semicolons become spaces, a
  // pattern already in the description is not added twice, a trailing bar adds no entry, and a
  // description with no pattern is dropped.
  const Case cases[] = {
      {"patterns already shown", "Jigsaw saved game (*.jsw)|*.jsw", {"Jigsaw saved game (*.jsw)"}},
      {"other patterns shown", "Pictures (bmp)|*.bmp", {"Pictures (bmp) (*.bmp)"}},
      {"several shown", "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg", {"JPEG (*.jpg *.jpeg)"}},
      {"two with trailing bar", "Bitmap|*.bmp|JPEG|*.jpg;*.jpeg|", {"Bitmap (*.bmp)", "JPEG (*.jpg *.jpeg)"}},
      {"empty", "", {}},
      {"description without pattern", "All", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qtNameFilters(c.filter), c.expected);
  }
}

TEST_F(QtDialogs, OpenAndSaveDialogsReturnThePathAndTheFilterInUse) {
  FileDialogOptions o;
  o.title = "Save Game";
  o.filter = "Jigsaw game|*.jsw|All files|*";
  // Counted from 1: this selects "Jigsaw game", and the result reports the filter in the same way.
  o.filterIndex = 1;
  o.defaultExt = "jsw";
  o.initialDir = "/tmp";
  whenShown([] { return QApplication::activeModalWidget(); },
            [&](QWidget* w) {
              auto* d = qobject_cast<QFileDialog*>(w);
              ASSERT_TRUE(d);
              EXPECT_EQ(d->windowTitle(), "Save Game");
              EXPECT_EQ(d->selectedNameFilter(), "Jigsaw game (*.jsw)");
              d->selectFile(QStringLiteral("/tmp/round-one"));
              // accept is protected in QFileDialog, so it is called by name; reject, used below,
              // is public in QDialog.
              QMetaObject::invokeMethod(d, "accept");
            });
  const FileDialogResult r = m_ws.saveFileDialog(o);
  EXPECT_EQ(r.fileName, "/tmp/round-one.jsw") << "the default extension is added";
  EXPECT_EQ(r.filterIndex, 1);
  whenShown([] { return QApplication::activeModalWidget(); },
            [&](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(m_ws.openFileDialog(o).fileName, "") << "cancelled";
}

TEST_F(QtDialogs, TheClipboardKeepsBytesUnderTheProjectFormat) {
  Clipboard& c = m_ws.clipboard();
  // Zero bytes at both ends and an FF, which UTF-8 never contains, would be lost or changed if the
  // data passed through a text conversion.
  const std::vector<uint8_t> data = {0, 1, 2, 0xFF, 'P', 'R', 'J', 0};
  c.setData("TovimarPRJX", data);
  EXPECT_TRUE(c.hasFormat("TovimarPRJX"));
  EXPECT_FALSE(c.hasFormat("text/plain"));
  EXPECT_EQ(c.getData("TovimarPRJX"), data);
}
}  // namespace
