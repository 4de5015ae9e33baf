// SPDX-License-Identifier: GPL-2.0-or-later
#include "fake_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include "app/all_layers.h"

// Each image override logs the call first and then hands it to the headless base, so the log keeps
// call order and the base still does its own work. The application side records each question
// before answering it from the front of a queue, and counts idle handler changes before passing
// them on.
void FakeImage::invalidate() {
  log.push_back({Op::Invalidate, bitmap().boundsRect()});
  HeadlessPlayArea::invalidate();
}

void FakeImage::invalidateRect(const Rect& r) {
  log.push_back({Op::InvalidateRect, r});
  HeadlessPlayArea::invalidateRect(r);
}

void FakeImage::presentFrame(const Bitmap32& frame) {
  log.push_back({Op::Frame, frame.boundsRect()});
  HeadlessPlayArea::presentFrame(frame);
}

void FakeImage::presentRect(const Bitmap32& frame, const Rect& r) {
  log.push_back({Op::Rect, r});
  HeadlessPlayArea::presentRect(frame, r);
}

int32_t FakeImage::count(Op k) const {
  return int32_t(std::count_if(log.begin(), log.end(), [k](const Record& r) { return r.kind == k; }));
}

MessageBoxAnswer FakeApplication::messageBox(const std::string& text, MessageBoxIcon, MessageBoxButtons) {
  questions.push_back(text);
  if (whileAsking) whileAsking();
  // Checked only after whileAsking has run, so that callback can still queue the answer to the
  // open question.
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << text;
    return MessageBoxAnswer::No;
  }
  const MessageBoxAnswer a = answers.front();
  answers.pop_front();
  return a;
}

void FakeApplication::setOnIdle(IdleHandler handler) {
  if (handler)
    ++idleInstalls;
  else
    ++idleRemovals;
  HeadlessHostServices::setOnIdle(std::move(handler));
}
