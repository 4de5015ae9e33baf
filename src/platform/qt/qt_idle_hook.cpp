// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_idle_hook.h"

#include <QCoreApplication>

#include "platform/qt/qt_error_guard.h"

TQtIdleHook::TQtIdleHook(TObject* Sender) : FSender(Sender) {
  FTimer.setInterval(0);
  connect(&FTimer, &QTimer::timeout, this, &TQtIdleHook::Fire);
}

TQtIdleHook::~TQtIdleHook() { Wait(false); }

void TQtIdleHook::SetHandler(TIdleEvent Handler) {
  FHandler = std::move(Handler);
  Wait(false);
  if (FHandler)
    FTimer.start();
  else
    FTimer.stop();
}

void TQtIdleHook::Wait(bool On) {
  if (On == FWaiting) return;
  FWaiting = On;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    if (On)
      app->installEventFilter(this);
    else
      app->removeEventFilter(this);
  }
}

void TQtIdleHook::Fire() {
  if (!FHandler) {
    FTimer.stop();
    return;
  }
  // The handler may replace or remove itself while it runs.
  const TIdleEvent handler = FHandler;
  bool done = true;
  QtGuarded([&] { handler(FSender, done); });
  if (!FHandler || !FTimer.isActive()) return;
  if (done) {
    FTimer.stop();
    Wait(true);
  }
}

bool TQtIdleHook::eventFilter(QObject* Watched, QEvent*) {
  // Any event but our own counts as a message that ends the wait.
  if (FWaiting && Watched != &FTimer && Watched != this) {
    Wait(false);
    if (FHandler) FTimer.start();
  }
  return false;
}
