// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/headless_host.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/engine_layer.h"

namespace jig::engine {

// ---- image ----

HeadlessPlayArea::HeadlessPlayArea(int32_t width, int32_t height)
    : m_width(std::max(0, width)), m_height(std::max(0, height)), m_bitmap(m_width, m_height), m_screen(m_width, m_height) {}

// The client size is in logical pixels and the screen in device pixels, rounded to the nearest
// whole one: a width of 801 at ratio 1.5 is 1201.5 and gives a screen 1202 wide. Negative sizes
// count as 0.
void HeadlessPlayArea::setClientSize(int32_t width, int32_t height) {
  m_width = std::max(0, width);
  m_height = std::max(0, height);
  m_screen.setSize(int32_t(std::lround(m_width * m_pixelRatio)), int32_t(std::lround(m_height * m_pixelRatio)));
}

// Passes the unchanged logical size through again, so that only the screen takes a new size.
void HeadlessPlayArea::setDevicePixelRatio(double ratio) {
  m_pixelRatio = ratio;
  setClientSize(m_width, m_height);
}

void HeadlessPlayArea::show(const Bitmap32& source, const Rect& rect) {
  // The box keeps its coordinates in source and screen, so it is clipped to both: columns -5 to 20
  // of a source 15 wide on a screen 10 wide become 0 to 10.
  const Rect r{std::max(0, rect.left), std::max(0, rect.top), std::min({rect.right, m_screen.width(), source.width()}),
                std::min({rect.bottom, m_screen.height(), source.height()})};
  if (r.isEmpty()) return;
  // Counted after clipping but before the early return, so the total is the same whether or not
  // the screen is kept.
  m_pixelsShown += int64_t(r.width()) * r.height();
  if (!m_keepScreen) return;
  for (int32_t y = r.top; y < r.bottom; ++y)
    std::memcpy(m_screen.scanLine(y) + r.left, source.scanLine(y) + r.left, size_t(r.width()) * sizeof(Argb32));
}

void HeadlessPlayArea::invalidate() {
  ++m_invalidations;
  show(m_bitmap, m_bitmap.boundsRect());
}

void HeadlessPlayArea::invalidateRect(const Rect& r) {
  ++m_invalidations;
  show(m_bitmap, r);
}

void HeadlessPlayArea::presentFrame(const Bitmap32& frame) {
  ++m_framesPresented;
  show(frame, frame.boundsRect());
}

void HeadlessPlayArea::presentRect(const Bitmap32& frame, const Rect& r) {
  ++m_rectsPresented;
  show(frame, r);
}

void HeadlessPlayArea::mouseMove(int32_t x, int32_t y, KeyModifiers shift) {
  if (onMouseMove) onMouseMove(this, shift, x, y);
}

void HeadlessPlayArea::mouseUp(int32_t x, int32_t y, MouseButton button, KeyModifiers shift) {
  if (onMouseUp) onMouseUp(this, button, shift, x, y);
}

void HeadlessPlayArea::mouseWheel(int32_t x, int32_t y, int32_t deltaX, int32_t deltaY, KeyModifiers shift) {
  if (onMouseWheel) onMouseWheel(this, shift, x, y, deltaX, deltaY);
}

void HeadlessPlayArea::scrollTo(bool horizontal, int32_t value) {
  if (onScroll) onScroll(this, horizontal, value);
}

// ---- timers ----

class HeadlessHostServices::HeadlessTimer : public Timer {
 public:
  // Appending here keeps the list in creation order, which settles ties between equal due times.
  explicit HeadlessTimer(HeadlessHostServices& app) : owner(&app) { app.m_timers.push_back(this); }
  ~HeadlessTimer() override {
    if (owner) std::erase(owner->m_timers, this);
  }
  void setInterval(int ms) override {
    // An enabled timer starts its wait afresh: at time 500, a new interval of 200 makes it due at
    // 700.
    intervalMs = std::max(0, ms);
    if (isEnabled) due = owner->m_now + intervalMs;
  }
  int interval() const override { return intervalMs; }
  void setEnabled(bool enabled) override {
    isEnabled = enabled;
    if (enabled) due = owner->m_now + intervalMs;
  }
  bool enabled() const override { return isEnabled; }
  // An interval of 0 is left out because its due time would never move on and advanceTime would
  // not end. fire calls onTimer unchecked, so a timer without a handler is left out too.
  bool running() const { return isEnabled && intervalMs > 0 && onTimer; }

  HeadlessHostServices* owner;
  int intervalMs = 1000;
  bool isEnabled = false;
  int64_t due = 0;
};

HeadlessHostServices::HeadlessHostServices() = default;

HeadlessHostServices::~HeadlessHostServices() {
  // Timers may outlive the application in a careless test; they stop referring to it.
  for (HeadlessTimer* t : m_timers) t->owner = nullptr;
}

std::unique_ptr<Timer> HeadlessHostServices::createTimer() { return std::make_unique<HeadlessTimer>(*this); }

MessageBoxAnswer HeadlessHostServices::messageBox(const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons) {
  if (onMessageBox) return onMessageBox(text, type, buttons);
  // A box with only an Ok button cannot return defaultAnswer, which may be No.
  return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : defaultAnswer;
}

int32_t HeadlessHostServices::runIdle(int32_t maxCalls) {
  int32_t calls = 0;
  while (calls < maxCalls && m_onIdle) {
    ++calls;
    if (idleOnce()) break;
  }
  return calls;
}

bool HeadlessHostServices::idleOnce() {
  if (!m_onIdle) return true;
  // A handler that leaves the flag alone counts as finished, which ends runIdle after that call.
  bool done = true;
  const IdleHandler handler = m_onIdle;  // the handler may remove itself
  handler(nullptr, done);
  return done;
}

int32_t HeadlessHostServices::runningTimers() const {
  return int32_t(std::count_if(m_timers.begin(), m_timers.end(), [](const HeadlessTimer* t) { return t->running(); }));
}

HeadlessHostServices::HeadlessTimer* HeadlessHostServices::nextDue() const {
  HeadlessTimer* best = nullptr;
  for (HeadlessTimer* t : m_timers)
    if (t->running() && (!best || t->due < best->due)) best = t;
  return best;
}

void HeadlessHostServices::fire(HeadlessTimer* t) {
  // The clock moves to the due time before the handler runs, so the handler reads that time from
  // now(). The next due time is also set beforehand: the handler can still change it, and the
  // timer is not touched afterwards.
  m_now = std::max(m_now, t->due);
  t->due = m_now + t->intervalMs;
  ++m_firings;
  const std::function<void()> handler = t->onTimer;  // the timer may be freed by its own tick
  handler();
}

void HeadlessHostServices::advanceTime(int64_t ms) {
  const int64_t end = m_now + std::max<int64_t>(0, ms);
  for (;;) {
    // Looked up again after each firing, since a handler may have changed the list. Advancing 2500
    // from 0 with one timer of 1000 fires at 1000 and 2000, then leaves the clock at 2500.
    HeadlessTimer* t = nextDue();
    if (!t || t->due > end) break;
    fire(t);
  }
  m_now = end;
}

bool HeadlessHostServices::fireNext() {
  HeadlessTimer* t = nextDue();
  if (!t) return false;
  // Just one timer fires, even if others share its due time; they wait for the next call.
  fire(t);
  return true;
}

}  // namespace jig::engine
