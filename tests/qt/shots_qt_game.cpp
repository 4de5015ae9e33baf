// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots of the real game for the documentation: a round played on the real main window
// through Qt's own input events, grabbed at three moments. Not a ctest test: it runs only when
// JIG_SHOTS_DIR names the folder to write screenshot-drag.png, screenshot-win.png and
// screenshot-scores.png into.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <cstdlib>

#include "app/all_layers.h"
#include "e2e/game_package.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_window_system.h"
#include "qt_game_helpers.h"
#include "qt_test_env.h"
#include "session/game_session.h"
#include "support/test_files.h"

namespace {
constexpr int kMaxWidth = 1024;

QString shotsDir() { return QString::fromLocal8Bit(std::getenv("JIG_SHOTS_DIR")); }

void save(QPixmap shot, const QString& name) {
  if (shot.width() > kMaxWidth) shot = shot.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
  const QString file = shotsDir() + "/" + name;
  EXPECT_TRUE(shot.save(file, "PNG")) << file.toStdString();
}

// The main window with a dialog over it where the dialog stands on the screen.
QPixmap composite(QWidget* main, QWidget* dialog) {
  QPixmap shot = main->grab();
  QPainter p(&shot);
  const QPoint at = dialog->geometry().topLeft() - main->geometry().topLeft();
  p.drawPixmap(at, dialog->grab());
  // The offscreen platform draws no window frames: a thin line sets the dialog off the board.
  p.setPen(QColor(60, 60, 60));
  p.drawRect(QRect(at, dialog->size()).adjusted(-1, -1, 0, 0));
  return shot;
}

class QtGameShots : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("JIG_SHOTS_DIR")) GTEST_SKIP() << "JIG_SHOTS_DIR is not set";
    ensureQtApp();
    ASSERT_TRUE(QDir().mkpath(shotsDir()));
    GamePackageOptions o;
    // The photo at a size the board shows whole once solved.
    const std::string picture = m_dir.file("ladybird.jpg");
    ASSERT_TRUE(QImage(JIG_SHOTS_PICTURES "/ladybird.jpg")
                    .scaledToWidth(640, Qt::SmoothTransformation)
                    .save(QString::fromStdString(picture), "JPEG", 90));
    o.pictureFiles = {picture};
    o.libraryFile = JIG_SHOTS_LIBRARY;  // the library the game ships, with round knobs
    o.minPieces = 25;
    o.maxPieces = 49;
    o.pictureOrder = 1;
    o.noPieceRotation = true;
    writeFileBytes(m_dir.file("puzzle.jig"), makeGamePackage(o));
    m_ws.setExecutablePath(m_dir.file("jigsaw"));
    m_ws.setCommandLineArgs({m_dir.file("puzzle.jig")});
  }
  void TearDown() override { m_form.reset(); }

  PuzzleBoard& engine() { return *m_form->board(); }
  QtPlayAreaWidget* area() { return m_ws.mainWidget().playAreaWidget(); }

  // Drops the loose piece n on its placed neighbour m, as a hand would; whether it joined.
  bool join(int32_t mr, int32_t mc, int32_t nr, int32_t nc) {
    PuzzleBoard& e = engine();
    const Piece& m = e.piece(mr, mc);
    const Piece& n = e.piece(nr, nc);
    const QPoint grab = grabPoint(e, area(), nr, nc);
    if (grab.x() < 0) return false;
    const QPoint target(m.x + (n.homeX - m.homeX) + 2, m.y + (n.homeY - m.homeY) + 1);
    const QPoint drop = grab + (target - QPoint(n.x, n.y));
    if (!area()->rect().adjusted(2, 2, -2, -2).contains(drop)) return false;
    QTest::mouseMove(area(), grab);
    QTest::mousePress(area(), Qt::LeftButton, Qt::NoModifier, grab);
    for (int i = 1; i <= 8; ++i) {
      QTest::mouseMove(area(), grab + (drop - grab) * i / 8);
      QCoreApplication::processEvents();
    }
    QTest::mouseRelease(area(), Qt::LeftButton, Qt::NoModifier, drop);
    QCoreApplication::processEvents();
    return n.state != 0 && n.x - m.x == n.homeX - m.homeX && n.y - m.y == n.homeY - m.homeY;
  }

  TempDir m_dir;
  QtWindowSystem m_ws;
  ModalScript m_script;
  std::unique_ptr<GameSession> m_form;
};

