// SPDX-License-Identifier: GPL-2.0-or-later
// Banner rotation on a fake clock: order, intervals, single banners, stops and teardown.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/fakes/fake_timer.h"
#include "banners/banner_rotator.h"

namespace {

struct TSwitch {
  int64_t At;
  int32_t Index;
  bool operator==(const TSwitch&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TSwitch& s) {
  return os << "{" << s.At << " ms, #" << s.Index << "}";
}

class BannerSwitcher : public testing::Test {
 protected:
  // A container whose banners have these intervals.
  void Slot(std::initializer_list<int32_t> intervals) {
    for (int32_t ms : intervals) {
      TBanner& b = FBanners.Add();
      b.SetInterval(ms);
      FContainer.AddBanner(&b);
    }
  }

  std::unique_ptr<TBannerSwitcher> Switcher(TBannerContainer* container) {
    auto s = std::make_unique<TBannerSwitcher>(nullptr, FClock.CreateTimer());
    s->SetBanners(container);
    s->OnSwitchBanner = [this, raw = s.get()](TObject* sender) {
      EXPECT_EQ(sender, raw);
      FSwitches.push_back({FClock.Now(), raw->BannerIndex()});
    };
    return s;
  }

  TFakeClock FClock;
  TBanners FBanners;
  TBannerContainer FContainer;
  std::vector<TSwitch> FSwitches;
};

}  // namespace

TEST_F(BannerSwitcher, EachBannerStaysForItsOwnIntervalAndTheRotationWraps) {
  Slot({3000, 5000});
  auto s = Switcher(&FContainer);
  s->Start();
  FClock.Advance(16000);
  const std::vector<TSwitch> expected = {{0, 0}, {3000, 1}, {8000, 0}, {11000, 1}, {16000, 0}};
  EXPECT_EQ(FSwitches, expected);
}

TEST_F(BannerSwitcher, ThreeBannersRotateInContainerOrder) {
  Slot({100, 200, 300});
  auto s = Switcher(&FContainer);
  s->Start();
  FClock.Advance(700);
  const std::vector<TSwitch> expected = {{0, 0}, {100, 1}, {300, 2}, {600, 0}, {700, 1}};
  EXPECT_EQ(FSwitches, expected);
  EXPECT_EQ(s->CurrentBanner(), FContainer.Items(1));
}

TEST_F(BannerSwitcher, OneBannerIsShownOnceAndStays) {
  Slot({2000});
  auto s = Switcher(&FContainer);
  s->Start();
  FClock.Advance(1000000);
  EXPECT_EQ(FSwitches, (std::vector<TSwitch>{{0, 0}}));
  EXPECT_EQ(FClock.Timer(0)->Interval(), 0);
}

TEST_F(BannerSwitcher, ABannerWithoutIntervalStopsTheRotationOnItself) {
  struct Case {
    const char* name;
    int32_t second;
  };
  for (const Case c : {Case{"zero", 0}, Case{"negative", -5}}) {
    SCOPED_TRACE(c.name);
    TBannerContainer container;
    TBanners banners;
    for (int32_t ms : {1000, c.second, 1000}) {
      TBanner& b = banners.Add();
      b.SetInterval(ms);
      container.AddBanner(&b);
    }
    FSwitches.clear();
    auto s = Switcher(&container);
    s->Start();
    FClock.Advance(60000);
    EXPECT_EQ(FSwitches, (std::vector<TSwitch>{{FClock.Now() - 60000, 0}, {FClock.Now() - 59000, 1}}));
  }
}

TEST_F(BannerSwitcher, NothingIsShownWithoutBanners) {
  for (TBannerContainer* container : {static_cast<TBannerContainer*>(nullptr), &FContainer}) {
    auto s = Switcher(container);
    s->Start();
    s->NextBanner();
    FClock.Advance(10000);
    EXPECT_TRUE(FSwitches.empty());
    EXPECT_FALSE(FClock.Timer(0)->Enabled());
  }
}

TEST_F(BannerSwitcher, StartAgainBeginsWithTheFirstBanner) {
  Slot({100, 100, 100});
  auto s = Switcher(&FContainer);
  s->Start();
  FClock.Advance(150);
  s->Start();
  FClock.Advance(100);
  const std::vector<TSwitch> expected = {{0, 0}, {100, 1}, {150, 0}, {250, 1}};
  EXPECT_EQ(FSwitches, expected);
}

TEST_F(BannerSwitcher, AContainerThatShrankWrapsToTheFirstBanner) {
  Slot({100, 100, 100});
  auto s = Switcher(&FContainer);
  s->Start();
  FClock.Advance(200);  // now at banner 2
  FContainer.ClearBanners();
  FContainer.AddBanner(FBanners.Items(0));
  FContainer.AddBanner(FBanners.Items(1));
  FClock.Advance(100);
  EXPECT_EQ(FSwitches.back(), (TSwitch{300, 0}));
}

TEST_F(BannerSwitcher, AFreedSwitcherFreesItsTimer) {
  Slot({100, 100});
  auto s = Switcher(&FContainer);
  s->Start();
  EXPECT_EQ(FClock.LiveTimers(), 1u);
  s.reset();
  EXPECT_EQ(FClock.LiveTimers(), 0u);
  FClock.Advance(1000);
  EXPECT_EQ(FSwitches.size(), 1u);
}

TEST_F(BannerSwitcher, ManagerMakesOneTimerPerSwitcherAndFreesThem) {
  TBannerSwitcherManager manager(FClock);
  Slot({100, 100});
  TBannerSwitcher& a = manager.Add();
  manager.Add();
  EXPECT_EQ(manager.Count(), 2);
  EXPECT_EQ(manager.Items(0), &a);
  EXPECT_EQ(manager.Items(2), nullptr);
  EXPECT_EQ(a.Owner(), &manager);
  EXPECT_EQ(FClock.LiveTimers(), 2u);
  int switches = 0;
  a.SetBanners(&FContainer);
  a.OnSwitchBanner = [&](TObject*) { ++switches; };
  a.Start();
  FClock.Advance(250);
  EXPECT_EQ(switches, 3);
  manager.Clear();
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_EQ(FClock.LiveTimers(), 0u);
  FClock.Advance(1000);
  EXPECT_EQ(switches, 3);
}
