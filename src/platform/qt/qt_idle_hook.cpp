// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_idle_hook.h"

#include <QCoreApplication>

#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

QtIdleHook::QtIdleHook(EventSender* sender) : m_sender(sender) {
  m_timer.setInterval(0);
  connect(&m_timer, &QTimer::timeout, this, &QtIdleHook::fire);
}

QtIdleHook::~QtIdleHook() { wait(false); }

void QtIdleHook::setHandler(IdleHandler handler) {
  m_handler = std::move(handler);
  wait(false);
  if (m_handler)
    m_timer.start();
  else
    m_timer.stop();
}

void QtIdleHook::wait(bool on) {
  if (on == m_waiting) return;
  m_waiting = on;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    if (on)
      app->installEventFilter(this);
    else
      app->removeEventFilter(this);
  }
}

void QtIdleHook::fire() {
  if (!m_handler) {
    m_timer.stop();
    return;
  }
  // The handler may replace or remove itself while it runs.
  const IdleHandler handler = m_handler;
  bool done = true;
  qtGuarded([&] { handler(m_sender, done); });
  if (!m_handler || !m_timer.isActive()) return;
  if (done) {
    m_timer.stop();
    wait(true);
  }
}

bool QtIdleHook::eventFilter(QObject* watched, QEvent*) {
  // Any event but our own counts as a message that ends the wait.
  if (m_waiting && watched != &m_timer && watched != this) {
    wait(false);
    if (m_handler) m_timer.start();
  }
  return false;
}

}  // namespace jig::qtui
