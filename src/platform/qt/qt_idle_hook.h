// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include "platform/desktop/play_area_host.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// The application's one idle hook, on a zero-interval QTimer that runs only while a handler is
// installed. A handler that leaves Done true is called again only after the next event has
// been handled (as a message loop calls its idle hook once the queue has run dry again); one
// that sets Done false is called again at once.
class QtIdleHook : public QObject {
  Q_OBJECT
 public:
  explicit QtIdleHook(EventSender* sender);
  ~QtIdleHook() override;

  void setHandler(IdleHandler handler);
  bool installed() const { return bool(m_handler); }
  // Whether a call is due as soon as the event loop is free; for tests.
  bool pending() const { return m_timer.isActive(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fire();
  void wait(bool on);

  EventSender* m_sender;
  QTimer m_timer;
  IdleHandler m_handler;
  bool m_waiting = false;
};

}  // namespace jig::qtui
