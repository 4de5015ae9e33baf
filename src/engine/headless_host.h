// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine_layer.h"
#include "platform/core/bitmap32.h"
#include "platform/desktop/play_area_host.h"
#include "platform/desktop/timer.h"

namespace jig::engine {

// A host without a screen, for tools, benchmarks and tests. The image keeps what a screen would
// show; the application's timers run on a clock of its own that moves only when told, and the
// idle hook runs only when asked.

class HeadlessPlayArea : public PlayAreaView {
 public:
  HeadlessPlayArea(int32_t width, int32_t height);

  int32_t clientWidth() const override { return m_width; }
  int32_t clientHeight() const override { return m_height; }
  Bitmap32& bitmap() override { return m_bitmap; }
  void invalidate() override;
  void invalidateRect(const Rect& r) override;
  void presentFrame(const Bitmap32& frame) override;
  void presentRect(const Bitmap32& frame, const Rect& r) override;

  // The client area a toolkit would have after a resize; the bitmap is the engine's to size (the
  // screen follows, so that what is shown never reaches past it).
  void setClientSize(int32_t width, int32_t height);

  // What the player would see. Keeping it costs a copy per call; off, only the counts are kept.
  const Bitmap32& screen() const { return m_screen; }
  void setKeepScreen(bool v) { m_keepScreen = v; }
  int32_t framesPresented() const { return m_framesPresented; }
  int32_t rectsPresented() const { return m_rectsPresented; }
  int32_t invalidations() const { return m_invalidations; }
  int64_t pixelsShown() const { return m_pixelsShown; }  // pixels the presents and repaints moved

  // The notifications a toolkit would raise, with this image as sender.
  void mouseMove(int32_t x, int32_t y, KeyModifiers shift = key_modifier::kLeftButton);
  void mouseUp(int32_t x, int32_t y, MouseButton button = MouseButton::Left, KeyModifiers shift = 0);
  void mouseWheel(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY, KeyModifiers shift = 0);
  void scrollTo(bool horizontal, int32_t value);

  double devicePixelRatio() const override { return m_pixelRatio; }
  void setDevicePixelRatio(double ratio);  // the screen follows, in device pixels
  void setScrollBars(const ScrollState& horizontal, const ScrollState& vertical) override {
    m_scrollX = horizontal;
    m_scrollY = vertical;
  }
  ScrollState horizontalScroll() const { return m_scrollX; }
  void setOverview(const Bitmap32& picture, const Rect& frame) override {
    m_overview = picture;
    m_overviewFrame = frame;
  }
  const Bitmap32& overview() const { return m_overview; }
  Rect overviewFrame() const { return m_overviewFrame; }
  void overviewPoint(double u, double v) {
    if (onOverviewPoint) onOverviewPoint(this, u, v);
  }
  ScrollState verticalScroll() const { return m_scrollY; }

 private:
  void show(const Bitmap32& source, const Rect& r);

  int32_t m_width;
  int32_t m_height;
  Bitmap32 m_bitmap;
  Bitmap32 m_screen;
  bool m_keepScreen = true;
  int32_t m_framesPresented = 0;
  int32_t m_rectsPresented = 0;
  int32_t m_invalidations = 0;
  int64_t m_pixelsShown = 0;
  double m_pixelRatio = 1.0;
  ScrollState m_scrollX;
  ScrollState m_scrollY;
  Bitmap32 m_overview;
  Rect m_overviewFrame;
};

class HeadlessHostServices : public HostServices {
 public:
  HeadlessHostServices();
  ~HeadlessHostServices() override;

  std::unique_ptr<Timer> createTimer() override;
  void setOnIdle(IdleHandler handler) override { m_onIdle = std::move(handler); }
  // Answered by OnMessageBox when set, otherwise by DefaultAnswer.
  MessageBoxAnswer messageBox(const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons) override;
  Argb32 workspaceColor() const override { return m_workspaceColor; }
  void setWorkspaceColor(Argb32 c) { m_workspaceColor = c | 0xFF000000u; }

  std::function<MessageBoxAnswer(const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons)> onMessageBox;
  MessageBoxAnswer defaultAnswer = MessageBoxAnswer::No;

  bool hasIdle() const { return bool(m_onIdle); }
  // Calls the idle handler until it is done or removed, at most MaxCalls times; the number made.
  int32_t runIdle(int32_t maxCalls = 1000);
  // One idle call, whatever it asks for next.
  bool idleOnce();

  // Moves the clock on by Ms, firing every enabled timer as often as it falls due, earliest
  // first (equal times in creation order). A handler may create, free or change timers.
  void advanceTime(int64_t ms);
  // Fires the timers due next, however far away; false when no timer is running.
  bool fireNext();
  int64_t now() const { return m_now; }
  int32_t runningTimers() const;
  int64_t timerFirings() const { return m_firings; }

 private:
  class HeadlessTimer;
  friend class HeadlessTimer;
  HeadlessTimer* nextDue() const;
  void fire(HeadlessTimer* t);

  IdleHandler m_onIdle;
  Argb32 m_workspaceColor = 0xFFABABAB;
  std::vector<HeadlessTimer*> m_timers;  // alive, in creation order
  int64_t m_now = 0;
  int64_t m_firings = 0;
};

}  // namespace jig::engine
