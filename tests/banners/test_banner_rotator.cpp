// SPDX-License-Identifier: GPL-2.0-or-later
// Banner rotation on a fake clock: order, intervals, single banners, stops and teardown.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/all_layers.h"
#include "banners/banner_rotator.h"
#include "support/fakes/fake_timer.h"

namespace {

// One call of onSwitchBanner: the fake clock's time in milliseconds and the banner index at that
// moment.
struct Switch {
  int64_t at;
  int32_t index;
  bool operator==(const Switch&) const = default;
};

// Lets a failed comparison print times and indexes instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Switch& s) {
  return os << "{" << s.at << " ms, #" << s.index << "}";
}

class BannerRotatorTest : public testing::Test {
 protected:
  // A container whose banners have these intervals.
  void slot(std::initializer_list<int32_t> intervals) {
    // The order of the intervals is the order of rotation. m_banners owns the banners; the
    // container is only given their addresses.
    for (int32_t ms : intervals) {
      Banner& b = m_banners.append();
      b.setInterval(ms);
      m_container.addBanner(&b);
    }
  }

  // Makes a rotator with a timer of its own on the fake clock and records its switches in
  // m_switches. Nothing is shown until the test calls start.
  std::unique_ptr<BannerRotator> switcher(BannerSlot* container) {
    auto s = std::make_unique<BannerRotator>(nullptr, m_clock.createTimer());
    s->setBanners(container);
    // Captures the raw pointer because s is moved out to the caller: the rotator's address stays
    // the same, while a reference to the local s would dangle.
    s->onSwitchBanner = [this, raw = s.get()](EventSender* sender) {
      EXPECT_EQ(sender, raw);
      m_switches.push_back({m_clock.now(), raw->bannerIndex()});
    };
    return s;
  }

  // Declared first and so destroyed last. The rotators are locals of the tests and go before the
  // fixture's members, so their timers never outlive the clock.
  FakeClock m_clock;
  BannerList m_banners;
  BannerSlot m_container;
  std::vector<Switch> m_switches;
};

}  // namespace

TEST_F(BannerRotatorTest, EachBannerStaysForItsOwnIntervalAndTheRotationWraps) {
  slot({3000, 5000});
  auto s = switcher(&m_container);
  s->start();
  m_clock.advance(16000);
  // Each time is the one before plus the interval of the banner then shown: 0 + 3000, + 5000 =
  // 8000, + 3000 = 11000, + 5000 = 16000. A switch due exactly at the end of the advance still
  // happens.
  const std::vector<Switch> expected = {{0, 0}, {3000, 1}, {8000, 0}, {11000, 1}, {16000, 0}};
  EXPECT_EQ(m_switches, expected);
}

TEST_F(BannerRotatorTest, ThreeBannersRotateInContainerOrder) {
  slot({100, 200, 300});
  auto s = switcher(&m_container);
  s->start();
  m_clock.advance(700);
  const std::vector<Switch> expected = {{0, 0}, {100, 1}, {300, 2}, {600, 0}, {700, 1}};
  EXPECT_EQ(m_switches, expected);
  EXPECT_EQ(s->currentBanner(), m_container.at(1));
}

TEST_F(BannerRotatorTest, OneBannerIsShownOnceAndStays) {
  slot({2000});
  auto s = switcher(&m_container);
  s->start();
  m_clock.advance(1000000);
  EXPECT_EQ(m_switches, (std::vector<Switch>{{0, 0}}));
  // With nothing to rotate to, the timer is left at interval 0, so even a long advance brings no
  // second switch.
  EXPECT_EQ(m_clock.timer(0)->interval(), 0);
}

