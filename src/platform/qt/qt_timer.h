// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <memory>

#include "platform/desktop/timer.h"

class QTimer;

// A window timer on a QTimer. Interval 0 means stopped: a zero-interval QTimer would fire at
// once and for ever, while the game uses 0 to stop a timer on a value.
class TQtTimer : public ITimer {
 public:
  TQtTimer();
  ~TQtTimer() override;
  TQtTimer(const TQtTimer&) = delete;
  TQtTimer& operator=(const TQtTimer&) = delete;

  void SetInterval(int ms) override;
  int Interval() const override { return FInterval; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return FEnabled; }
  // Whether the underlying QTimer counts; for tests.
  bool Running() const;

 private:
  void Apply();
  void Fire();

  QTimer* FTimer;
  int FInterval = 1000;
  bool FEnabled = false;
  bool FFiring = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

std::unique_ptr<ITimer> CreateQtTimer();
