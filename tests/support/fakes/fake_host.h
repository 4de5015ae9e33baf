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
    TKind Kind;
    TRect R;
  };

  using THeadlessImage::THeadlessImage;
  void Invalidate() override;
  void InvalidateRect(const TRect& R) override;
  void PresentFrame(const TBitmap32& Frame) override;
  void PresentRect(const TBitmap32& Frame, const TRect& R) override;

  std::vector<TRecord> Log;
  int32_t Count(TKind k) const;
  void ClearLog() { Log.clear(); }
};

class FakeApplication : public THeadlessApplication {
 public:
  // Answers in order; a question with no answer left fails the test and is answered No.
  std::deque<THostAnswer> Answers;
  std::vector<std::string> Questions;
  int32_t IdleInstalls = 0;
  int32_t IdleRemovals = 0;

  THostAnswer MessageBox(const std::string& Text, THostMessageType Type, THostButtons Buttons) override;
  void SetOnIdle(TIdleEvent Handler) override;
};

struct FakeHost {
  FakeHost(int32_t Width, int32_t Height) : Image(Width, Height) {}
  FakeImage Image;
  FakeApplication App;
};
