// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/headless_host.h"

#include <algorithm>
#include <cstring>

// ---- image ----

THeadlessImage::THeadlessImage(int32_t width, int32_t height)
    : m_width(std::max(0, width)), m_height(std::max(0, height)), m_bitmap(m_width, m_height), m_screen(m_width, m_height) {}

void THeadlessImage::setClientSize(int32_t width, int32_t height) {
  m_width = std::max(0, width);
  m_height = std::max(0, height);
  m_screen.setSize(m_width, m_height);
}

void THeadlessImage::show(const TBitmap32& source, const TRect& rect) {
  const TRect r{std::max(0, rect.left), std::max(0, rect.top), std::min({rect.right, m_width, source.width()}),
                std::min({rect.bottom, m_height, source.height()})};
  if (r.isEmpty()) return;
  m_pixelsShown += int64_t(r.width()) * r.height();
  if (!m_keepScreen) return;
  for (int32_t y = r.top; y < r.bottom; ++y)
    std::memcpy(m_screen.scanLine(y) + r.left, source.scanLine(y) + r.left, size_t(r.width()) * sizeof(TColor32));
}

void THeadlessImage::invalidate() {
  ++m_invalidations;
  show(m_bitmap, m_bitmap.boundsRect());
}

void THeadlessImage::invalidateRect(const TRect& r) {
  ++m_invalidations;
  show(m_bitmap, r);
}

void THeadlessImage::presentFrame(const TBitmap32& frame) {
  ++m_framesPresented;
  show(frame, frame.boundsRect());
}

void THeadlessImage::presentRect(const TBitmap32& frame, const TRect& r) {
  ++m_rectsPresented;
  show(frame, r);
}

void THeadlessImage::mouseMove(int32_t x, int32_t y, TShiftState shift) {
  if (onMouseMove) onMouseMove(this, shift, x, y);
}

void THeadlessImage::mouseUp(int32_t x, int32_t y, TMouseButton button, TShiftState shift) {
  if (onMouseUp) onMouseUp(this, button, shift, x, y);
}

// ---- timers ----

class THeadlessApplication::TTimer : public ITimer {
 public:
  explicit TTimer(THeadlessApplication& app) : owner(&app) { app.m_timers.push_back(this); }
  ~TTimer() override {
    if (owner) std::erase(owner->m_timers, this);
  }
  void setInterval(int ms) override {
    intervalMs = std::max(0, ms);
    if (isEnabled) due = owner->m_now + intervalMs;
  }
  int interval() const override { return intervalMs; }
  void setEnabled(bool enabled) override {
    isEnabled = enabled;
    if (enabled) due = owner->m_now + intervalMs;
  }
  bool enabled() const override { return isEnabled; }
  bool running() const { return isEnabled && intervalMs > 0 && onTimer; }

  THeadlessApplication* owner;
  int intervalMs = 1000;
  bool isEnabled = false;
  int64_t due = 0;
};

THeadlessApplication::THeadlessApplication() = default;

THeadlessApplication::~THeadlessApplication() {
  // Timers may outlive the application in a careless test; they stop referring to it.
  for (TTimer* t : m_timers) t->owner = nullptr;
}

std::unique_ptr<ITimer> THeadlessApplication::createTimer() { return std::make_unique<TTimer>(*this); }

THostAnswer THeadlessApplication::messageBox(const std::string& text, THostMessageType type, THostButtons buttons) {
  if (onMessageBox) return onMessageBox(text, type, buttons);
  return buttons == hbOK ? haOK : defaultAnswer;
}

int32_t THeadlessApplication::runIdle(int32_t maxCalls) {
  int32_t calls = 0;
  while (calls < maxCalls && m_onIdle) {
    ++calls;
    if (idleOnce()) break;
  }
  return calls;
}

bool THeadlessApplication::idleOnce() {
  if (!m_onIdle) return true;
  bool done = true;
  const TIdleEvent handler = m_onIdle;  // the handler may remove itself
  handler(nullptr, done);
  return done;
}

int32_t THeadlessApplication::runningTimers() const {
  return int32_t(std::count_if(m_timers.begin(), m_timers.end(), [](const TTimer* t) { return t->running(); }));
}

THeadlessApplication::TTimer* THeadlessApplication::nextDue() const {
  TTimer* best = nullptr;
  for (TTimer* t : m_timers)
    if (t->running() && (!best || t->due < best->due)) best = t;
  return best;
}

void THeadlessApplication::fire(TTimer* t) {
  m_now = std::max(m_now, t->due);
  t->due = m_now + t->intervalMs;
  ++m_firings;
  const std::function<void()> handler = t->onTimer;  // the timer may be freed by its own tick
  handler();
}

void THeadlessApplication::advanceTime(int64_t ms) {
  const int64_t end = m_now + std::max<int64_t>(0, ms);
  for (;;) {
    TTimer* t = nextDue();
    if (!t || t->due > end) break;
    fire(t);
  }
  m_now = end;
}

bool THeadlessApplication::fireNext() {
  TTimer* t = nextDue();
  if (!t) return false;
  fire(t);
  return true;
}
