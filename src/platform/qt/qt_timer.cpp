// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_timer.h"

#include "platform/qt/qt_error_guard.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

QtTimer::QtTimer() : m_timer(new QTimer(QCoreApplication::instance())) {
  // The game's clock counts seconds by ticks; coarse timers would drift by up to 5%.
  m_timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(m_timer, &QTimer::timeout, [this] { fire(); });
}

QtTimer::~QtTimer() {
  *m_alive = false;
  m_timer->stop();
  m_timer->disconnect();
  // A handler may free its own timer; the QTimer is still emitting then and must outlive it.
  if (m_firing)
    m_timer->deleteLater();
  else
    delete m_timer;
}

// Setting what is already set changes nothing: a countdown that is running goes on, so a timer
// enabled again and again still fires.
void QtTimer::setInterval(int ms) {
  ms = std::max(0, ms);
  if (ms == m_interval) return;
  m_interval = ms;
  apply();
}

void QtTimer::setEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  apply();
}

bool QtTimer::running() const { return m_timer->isActive(); }

void QtTimer::apply() {
  if (m_enabled && m_interval > 0)
    m_timer->start(m_interval);
  else
    m_timer->stop();
}

void QtTimer::fire() {
  if (!onTimer) return;
  // The handler may free this timer: nothing of it is touched once the handler has run.
  const std::function<void()> handler = onTimer;
  const std::shared_ptr<bool> alive = m_alive;
  m_firing = true;
  qtGuarded(handler);
  if (*alive) m_firing = false;
}

std::unique_ptr<Timer> createQtTimer() { return std::make_unique<QtTimer>(); }

}  // namespace jig::qtui
