// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>

#include "app/all_layers.h"
#include "platform/core/errors.h"
#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_idle_hook.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_window_system.h"
#include "qt_test_env.h"

namespace {
// Runs the Qt timers and the idle hook on the real event loop and checks when their handlers are
// called. A test installs a handler that counts its calls, lets the loop turn with waitFor or
// qWait, and then compares the count with the state the object reports. Silence is shown by
// waiting several intervals and finding the count unchanged. Both fixtures create the application
// first, because Qt timers and events depend on it. The handlers capture locals by reference, so
// they must not be called after their test has returned.
class QtTimers : public testing::Test {
 protected:
  void SetUp() override { ensureQtApp(); }
};

TEST_F(QtTimers, AnEnabledTimerFiresAboutEveryInterval) {
  QtTimer t;
  int ticks = 0;
  t.onTimer = [&] { ++ticks; };
  t.setInterval(10);
  t.setEnabled(true);
  EXPECT_TRUE(t.running());
  // Waits for a number of ticks and not for a time, since a busy machine may deliver them late.
  ASSERT_TRUE(waitFor([&] { return ticks >= 3; }));
  t.setEnabled(false);
  EXPECT_FALSE(t.running());
  const int stopped = ticks;
  QTest::qWait(40);
  EXPECT_EQ(ticks, stopped) << "a disabled timer stays quiet";
}

TEST_F(QtTimers, IntervalZeroNeverFiresWhetherSetBeforeOrWhileEnabled) {
  struct Case {
    const char* name;
    bool zeroFirst;
  };
  // Both orders must end in the same state: enabled, yet not running. A plain QTimer would do the
  // opposite with zero and fire on every pass of the loop.
  for (const Case c : {Case{"zero, then enabled", true}, Case{"enabled, then zero", false}}) {
    SCOPED_TRACE(c.name);
    QtTimer t;
    int ticks = 0;
    t.onTimer = [&] { ++ticks; };
    if (c.zeroFirst) {
      t.setInterval(0);
      t.setEnabled(true);
    } else {
      t.setInterval(10);
      t.setEnabled(true);
      t.setInterval(0);
    }
    EXPECT_TRUE(t.enabled());
    EXPECT_EQ(t.interval(), 0);
    EXPECT_FALSE(t.running());
    QTest::qWait(40);
    EXPECT_EQ(ticks, 0);
    t.setInterval(5);  // a new interval on an enabled timer starts it
    EXPECT_TRUE(waitFor([&] { return ticks > 0; }));
  }
}

TEST_F(QtTimers, SettingWhatIsSetAlreadyDoesNotPostponeTheNextTick) {
  // Re-enabling and re-setting the interval every few milliseconds must not restart the countdown.
  // A timer that restarted could only tick after a pause in the re-setting as long as its
  // interval; a tick while every pause was shorter proves it did not. A run in which the machine
  // itself paused that long proves nothing and is tried again.
  constexpr int kInterval = 100;
  bool proven = false;
  for (int attempt = 0; attempt < 5 && !proven; ++attempt) {
    QtTimer t;
    int ticks = 0;
    t.onTimer = [&] { ++ticks; };
    t.setInterval(kInterval);
    t.setEnabled(true);
    QElapsedTimer clock, sinceSet;
    clock.start();
    sinceSet.start();
    qint64 longestPause = 0;
    // The limit of 20 * 100 ms ends an attempt in which the timer never ticks.
    while (ticks == 0 && clock.elapsed() < 20 * kInterval) {
      t.setEnabled(true);
      t.setInterval(kInterval);
      // restart() returns the time since the last setting and begins the next measurement in the
      // same call, so no gap goes uncounted.
      longestPause = std::max(longestPause, sinceSet.restart());
      QTest::qWait(5);
    }
    // The loop leaves once a tick is seen, so the stretch after the last setting is added here.
    longestPause = std::max(longestPause, sinceSet.elapsed());
    if (longestPause >= kInterval) continue;  // inconclusive
    // With pauses of about 6 ms a restarting timer would never reach 100 ms, and ticks would still
    // be 0 here.
    EXPECT_EQ(ticks, 1) << "no tick while the timer was set again every " << longestPause << " ms or sooner";
    proven = true;
  }
  EXPECT_TRUE(proven) << "the machine never ran the loop without a pause of " << kInterval << " ms";
}

TEST_F(QtTimers, NewTimersAreDisabledWithTheDefaultInterval) {
  std::unique_ptr<Timer> t = createQtTimer();
  EXPECT_FALSE(t->enabled());
  EXPECT_EQ(t->interval(), 1000);
}

TEST_F(QtTimers, AHandlerMayFreeItsOwnTimerAndAnotherOne) {
  auto self = std::make_unique<QtTimer>();
  auto other = std::make_unique<QtTimer>();
  int otherTicks = 0, selfTicks = 0;
  other->onTimer = [&] { ++otherTicks; };
  other->setInterval(5);
  other->setEnabled(true);
  // The timer is destroyed while its own handler is on the stack, so the tick must be able to
  // finish without touching it again.
  self->onTimer = [&] {
    ++selfTicks;
    other.reset();
    self.reset();
  };
  self->setInterval(5);
  self->setEnabled(true);
  ASSERT_TRUE(waitFor([&] { return !self; }));
  // Six intervals, enough for a surviving timer to show itself. otherTicks is not checked, because
  // the other timer may tick before this one frees it.
  QTest::qWait(30);
  EXPECT_EQ(selfTicks, 1);
  EXPECT_FALSE(other);
}

TEST_F(QtTimers, AnErrorInAHandlerIsReportedAndTheTimerGoesOn) {
  std::vector<std::string> reports;
  setQtErrorReport([&](const std::string& m) { reports.push_back(m); });
  QtTimer t;
  int ticks = 0;
  t.onTimer = [&] {
    // Only the first tick throws, so a second tick proves that the error did not stop the timer.
    if (++ticks == 1) throw Error("Stream read error");
  };
  t.setInterval(5);
  t.setEnabled(true);
  EXPECT_TRUE(waitFor([&] { return ticks >= 2; }));
  // The report function refers to the local list, so it is taken out before the ASSERT below can
  // leave the test.
  setQtErrorReport(nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "Stream read error");
}

class QtIdle : public testing::Test {
 protected:
  void SetUp() override { ensureQtApp(); }
  // Declared before m_idle, which is given its address: the sender is built first and destroyed
  // last.
  EventSender m_sender;
  QtIdleHook m_idle{&m_sender};
};

TEST_F(QtIdle, RunsOnlyWhileAHandlerIsInstalled) {
  EXPECT_FALSE(m_idle.installed());
  EXPECT_FALSE(m_idle.pending());
  int calls = 0;
  EventSender* seen = nullptr;
  m_idle.setHandler([&](EventSender* s, bool& done) {
    seen = s;
    ++calls;
    done = false;  // more to draw
  });
  EXPECT_TRUE(m_idle.installed());
  EXPECT_TRUE(m_idle.pending());
  // No event is posted, so 50 calls come from done = false alone, which asks to be called again.
  ASSERT_TRUE(waitFor([&] { return calls >= 50; }));
  EXPECT_EQ(seen, &m_sender);
  m_idle.setHandler(nullptr);
  EXPECT_FALSE(m_idle.installed());
  EXPECT_FALSE(m_idle.pending());
  const int after = calls;
  QTest::qWait(30);
  EXPECT_EQ(calls, after);
}

TEST_F(QtIdle, AHandlerThatIsDoneWaitsForTheNextEvent) {
  int calls = 0;
  // The handler leaves done as it was passed in, and that counts as finished.
  m_idle.setHandler([&](EventSender*, bool&) { ++calls; });
  ASSERT_TRUE(waitFor([&] { return calls == 1; }));
  EXPECT_TRUE(m_idle.installed());
  EXPECT_FALSE(m_idle.pending()) << "nothing is spinning while the handler has nothing to do";
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
  // Any event (here a posted call) wakes it once more.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  EXPECT_TRUE(waitFor([&] { return calls == 2; }));
}

TEST_F(QtIdle, AHandlerMayRemoveOrReplaceItself) {
  int first = 0, second = 0;
  m_idle.setHandler([&](EventSender*, bool& done) {
    ++first;
    done = false;
    // The handler is replaced while it runs. The new one takes over from the next call, so first
    // stays at 1 although done was set to false.
    m_idle.setHandler([&](EventSender*, bool& d2) {
      ++second;
      d2 = false;
      // The removal wins over the request for more made just before it, so the count stops at 3.
      if (second == 3) m_idle.setHandler(nullptr);
    });
  });
  ASSERT_TRUE(waitFor([&] { return second == 3; }));
  QTest::qWait(20);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 3);
  EXPECT_FALSE(m_idle.installed());
}

TEST_F(QtIdle, TheWindowSystemHasOneIdleSlot) {
  QtWindowSystem ws;
  int a = 0, b = 0;
  ws.setOnIdle([&](EventSender*, bool& done) {
    ++a;
    done = false;
  });
  // Takes the place of the first handler before the loop has turned, which is why a stays 0.
  ws.setOnIdle([&](EventSender*, bool& done) {
    ++b;
    done = false;
  });
  ASSERT_TRUE(waitFor([&] { return b >= 5; }));
  EXPECT_EQ(a, 0);
  EXPECT_TRUE(ws.idleInstalled());
  // Empties the slot, so nothing can call a handler that refers to a and b, which are gone before
  // ws is.
  ws.setOnIdle(nullptr);
  EXPECT_FALSE(ws.idleInstalled());
  EXPECT_FALSE(ws.idlePending());
}
}  // namespace