TEST_F(QtGameShots, DragWinAndHighScores) {
  m_form = std::make_unique<GameSession>(m_ws);
  ASSERT_TRUE(m_form->board());
  QWidget* main = &m_ws.mainWidget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  PuzzleBoard& e = engine();

  // ---- a group of four joined pieces: a pair, then neighbours dropped on it ----
  std::vector<std::pair<int32_t, int32_t>> group;
  for (int32_t r = 0; r + 1 < e.piecesY() && group.empty(); ++r)
    for (int32_t c = 0; c + 1 < e.piecesX() && group.empty(); ++c)
      if (join(r, c, r, c + 1)) group = {{r, c}, {r, c + 1}};
  ASSERT_FALSE(group.empty()) << "no pair of neighbours could be brought together";
  for (int step = 0; step < 2; ++step) {
    bool grown = false;
    for (size_t i = 0; i < group.size() && !grown; ++i) {
      const auto [r, c] = group[i];
      const std::pair<int32_t, int32_t> next[] = {{r + 1, c}, {r, c + 1}, {r - 1, c}, {r, c - 1}};
      for (const auto& [nr, nc] : next) {
        if (nr < 0 || nc < 0 || nr >= e.piecesY() || nc >= e.piecesX() || e.piece(nr, nc).state) continue;
        if (join(r, c, nr, nc)) {
          group.push_back({nr, nc});
          grown = true;
          break;
        }
      }
    }
  }

  // ---- screenshot 1: the group in the middle of a drag ----
  {
    const auto [r, c] = group.front();
    const QPoint grab = grabPoint(e, area(), r, c);
    ASSERT_GE(grab.x(), 0);
    const QPoint centre = area()->rect().center();
    const QPoint to = grab + (centre - grab) / 2;
    QTest::mouseMove(area(), grab);
    QTest::mousePress(area(), Qt::LeftButton, Qt::NoModifier, grab);
    for (int i = 1; i <= 8; ++i) {
      QTest::mouseMove(area(), grab + (to - grab) * i / 8);
      QCoreApplication::processEvents();
    }
    QTest::qWait(100);  // the idle drawing shows the dragged group with its shadow
    save(main->grab(), "screenshot-drag.png");
    QTest::mouseRelease(area(), Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
  }

  // ---- a win by the mouse: all pieces joined but one, which is dropped into place ----
  // The picture put together in the middle of the board.
  QRect home;
  for (const auto& row : e.pieces())
    for (const Piece& p : row) home |= QRect(p.homeX, p.homeY, p.width, p.height);
  const QPoint shift = area()->rect().center() - home.center();
  for (int32_t r = 0; r < e.piecesY(); ++r)
    for (int32_t c = 0; c < e.piecesX(); ++c) {
      Piece& p = e.piece(r, c);
      p.x = p.homeX + shift.x();
      p.y = p.homeY + shift.y();
      p.state = (r == 0 && c == 0) ? 0 : 1;
    }
  e.piece(0, 0).x += 60;
  // A few seconds on the clock, so the time shown is not zero.
  ASSERT_TRUE(waitFor([&] { return e.ticks() >= 7; }, 15000));
  e.redraw(true);
  const QPoint grab = grabPoint(e, area(), 0, 0);
  ASSERT_GE(grab.x(), 0);
  m_script.then("name entry", [&](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<NameEntryDialogModel*>(logicOf(w)));
    auto* edit = w->findChild<QLineEdit*>("edName");
    ASSERT_TRUE(edit);
    edit->setFocus();
    typeText(edit, QStringLiteral("Marta"));
    clickButton(w, "OK");
  });
  // ---- screenshot 2: the win dialog ----
  m_script.then("win", [&](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<RoundEndDialogModel*>(logicOf(w)));
    QTest::qWait(100);
    save(composite(main, w), "screenshot-win.png");
    clickButton(w, "OK");
  });
  // ---- screenshot 3: the high-score list with the new name ----
  m_script.then("high-score list", [&](QWidget* w) {
    auto* list = w->findChild<QTreeWidget*>();
    ASSERT_TRUE(list);
    ASSERT_GE(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Marta"));
    QTest::qWait(100);
    save(composite(main, w), "screenshot-scores.png");
    clickButton(w, "OK");
  });
  m_script.then("play again from the first picture?", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  });
  QTest::mouseMove(area(), grab);
  QTest::mousePress(area(), Qt::LeftButton, Qt::NoModifier, grab);
  for (int i = 1; i <= 8; ++i) {
    QTest::mouseMove(area(), grab - QPoint(60, 0) * i / 8);
    QCoreApplication::processEvents();
  }
  QTest::mouseRelease(area(), Qt::LeftButton, Qt::NoModifier, grab - QPoint(60, 0));
  EXPECT_TRUE(waitFor([&] { return m_script.done() && m_ws.terminated(); }, 10000)) << "waiting for " << m_script.next();
}
}  // namespace
