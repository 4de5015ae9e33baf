// SPDX-License-Identifier: GPL-2.0-or-later
#include "fake_host.h"

#include <gtest/gtest.h>

#include <algorithm>

void FakeImage::Invalidate() {
  Log.push_back({pkInvalidate, Bitmap().BoundsRect()});
  THeadlessImage::Invalidate();
}

void FakeImage::InvalidateRect(const TRect& R) {
  Log.push_back({pkInvalidateRect, R});
  THeadlessImage::InvalidateRect(R);
}

void FakeImage::PresentFrame(const TBitmap32& Frame) {
  Log.push_back({pkFrame, Frame.BoundsRect()});
  THeadlessImage::PresentFrame(Frame);
}

void FakeImage::PresentRect(const TBitmap32& Frame, const TRect& R) {
  Log.push_back({pkRect, R});
  THeadlessImage::PresentRect(Frame, R);
}

int32_t FakeImage::Count(TKind k) const {
  return int32_t(std::count_if(Log.begin(), Log.end(), [k](const TRecord& r) { return r.Kind == k; }));
}

THostAnswer FakeApplication::MessageBox(const std::string& Text, THostMessageType, THostButtons) {
  Questions.push_back(Text);
  if (Answers.empty()) {
    ADD_FAILURE() << "unexpected question: " << Text;
    return haNo;
  }
  const THostAnswer a = Answers.front();
  Answers.pop_front();
  return a;
}

void FakeApplication::SetOnIdle(TIdleEvent Handler) {
  if (Handler)
    ++IdleInstalls;
  else
    ++IdleRemovals;
  THeadlessApplication::SetOnIdle(std::move(Handler));
}
