// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>

#include "qt_test_env.h"
#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_idle_hook.h"
#include "platform/qt/qt_timer.h"
#include "platform/qt/qt_window_system.h"
#include "platform/core/errors.h"

namespace {
class QtTimers : public testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
};

TEST_F(QtTimers, AnEnabledTimerFiresAboutEveryInterval) {
  TQtTimer t;
  int ticks = 0;
  t.OnTimer = [&] { ++ticks; };
  t.SetInterval(10);
  t.SetEnabled(true);
  EXPECT_TRUE(t.Running());
  ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));
  t.SetEnabled(false);
  EXPECT_FALSE(t.Running());
  const int stopped = ticks;
  QTest::qWait(40);
  EXPECT_EQ(ticks, stopped) << "a disabled timer stays quiet";
}

TEST_F(QtTimers, IntervalZeroNeverFiresWhetherSetBeforeOrWhileEnabled) {
  struct Case {
    const char* name;
    bool zeroFirst;
  };
  for (const Case c : {Case{"zero, then enabled", true}, Case{"enabled, then zero", false}}) {
    SCOPED_TRACE(c.name);
    TQtTimer t;
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    if (c.zeroFirst) {
      t.SetInterval(0);
      t.SetEnabled(true);
    } else {
      t.SetInterval(10);
      t.SetEnabled(true);
      t.SetInterval(0);
    }
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(t.Interval(), 0);
    EXPECT_FALSE(t.Running());
    QTest::qWait(40);
    EXPECT_EQ(ticks, 0);
    t.SetInterval(5);  // a new interval on an enabled timer starts it
    EXPECT_TRUE(WaitFor([&] { return ticks > 0; }));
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
    TQtTimer t;
    int ticks = 0;
    t.OnTimer = [&] { ++ticks; };
    t.SetInterval(kInterval);
    t.SetEnabled(true);
    QElapsedTimer clock, sinceSet;
    clock.start();
    sinceSet.start();
    qint64 longestPause = 0;
    while (ticks == 0 && clock.elapsed() < 20 * kInterval) {
      t.SetEnabled(true);
      t.SetInterval(kInterval);
      longestPause = std::max(longestPause, sinceSet.restart());
      QTest::qWait(5);
    }
    longestPause = std::max(longestPause, sinceSet.elapsed());
    if (longestPause >= kInterval) continue;  // inconclusive
    EXPECT_EQ(ticks, 1) << "no tick while the timer was set again every " << longestPause << " ms or sooner";
    proven = true;
  }
  EXPECT_TRUE(proven) << "the machine never ran the loop without a pause of " << kInterval << " ms";
}

TEST_F(QtTimers, NewTimersAreDisabledWithTheDefaultInterval) {
  std::unique_ptr<ITimer> t = CreateQtTimer();
  EXPECT_FALSE(t->Enabled());
  EXPECT_EQ(t->Interval(), 1000);
}

TEST_F(QtTimers, AHandlerMayFreeItsOwnTimerAndAnotherOne) {
  auto self = std::make_unique<TQtTimer>();
  auto other = std::make_unique<TQtTimer>();
  int otherTicks = 0, selfTicks = 0;
  other->OnTimer = [&] { ++otherTicks; };
  other->SetInterval(5);
  other->SetEnabled(true);
  self->OnTimer = [&] {
    ++selfTicks;
    other.reset();
    self.reset();
  };
  self->SetInterval(5);
  self->SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return !self; }));
  QTest::qWait(30);
  EXPECT_EQ(selfTicks, 1);
  EXPECT_FALSE(other);
}

TEST_F(QtTimers, AnErrorInAHandlerIsReportedAndTheTimerGoesOn) {
  std::vector<std::string> reports;
  SetQtErrorReport([&](const std::string& m) { reports.push_back(m); });
  TQtTimer t;
  int ticks = 0;
  t.OnTimer = [&] {
    if (++ticks == 1) throw Exception("Stream read error");
  };
  t.SetInterval(5);
  t.SetEnabled(true);
  EXPECT_TRUE(WaitFor([&] { return ticks >= 2; }));
  SetQtErrorReport(nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "Stream read error");
}

class QtIdle : public testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
  TObject sender;
  TQtIdleHook idle{&sender};
};

TEST_F(QtIdle, RunsOnlyWhileAHandlerIsInstalled) {
  EXPECT_FALSE(idle.Installed());
  EXPECT_FALSE(idle.Pending());
  int calls = 0;
  TObject* seen = nullptr;
  idle.SetHandler([&](TObject* s, bool& done) {
    seen = s;
    ++calls;
    done = false;  // more to draw
  });
  EXPECT_TRUE(idle.Installed());
  EXPECT_TRUE(idle.Pending());
  ASSERT_TRUE(WaitFor([&] { return calls >= 50; }));
  EXPECT_EQ(seen, &sender);
  idle.SetHandler(nullptr);
  EXPECT_FALSE(idle.Installed());
  EXPECT_FALSE(idle.Pending());
  const int after = calls;
  QTest::qWait(30);
  EXPECT_EQ(calls, after);
}

TEST_F(QtIdle, AHandlerThatIsDoneWaitsForTheNextEvent) {
  int calls = 0;
  idle.SetHandler([&](TObject*, bool&) { ++calls; });
  ASSERT_TRUE(WaitFor([&] { return calls == 1; }));
  EXPECT_TRUE(idle.Installed());
  EXPECT_FALSE(idle.Pending()) << "nothing is spinning while the handler has nothing to do";
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
  // Any event (here a posted call) wakes it once more.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  EXPECT_TRUE(WaitFor([&] { return calls == 2; }));
}

TEST_F(QtIdle, AHandlerMayRemoveOrReplaceItself) {
  int first = 0, second = 0;
  idle.SetHandler([&](TObject*, bool& done) {
    ++first;
    done = false;
    idle.SetHandler([&](TObject*, bool& d2) {
      ++second;
      d2 = false;
      if (second == 3) idle.SetHandler(nullptr);
    });
  });
  ASSERT_TRUE(WaitFor([&] { return second == 3; }));
  QTest::qWait(20);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 3);
  EXPECT_FALSE(idle.Installed());
}

TEST_F(QtIdle, TheWindowSystemHasOneIdleSlot) {
  TQtWindowSystem ws;
  int a = 0, b = 0;
  ws.SetOnIdle([&](TObject*, bool& done) {
    ++a;
    done = false;
  });
  ws.SetOnIdle([&](TObject*, bool& done) {
    ++b;
    done = false;
  });
  ASSERT_TRUE(WaitFor([&] { return b >= 5; }));
  EXPECT_EQ(a, 0);
  EXPECT_TRUE(ws.IdleInstalled());
  ws.SetOnIdle(nullptr);
  EXPECT_FALSE(ws.IdleInstalled());
  EXPECT_FALSE(ws.IdlePending());
}
}  // namespace
