// SPDX-License-Identifier: GPL-2.0-or-later
// The game as a desktop program: the standard keys on its menu commands, the help document
// opened by the desktop's handler, and a package that cannot be read at start.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "e2e/game_package.h"
#include "qt_game_helpers.h"
#include "qt_test_env.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_window_system.h"
#include "session/game_session.h"
#include "support/test_files.h"

namespace {
class QtDesktop : public testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    TGamePackageOptions o;
    o.GeneratedPictures = 1;
    o.MaxPieces = 6;
    WriteFileBytes(dir.File("puzzle.jig"), MakeGamePackage(o));
    ws.SetExecutablePath(dir.File("jigsaw"));
    ws.SetCommandLineArgs({dir.File("puzzle.jig")});
    opened.Urls.clear();
  }
  void TearDown() override {
    form.reset();
    EXPECT_TRUE(script.Done()) << "still waiting for: " << script.Next();
  }

  // The menu action with this caption, wherever it sits in the toolbar.
  QAction* Command(const QString& caption) {
    for (QToolButton* b : ws.MainWidget().Toolbar()->findChildren<QToolButton*>()) {
      if (b->defaultAction() && b->defaultAction()->text() == caption) return b->defaultAction();
      if (QMenu* m = b->menu())
        for (QAction* a : m->actions())
          if (a->text() == caption) return a;
    }
    ADD_FAILURE() << "no command " << caption.toStdString();
    return nullptr;
  }

  void Start() {
    form = std::make_unique<TfrmMain>(ws);
    ASSERT_TRUE(form->Engine());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ws.MainWidget()));
    ws.MainWidget().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ws.MainWidget()));
  }

  TempDir dir;
  TQtWindowSystem ws;
  TModalScript script;
  TOpenedUrls& opened = TOpenedUrls::Instance();
  std::unique_ptr<TfrmMain> form;
};

TEST_F(QtDesktop, MenuCommandsCarryThePlatformsStandardKeysAndShowThem) {
  Start();
  struct Case {
    const char* caption;
    QKeySequence::StandardKey key;
    const char* fallback;
  } const cases[] = {
      {"&New Game", QKeySequence::New, "Ctrl+N"},      {"&Open Game...", QKeySequence::Open, "Ctrl+O"},
      {"&Save Game...", QKeySequence::Save, "Ctrl+S"}, {"E&xit", QKeySequence::Quit, "Ctrl+Q"},
      {"H&elp", QKeySequence::HelpContents, "F1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    QAction* a = Command(QString::fromUtf8(c.caption));
    ASSERT_TRUE(a);
    const QList<QKeySequence> platform = QKeySequence::keyBindings(c.key);
    if (!platform.isEmpty()) {
      EXPECT_EQ(a->shortcuts(), platform);
    }
    ASSERT_FALSE(a->shortcuts().isEmpty());
    EXPECT_EQ(a->shortcuts()[0], QKeySequence::fromString(QString::fromUtf8(c.fallback))) << "the usual key";
  }
  QAction* about = Command(QStringLiteral("A&bout"));
  ASSERT_TRUE(about);
  EXPECT_TRUE(about->shortcut().isEmpty());
}

TEST_F(QtDesktop, TheKeysRunTheCommandsThroughTheWindow) {
  ASSERT_EQ(::mkdir(dir.File("help").c_str(), 0755), 0);
  WriteFileBytes(dir.File("help/index.html"), {'<'});
  Start();
  // F1: the package's help document, opened by the desktop's handler for it.
  QTest::keyClick(&ws.MainWidget(), Qt::Key_F1);
  ASSERT_TRUE(WaitFor([&] { return !opened.Urls.isEmpty(); })) << "F1 opens the help";
  EXPECT_EQ(opened.Urls[0], QUrl::fromLocalFile(QString::fromStdString(dir.File("help/index.html"))));

  // Ctrl+S: the save dialog, cancelled; Ctrl+Q: the quit question, answered No.
  script.Then("save dialog",
              [&](QWidget* w) { QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection); });
  QTest::keyClick(&ws.MainWidget(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return script.Done(); })) << "Ctrl+S saves";
  script.Then("quit question", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Quit Tovimar Jigsaw?");
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  });
  // A window manager gives the focus back after a dialog; here the test does.
  ws.MainWidget().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&ws.MainWidget()));
  QTest::keyClick(&ws.MainWidget(), Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return script.Done(); })) << "Ctrl+Q quits";
  EXPECT_FALSE(ws.Terminated());
}

TEST_F(QtDesktop, HelpWithoutAHelpDocumentKeepsItsMessage) {
  Start();
  script.Then("no help", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text().toStdString(), "The help file " + dir.File("jigsawhelp.hlp") + " was not found.");
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  QAction* help = Command(QStringLiteral("H&elp"));
  ASSERT_TRUE(help);
  help->trigger();
  ASSERT_TRUE(WaitFor([&] { return script.Done(); }));
  EXPECT_TRUE(opened.Urls.isEmpty());
}

TEST_F(QtDesktop, AnUnreadablePackageIsOneLineOnStandardErrorAndAFailureStatus) {
  const std::string missing = dir.File("missing.jig");
  ws.SetCommandLineArgs({missing});
  script.Then("the error", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_NE(box->text().toStdString().find(missing), std::string::npos);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  testing::internal::CaptureStderr();
  form = std::make_unique<TfrmMain>(ws);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(form->Engine(), nullptr);
  EXPECT_EQ(ws.ExitStatus(), 1);
  EXPECT_EQ(err.find("jigsaw-tests: "), 0u) << err;
  EXPECT_NE(err.find(missing), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}
TEST_F(QtDesktop, TerminatingWhileAMessageBoxIsUpEndsTheBoxAndTheGame) {
  // What kill does through the signal pipe while the start-up's message box is up: the box ends
  // without a click (else the script reports it left open), and the main loop is never entered.
  ws.SetCommandLineArgs({dir.File("missing.jig")});
  script.Then("the error", [&](QWidget* w) {
    ASSERT_TRUE(qobject_cast<QMessageBox*>(w));
    QTimer::singleShot(0, [this] { ws.Terminate(); });
  });
  testing::internal::CaptureStderr();
  form = std::make_unique<TfrmMain>(ws);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ws.Run(), 0);
}
}  // namespace
