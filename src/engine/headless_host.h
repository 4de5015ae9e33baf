// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bitmap32.h"
#include "platform/desktop/play_area_host.h"
#include "platform/desktop/timer.h"

// A host without a screen, for tools, benchmarks and tests. The image keeps what a screen would
// show; the application's timers run on a clock of its own that moves only when told, and the
// idle hook runs only when asked.

class THeadlessImage : public IHostImage {
 public:
  THeadlessImage(int32_t Width, int32_t Height);

  int32_t ClientWidth() const override { return FWidth; }
  int32_t ClientHeight() const override { return FHeight; }
  TBitmap32& Bitmap() override { return FBitmap; }
  void Invalidate() override;
  void InvalidateRect(const TRect& R) override;
  void PresentFrame(const TBitmap32& Frame) override;
  void PresentRect(const TBitmap32& Frame, const TRect& R) override;

  // The client area a toolkit would have after a resize; the bitmap is the engine's to size (the
  // screen follows, so that what is shown never reaches past it).
  void SetClientSize(int32_t Width, int32_t Height);

  // What the player would see. Keeping it costs a copy per call; off, only the counts are kept.
  const TBitmap32& Screen() const { return FScreen; }
  void SetKeepScreen(bool v) { FKeepScreen = v; }
  int32_t FramesPresented() const { return FFramesPresented; }
  int32_t RectsPresented() const { return FRectsPresented; }
  int32_t Invalidations() const { return FInvalidations; }
  int64_t PixelsShown() const { return FPixelsShown; }  // pixels the presents and repaints moved

  // The notifications a toolkit would raise, with this image as Sender.
  void MouseMove(int32_t X, int32_t Y, TShiftState Shift = ssLeft);
  void MouseUp(int32_t X, int32_t Y, TMouseButton Button = mbLeft, TShiftState Shift = 0);

 private:
  void Show(const TBitmap32& Source, const TRect& R);

  int32_t FWidth;
  int32_t FHeight;
  TBitmap32 FBitmap;
  TBitmap32 FScreen;
  bool FKeepScreen = true;
  int32_t FFramesPresented = 0;
  int32_t FRectsPresented = 0;
  int32_t FInvalidations = 0;
  int64_t FPixelsShown = 0;
};

class THeadlessApplication : public IHostApplication {
 public:
  THeadlessApplication();
  ~THeadlessApplication() override;

  std::unique_ptr<ITimer> CreateTimer() override;
  void SetOnIdle(TIdleEvent Handler) override { FOnIdle = std::move(Handler); }
  // Answered by OnMessageBox when set, otherwise by DefaultAnswer.
  THostAnswer MessageBox(const std::string& Text, THostMessageType Type, THostButtons Buttons) override;
  TColor32 WorkspaceColor() const override { return FWorkspaceColor; }
  void SetWorkspaceColor(TColor32 c) { FWorkspaceColor = c | 0xFF000000u; }

  std::function<THostAnswer(const std::string& Text, THostMessageType Type, THostButtons Buttons)> OnMessageBox;
  THostAnswer DefaultAnswer = haNo;

  bool HasIdle() const { return bool(FOnIdle); }
  // Calls the idle handler until it is done or removed, at most MaxCalls times; the number made.
  int32_t RunIdle(int32_t MaxCalls = 1000);
  // One idle call, whatever it asks for next.
  bool IdleOnce();

  // Moves the clock on by Ms, firing every enabled timer as often as it falls due, earliest
  // first (equal times in creation order). A handler may create, free or change timers.
  void AdvanceTime(int64_t Ms);
  // Fires the timers due next, however far away; false when no timer is running.
  bool FireNext();
  int64_t Now() const { return FNow; }
  int32_t RunningTimers() const;
  int64_t TimerFirings() const { return FFirings; }

 private:
  class TTimer;
  friend class TTimer;
  TTimer* NextDue() const;
  void Fire(TTimer* t);

  TIdleEvent FOnIdle;
  TColor32 FWorkspaceColor = 0xFFABABAB;
  std::vector<TTimer*> FTimers;  // alive, in creation order
  int64_t FNow = 0;
  int64_t FFirings = 0;
};
