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

#include "e2e/game_package.h"
#include "qt_game_helpers.h"
#include "qt_test_env.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_window_system.h"
#include "session/game_session.h"
#include "support/test_files.h"

namespace {
constexpr int kMaxWidth = 1024;

QString ShotsDir() { return QString::fromLocal8Bit(std::getenv("JIG_SHOTS_DIR")); }

void Save(QPixmap shot, const QString& name) {
  if (shot.width() > kMaxWidth) shot = shot.scaledToWidth(kMaxWidth, Qt::SmoothTransformation);
  const QString file = ShotsDir() + "/" + name;
  EXPECT_TRUE(shot.save(file, "PNG")) << file.toStdString();
}

// The main window with a dialog over it where the dialog stands on the screen.
QPixmap Composite(QWidget* main, QWidget* dialog) {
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
    EnsureQtApp();
    ASSERT_TRUE(QDir().mkpath(ShotsDir()));
    TGamePackageOptions o;
    // The photo at a size the board shows whole once solved.
    const std::string picture = dir.File("ladybird.jpg");
    ASSERT_TRUE(QImage(JIG_SHOTS_PICTURES "/ladybird.jpg")
                    .scaledToWidth(640, Qt::SmoothTransformation)
                    .save(QString::fromStdString(picture), "JPEG", 90));
    o.PictureFiles = {picture};
    o.LibraryFile = JIG_SHOTS_LIBRARY;  // the library the game ships, with round knobs
    o.MinPieces = 25;
    o.MaxPieces = 49;
    o.PictureOrder = 1;
    o.NoPieceRotation = true;
    WriteFileBytes(dir.File("puzzle.jig"), MakeGamePackage(o));
    ws.SetExecutablePath(dir.File("jigsaw"));
    ws.SetCommandLineArgs({dir.File("puzzle.jig")});
  }
  void TearDown() override { form.reset(); }

  TSpriteDraw& Engine() { return *form->Engine(); }
  TQtHostImage* Area() { return ws.MainWidget().PlayAreaWidget(); }

  // Drops the loose piece n on its placed neighbour m, as a hand would; whether it joined.
  bool Join(int32_t mr, int32_t mc, int32_t nr, int32_t nc) {
    TSpriteDraw& e = Engine();
    const TPieceRec& m = e.Piece(mr, mc);
    const TPieceRec& n = e.Piece(nr, nc);
    const QPoint grab = GrabPoint(e, Area(), nr, nc);
    if (grab.x() < 0) return false;
    const QPoint target(m.X + (n.HomeX - m.HomeX) + 2, m.Y + (n.HomeY - m.HomeY) + 1);
    const QPoint drop = grab + (target - QPoint(n.X, n.Y));
    if (!Area()->rect().adjusted(2, 2, -2, -2).contains(drop)) return false;
    QTest::mouseMove(Area(), grab);
    QTest::mousePress(Area(), Qt::LeftButton, Qt::NoModifier, grab);
    for (int i = 1; i <= 8; ++i) {
      QTest::mouseMove(Area(), grab + (drop - grab) * i / 8);
      QCoreApplication::processEvents();
    }
    QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, drop);
    QCoreApplication::processEvents();
    return n.State != 0 && n.X - m.X == n.HomeX - m.HomeX && n.Y - m.Y == n.HomeY - m.HomeY;
  }

  TempDir dir;
  TQtWindowSystem ws;
  TModalScript script;
  std::unique_ptr<TfrmMain> form;
};

