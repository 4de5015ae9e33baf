// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Timers on a clock that only moves when a test says so.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/desktop/timer.h"

class TFakeClock;

class TFakeTimer : public ITimer {
 public:
  explicit TFakeTimer(TFakeClock& clock);
  ~TFakeTimer() override;
  void SetInterval(int ms) override { FInterval = ms; }
  int Interval() const override { return FInterval; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return FEnabled; }

  bool Armed() const { return FEnabled && FInterval > 0; }
  int64_t Due() const { return FStartedAt + FInterval; }
  void Fire();

 private:
  TFakeClock& FClock;
  int FInterval = 0;
  bool FEnabled = false;
  int64_t FStartedAt = 0;
};

class TFakeClock : public ITimerFactory {
 public:
  std::unique_ptr<ITimer> CreateTimer() override {
    auto t = std::make_unique<TFakeTimer>(*this);
    FTimers.push_back(t.get());
    return t;
  }
  int64_t Now() const { return FNow; }
  size_t LiveTimers() const { return FTimers.size(); }
  TFakeTimer* Timer(size_t i) const { return FTimers.at(i); }

  // Moves the clock on by ms, firing every timer that falls due on the way, in time order.
  void Advance(int64_t ms) {
    const int64_t end = FNow + ms;
    for (;;) {
      TFakeTimer* next = nullptr;
      for (TFakeTimer* t : FTimers)
        if (t->Armed() && t->Due() <= end && (!next || t->Due() < next->Due())) next = t;
      if (!next) break;
      FNow = next->Due();
      next->Fire();
    }
    FNow = end;
  }

  void Forget(TFakeTimer* t) { FTimers.erase(std::remove(FTimers.begin(), FTimers.end(), t), FTimers.end()); }

 private:
  int64_t FNow = 0;
  std::vector<TFakeTimer*> FTimers;
};

inline TFakeTimer::TFakeTimer(TFakeClock& clock) : FClock(clock) {}
inline TFakeTimer::~TFakeTimer() { FClock.Forget(this); }
inline void TFakeTimer::SetEnabled(bool enabled) {
  if (enabled && !FEnabled) FStartedAt = FClock.Now();
  FEnabled = enabled;
}
inline void TFakeTimer::Fire() {
  FStartedAt = FClock.Now();  // periodic, like a window timer
  if (OnTimer) OnTimer();
}
