// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <deque>

#include "e2e/game_package.h"
#include "qt_game_helpers.h"
#include "qt_test_env.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_window_system.h"
#include "scores/high_score_table.h"
#include "session/game_session.h"
#include "support/test_files.h"
#include "platform/core/files.h"

// The real main window on a small package, played through Qt's own input events.

namespace {
class QtGame : public testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    TGamePackageOptions o;
    o.GeneratedPictures = 2;
    o.MinPieces = 0;
    o.MaxPieces = 12;
    o.PictureOrder = 1;
    o.NoPieceRotation = true;
    WriteFileBytes(dir.File("puzzle.jig"), MakeGamePackage(o));
    ws.SetExecutablePath(dir.File("jigsaw"));
    ws.SetCommandLineArgs({dir.File("puzzle.jig")});
  }
  void TearDown() override {
    form.reset();
    EXPECT_TRUE(script.Done()) << "still waiting for: " << script.Next();
  }

  TSpriteDraw& Engine() {
    EXPECT_TRUE(form->Engine());
    return *form->Engine();
  }
  TQtHostImage* Area() { return ws.MainWidget().PlayAreaWidget(); }

  // Chooses a command with the mouse: clicks the toolbar button captioned path[0], then the items
  // path[1], ... of the menus that open. Returns once the click on the button has returned (a
  // button's menu runs inside it); the command itself runs from the event loop after that.
  void Choose(const QStringList& path) {
    QToolButton* button = nullptr;
    WaitFor([&] {  // a toolbar rebuilt a moment ago shows its buttons once it is laid out
      for (QToolButton* b : ws.MainWidget().Toolbar()->findChildren<QToolButton*>())
        if (b->isVisible() && (b->text() == path.front() || (b->defaultAction() && b->defaultAction()->text() == path.front())))
          button = b;
      return button != nullptr;
    });
    ASSERT_TRUE(button) << "no toolbar button " << path.front().toStdString();
    ClickMenuPathWhenShown(path.mid(1));
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Chooses an item of the play area's popup: a right click on a spot without a piece, then a
  // click on the item.
  void ChooseFromPopup(const QString& caption) {
    TSpriteDraw& e = Engine();
    QPoint empty(-1, -1);
    for (int y = Area()->height() - 3; y > 2 && empty.x() < 0; y -= 7)
      for (int x = Area()->width() - 3; x > 2 && empty.x() < 0; x -= 7)
        if (e.HitTest(x, y).X == -1) empty = QPoint(x, y);
    ASSERT_GE(empty.x(), 0) << "no spot of the board without a piece";
    ClickMenuPathWhenShown({caption});
    QTest::mouseClick(Area(), Qt::RightButton, Qt::NoModifier, empty);
  }

  // A pixel of the piece that the mouse would grab there, or (-1, -1).
  QPoint GrabPoint(int32_t Row, int32_t Col) { return ::GrabPoint(Engine(), Area(), Row, Col); }

  // Drags with the left button from one point to another through a few moves, as a hand would.
  void Drag(QPoint from, QPoint to) {
    QTest::mouseMove(Area(), from);
    QTest::mousePress(Area(), Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 8; ++i) {
      QTest::mouseMove(Area(), from + (to - from) * i / 8);
      QCoreApplication::processEvents();  // the idle drawing shows the dragged piece
    }
    QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
  }

  TempDir dir;
  TQtWindowSystem ws;
  TModalScript script;
  std::unique_ptr<TfrmMain> form;
};

