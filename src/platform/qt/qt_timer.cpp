// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_timer.h"

#include "platform/qt/qt_error_guard.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

TQtTimer::TQtTimer() : FTimer(new QTimer(QCoreApplication::instance())) {
  // The game's clock counts seconds by ticks; coarse timers would drift by up to 5%.
  FTimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(FTimer, &QTimer::timeout, [this] { Fire(); });
}

TQtTimer::~TQtTimer() {
  *FAlive = false;
  FTimer->stop();
  FTimer->disconnect();
  // A handler may free its own timer; the QTimer is still emitting then and must outlive it.
  if (FFiring)
    FTimer->deleteLater();
  else
    delete FTimer;
}

// Setting what is already set changes nothing: a countdown that is running goes on, so a timer
// enabled again and again still fires.
void TQtTimer::SetInterval(int ms) {
  ms = std::max(0, ms);
  if (ms == FInterval) return;
  FInterval = ms;
  Apply();
}

void TQtTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  Apply();
}

bool TQtTimer::Running() const { return FTimer->isActive(); }

void TQtTimer::Apply() {
  if (FEnabled && FInterval > 0)
    FTimer->start(FInterval);
  else
    FTimer->stop();
}

void TQtTimer::Fire() {
  if (!OnTimer) return;
  // The handler may free this timer: nothing of it is touched once the handler has run.
  const std::function<void()> handler = OnTimer;
  const std::shared_ptr<bool> alive = FAlive;
  FFiring = true;
  QtGuarded(handler);
  if (*alive) FFiring = false;
}

std::unique_ptr<ITimer> CreateQtTimer() { return std::make_unique<TQtTimer>(); }
