// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Timers on a clock that only moves when a test says so; a test may also tick one by hand.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/all_layers.h"
#include "platform/desktop/timer.h"

class FakeClock;

class FakeTimer : public Timer {
 public:
  explicit FakeTimer(FakeClock& clock);
  ~FakeTimer() override;
  void setInterval(int ms) override { m_interval = ms; }
  int interval() const override { return m_interval; }
  void setEnabled(bool enabled) override;
  bool enabled() const override { return m_enabled; }

  // Enabled with an interval: only then does a window timer tick.
  bool armed() const { return m_enabled && m_interval > 0; }
  int64_t due() const { return m_startedAt + m_interval; }
  // One tick now, whatever the clock says; nothing while the timer is not armed.
  void fire();

 private:
  FakeClock& m_clock;
  int m_interval = 0;
  bool m_enabled = false;
  int64_t m_startedAt = 0;
};

class FakeClock : public TimerFactory {
 public:
  std::unique_ptr<Timer> createTimer() override {
    auto t = std::make_unique<FakeTimer>(*this);
    m_timers.push_back(t.get());
    return t;
  }
  int64_t now() const { return m_now; }
  // The timers not freed yet, oldest first.
  size_t liveTimers() const { return m_timers.size(); }
  FakeTimer* timer(size_t i) const { return m_timers.at(i); }

  // Moves the clock on by ms, firing every timer that falls due on the way, in time order.
  void advance(int64_t ms) {
    const int64_t end = m_now + ms;
    for (;;) {
      FakeTimer* next = nullptr;
      for (FakeTimer* t : m_timers)
        if (t->armed() && t->due() <= end && (!next || t->due() < next->due())) next = t;
      if (!next) break;
      m_now = next->due();
      next->fire();
    }
    m_now = end;
  }

  void forget(FakeTimer* t) { m_timers.erase(std::remove(m_timers.begin(), m_timers.end(), t), m_timers.end()); }

 private:
  int64_t m_now = 0;
  std::vector<FakeTimer*> m_timers;
};

inline FakeTimer::FakeTimer(FakeClock& clock) : m_clock(clock) {}
inline FakeTimer::~FakeTimer() { m_clock.forget(this); }
inline void FakeTimer::setEnabled(bool enabled) {
  if (enabled && !m_enabled) m_startedAt = m_clock.now();
  m_enabled = enabled;
}
inline void FakeTimer::fire() {
  if (!armed()) return;
  m_startedAt = m_clock.now();  // periodic, like a window timer
  if (onTimer) onTimer();
}
