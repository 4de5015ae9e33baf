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

#include "app/all_layers.h"
#include "e2e/game_package.h"
#include "platform/core/paths.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_window_system.h"
#include "qt_game_helpers.h"
#include "qt_test_env.h"
#include "scores/high_score_table.h"
#include "session/game_session.h"
#include "support/test_files.h"

// The real main window on a small package, played through Qt's own input events.

namespace {
class QtGame : public testing::Test {
 protected:
  void SetUp() override {
    ensureQtApp();
    GamePackageOptions o;
    o.generatedPictures = 2;
    o.minPieces = 0;
    o.maxPieces = 12;
    o.pictureOrder = 1;
    o.noPieceRotation = true;
    writeFileBytes(m_dir.file("puzzle.jig"), makeGamePackage(o));
    m_ws.setExecutablePath(m_dir.file("jigsaw"));
    m_ws.setCommandLineArgs({m_dir.file("puzzle.jig")});
  }
  void TearDown() override {
    m_form.reset();
    EXPECT_TRUE(m_script.done()) << "still waiting for: " << m_script.next();
  }

  PuzzleBoard& engine() {
    EXPECT_TRUE(m_form->board());
    return *m_form->board();
  }
  QtPlayAreaWidget* area() { return m_ws.mainWidget().playAreaWidget(); }

