// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <memory>

#include "platform/desktop/timer.h"

class QTimer;
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// A window timer on a QTimer. Interval 0 means stopped: a zero-interval QTimer would fire at
// once and for ever, while the game uses 0 to stop a timer on a value.
class QtTimer : public Timer {
 public:
  QtTimer();
  ~QtTimer() override;
  QtTimer(const QtTimer&) = delete;
  QtTimer& operator=(const QtTimer&) = delete;

  void setInterval(int ms) override;
  int interval() const override { return m_interval; }
  void setEnabled(bool enabled) override;
  bool enabled() const override { return m_enabled; }
  // Whether the underlying QTimer counts; for tests.
  bool running() const;

 private:
  void apply();
  void fire();

  QTimer* m_timer;
  int m_interval = 1000;
  bool m_enabled = false;
  bool m_firing = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

std::unique_ptr<Timer> createQtTimer();

}  // namespace jig::qtui
