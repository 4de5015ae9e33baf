// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// Turns SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C in a terminal, the end of a desktop session)
// into a call on the GUI thread's event loop, where the game can end the orderly way. The signal
// handler only writes the signal's number into a pipe, which is all a handler may safely do; the
// event loop reads it. After the first signal the handlers from before are back (the default
// actions, as a rule), so a second one ends a game that hangs on its way out. One instance at a
// time; the old handlers come back with its end.
class QtQuitOnSignals : public QObject {
 public:
  explicit QtQuitOnSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
  ~QtQuitOnSignals() override;
  QtQuitOnSignals(const QtQuitOnSignals&) = delete;
  QtQuitOnSignals& operator=(const QtQuitOnSignals&) = delete;

  // The signals it takes over.
  static constexpr int kSignals[] = {15 /* SIGTERM */, 2 /* SIGINT */, 1 /* SIGHUP */};

 private:
  void received();
  void restoreHandlers();

  std::function<void(int)> m_onSignal;
  int m_pipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> m_notifier;
  bool m_installed = false;
};

}  // namespace jig::qtui
