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

#include "qt_test_env.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_window_system.h"

namespace {
// Dialog logic the way the session writes it: fields filled on show, rules in the event methods.
class TTestDifficulty : public TDifficultyDialog {
 public:
  TTestDifficulty() {
    SetCaption("Change Difficulty");
    ClientWidth = 195;
    ClientHeight = 87;
    LabelText = "Change Your Pieces :";
    Items = {"< 25 pieces", "25 - 50 pieces", "50 -100 pieces"};
    Buttons = {{"Ok", mrOK, ""}, {"Cancel", mrCancel, ""}};
  }
  void DoShow() override {
    ++shows;
    ItemIndex = 1;
  }
  void DoHide() override { ++hides; }
  void SelectRow(int32_t row) override { rows.push_back(row); }
  int shows = 0, hides = 0;
  std::vector<int> rows;
};

class QtDialogs : public testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
  TQtWindowSystem ws;
  // The window shown for d, once it is.
  std::function<QWidget*()> Window(const TDialogLogic& d) {
    return [this, &d]() -> QWidget* { return ws.WindowOf(d); };
  }
  static QPushButton* Button(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
};

TEST_F(QtDialogs, DifficultyShowsItsFieldsAndWritesThePickedRowBack) {
  TTestDifficulty d;
  WhenShown(Window(d), [&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Change Difficulty");
    EXPECT_EQ(w->size(), QSize(195, 87));
    auto* combo = w->findChild<QComboBox*>();
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 1) << "DoShow chose the row";
    EXPECT_EQ(combo->itemText(2), "50 -100 pieces");
    EXPECT_TRUE(w->findChild<QLabel*>()->text() == "Change Your Pieces :");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QPushButton* ok = Button(w, "Ok");
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(ws.ShowModal(d), mrOK);
  EXPECT_EQ(d.ItemIndex, 2);
  EXPECT_EQ(d.rows, std::vector<int>{2});
  EXPECT_EQ(d.shows, 1);
  EXPECT_EQ(d.hides, 1);
  EXPECT_EQ(ws.WindowOf(d), nullptr) << "the window is gone after the modal run";
}

TEST_F(QtDialogs, EscapeAndTheCloseBoxGoThroughCloseBox) {
  struct Case {
    const char* name;
    bool escape;
  };
  for (const Case c : {Case{"Escape", true}, Case{"close box", false}}) {
    SCOPED_TRACE(c.name);
    TTestDifficulty d;
    WhenShown(Window(d), [&](QWidget* w) {
      if (c.escape)
        QTest::keyClick(w, Qt::Key_Escape);
      else
        w->close();
    });
    EXPECT_EQ(ws.ShowModal(d), mrCancel);
    EXPECT_EQ(d.hides, 1);
  }
}

// A close box the logic refuses keeps the window open until a button decides.
class TStubbornQuestion : public TQuestionDialog {
 public:
  TStubbornQuestion() : TQuestionDialog(TDialogKind::dkNextBitmap) {
    SetCaption("Next Bitmap");
    Text = "Continue With Next Bitmap ?";
    Buttons = {{"Play Next Bitmap", mrOK, ""}, {"Play Current Bitmap", mrYes, ""}, {"Stop", mrCancel, ""}};
  }
  void CloseBox() override { ++closeBoxes; }
  int closeBoxes = 0;
};

TEST_F(QtDialogs, AQuestionClosesWithTheResultOfItsButtonAndNotBeforeTheLogicSaysSo) {
  TStubbornQuestion d;
  WhenShown(Window(d), [&](QWidget* w) {
    auto* text = w->findChild<QLabel*>("lblQuestion");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Continue With Next Bitmap ?");
    EXPECT_TRUE(text->font().bold());
    // A serif face of its own size where the text fits; brought down a little where it would wrap.
    EXPECT_LE(text->font().pointSize(), 20);
    EXPECT_GE(text->font().pointSize(), 12);
    EXPECT_LE(QFontMetrics(text->font()).horizontalAdvance(text->text()), text->width());
    w->close();  // refused by the logic
    QTest::qWait(10);
    EXPECT_TRUE(w->isVisible());
    QTest::mouseClick(Button(w, "Play Current Bitmap"), Qt::LeftButton);
  });
  EXPECT_EQ(ws.ShowModal(d), mrYes);
  EXPECT_EQ(d.closeBoxes, 1);
}

class TTestChooser : public TChooseBitmapDialog {
 public:
  TTestChooser() {
    SetCaption("Choose Image to Play");
    ClientWidth = 427;
    ClientHeight = 286;
    ListLabel = "Bitmap List :";
    PreviewLabel = "Preview :";
    Buttons = {{"Play", mrOK, ""}};
  }
  void DoShow() override {
    Items = {"dune", "garden", "ladybird"};
    ItemIndex = 0;
    Preview = TBitmap32(4, 2, Color32(255, 0, 0));
  }
  void RowClick(int32_t row) override {
    clicked.push_back(row);
    Preview = TBitmap32(2, 2, Color32(0, 0, 255));
  }
  void DoHide() override { hiddenWith = ItemIndex; }
  std::vector<int> clicked;
  int hiddenWith = -1;
};

TEST_F(QtDialogs, PictureChooserReportsRowClicksAndShowsTheNewPreviewStretched) {
  TTestChooser d;
  WhenShown(Window(d), [&](QWidget* w) {
    auto* list = w->findChild<QListWidget*>();
    auto* preview = w->findChild<TQtPictureBox*>("imgPreview");
    ASSERT_TRUE(list && preview);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(preview->size(), QSize(255, 255));
    EXPECT_EQ(PixelAt(ScreenOf(preview), 250, 250), Color32(255, 0, 0)) << "stretched to the frame";
    const QRect row2 = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row2.center());
    EXPECT_TRUE(WaitFor([&] { return PixelAt(ScreenOf(preview), 128, 128) == Color32(0, 0, 255); }));
    w->close();  // the close box also returns the chosen picture
  });
  EXPECT_EQ(ws.ShowModal(d), mrCancel);
  EXPECT_EQ(d.clicked, std::vector<int>{2});
  EXPECT_EQ(d.ItemIndex, 2);
  EXPECT_EQ(d.hiddenWith, 2);
}

TEST_F(QtDialogs, WinDialogCentresItsHeadlineAndShowsTheClock) {
  TWinDialog d;
  d.SetCaption("Win");
  d.Headline = "You Win!";
  d.HeadlineFontSize = 36;
  d.TimeLabel = "Time to complete puzzle: ";
  d.ClockText = "00:03:07";
  d.Buttons = {{"OK", mrOK, ""}};
  WhenShown(Window(d), [&](QWidget* w) {
    auto* head = w->findChild<QLabel*>("lblHeadline");
    auto* clock = w->findChild<QLabel*>("lblClock");
    ASSERT_TRUE(head && clock);
    EXPECT_EQ(head->text(), "You Win!");
    EXPECT_EQ(head->font().pointSize(), 36);
    const int left = head->x(), right = head->parentWidget()->width() - (head->x() + head->width());
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_EQ(clock->text(), "00:03:07");
    EXPECT_EQ(w->findChild<QLabel*>("lblTime")->text(), "Time to complete puzzle: ");
    QTest::keyClick(Button(w, "OK"), Qt::Key_Space);
  });
  EXPECT_EQ(ws.ShowModal(d), mrOK);
}

TEST_F(QtDialogs, NameEntryWritesWhatThePlayerTypedAsUtf8WithinItsLimit) {
  TNameEntryDialog d;
  d.SetCaption("Best Top Ten");
  d.LabelText = "Enter Your Name :";
  d.MaxLength = 5;
  d.Buttons = {{"OK", mrOK, ""}};
  WhenShown(Window(d), [&](QWidget* w) {
    auto* edit = w->findChild<QLineEdit*>("edName");
    ASSERT_TRUE(edit);
    edit->setFocus();
    TypeText(edit, QString::fromUtf8("Zo\xC3\xAB Smith"));
    w->close();  // whatever closed it, the text is taken
  });
  ws.ShowModal(d);
  EXPECT_EQ(d.Name, "Zo\xC3\xAB S");
}

TEST_F(QtDialogs, StoredTextThatIsNotUtf8IsShownAsWindows1252) {
  TNameEntryDialog d;
  d.SetCaption("Best Top Ten");
  d.Name = "Ren\xE9";  // as an old high-score file holds it
  d.Buttons = {{"OK", mrOK, ""}};
  WhenShown(Window(d), [&](QWidget* w) {
    EXPECT_EQ(w->findChild<QLineEdit*>("edName")->text(), QString::fromUtf8("Ren\xC3\xA9"));
    QTest::mouseClick(Button(w, "OK"), Qt::LeftButton);
  });
  EXPECT_EQ(ws.ShowModal(d), mrOK);
}

// The about box in splash mode swallows Escape and picture clicks; the logic decides.
class TTestAbout : public TAboutWindow {
 public:
  TTestAbout() {
    SetCaption("About");
    Buttons = {{"OK", mrOK, ""}};
    Picture = TBitmap32(300, 201, Color32(0, 128, 0));
    ProductName = "Tovimar Jigsaw";
  }
  bool KeyDown(uint16_t key, TShiftState) override {
    keys.push_back(key);
    return Tag == 1 && key == vkEscape;
  }
  void PictureClick() override {
    ++clicks;
    if (Tag == 0) SetModalResult(mrOK);
  }
  std::vector<uint16_t> keys;
  int clicks = 0;
};

TEST_F(QtDialogs, KeysTheLogicHandlesDoNotCloseAndPictureClicksReachIt) {
  TTestAbout d;
  d.Tag = 1;
  WhenShown(Window(d), [&](QWidget* w) {
    QTest::keyClick(w, Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_TRUE(w->isVisible());
    d.Tag = 0;
    auto* pic = w->findChild<TQtPictureBox*>("imgAbout");
    ASSERT_TRUE(pic);
    EXPECT_EQ(PixelAt(ScreenOf(pic), 10, 10), Color32(0, 128, 0));
    QTest::mouseClick(pic, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  });
  EXPECT_EQ(ws.ShowModal(d), mrOK);
  EXPECT_EQ(d.keys, std::vector<uint16_t>{vkEscape});
  EXPECT_EQ(d.clicks, 1);
}

TEST_F(QtDialogs, AResultSetWhileShowingEndsTheRunWithoutWaiting) {
  struct TAtOnce : TQuestionDialog {
    TAtOnce() : TQuestionDialog(TDialogKind::dkPlayAgain) {}
    void DoShow() override { SetModalResult(mrOK); }
  } d;
  EXPECT_EQ(ws.ShowModal(d), mrOK);
}

TEST_F(QtDialogs, HighScoreListShowsColumnsAndRows) {
  THighScoreListDialog d;
  d.SetCaption("High Score");
  d.Columns = {{"No", 40, TColumnAlign::caLeft}, {"Name", 250, TColumnAlign::caLeft}, {"Time", 120, TColumnAlign::caCenter}};
  d.Rows = {{"1", "Ann", "00:01:02"}, {"2", "Bo", "00:02:00"}};
  d.Buttons = {{"OK", mrOK, ""}};
  WhenShown(Window(d), [&](QWidget* w) {
    auto* list = w->findChild<QTreeWidget*>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->headerItem()->text(2), "Time");
    EXPECT_EQ(list->columnWidth(1), 250);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(1), "Bo");
    EXPECT_EQ(list->topLevelItem(0)->textAlignment(2) & Qt::AlignHCenter, Qt::AlignHCenter);
    QTest::mouseClick(Button(w, "OK"), Qt::LeftButton);
  });
  EXPECT_EQ(ws.ShowModal(d), mrOK);
}

TEST_F(QtDialogs, AModelessProgressWindowFollowsItsObject) {
  TProgressWindow d;
  d.SetCaption("Creating Pieces Data...");
  d.LabelText = "Building ...";
  ws.ShowWindow(d);
  ASSERT_TRUE(ws.WindowVisible(d));
  auto* bar = ws.WindowOf(d)->findChild<QProgressBar*>();
  ASSERT_TRUE(bar);
  d.Max = 40;
  d.Position = 10;
  d.Changed();
  EXPECT_EQ(bar->maximum(), 40);
  EXPECT_EQ(bar->value(), 10);
  EXPECT_EQ(ws.WindowOf(d)->size(), QSize(406, 56));
  ws.HideWindow(d);
  EXPECT_FALSE(ws.WindowVisible(d));
  ws.ReleaseWindow(d);
  EXPECT_EQ(ws.WindowOf(d), nullptr);
  d.Changed();  // nothing is listening any more
}

// The solution window keeps its height and takes the picture's proportions in DoShow.
class TTestSolution : public TSolutionWindow {
 public:
  void DoShow() override {
    ++shows;
    OuterWidth = OuterHeight * 2;
    Picture = TBitmap32(OuterWidth, OuterHeight, Color32(9, 9, 200));
  }
  void DoHide() override { ++hides; }
  int shows = 0, hides = 0;
};

TEST_F(QtDialogs, TheSolutionWindowTakesTheOuterSizeItsObjectAskedFor) {
  TTestSolution d;
  d.SetCaption("Solution");
  d.ClientWidth = 436;
  d.ClientHeight = 307;
  d.DialogBorder = false;
  ws.ShowWindow(d);
  TQtDialog* w = ws.WindowOf(d);
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_EQ(w->frameGeometry().width(), 2 * w->frameGeometry().height());
  EXPECT_EQ(PixelAt(ScreenOf(w), 5, 5), Color32(9, 9, 200));
  ws.ShowWindow(d);  // already visible: brought forward, not shown again
  EXPECT_EQ(d.shows, 1);
  w->close();  // the player closes it: the object is told it was hidden
  EXPECT_EQ(d.hides, 1);
  EXPECT_FALSE(ws.WindowVisible(d));
  ws.ShowWindow(d);
  EXPECT_EQ(d.shows, 2);
  ws.ReleaseWindow(d);
}

TEST_F(QtDialogs, MessageBoxesAnswerWithThePressedButton) {
  struct Case {
    const char* name;
    THostMessageType type;
    THostButtons buttons;
    QMessageBox::StandardButton press;  // NoButton: Escape
    THostAnswer answer;
    QMessageBox::Icon icon;
  };
  const Case cases[] = {
      {"Yes", hmConfirmation, hbYesNo, QMessageBox::Yes, haYes, QMessageBox::Question},
      {"No", hmConfirmation, hbYesNo, QMessageBox::No, haNo, QMessageBox::Question},
      {"Escape on Yes/No", hmInformation, hbYesNo, QMessageBox::NoButton, haNo, QMessageBox::Information},
      {"OK", hmError, hbOK, QMessageBox::Ok, haOK, QMessageBox::Critical},
      {"Escape on OK", hmWarning, hbOK, QMessageBox::NoButton, haOK, QMessageBox::Warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WhenShown([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
              [&](QWidget* w) {
                auto* box = static_cast<QMessageBox*>(w);
                EXPECT_EQ(box->text(), "Quit Tovimar Jigsaw?");
                EXPECT_EQ(box->icon(), c.icon);
                if (c.press == QMessageBox::NoButton)
                  QTest::keyClick(box, Qt::Key_Escape);
                else
                  QTest::mouseClick(box->button(c.press), Qt::LeftButton);
              });
    EXPECT_EQ(ws.MessageBox("Quit Tovimar Jigsaw?", c.type, c.buttons), c.answer);
  }
}

TEST_F(QtDialogs, TerminateEndsTheModalRunAndShowsNothingAfterwards) {
  TTestDifficulty d;
  WhenShown(Window(d), [&](QWidget*) { ws.Terminate(); });
  EXPECT_EQ(ws.ShowModal(d), mrCancel);
  EXPECT_TRUE(ws.Terminated());
  TTestDifficulty later;
  EXPECT_EQ(ws.ShowModal(later), mrCancel);
  EXPECT_EQ(later.shows, 0);
  EXPECT_EQ(ws.MessageBox("Solve all pieces?", hmConfirmation, hbYesNo), haNo);
  EXPECT_EQ(ws.Run(), 0) << "the main loop never runs once terminated";
}

TEST_F(QtDialogs, PostedCallsRunLaterInOrderAlsoInsideAModalRun) {
  std::vector<int> order;
  ws.PostCall([&] { order.push_back(1); });
  ws.PostCall([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  TTestDifficulty d;
  WhenShown(Window(d), [&](QWidget* w) {
    ws.PostCall([&, w] {
      order.push_back(3);
      QTest::mouseClick(Button(w, "Cancel"), Qt::LeftButton);
    });
  });
  EXPECT_EQ(ws.ShowModal(d), mrCancel);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(QtFileDialogs, FiltersBecomeQtNameFilters) {
  struct Case {
    const char* name;
    const char* filter;
    QStringList expected;
  };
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
    EXPECT_EQ(QtNameFilters(c.filter), c.expected);
  }
}

TEST_F(QtDialogs, OpenAndSaveDialogsReturnThePathAndTheFilterInUse) {
  TFileDialogOptions o;
  o.Title = "Save Game";
  o.Filter = "Jigsaw game|*.jsw|All files|*";
  o.FilterIndex = 1;
  o.DefaultExt = "jsw";
  o.InitialDir = "/tmp";
  WhenShown([] { return QApplication::activeModalWidget(); },
            [&](QWidget* w) {
              auto* d = qobject_cast<QFileDialog*>(w);
              ASSERT_TRUE(d);
              EXPECT_EQ(d->windowTitle(), "Save Game");
              EXPECT_EQ(d->selectedNameFilter(), "Jigsaw game (*.jsw)");
              d->selectFile(QStringLiteral("/tmp/round-one"));
              QMetaObject::invokeMethod(d, "accept");
            });
  const TFileDialogResult r = ws.SaveFileDialog(o);
  EXPECT_EQ(r.FileName, "/tmp/round-one.jsw") << "the default extension is added";
  EXPECT_EQ(r.FilterIndex, 1);
  WhenShown([] { return QApplication::activeModalWidget(); },
            [&](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(ws.OpenFileDialog(o).FileName, "") << "cancelled";
}

TEST_F(QtDialogs, TheClipboardKeepsBytesUnderTheProjectFormat) {
  IClipboard& c = ws.Clipboard();
  const std::vector<uint8_t> data = {0, 1, 2, 0xFF, 'P', 'R', 'J', 0};
  c.SetData("TovimarPRJX", data);
  EXPECT_TRUE(c.HasFormat("TovimarPRJX"));
  EXPECT_FALSE(c.HasFormat("text/plain"));
  EXPECT_EQ(c.GetData("TovimarPRJX"), data);
}
}  // namespace
