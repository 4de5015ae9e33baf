// SPDX-License-Identifier: GPL-2.0-or-later
#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSessionManager>
#include <QTimer>
#include <dlfcn.h>
#include <unistd.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "JigVersion.h"
#include "app/all_layers.h"
#include "command_line.h"
#include "app/view_report.h"
#include "platform/core/paths.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_html_module.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_quit_on_signals.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/qt_window_system.h"
#include "platform/sdl_sound/sdl_sound_module.h"
#include "scripts/html_screen.h"
#include "session/dialogs/picture_chooser_dialog.h"
#include "session/game_session.h"
#include "session/session_sounds.h"

#if defined(__SANITIZE_ADDRESS__)
// The browser engine's own code (not instrumented) deletes objects through a base of another
// size; that is not ours to report.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
// Libraries that keep allocations to the end of the process: the engine, and what it and the
// desktop integration load.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libdbus-1.so\nleak:libudev.so\nleak:_dri.so\n";
}
#endif

namespace {
// The browser engine linked in opens the OpenGL driver at every start, and the driver is
// unloaded at the end while what it keeps is still there; kept loaded, that shows under the
// driver's own name (suppressed above) instead of an unknown module.
void keepGlDriversLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
          ::dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}
}  // namespace

namespace {
void tellFirstFrame() {
  if (const char* fd = std::getenv("JIG_FIRST_FRAME_FD")) {
    const char byte = 'F';
    if (::write(std::atoi(fd), &byte, 1) != 1) std::perror("jigsaw: JIG_FIRST_FRAME_FD");
  }
}

// JIG_EXIT_AFTER_FIRST_FRAME=1, for start-up timing: the picture chooser plays its first picture,
// a start page is closed as soon as it shows, and the game quits once the first frame of the
// board has been painted. With JIG_FIRST_FRAME_FD=n it also writes one byte to that descriptor
// at that moment, so a harness can time the frame apart from the teardown.
class ExitAfterFirstFrame : public QObject {
 public:
  explicit ExitAfterFirstFrame(QtWindowSystem& ws) : m_fws(ws) {}
  // Called once the first round exists; its next paint is the first board frame.
  void arm() {
    m_armed = true;
    m_fws.mainWidget().playAreaWidget()->update();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* d = qobject_cast<QtDialog*>(watched)) {
        if (dynamic_cast<PictureChooserDialog*>(&d->logic()))
          if (QPushButton* play = d->buttonAt(0))
            QMetaObject::invokeMethod(play, &QPushButton::click, Qt::QueuedConnection);
        // A start page is closed as the player would close it (whether its page has loaded or
        // not: an engine that cannot start must not hold the timing up).
        if (dynamic_cast<HtmlScreen*>(&d->logic())) QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
        // A round kept from an earlier run is not resumed: the timing is of a fresh start.
        if (d->logic().kind() == DialogKind::ResumeRound) QMetaObject::invokeMethod(d, &QDialog::reject, Qt::QueuedConnection);
      }
    // Quit from the loop, once the paint has reached the screen.
    if (m_armed && event->type() == QEvent::Paint && watched == m_fws.mainWidget().playAreaWidget()) {
      m_armed = false;
      tellFirstFrame();
      QTimer::singleShot(0, this, [this] { m_fws.terminate(); });
    }
    return false;
  }

 private:
  QtWindowSystem& m_fws;
  bool m_armed = false;
};

// FluidSynth, soxr and libb2 (in the sound module) bring OpenMP, whose worker threads spin
// between parallel regions and took most of the processor time of a start with sound; one
// thread is plenty for what a game asks of them. The runtime reads this when the module loads it;
// a player's own setting stands.
void oneOpenMpThread() { ::setenv("OMP_NUM_THREADS", "1", 0); }

bool exitAfterFirstFrame() {
  const char* v = std::getenv("JIG_EXIT_AFTER_FIRST_FRAME");
  return v && std::strcmp(v, "1") == 0;
}
}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  loadTranslations(executablePath());
  CommandLineOptions commandLine;
  {
    // The parser's own texts ("Usage:", "Unknown option") are translated through an application
    // object: a window-less one, so that help and mistakes need no display. The parser names the
    // program after that object's first argument: "jigsaw", as for a puzzle copy of any name.
    int appArgc = 1;
    char appName[] = "jigsaw";
    char* appArgv[] = {appName, nullptr};
    QCoreApplication commandLineApp(appArgc, appArgv);
    attachTranslations();
    commandLine = parseGameCommandLine(args, executablePath());
  }
  if (!commandLine.play) return commandLine.exitStatus;

  // Only settings: the browser engine itself starts when a package first shows an HTML page.
  prepareQtWebEngine();
  oneOpenMpThread();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("jigsaw"));
  QApplication::setApplicationVersion(QStringLiteral(JIG_VERSION));
  QApplication::setDesktopFileName(QStringLiteral(JIG_APP_ID));
  // The installed icon until a package brings its own.
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(JIG_APP_ID)));
  // The browser engine reports its set-up at every start (qt.webenginecontext, some 25 lines);
  // that is for its own developers, who still get it with QT_LOGGING_RULES.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
  attachTranslations();

  int rc = 0;
  {
    QtWindowSystem ws;
    ws.setCommandLineArgs(commandLine.sessionArgs);
    // kill, Ctrl+C and the end of the desktop session end the game as its own exit does, without
    // the quit question: every modal run and the main loop end, and the main window's teardown
    // below saves the high scores and removes a -T package.
    QtQuitOnSignals quitOnSignals([&ws](int) { ws.terminate(); });
    std::unique_ptr<ExitAfterFirstFrame> exitAfterFrame;
    if (exitAfterFirstFrame()) {
      exitAfterFrame = std::make_unique<ExitAfterFirstFrame>(ws);
      app.installEventFilter(exitAfterFrame.get());
    }
    std::unique_ptr<SessionSoundPlayers> sounds = makeMediaSoundPlayers(
        [] {
          SdlSoundOptions o;
          o.post = qtGuiPost();
          return createSdlSoundDeviceFromModule(std::move(o));
        },
        &ws);
    // Constructing the main window runs the start-up: the package, the splash, the first round
    // and the start actions; the message loop then runs until the session terminates.
    std::unique_ptr<GameSession> form;
    qtGuarded([&] { form = std::make_unique<GameSession>(ws, std::move(sounds)); });
    if (exitAfterFrame && form) {
      if (form->board())
        exitAfterFrame->arm();
      else
        ws.terminate();  // no board will come
    }
    // The end of the desktop session may end the process without returning from the loop: the
    // running round is kept as soon as the session manager asks for the program's data.
    const auto keepRound = [&form] {
      if (form) qtGuarded([&] { form->saveRoundNow(); });
    };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [keepRound](QSessionManager&) { keepRound(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, keepRound);
    std::unique_ptr<ViewReport> viewReport;
    if (form && !ViewReport::fileFromEnvironment().empty()) {
      viewReport = std::make_unique<ViewReport>(ws, *form, ViewReport::fileFromEnvironment());
      app.installEventFilter(viewReport.get());
    }
    if (form) rc = ws.run();
    if (viewReport) app.removeEventFilter(viewReport.get());
    keepGlDriversLoaded();
    // The teardown saves the high scores; a failure there is the program's result too.
    qtGuarded([&] { form.reset(); });
    if (rc == 0) rc = ws.exitStatus();
    if (exitAfterFrame) app.removeEventFilter(exitAfterFrame.get());
  }
  return rc;
}
