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

#include "app/all_layers.h"
#include "e2e/game_package.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_window_system.h"
#include "qt_game_helpers.h"
#include "qt_test_env.h"
#include "session/game_session.h"
#include "support/test_files.h"

namespace {
// Runs the whole game on a small generated package in a temporary folder and drives it as a
// desktop would, by menu actions, keys sent to the main window and a request to terminate. SetUp
// prepares the files and the command line but starts no game, so a test can still add a help
// document or name another package before it builds the session. A modal window is announced to
// the script before the step that opens it, because that step may not return until the window is
// answered. TearDown ends the session, then fails the test if an announced window never came.
class QtDesktop : public testing::Test {
 protected:
  void SetUp() override {
    ensureQtApp();
    GamePackageOptions o;
    o.generatedPictures = 1;
    o.maxPieces = 6;
    writeFileBytes(m_dir.file("puzzle.jig"), makeGamePackage(o));
    // The help tests expect help/index.html and jigsawhelp.hlp in this same folder.
    m_ws.setExecutablePath(m_dir.file("jigsaw"));
    m_ws.setCommandLineArgs({m_dir.file("puzzle.jig")});
    // The list belongs to one instance shared by the whole test program; an address left by an
    // earlier test would end the wait for F1 at once.
    m_opened.urls.clear();
  }
  void TearDown() override {
    m_form.reset();
    EXPECT_TRUE(m_script.done()) << "still waiting for: " << m_script.next();
  }

  // The menu action with this caption, wherever it sits in the toolbar.
  QAction* command(const QString& caption) {
    // A button's own action is tried before its menu, and menus are searched one level deep.
    // Captions are compared whole, with the ampersand that marks the access key.
    for (QToolButton* b : m_ws.mainWidget().toolbar()->findChildren<QToolButton*>()) {
      if (b->defaultAction() && b->defaultAction()->text() == caption) return b->defaultAction();
      if (QMenu* m = b->menu())
        for (QAction* a : m->actions())
          if (a->text() == caption) return a;
    }
    // This records a failure without stopping, so callers assert the returned pointer before they
    // use it.
    ADD_FAILURE() << "no command " << caption.toStdString();
    return nullptr;
  }

  void start() {
    m_form = std::make_unique<GameSession>(m_ws);
    ASSERT_TRUE(m_form->board());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_ws.mainWidget()));
    // Qt runs a window's shortcuts while that window is active, so being visible is not enough for
    // the key tests.
    m_ws.mainWidget().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_ws.mainWidget()));
  }

  TempDir m_dir;
  QtWindowSystem m_ws;
  ModalScript m_script;
  OpenedUrls& m_opened = OpenedUrls::instance();
  // Declared last and so destroyed first, while the window system it refers to still exists.
  std::unique_ptr<GameSession> m_form;
};

TEST_F(QtDesktop, MenuCommandsCarryThePlatformsStandardKeysAndShowThem) {
  start();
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
    QAction* a = command(QString::fromUtf8(c.caption));
    ASSERT_TRUE(a);
    const QList<QKeySequence> platform = QKeySequence::keyBindings(c.key);
    if (!platform.isEmpty()) {
      EXPECT_EQ(a->shortcuts(), platform);
    }
    // Checked with or without platform bindings: where the platform has none for a command, such
    // as Quit on Windows, the usual key must still be there.
    ASSERT_FALSE(a->shortcuts().isEmpty());
    EXPECT_EQ(a->shortcuts()[0], QKeySequence::fromString(QString::fromUtf8(c.fallback))) << "the usual key";
  }
  QAction* about = command(QStringLiteral("A&bout"));
  ASSERT_TRUE(about);
  EXPECT_TRUE(about->shortcut().isEmpty());
}

