// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine/headless_host.h"

// A recording host for engine tests: the image logs every presentation and repaint and keeps
// what the screen shows; the application answers message boxes from a script and counts how
// the idle hook is installed and removed. Timers and idle calls run only when the test says.
class FakeImage : public HeadlessPlayArea {
 public:
  enum class Op { Frame, Rect, Invalidate, InvalidateRect };
  struct Record {
    Op kind;
    Rect r;
  };

  using HeadlessPlayArea::HeadlessPlayArea;
  void invalidate() override;
  void invalidateRect(const Rect& r) override;
  void presentFrame(const Bitmap32& frame) override;
  void presentRect(const Bitmap32& frame, const Rect& r) override;

  std::vector<Record> log;
  int32_t count(Op k) const;
  void clearLog() { log.clear(); }
};

class FakeApplication : public HeadlessHostServices {
 public:
  // Answers in order; a question with no answer left fails the test and is answered No.
  std::deque<MessageBoxAnswer> answers;
  std::vector<std::string> questions;
  // Runs while a question is open, before it is answered (the nested loop of a real box).
  std::function<void()> whileAsking;
  int32_t idleInstalls = 0;
  int32_t idleRemovals = 0;

  MessageBoxAnswer messageBox(const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons) override;
  void setOnIdle(IdleHandler handler) override;
};

struct FakeHost {
  FakeHost(int32_t width, int32_t height) : image(width, height) {}
  FakeImage image;
  FakeApplication app;
};