  // Chooses a command with the mouse: clicks the toolbar button captioned path[0], then the items
  // path[1], ... of the menus that open. Returns once the click on the button has returned (a
  // button's menu runs inside it); the command itself runs from the event loop after that.
  void choose(const QStringList& path) {
    QToolButton* button = nullptr;
    waitFor([&] {  // a toolbar rebuilt a moment ago shows its buttons once it is laid out
      for (QToolButton* b : m_ws.mainWidget().toolbar()->findChildren<QToolButton*>())
        if (b->isVisible() && (b->text() == path.front() || (b->defaultAction() && b->defaultAction()->text() == path.front())))
          button = b;
      return button != nullptr;
    });
    ASSERT_TRUE(button) << "no toolbar button " << path.front().toStdString();
    clickMenuPathWhenShown(path.mid(1));
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Chooses an item of the play area's popup: a right click on a spot without a piece, then a
  // click on the item.
  void chooseFromPopup(const QString& caption) {
    PuzzleBoard& e = engine();
    QPoint empty(-1, -1);
    for (int y = area()->height() - 3; y > 2 && empty.x() < 0; y -= 7)
      for (int x = area()->width() - 3; x > 2 && empty.x() < 0; x -= 7)
        if (e.hitTest(x, y).x == -1) empty = QPoint(x, y);
    ASSERT_GE(empty.x(), 0) << "no spot of the board without a piece";
    clickMenuPathWhenShown({caption});
    QTest::mouseClick(area(), Qt::RightButton, Qt::NoModifier, empty);
  }

  // A pixel of the piece that the mouse would grab there, or (-1, -1).
  QPoint grabPoint(int32_t row, int32_t col) { return ::grabPoint(engine(), area(), row, col); }

  // Drags with the left button from one point to another through a few moves, as a hand would.
  void drag(QPoint from, QPoint to) {
    QTest::mouseMove(area(), from);
    QTest::mousePress(area(), Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 8; ++i) {
      QTest::mouseMove(area(), from + (to - from) * i / 8);
      QCoreApplication::processEvents();  // the idle drawing shows the dragged piece
    }
    QTest::mouseRelease(area(), Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
  }

  TempDir m_dir;
  QtWindowSystem m_ws;
  ModalScript m_script;
  std::unique_ptr<GameSession> m_form;
};

TEST_F(QtGame, PlaysRoundsSavesAndOpensAGameAndRecordsAHighScore) {
  m_form = std::make_unique<GameSession>(m_ws);
  ASSERT_TRUE(m_form->board()) << "the first round starts without asking (sequential order)";
  ASSERT_TRUE(m_ws.mainWindow().visible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_ws.mainWidget()));
  PuzzleBoard& e = engine();
  ASSERT_GE(e.piecesTotal(), 4);
  EXPECT_EQ(m_ws.mainWindow().statusPanelText(1), std::to_string(e.piecesTotal()));

  // ---- one piece dragged onto its neighbour joins it ----
  bool joined = false;
  for (int32_t r = 0; r < e.piecesY() && !joined; ++r)
    for (int32_t c = 0; c + 1 < e.piecesX() && !joined; ++c) {
      const Piece& a = e.piece(r, c);
      const Piece& b = e.piece(r, c + 1);
      if (a.state || b.state) continue;
      const QPoint grab = grabPoint(r, c + 1);
      if (grab.x() < 0) continue;
      // Where b belongs beside a, a pixel or two off: the magnet pulls it in.
      const QPoint target(a.x + (b.homeX - a.homeX) + 2, a.y + (b.homeY - a.homeY) + 1);
      const QPoint drop = grab + (target - QPoint(b.x, b.y));
      if (!area()->rect().adjusted(2, 2, -2, -2).contains(drop)) continue;
      const int32_t left = e.piecesLeft();
      drag(grab, drop);
      EXPECT_EQ(b.x - a.x, b.homeX - a.homeX) << "snapped exactly";
      EXPECT_EQ(b.y - a.y, b.homeY - a.homeY);
      EXPECT_EQ(a.state, 1);
      EXPECT_EQ(b.state, 1);
      EXPECT_LT(e.piecesLeft(), left);
      EXPECT_EQ(m_ws.mainWindow().statusPanelText(0), std::to_string(e.piecesLeft()));
      joined = true;
    }
  ASSERT_TRUE(joined) << "no pair of neighbours could be brought together";

  // ---- save the game, then open it again ----
  const std::string saved = m_dir.file("round.jsw");
  std::vector<StoredPieceRecord> before;
  for (const auto& row : e.pieces())
    for (const Piece& p : row) before.push_back(p.arrayData());
  const int32_t ticks = e.ticks();
  m_script.then("save dialog", [&](QWidget* w) { answerFileDialog(w, saved); });
  m_script.then("saved message", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text().toStdString(), "Game is successfully saved into file " + saved);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  choose({"&Game", "&Save Game..."});
  ASSERT_TRUE(waitFor([&] { return m_script.done(); }));
  ASSERT_TRUE(readFileBytes(saved).size() > 0);

  const uint32_t round = m_form->roundCount();
  m_script.then("open dialog", [&](QWidget* w) { answerFileDialog(w, saved); });
  choose({"&Game", "&Open Game..."});
  ASSERT_TRUE(waitFor([&] { return m_script.done() && m_form->roundCount() == round + 1; }));
  PuzzleBoard& opened = engine();
  std::vector<StoredPieceRecord> after;
  for (const auto& row : opened.pieces())
    for (const Piece& p : row) after.push_back(p.arrayData());
  EXPECT_EQ(after, before) << "the same pieces in the same places";
  EXPECT_GE(opened.ticks(), ticks);
  EXPECT_LE(opened.ticks(), ticks + 1) << "the clock goes on from the saved time";

  // ---- the rest solved through the menu: no score, then the next picture ----
  m_script.then("auto-solve win", [&](QWidget* w) {
    auto* win = dynamic_cast<RoundEndDialogModel*>(logicOf(w));
    ASSERT_TRUE(win);
    EXPECT_EQ(win->headline, "Auto solve complete");
    clickButton(w, "OK");
  });
  m_script.then("high-score list", [&](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<HighScoreListModel*>(logicOf(w)));
    EXPECT_EQ(w->findChild<QTreeWidget*>()->topLevelItemCount(), 0) << "an auto solve scores nothing";
    clickButton(w, "OK");
  });
  m_script.then("next picture", [&](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<QuestionDialogModel*>(logicOf(w)));
    clickButton(w, "Play Next Bitmap");
  });
  choose({"&Solve", "Solve &All"});
  ASSERT_TRUE(waitFor([&] { return m_script.done() && m_form->roundCount() == round + 2; }, 10000));
  EXPECT_EQ(m_form->sequenceIndex(), 1);

