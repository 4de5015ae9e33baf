// SPDX-License-Identifier: GPL-2.0-or-later
// The floor for the game's start-up time: a Qt program that shows an empty main window over the
// desktop's work area, as the game does, and quits once that window has been painted.
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {
class QuitAfterPaint : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_done) {
      m_done = true;
      // As the game tells a timing harness of its first frame.
      if (const char* fd = std::getenv("JIG_FIRST_FRAME_FD")) {
        const char byte = 'F';
        if (::write(std::atoi(fd), &byte, 1) != 1) std::perror("JIG_FIRST_FRAME_FD");
      }
      // Quit from the loop, once the paint has reached the screen.
      QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool m_done = false;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  QWidget central;
  window.setCentralWidget(&central);
  QuitAfterPaint quit;
  central.installEventFilter(&quit);
  window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
  window.show();
  return QApplication::exec();
}
