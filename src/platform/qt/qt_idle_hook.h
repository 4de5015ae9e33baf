// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include "platform/desktop/play_area_host.h"

// The application's one idle hook, on a zero-interval QTimer that runs only while a handler is
// installed. A handler that leaves Done true is called again only after the next event has
// been handled (as a message loop calls its idle hook once the queue has run dry again); one
// that sets Done false is called again at once.
class TQtIdleHook : public QObject {
  Q_OBJECT
 public:
  explicit TQtIdleHook(TObject* Sender);
  ~TQtIdleHook() override;

  void SetHandler(TIdleEvent Handler);
  bool Installed() const { return bool(FHandler); }
  // Whether a call is due as soon as the event loop is free; for tests.
  bool Pending() const { return FTimer.isActive(); }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Fire();
  void Wait(bool On);

  TObject* FSender;
  QTimer FTimer;
  TIdleEvent FHandler;
  bool FWaiting = false;
};