  // ---- a clean win by the mouse: the name goes into the table and the file ----
  PuzzleBoard& last = engine();
  for (int32_t r = 0; r < last.piecesY(); ++r)
    for (int32_t c = 0; c < last.piecesX(); ++c) {
      Piece& p = last.piece(r, c);
      p.x = p.homeX + 40;
      p.y = p.homeY + 30;
      p.state = (r == 0 && c == 0) ? 0 : 1;
    }
  last.piece(0, 0).x += 60;  // the one loose piece lies off its place
  last.redraw(true);
  const QPoint grab = grabPoint(0, 0);
  ASSERT_GE(grab.x(), 0);
  const QString name = QString::fromUtf8("Zo\xC3\xAB");
  m_script.then("name entry", [&](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<NameEntryDialogModel*>(logicOf(w)));
    auto* edit = w->findChild<QLineEdit*>("edName");
    ASSERT_TRUE(edit);
    edit->setFocus();
    typeText(edit, name);
    clickButton(w, "OK");
  });
  m_script.then("win", [&](QWidget* w) {
    auto* win = dynamic_cast<RoundEndDialogModel*>(logicOf(w));
    ASSERT_TRUE(win);
    EXPECT_EQ(win->headline, "You Win!");
    clickButton(w, "OK");
  });
  m_script.then("high-score list with the entry", [&](QWidget* w) {
    auto* list = w->findChild<QTreeWidget*>();
    ASSERT_TRUE(list);
    ASSERT_GE(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), name);
    clickButton(w, "OK");
  });
  m_script.then("play again from the first picture?", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "No more image to play. Play again from first image?");
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  });
  drag(grab, grab - QPoint(60, 0));
  ASSERT_TRUE(waitFor([&] { return m_script.done() && m_ws.terminated(); }, 10000)) << "waiting for " << m_script.next();

  m_form.reset();  // the teardown writes the table beside the game
  HighScoreTable scores;
  scores.loadFromFile(m_dir.file("highscorefile.dat"));
  bool found = false;
  for (int level = 0; level < 4; ++level)
    for (const HighScoreEntry& d : scores.entries(level))
      if (d.name == "Zo\xC3\xAB") found = true;
  EXPECT_TRUE(found);
}
// The board is the playing area the player sees, from the first round on and through whatever
// changes the area: a resize, a round started after it, F11 hiding and showing the toolbar.
TEST_F(QtGame, TheBoardIsAlwaysThePlayingAreaShown) {
  m_form = std::make_unique<GameSession>(m_ws);
  ASSERT_TRUE(m_form->board());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_ws.mainWidget()));
  auto fits = [&] {
    return m_form->board() && engine().boardWidth() == area()->width() && engine().boardHeight() == area()->height() &&
           area()->bitmap().width() == area()->width() && area()->bitmap().height() == area()->height();
  };
  auto sizes = [&] {
    return "board " + std::to_string(engine().boardWidth()) + "x" + std::to_string(engine().boardHeight()) +
           ", area " + std::to_string(area()->width()) + "x" + std::to_string(area()->height());
  };
  EXPECT_TRUE(waitFor(fits)) << "the first board: " << sizes();
  const struct {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"the window made smaller", [&] { m_ws.mainWidget().resize(420, 330); }},
      {"a round started after it", [&] { choose({"&Game", "&New Game"}); }},
      {"the window made larger", [&] { m_ws.mainWidget().resize(760, 560); }},
      {"F11 hides the toolbar", [&] { QTest::keyClick(&m_ws.mainWidget(), Qt::Key_F11); }},
      {"F11 shows it again", [&] { QTest::keyClick(&m_ws.mainWidget(), Qt::Key_F11); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const uint32_t round = m_form->roundCount();
    const QSize before = area()->size();
    step.change();
    ASSERT_TRUE(waitFor([&] { return area()->size() != before || m_form->roundCount() != round; }));
    EXPECT_TRUE(waitFor(fits)) << sizes();
    for (const auto& row : engine().pieces())
      for (const Piece& p : row) {
        const bool turned = (p.quarterTurns & 1) != 0;
        EXPECT_TRUE(p.x < area()->width() && p.y < area()->height() && p.x + (turned ? p.height : p.width) > 0 &&
                    p.y + (turned ? p.width : p.height) > 0)
            << "a piece out of reach at " << p.x << "," << p.y;
      }
  }
}

