#include <QApplication>
#include <memory>

#include "platform/qt/uQtGuard.h"
#include "platform/qt/uQtWindowSystem.h"
#include "platform/sdl/uSdlSoundDevice.h"
#include "session/ufrmMain.h"
#include "session/uSessionSound.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("jigsaw"));
  QApplication::setDesktopFileName(QStringLiteral("jigsaw"));

  int rc = 0;
  {
    TQtWindowSystem ws;
    std::unique_ptr<ISessionSoundPlayers> sounds = MakeMediaSoundPlayers(
        [] {
          TSdlSoundOptions o;
          o.Post = QtGuiPost();
          return std::make_unique<TSdlSoundDevice>(std::move(o));
        },
        &ws);
    // Constructing the main window runs the start-up: the package, the splash, the first round
    // and the start actions; the message loop then runs until the session terminates.
    std::unique_ptr<TfrmMain> form;
    QtGuarded([&] { form = std::make_unique<TfrmMain>(ws, std::move(sounds)); });
    if (form) rc = ws.Run();
    QtGuarded([&] { form.reset(); });
  }
  return rc;
}
