// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/headless_host.h"

// A recording host for engine tests: the image logs every presentation and repaint and keeps
// what the screen shows; the application answers message boxes from a script and counts how
// the idle hook is installed and removed. Timers and idle calls run only when the test says.
class FakeImage : public THeadlessImage {
 public:
  enum TKind { pkFrame, pkRect, pkInvalidate, pkInvalidateRect };
  struct TRecord {
    TKind kind;
    TRect r;
  };

  using THeadlessImage::THeadlessImage;
  void invalidate() override;
  void invalidateRect(const TRect& r) override;
  void presentFrame(const TBitmap32& frame) override;
  void presentRect(const TBitmap32& frame, const TRect& r) override;

  std::vector<TRecord> log;
  int32_t count(TKind k) const;
  void clearLog() { log.clear(); }
};

class FakeApplication : public THeadlessApplication {
 public:
  // Answers in order; a question with no answer left fails the test and is answered No.
  std::deque<THostAnswer> answers;
  std::vector<std::string> questions;
  int32_t idleInstalls = 0;
  int32_t idleRemovals = 0;

  THostAnswer messageBox(const std::string& text, THostMessageType type, THostButtons buttons) override;
  void setOnIdle(TIdleEvent handler) override;
};

struct FakeHost {
  FakeHost(int32_t width, int32_t height) : image(width, height) {}
  FakeImage image;
  FakeApplication app;
};