// Zoomed in by the keys, the play area shows an overview of the whole area in its corner; a click
// on it moves the view there, and a drag on it carries no piece. At 1:1 there is none.
TEST_F(QtGame, TheOverviewShowsWhilePartOfTheAreaIsInViewAndAClickOnItMovesTheView) {
  m_form = std::make_unique<GameSession>(m_ws);
  ASSERT_TRUE(m_form->board());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_ws.mainWidget()));
  PuzzleBoard& e = engine();
  EXPECT_TRUE(area()->overviewRect().isEmpty()) << "the whole board is in view";
  for (int i = 0; i < 6; ++i) QTest::keyClick(area(), Qt::Key_Equal, Qt::ControlModifier);
  ASSERT_FALSE(e.view().showsAll());
  const QRect box = area()->overviewRect();
  ASSERT_FALSE(box.isEmpty());
  EXPECT_TRUE(area()->rect().contains(box));

  // Its pixels are on the screen: the frame's white edge at the view's place, the pieces' spots.
  ASSERT_TRUE(waitFor([&] {
    const QImage s = screenOf(area());
    int32_t white = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) white += pixelAt(s, x, y) == 0xFFFFFFFFu;
    return white > 10;
  }));

  const struct {
    const char* name;
    QPoint at;  // on the overview
    bool left, top;
  } clicks[] = {{"top-left corner", box.topLeft() + QPoint(1, 1), true, true},
                {"bottom-right corner", box.bottomRight() - QPoint(1, 1), false, false},
                {"bottom-left corner", box.bottomLeft() + QPoint(1, -1), true, false}};
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.name);
    const std::vector<Point> before = [&] {
      std::vector<Point> v;
      for (const auto& row : e.pieces())
        for (const Piece& p : row) v.push_back(Point{p.x, p.y});
      return v;
    }();
    QTest::mousePress(area(), Qt::LeftButton, Qt::NoModifier, c.at);
    QTest::mouseMove(area(), c.at + QPoint(c.left ? 1 : -1, 0));
    QTest::mouseRelease(area(), Qt::LeftButton, Qt::NoModifier, c.at + QPoint(c.left ? 1 : -1, 0));
    QCoreApplication::processEvents();
    const BoardView& v = e.view();
    const int32_t maxX = v.shownLength(e.boardWidth()) - v.viewWidth();
    const int32_t maxY = v.shownLength(e.boardHeight()) - v.viewHeight();
    EXPECT_EQ(v.offsetX(), c.left ? 0 : maxX);
    EXPECT_EQ(v.offsetY(), c.top ? 0 : maxY);
    EXPECT_FALSE(e.draggingPiece() || e.draggingGroup());
    size_t i = 0;
    for (const auto& row : e.pieces())
      for (const Piece& p : row) EXPECT_EQ((Point{p.x, p.y}), before[i++]) << "a piece moved";
  }

  QTest::keyClick(area(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_TRUE(e.view().showsAll());
  EXPECT_TRUE(area()->overviewRect().isEmpty());
}

// Every command that starts a round, chosen by the mouse from the real menus: the toolbar's menus
// and the play area's popup rebuild themselves for the new round while the menu that delivered the
// click is still finishing it. Under AddressSanitizer a rebuild inside the click is a use after free.
TEST_F(QtGame, EveryCommandThatStartsARoundCanBeChosenFromTheMenus) {
  m_form = std::make_unique<GameSession>(m_ws);
  ASSERT_TRUE(m_form->board());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_ws.mainWidget()));
  const std::string saved = m_dir.file("round.jsw");
  struct Case {
    const char* name;
    std::function<void()> choose;
    int32_t sequenceIndex;  // the picture position played afterwards
  };
  const Case cases[] = {
      {"New Game", [&] { choose({"&Game", "&New Game"}); }, 0},
      {"a play-picture item deeper down", [&] { choose({"P&lay", "Picture &2"}); }, 1},
      {"Difficulty, then OK",
       [&] {
         m_script.then("difficulty", [&](QWidget* w) {
           ASSERT_TRUE(dynamic_cast<DifficultyDialogModel*>(logicOf(w)));
           clickButton(w, "Ok");
         });
         choose({"&Difficulty"});
       },
       1},
      {"Open Game",
       [&] {
         m_script.then("save dialog", [&](QWidget* w) { answerFileDialog(w, saved); });
         m_script.then("saved message", [&](QWidget* w) {
           auto* box = qobject_cast<QMessageBox*>(w);
           ASSERT_TRUE(box);
           QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
         });
         choose({"&Game", "&Save Game..."});
         ASSERT_TRUE(waitFor([&] { return m_script.done(); })) << "waiting for " << m_script.next();
         m_script.then("open dialog", [&](QWidget* w) { answerFileDialog(w, saved); });
         choose({"&Game", "&Open Game..."});
       },
       1},
      {"New Game from the popup", [&] { chooseFromPopup("New Game"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t round = m_form->roundCount();
    c.choose();
    ASSERT_TRUE(waitFor([&] { return m_script.done() && m_form->roundCount() == round + 1; }, 10000))
        << "waiting for " << m_script.next();
    EXPECT_EQ(m_form->sequenceIndex(), c.sequenceIndex);
    EXPECT_TRUE(m_ws.mainWindow().visible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_GT(engine().piecesTotal(), 0);
  }
}

// Says no to every modal window, as a wary player would: No to a question, OK to a message,
// Cancel (or the close box) elsewhere. What it dismissed is kept for failure messages.
class DismissAll {
 public:
  DismissAll() {
    m_poll.setInterval(10);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
    m_poll.start();
  }
  std::vector<std::string> seen;

 private:
  void poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    // A window is answered once; one that stays is answered again after a while.
    if (w == m_last && m_since.elapsed() < 2000) return;
    m_last = w;
    m_since.start();
    seen.push_back(ModalScript::describe(w));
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
  QTimer m_poll;
  QPointer<QWidget> m_last;
  QElapsedTimer m_since;
};

// Every command of the demo's toolbar menus and popup, chosen by a real click, with every window
// it opens turned down. Run under AddressSanitizer, a command that frees what delivered its click
// (or anything else a click sets off) is a report.
TEST(QtDemo, EveryMenuCommandOfTheDemoRunsFromARealClick) {
  ensureQtApp();
  const std::string demo = binaryDir() + "/bin/demo.jigpkg";
  if (!fileExists(demo)) GTEST_SKIP() << "the demo package is not built";
  TempDir dir;
  QtWindowSystem ws;
  ws.setExecutablePath(dir.file("jigsaw"));
  ws.setCommandLineArgs({demo});
  DismissAll dismiss;  // the picture chooser comes first
  auto form = std::make_unique<GameSession>(ws);
  ASSERT_TRUE(form->board()) << "the chooser, closed, plays its first picture";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ws.mainWidget()));
  QtMainWindow& win = ws.mainWidget();

  auto settle = [&] {
    // The command runs from the event loop after the click; whatever windows it opens are
    // turned down until none is left.
    QTest::qWait(30);
    return waitFor([] { return !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); });
  };
  auto button = [&](const QString& text) -> QToolButton* {
    for (QToolButton* b : win.toolbar()->findChildren<QToolButton*>())
      if (b->isVisible() && b->text() == text) return b;
    return nullptr;
  };
  // The menus as the demo builds them: button caption, item captions.
  std::vector<std::pair<QString, QStringList>> menus;
  for (QToolButton* b : win.toolbar()->findChildren<QToolButton*>())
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
      ASSERT_TRUE(waitFor([&, menu = bar] { return button(menu) != nullptr; }));
      clickMenuPathWhenShown({item});
      QTest::mouseClick(button(bar), Qt::LeftButton);
      ASSERT_TRUE(settle()) << "a window stays open";
      ASSERT_FALSE(ws.terminated()) << "after " << dismiss.seen.size() << " windows turned down";
      ASSERT_TRUE(form->board());
      ++chosen;
    }
  EXPECT_GE(chosen, 15);

  QStringList popup;
  for (QAction* a : win.popupMenu()->actions())
    if (!a->isSeparator() && a->isVisible()) popup << a->text();
  ASSERT_FALSE(popup.isEmpty());
  for (const QString& item : popup) {
    SCOPED_TRACE(("popup > " + item).toStdString());
    PuzzleBoard& e = *form->board();
    QPoint empty(-1, -1);
    QtPlayAreaWidget* area = win.playAreaWidget();
    for (int y = 3; y < area->height() - 3 && empty.x() < 0; y += 7)
      for (int x = 3; x < area->width() - 3 && empty.x() < 0; x += 7)
        if (e.hitTest(x, y).x == -1) empty = QPoint(x, y);
    ASSERT_GE(empty.x(), 0);
    clickMenuPathWhenShown({item});
    QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, empty);
    ASSERT_TRUE(settle()) << "a window stays open";
    ASSERT_FALSE(ws.terminated());
    ASSERT_TRUE(form->board());
  }
  EXPECT_GE(dismiss.seen.size(), 10u) << "the commands' dialogs were opened and turned down";
  form.reset();
}
}  // namespace