TEST_F(QtDesktop, TheKeysRunTheCommandsThroughTheWindow) {
  ASSERT_EQ(::mkdir(m_dir.file("help").c_str(), 0755), 0);
  // One byte will do, as the handler used in tests keeps the address and does not open the page.
  writeFileBytes(m_dir.file("help/index.html"), {'<'});
  start();
  // F1: the package's help document, opened by the desktop's handler for it.
  QTest::keyClick(&m_ws.mainWidget(), Qt::Key_F1);
  ASSERT_TRUE(waitFor([&] { return !m_opened.urls.isEmpty(); })) << "F1 opens the help";
  EXPECT_EQ(m_opened.urls[0], QUrl::fromLocalFile(QString::fromStdString(m_dir.file("help/index.html"))));

  // Ctrl+S: the save dialog, cancelled; Ctrl+Q: the quit question, answered No.
  m_script.then("save dialog",
              [&](QWidget* w) { QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection); });
  // The script's answer is queued: the callback returns first, and the dialog is then rejected
  // from the event loop.
  QTest::keyClick(&m_ws.mainWidget(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(waitFor([&] { return m_script.done(); })) << "Ctrl+S saves";
  m_script.then("quit question", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Quit Tovimar Jigsaw?");
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  });
  // A window manager gives the focus back after a dialog; here the test does.
  m_ws.mainWidget().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&m_ws.mainWidget()));
  QTest::keyClick(&m_ws.mainWidget(), Qt::Key_Q, Qt::ControlModifier);
  ASSERT_TRUE(waitFor([&] { return m_script.done(); })) << "Ctrl+Q quits";
  EXPECT_FALSE(m_ws.terminated());
}

TEST_F(QtDesktop, HelpWithoutAHelpDocumentKeepsItsMessage) {
  start();
  m_script.then("no help", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text().toStdString(), "The help file " + m_dir.file("jigsawhelp.hlp") + " was not found.");
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  QAction* help = command(QStringLiteral("H&elp"));
  ASSERT_TRUE(help);
  // Triggers the action itself, so this test does not depend on the F1 key or on which window is
  // active.
  help->trigger();
  ASSERT_TRUE(waitFor([&] { return m_script.done(); }));
  EXPECT_TRUE(m_opened.urls.isEmpty());
}

TEST_F(QtDesktop, AnUnreadablePackageIsOneLineOnStandardErrorAndAFailureStatus) {
  const std::string missing = m_dir.file("missing.jig");
  // Replaces the arguments from SetUp and has to come before the session is built, which reads the
  // package in its constructor.
  m_ws.setCommandLineArgs({missing});
  m_script.then("the error", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_NE(box->text().toStdString().find(missing), std::string::npos);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  testing::internal::CaptureStderr();
  m_form = std::make_unique<GameSession>(m_ws);
  const std::string err = testing::internal::GetCapturedStderr();
  // The session object is still made, but without a board; callers have to test board() before
  // playing.
  EXPECT_EQ(m_form->board(), nullptr);
  EXPECT_EQ(m_ws.exitStatus(), 1);
  // Found at position 0 means that the line begins with this prefix; the count below allows a
  // single line break.
  EXPECT_EQ(err.find("jigsaw-tests: "), 0u) << err;
  EXPECT_NE(err.find(missing), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}
TEST_F(QtDesktop, TerminatingWhileAMessageBoxIsUpEndsTheBoxAndTheGame) {
  // What kill does through the signal pipe while the start-up's message box is up: the box ends
  // without a click (else the script reports it left open), and the main loop is never entered.
  m_ws.setCommandLineArgs({m_dir.file("missing.jig")});
  m_script.then("the error", [&](QWidget* w) {
    ASSERT_TRUE(qobject_cast<QMessageBox*>(w));
    QTimer::singleShot(0, [this] { m_ws.terminate(); });
  });
  testing::internal::CaptureStderr();
  m_form = std::make_unique<GameSession>(m_ws);
  // Ends the capture begun above; the text itself is checked in the test before this one.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(m_ws.run(), 0);
}
}  // namespace
