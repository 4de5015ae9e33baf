// SPDX-License-Identifier: GPL-2.0-or-later
#include "fake_host.h"

#include <gtest/gtest.h>

#include <algorithm>

void FakeImage::invalidate() {
  log.push_back({pkInvalidate, bitmap().boundsRect()});
  THeadlessImage::invalidate();
}

void FakeImage::invalidateRect(const TRect& r) {
  log.push_back({pkInvalidateRect, r});
  THeadlessImage::invalidateRect(r);
}

void FakeImage::presentFrame(const TBitmap32& frame) {
  log.push_back({pkFrame, frame.boundsRect()});
  THeadlessImage::presentFrame(frame);
}

void FakeImage::presentRect(const TBitmap32& frame, const TRect& r) {
  log.push_back({pkRect, r});
  THeadlessImage::presentRect(frame, r);
}

int32_t FakeImage::count(TKind k) const {
  return int32_t(std::count_if(log.begin(), log.end(), [k](const TRecord& r) { return r.kind == k; }));
}

THostAnswer FakeApplication::messageBox(const std::string& text, THostMessageType, THostButtons) {
  questions.push_back(text);
  if (answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << text;
    return haNo;
  }
  const THostAnswer a = answers.front();
  answers.pop_front();
  return a;
}

void FakeApplication::setOnIdle(TIdleEvent handler) {
  if (handler)
    ++idleInstalls;
  else
    ++idleRemovals;
  THeadlessApplication::setOnIdle(std::move(handler));
}
