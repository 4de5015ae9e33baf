// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "banners/banners.h"
#include "platform/core/event_sender.h"
#include "platform/desktop/timer.h"

// Rotates the banners of one container: each stays for its own Interval, the last wraps to the
// first, a single banner is shown once and stays, and a banner with Interval 0 stops the rotation
// on itself. What a switch shows is the OnSwitchBanner handler's business.
class TBannerSwitcher : public TObject {
 public:
  // Takes the timer (disabled), whose ticks call NextBanner.
  TBannerSwitcher(TObject* owner, std::unique_ptr<ITimer> timer);
  ~TBannerSwitcher() override;
  TBannerSwitcher(const TBannerSwitcher&) = delete;
  TBannerSwitcher& operator=(const TBannerSwitcher&) = delete;

  TObject* owner() const { return m_owner; }
  TBannerContainer* banners() const { return m_banners; }
  void setBanners(TBannerContainer* container) { m_banners = container; }
  int32_t bannerIndex() const { return m_bannerIndex; }
  // The picture control that shows the banners; not owned.
  TObject* image() const { return m_image; }
  void setImage(TObject* image) { m_image = image; }
  // The banner at BannerIndex, nullptr when there is none.
  TBanner* currentBanner() const;

  // Raised after every switch with the switcher as sender.
  std::function<void(TObject* sender)> onSwitchBanner;

  // Shows the first banner and starts the timer; without banners the timer stays off.
  void start();
  // The timer's tick: on to the next banner, wrapping to the first.
  void nextBanner();

 private:
  void show();

  TObject* m_owner = nullptr;
  TBannerContainer* m_banners = nullptr;
  int32_t m_bannerIndex = 0;
  std::unique_ptr<ITimer> m_timer;
  TObject* m_image = nullptr;
};

// The switchers of the main window, each with a timer from the factory.
class TBannerSwitcherManager : public TObject {
 public:
  explicit TBannerSwitcherManager(ITimerFactory& timers, TObject* owner = nullptr)
      : m_owner(owner), m_timers(timers) {}
  TBannerSwitcherManager(const TBannerSwitcherManager&) = delete;
  TBannerSwitcherManager& operator=(const TBannerSwitcherManager&) = delete;

  TObject* owner() const { return m_owner; }
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  TBannerSwitcher* items(int32_t index) const;  // nullptr outside 0 .. Count-1
  TBannerSwitcher& add();
  void clear();

 private:
  TObject* m_owner = nullptr;
  ITimerFactory& m_timers;
  std::vector<std::unique_ptr<TBannerSwitcher>> m_items;
};
