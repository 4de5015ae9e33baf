// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <memory>
#include "platform/desktop/desktop_layer.h"

namespace jig::desktop {

// A window-message timer on the GUI thread. The toolkit layer implements it; tests use a fake
// that fires by hand.
//
// An interval of 0 never fires, even while enabled: logic relies on that to stop on a value (a
// zero-interval toolkit timer that fires at once must be mapped to "not started").
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void setInterval(int ms) = 0;
  virtual int interval() const = 0;
  // Enabling a disabled timer starts its countdown from the full interval.
  virtual void setEnabled(bool enabled) = 0;
  virtual bool enabled() const = 0;

  // Called on every tick; the owner sets it once after creating the timer.
  std::function<void()> onTimer;
};

// Makes disabled timers; whoever holds one frees it, and a freed timer never ticks again.
class TimerFactory {
 public:
  virtual ~TimerFactory() = default;
  virtual std::unique_ptr<Timer> createTimer() = 0;
};

}  // namespace jig::desktop