TEST_F(QtGameShots, DragWinAndHighScores) {
  form = std::make_unique<TfrmMain>(ws);
  ASSERT_TRUE(form->Engine());
  QWidget* main = &ws.MainWidget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  TSpriteDraw& e = Engine();

  // ---- a group of four joined pieces: a pair, then neighbours dropped on it ----
  std::vector<std::pair<int32_t, int32_t>> group;
  for (int32_t r = 0; r + 1 < e.PiecesY() && group.empty(); ++r)
    for (int32_t c = 0; c + 1 < e.PiecesX() && group.empty(); ++c)
      if (Join(r, c, r, c + 1)) group = {{r, c}, {r, c + 1}};
  ASSERT_FALSE(group.empty()) << "no pair of neighbours could be brought together";
  for (int step = 0; step < 2; ++step) {
    bool grown = false;
    for (size_t i = 0; i < group.size() && !grown; ++i) {
      const auto [r, c] = group[i];
      const std::pair<int32_t, int32_t> next[] = {{r + 1, c}, {r, c + 1}, {r - 1, c}, {r, c - 1}};
      for (const auto& [nr, nc] : next) {
        if (nr < 0 || nc < 0 || nr >= e.PiecesY() || nc >= e.PiecesX() || e.Piece(nr, nc).State) continue;
        if (Join(r, c, nr, nc)) {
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
    const QPoint grab = GrabPoint(e, Area(), r, c);
    ASSERT_GE(grab.x(), 0);
    const QPoint centre = Area()->rect().center();
    const QPoint to = grab + (centre - grab) / 2;
    QTest::mouseMove(Area(), grab);
    QTest::mousePress(Area(), Qt::LeftButton, Qt::NoModifier, grab);
    for (int i = 1; i <= 8; ++i) {
      QTest::mouseMove(Area(), grab + (to - grab) * i / 8);
      QCoreApplication::processEvents();
    }
    QTest::qWait(100);  // the idle drawing shows the dragged group with its shadow
    Save(main->grab(), "screenshot-drag.png");
    QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, to);
    QCoreApplication::processEvents();
  }

  // ---- a win by the mouse: all pieces joined but one, which is dropped into place ----
  // The picture put together in the middle of the board.
  QRect home;
  for (const auto& row : e.Pieces())
    for (const TPieceRec& p : row) home |= QRect(p.HomeX, p.HomeY, p.Width, p.Height);
  const QPoint shift = Area()->rect().center() - home.center();
  for (int32_t r = 0; r < e.PiecesY(); ++r)
    for (int32_t c = 0; c < e.PiecesX(); ++c) {
      TPieceRec& p = e.Piece(r, c);
      p.X = p.HomeX + shift.x();
      p.Y = p.HomeY + shift.y();
      p.State = (r == 0 && c == 0) ? 0 : 1;
    }
  e.Piece(0, 0).X += 60;
  // A few seconds on the clock, so the time shown is not zero.
  ASSERT_TRUE(WaitFor([&] { return e.Ticks() >= 7; }, 15000));
  e.Redraw(true);
  const QPoint grab = GrabPoint(e, Area(), 0, 0);
  ASSERT_GE(grab.x(), 0);
  script.Then("name entry", [&](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<TNameEntryDialog*>(LogicOf(w)));
    auto* edit = w->findChild<QLineEdit*>("edName");
    ASSERT_TRUE(edit);
    edit->setFocus();
    TypeText(edit, QStringLiteral("Marta"));
    ClickButton(w, "OK");
  });
  // ---- screenshot 2: the win dialog ----
  script.Then("win", [&](QWidget* w) {
    ASSERT_TRUE(dynamic_cast<TWinDialog*>(LogicOf(w)));
    QTest::qWait(100);
    Save(Composite(main, w), "screenshot-win.png");
    ClickButton(w, "OK");
  });
  // ---- screenshot 3: the high-score list with the new name ----
  script.Then("high-score list", [&](QWidget* w) {
    auto* list = w->findChild<QTreeWidget*>();
    ASSERT_TRUE(list);
    ASSERT_GE(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Marta"));
    QTest::qWait(100);
    Save(Composite(main, w), "screenshot-scores.png");
    ClickButton(w, "OK");
  });
  script.Then("play again from the first picture?", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  });
  QTest::mouseMove(Area(), grab);
  QTest::mousePress(Area(), Qt::LeftButton, Qt::NoModifier, grab);
  for (int i = 1; i <= 8; ++i) {
    QTest::mouseMove(Area(), grab - QPoint(60, 0) * i / 8);
    QCoreApplication::processEvents();
  }
  QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, grab - QPoint(60, 0));
  EXPECT_TRUE(WaitFor([&] { return script.Done() && ws.Terminated(); }, 10000)) << "waiting for " << script.Next();
}
}  // namespace