TEST_F(BannerRotatorTest, ABannerWithoutIntervalStopsTheRotationOnItself) {
  struct Case {
    const char* name;
    int32_t second;
  };
  for (const Case c : {Case{"zero", 0}, Case{"negative", -5}}) {
    SCOPED_TRACE(c.name);
    BannerSlot container;
    BannerList banners;
    // The banner after the one without an interval must never appear: the second is shown at 1000
    // ms and stays.
    for (int32_t ms : {1000, c.second, 1000}) {
      Banner& b = banners.append();
      b.setInterval(ms);
      container.addBanner(&b);
    }
    // Both cases share the fixture's clock and record. The record is cleared but the clock runs
    // on, so the expected times are counted back from now: the second case starts at 60000 and
    // switches at 61000.
    m_switches.clear();
    auto s = switcher(&container);
    s->start();
    m_clock.advance(60000);
    EXPECT_EQ(m_switches, (std::vector<Switch>{{m_clock.now() - 60000, 0}, {m_clock.now() - 59000, 1}}));
  }
}

TEST_F(BannerRotatorTest, NothingIsShownWithoutBanners) {
  // No container at all and a container without banners have to behave alike, also when nextBanner
  // is called directly.
  for (BannerSlot* container : {static_cast<BannerSlot*>(nullptr), &m_container}) {
    auto s = switcher(container);
    s->start();
    s->nextBanner();
    m_clock.advance(10000);
    EXPECT_TRUE(m_switches.empty());
    EXPECT_FALSE(m_clock.timer(0)->enabled());
  }
}

TEST_F(BannerRotatorTest, StartAgainBeginsWithTheFirstBanner) {
  slot({100, 100, 100});
  auto s = switcher(&m_container);
  s->start();
  m_clock.advance(150);
  // Restarts halfway through banner 1. The switch that was due at 200 is dropped, and the first
  // banner gets its full 100 ms, until 250.
  s->start();
  m_clock.advance(100);
  const std::vector<Switch> expected = {{0, 0}, {100, 1}, {150, 0}, {250, 1}};
  EXPECT_EQ(m_switches, expected);
}

TEST_F(BannerRotatorTest, AContainerThatShrankWrapsToTheFirstBanner) {
  slot({100, 100, 100});
  auto s = switcher(&m_container);
  s->start();
  m_clock.advance(200);  // now at banner 2
  // Leaves two banners while index 2 is showing. The next index would be 3, past the end, so the
  // switch at 300 goes to 0.
  m_container.clearBanners();
  m_container.addBanner(m_banners.at(0));
  m_container.addBanner(m_banners.at(1));
  m_clock.advance(100);
  EXPECT_EQ(m_switches.back(), (Switch{300, 0}));
}

TEST_F(BannerRotatorTest, AFreedSwitcherFreesItsTimer) {
  slot({100, 100});
  auto s = switcher(&m_container);
  s->start();
  EXPECT_EQ(m_clock.liveTimers(), 1u);
  s.reset();
  EXPECT_EQ(m_clock.liveTimers(), 0u);
  m_clock.advance(1000);
  // Only the switch made by start is on record; the freed rotator's callback must not run again.
  EXPECT_EQ(m_switches.size(), 1u);
}

TEST_F(BannerRotatorTest, ManagerMakesOneTimerPerSwitcherAndFreesThem) {
  BannerRotatorList manager(m_clock);
  slot({100, 100});
  BannerRotator& a = manager.append();
  manager.append();
  EXPECT_EQ(manager.count(), 2);
  EXPECT_EQ(manager.at(0), &a);
  EXPECT_EQ(manager.at(2), nullptr);
  EXPECT_EQ(a.owner(), &manager);
  EXPECT_EQ(m_clock.liveTimers(), 2u);
  int switches = 0;
  a.setBanners(&m_container);
  a.onSwitchBanner = [&](EventSender*) { ++switches; };
  a.start();
  // Switches fall at 0, 100 and 200, which makes three. The second rotator was never started and
  // adds none.
  m_clock.advance(250);
  EXPECT_EQ(switches, 3);
  // Frees the rotators, so the reference a must not be used after this.
  manager.clear();
  EXPECT_EQ(manager.count(), 0);
  EXPECT_EQ(m_clock.liveTimers(), 0u);
  m_clock.advance(1000);
  EXPECT_EQ(switches, 3);
}