TEST_F(QtGame, PlaysRoundsSavesAndOpensAGameAndRecordsAHighScore) {
  form = std::make_unique<TfrmMain>(ws);
  ASSERT_TRUE(form->Engine()) << "the first round starts without asking (sequential order)";
  ASSERT_TRUE(ws.MainWindow().Visible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ws.MainWidget()));
  TSpriteDraw& e = Engine();
  ASSERT_GE(e.PiecesTotal(), 4);
  EXPECT_EQ(ws.MainWindow().StatusPanelText(1), std::to_string(e.PiecesTotal()));

  // ---- one piece dragged onto its neighbour joins it ----
  bool joined = false;
  for (int32_t r = 0; r < e.PiecesY() && !joined; ++r)
    for (int32_t c = 0; c + 1 < e.PiecesX() && !joined; ++c) {
      const TPieceRec& a = e.Piece(r, c);
      const TPieceRec& b = e.Piece(r, c + 1);
      if (a.State || b.State) continue;
      const QPoint grab = GrabPoint(r, c + 1);
      if (grab.x() < 0) continue;
      // Where b belongs beside a, a pixel or two off: the magnet pulls it in.
      const QPoint target(a.X + (b.HomeX - a.HomeX) + 2, a.Y + (b.HomeY - a.HomeY) + 1);
      const QPoint drop = grab + (target - QPoint(b.X, b.Y));
      if (!Area()->rect().adjusted(2, 2, -2, -2).contains(drop)) continue;
      const int32_t left = e.PiecesLeft();
      Drag(grab, drop);
      EXPECT_EQ(b.X - a.X, b.HomeX - a.HomeX) << "snapped exactly";
      EXPECT_EQ(b.Y - a.Y, b.HomeY - a.HomeY);
      EXPECT_EQ(a.State, 1);
      EXPECT_EQ(b.State, 1);
      EXPECT_LT(e.PiecesLeft(), left);
      EXPECT_EQ(ws.MainWindow().StatusPanelText(0), std::to_string(e.PiecesLeft()));
      joined = true;
    }
  ASSERT_TRUE(joined) << "no pair of neighbours could be brought together";

  // ---- save the game, then open it again ----
  const std::string saved = dir.File("round.jsw");
  std::vector<TJigsawArrayData> before;
  for (const auto& row : e.Pieces())
    for (const TPieceRec& p : row) before.push_back(p.ArrayData());
  const int32_t ticks = e.Ticks();
  script.Then("save dialog", [&](QWidget* w) { AnswerFileDialog(w, saved); });
  script.Then("saved message", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text().toStdString(), "Game is successfully saved into file " + saved);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  Choose({"&Game", "&Save Game..."});
  ASSERT_TRUE(WaitFor([&] { return script.Done(); }));
  ASSERT_TRUE(ReadFileBytes(saved).size() > 0);

  const uint32_t round = form->RoundNumber();
  script.Then("open dialog", [&](QWidget* w) { AnswerFileDialog(w, saved); });
  Choose({"&Game", "&Open Game..."});
  ASSERT_TRUE(WaitFor([&] { return script.Done() && form->RoundNumber() == round + 1; }));
  TSpriteDraw& opened = Engine();
  std::vector<TJigsawArrayData> after;
  for (const auto& row : opened.Pieces())
    for (const TPieceRec& p : row) after.push_back(p.ArrayData());
  EXPECT_EQ(after, before) << "the same pieces in the same places";
  EXPECT_GE(opened.Ticks(), ticks);
  EXPECT_LE(opened.Ticks(), ticks + 1) << "the clock goes on from the saved time";

  // ---- the rest solved through the menu: no score, then the next picture ----
  script.Then("auto-solve win", [&](QWidget* w) {
    auto* win = dynamic_cast<TWinDialog*>(LogicOf(w));
    ASSERT_TRUE(win);
    EXPECT_EQ(win->Headline, "Auto solve complete");
    ClickButton(w, "OK");
  });
  script.Then("high-score list", [&](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<THighScoreListDialog*>(LogicOf(w)));
    EXPECT_EQ(w->findChild<QTreeWidget*>()->topLevelItemCount(), 0) << "an auto solve scores nothing";
    ClickButton(w, "OK");
  });
  script.Then("next picture", [&](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<TQuestionDialog*>(LogicOf(w)));
    ClickButton(w, "Play Next Bitmap");
  });
  Choose({"&Solve", "Solve &All"});
  ASSERT_TRUE(WaitFor([&] { return script.Done() && form->RoundNumber() == round + 2; }, 10000));
  EXPECT_EQ(form->SequenceIndex(), 1);

  // ---- a clean win by the mouse: the name goes into the table and the file ----
  TSpriteDraw& last = Engine();
  for (int32_t r = 0; r < last.PiecesY(); ++r)
    for (int32_t c = 0; c < last.PiecesX(); ++c) {
      TPieceRec& p = last.Piece(r, c);
      p.X = p.HomeX + 40;
      p.Y = p.HomeY + 30;
      p.State = (r == 0 && c == 0) ? 0 : 1;
    }
  last.Piece(0, 0).X += 60;  // the one loose piece lies off its place
  last.Redraw(true);
  const QPoint grab = GrabPoint(0, 0);
  ASSERT_GE(grab.x(), 0);
  const QString name = QString::fromUtf8("Zo\xC3\xAB");
  script.Then("name entry", [&](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<TNameEntryDialog*>(LogicOf(w)));
    auto* edit = w->findChild<QLineEdit*>("edName");
    ASSERT_TRUE(edit);
    edit->setFocus();
    TypeText(edit, name);
    ClickButton(w, "OK");
  });
  script.Then("win", [&](QWidget* w) {
    auto* win = dynamic_cast<TWinDialog*>(LogicOf(w));
    ASSERT_TRUE(win);
    EXPECT_EQ(win->Headline, "You Win!");
    ClickButton(w, "OK");
  });
  script.Then("high-score list with the entry", [&](QWidget* w) {
    auto* list = w->findChild<QTreeWidget*>();
    ASSERT_TRUE(list);
    ASSERT_GE(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), name);
    ClickButton(w, "OK");
  });
  script.Then("play again from the first picture?", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "No more image to play. Play again from first image?");
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  });
  Drag(grab, grab - QPoint(60, 0));
  ASSERT_TRUE(WaitFor([&] { return script.Done() && ws.Terminated(); }, 10000)) << "waiting for " << script.Next();

  form.reset();  // the teardown writes the table beside the game
  THighScore scores;
  scores.LoadFromFile(dir.File("highscorefile.dat"));
  bool found = false;
  for (int level = 0; level < 4; ++level)
    for (const THighScoreData& d : scores.List(level))
      if (d.Name == "Zo\xC3\xAB") found = true;
  EXPECT_TRUE(found);
}
// The board is the playing area the player sees, from the first round on and through whatever
// changes the area: a resize, a round started after it, F11 hiding and showing the toolbar.
TEST_F(QtGame, TheBoardIsAlwaysThePlayingAreaShown) {
  form = std::make_unique<TfrmMain>(ws);
  ASSERT_TRUE(form->Engine());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ws.MainWidget()));
  auto fits = [&] {
    return form->Engine() && Engine().BoardWidth() == Area()->width() && Engine().BoardHeight() == Area()->height() &&
           Area()->Bitmap().Width() == Area()->width() && Area()->Bitmap().Height() == Area()->height();
  };
  auto sizes = [&] {
    return "board " + std::to_string(Engine().BoardWidth()) + "x" + std::to_string(Engine().BoardHeight()) +
           ", area " + std::to_string(Area()->width()) + "x" + std::to_string(Area()->height());
  };
  EXPECT_TRUE(WaitFor(fits)) << "the first board: " << sizes();
  const struct {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"the window made smaller", [&] { ws.MainWidget().resize(420, 330); }},
      {"a round started after it", [&] { Choose({"&Game", "&New Game"}); }},
      {"the window made larger", [&] { ws.MainWidget().resize(760, 560); }},
      {"F11 hides the toolbar", [&] { QTest::keyClick(&ws.MainWidget(), Qt::Key_F11); }},
      {"F11 shows it again", [&] { QTest::keyClick(&ws.MainWidget(), Qt::Key_F11); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const uint32_t round = form->RoundNumber();
    const QSize before = Area()->size();
    step.change();
    ASSERT_TRUE(WaitFor([&] { return Area()->size() != before || form->RoundNumber() != round; }));
    EXPECT_TRUE(WaitFor(fits)) << sizes();
    for (const auto& row : Engine().Pieces())
      for (const TPieceRec& p : row) {
        const bool turned = (p.Rotation & 1) != 0;
        EXPECT_TRUE(p.X < Area()->width() && p.Y < Area()->height() && p.X + (turned ? p.Height : p.Width) > 0 &&
                    p.Y + (turned ? p.Width : p.Height) > 0)
            << "a piece out of reach at " << p.X << "," << p.Y;
      }
  }
}

