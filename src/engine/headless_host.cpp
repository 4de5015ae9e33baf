// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/headless_host.h"

#include <algorithm>
#include <cstring>

// ---- image ----

THeadlessImage::THeadlessImage(int32_t Width, int32_t Height)
    : FWidth(std::max(0, Width)), FHeight(std::max(0, Height)), FBitmap(FWidth, FHeight), FScreen(FWidth, FHeight) {}

void THeadlessImage::SetClientSize(int32_t Width, int32_t Height) {
  FWidth = std::max(0, Width);
  FHeight = std::max(0, Height);
  FScreen.SetSize(FWidth, FHeight);
}

void THeadlessImage::Show(const TBitmap32& Source, const TRect& R) {
  const TRect r{std::max(0, R.Left), std::max(0, R.Top), std::min({R.Right, FWidth, Source.Width()}),
                std::min({R.Bottom, FHeight, Source.Height()})};
  if (r.IsEmpty()) return;
  FPixelsShown += int64_t(r.Width()) * r.Height();
  if (!FKeepScreen) return;
  for (int32_t y = r.Top; y < r.Bottom; ++y)
    std::memcpy(FScreen.ScanLine(y) + r.Left, Source.ScanLine(y) + r.Left, size_t(r.Width()) * sizeof(TColor32));
}

void THeadlessImage::Invalidate() {
  ++FInvalidations;
  Show(FBitmap, FBitmap.BoundsRect());
}

void THeadlessImage::InvalidateRect(const TRect& R) {
  ++FInvalidations;
  Show(FBitmap, R);
}

void THeadlessImage::PresentFrame(const TBitmap32& Frame) {
  ++FFramesPresented;
  Show(Frame, Frame.BoundsRect());
}

void THeadlessImage::PresentRect(const TBitmap32& Frame, const TRect& R) {
  ++FRectsPresented;
  Show(Frame, R);
}

void THeadlessImage::MouseMove(int32_t X, int32_t Y, TShiftState Shift) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void THeadlessImage::MouseUp(int32_t X, int32_t Y, TMouseButton Button, TShiftState Shift) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// ---- timers ----

class THeadlessApplication::TTimer : public ITimer {
 public:
  explicit TTimer(THeadlessApplication& app) : FApp(&app) { app.FTimers.push_back(this); }
  ~TTimer() override {
    if (FApp) std::erase(FApp->FTimers, this);
  }
  void SetInterval(int ms) override {
    FInterval = std::max(0, ms);
    if (FEnabled) FDue = FApp->FNow + FInterval;
  }
  int Interval() const override { return FInterval; }
  void SetEnabled(bool enabled) override {
    FEnabled = enabled;
    if (enabled) FDue = FApp->FNow + FInterval;
  }
  bool Enabled() const override { return FEnabled; }
  bool Running() const { return FEnabled && FInterval > 0 && OnTimer; }

  THeadlessApplication* FApp;
  int FInterval = 1000;
  bool FEnabled = false;
  int64_t FDue = 0;
};

THeadlessApplication::THeadlessApplication() = default;

THeadlessApplication::~THeadlessApplication() {
  // Timers may outlive the application in a careless test; they stop referring to it.
  for (TTimer* t : FTimers) t->FApp = nullptr;
}

std::unique_ptr<ITimer> THeadlessApplication::CreateTimer() { return std::make_unique<TTimer>(*this); }

THostAnswer THeadlessApplication::MessageBox(const std::string& Text, THostMessageType Type, THostButtons Buttons) {
  if (OnMessageBox) return OnMessageBox(Text, Type, Buttons);
  return Buttons == hbOK ? haOK : DefaultAnswer;
}

int32_t THeadlessApplication::RunIdle(int32_t MaxCalls) {
  int32_t calls = 0;
  while (calls < MaxCalls && FOnIdle) {
    ++calls;
    if (IdleOnce()) break;
  }
  return calls;
}

bool THeadlessApplication::IdleOnce() {
  if (!FOnIdle) return true;
  bool done = true;
  const TIdleEvent handler = FOnIdle;  // the handler may remove itself
  handler(nullptr, done);
  return done;
}

int32_t THeadlessApplication::RunningTimers() const {
  return int32_t(std::count_if(FTimers.begin(), FTimers.end(), [](const TTimer* t) { return t->Running(); }));
}

THeadlessApplication::TTimer* THeadlessApplication::NextDue() const {
  TTimer* best = nullptr;
  for (TTimer* t : FTimers)
    if (t->Running() && (!best || t->FDue < best->FDue)) best = t;
  return best;
}

void THeadlessApplication::Fire(TTimer* t) {
  FNow = std::max(FNow, t->FDue);
  t->FDue = FNow + t->FInterval;
  ++FFirings;
  const std::function<void()> handler = t->OnTimer;  // the timer may be freed by its own tick
  handler();
}

void THeadlessApplication::AdvanceTime(int64_t Ms) {
  const int64_t end = FNow + std::max<int64_t>(0, Ms);
  for (;;) {
    TTimer* t = NextDue();
    if (!t || t->FDue > end) break;
    Fire(t);
  }
  FNow = end;
}

bool THeadlessApplication::FireNext() {
  TTimer* t = NextDue();
  if (!t) return false;
  Fire(t);
  return true;
}