// Every command that starts a round, chosen by the mouse from the real menus: the toolbar's menus
// and the play area's popup rebuild themselves for the new round while the menu that delivered the
// click is still finishing it. Under AddressSanitizer a rebuild inside the click is a use after free.
TEST_F(QtGame, EveryCommandThatStartsARoundCanBeChosenFromTheMenus) {
  form = std::make_unique<TfrmMain>(ws);
  ASSERT_TRUE(form->Engine());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ws.MainWidget()));
  const std::string saved = dir.File("round.jsw");
  struct Case {
    const char* name;
    std::function<void()> choose;
    int32_t sequenceIndex;  // the picture position played afterwards
  };
  const Case cases[] = {
      {"New Game", [&] { Choose({"&Game", "&New Game"}); }, 0},
      {"a play-picture item deeper down", [&] { Choose({"P&lay", "Picture &2"}); }, 1},
      {"Difficulty, then OK",
       [&] {
         script.Then("difficulty", [&](QWidget* w) {
           ASSERT_TRUE(dynamic_cast<TDifficultyDialog*>(LogicOf(w)));
           ClickButton(w, "Ok");
         });
         Choose({"&Difficulty"});
       },
       1},
      {"Open Game",
       [&] {
         script.Then("save dialog", [&](QWidget* w) { AnswerFileDialog(w, saved); });
         script.Then("saved message", [&](QWidget* w) {
           auto* box = qobject_cast<QMessageBox*>(w);
           ASSERT_TRUE(box);
           QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
         });
         Choose({"&Game", "&Save Game..."});
         ASSERT_TRUE(WaitFor([&] { return script.Done(); })) << "waiting for " << script.Next();
         script.Then("open dialog", [&](QWidget* w) { AnswerFileDialog(w, saved); });
         Choose({"&Game", "&Open Game..."});
       },
       1},
      {"New Game from the popup", [&] { ChooseFromPopup("New Game"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t round = form->RoundNumber();
    c.choose();
    ASSERT_TRUE(WaitFor([&] { return script.Done() && form->RoundNumber() == round + 1; }, 10000))
        << "waiting for " << script.Next();
    EXPECT_EQ(form->SequenceIndex(), c.sequenceIndex);
    EXPECT_TRUE(ws.MainWindow().Visible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_GT(Engine().PiecesTotal(), 0);
  }
}

// Says no to every modal window, as a wary player would: No to a question, OK to a message,
// Cancel (or the close box) elsewhere. What it dismissed is kept for failure messages.
class TDismissAll {
 public:
  TDismissAll() {
    FPoll.setInterval(10);
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
    FPoll.start();
  }
  std::vector<std::string> Seen;

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    // A window is answered once; one that stays is answered again after a while.
    if (w == FLast && FSince.elapsed() < 2000) return;
    FLast = w;
    FSince.start();
    Seen.push_back(TModalScript::Describe(w));
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      QAbstractButton* b = box->button(QMessageBox::No) ? box->button(QMessageBox::No) : box->button(QMessageBox::Ok);
      if (b) {
        QTest::mouseClick(b, Qt::LeftButton);
        return;
      }
    }
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
  }
  QTimer FPoll;
  QPointer<QWidget> FLast;
  QElapsedTimer FSince;
};

// Every command of the demo's toolbar menus and popup, chosen by a real click, with every window
// it opens turned down. Run under AddressSanitizer, a command that frees what delivered its click
// (or anything else a click sets off) is a report.
TEST(QtDemo, EveryMenuCommandOfTheDemoRunsFromARealClick) {
  EnsureQtApp();
  const std::string demo = BinaryDir() + "/bin/demo.pkg";
  if (!FileExists(demo)) GTEST_SKIP() << "the demo package is not built";
  TempDir dir;
  TQtWindowSystem ws;
  ws.SetExecutablePath(dir.File("jigsaw"));
  ws.SetCommandLineArgs({demo});
  TDismissAll dismiss;  // the picture chooser comes first
  auto form = std::make_unique<TfrmMain>(ws);
  ASSERT_TRUE(form->Engine()) << "the chooser, closed, plays its first picture";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ws.MainWidget()));
  TQtMainWindow& win = ws.MainWidget();

  auto settle = [&] {
    // The command runs from the event loop after the click; whatever windows it opens are
    // turned down until none is left.
    QTest::qWait(30);
    return WaitFor([] { return !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); });
  };
  auto button = [&](const QString& text) -> QToolButton* {
    for (QToolButton* b : win.Toolbar()->findChildren<QToolButton*>())
      if (b->isVisible() && b->text() == text) return b;
    return nullptr;
  };
  // The menus as the demo builds them: button caption, item captions.
  std::vector<std::pair<QString, QStringList>> menus;
  for (QToolButton* b : win.Toolbar()->findChildren<QToolButton*>())
    if (b->isVisible() && b->menu()) {
      QStringList items;
      for (QAction* a : b->menu()->actions())
        if (!a->isSeparator() && a->isVisible()) items << a->text();
      menus.push_back({b->text(), items});
    }
  ASSERT_GE(menus.size(), 4u);
  int chosen = 0;
  for (const auto& [bar, items] : menus)
    for (const QString& item : items) {
      SCOPED_TRACE((bar + " > " + item).toStdString());
      ASSERT_TRUE(WaitFor([&] { return button(bar) != nullptr; }));
      ClickMenuPathWhenShown({item});
      QTest::mouseClick(button(bar), Qt::LeftButton);
      ASSERT_TRUE(settle()) << "a window stays open";
      ASSERT_FALSE(ws.Terminated()) << "after " << dismiss.Seen.size() << " windows turned down";
      ASSERT_TRUE(form->Engine());
      ++chosen;
    }
  EXPECT_GE(chosen, 15);

  QStringList popup;
  for (QAction* a : win.PopupMenu()->actions())
    if (!a->isSeparator() && a->isVisible()) popup << a->text();
  ASSERT_FALSE(popup.isEmpty());
  for (const QString& item : popup) {
    SCOPED_TRACE(("popup > " + item).toStdString());
    TSpriteDraw& e = *form->Engine();
    QPoint empty(-1, -1);
    TQtHostImage* area = win.PlayAreaWidget();
    for (int y = 3; y < area->height() - 3 && empty.x() < 0; y += 7)
      for (int x = 3; x < area->width() - 3 && empty.x() < 0; x += 7)
        if (e.HitTest(x, y).X == -1) empty = QPoint(x, y);
    ASSERT_GE(empty.x(), 0);
    ClickMenuPathWhenShown({item});
    QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, empty);
    ASSERT_TRUE(settle()) << "a window stays open";
    ASSERT_FALSE(ws.Terminated());
    ASSERT_TRUE(form->Engine());
  }
  EXPECT_GE(dismiss.Seen.size(), 10u) << "the commands' dialogs were opened and turned down";
  form.reset();
}
}  // namespace
