// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "banners/banners.h"
#include "banners/banners_layer.h"
#include "platform/core/event_sender.h"
#include "platform/desktop/timer.h"

namespace jig::banners {

// Rotates the banners of one container: each stays for its own Interval, the last wraps to the
// first, a single banner is shown once and stays, and a banner with Interval 0 stops the rotation
// on itself. What a switch shows is the OnSwitchBanner handler's business.
class BannerRotator : public EventSender {
 public:
  // Takes the timer (disabled), whose ticks call nextBanner.
  BannerRotator(EventSender* owner, std::unique_ptr<Timer> timer);
  ~BannerRotator() override;
  BannerRotator(const BannerRotator&) = delete;
  BannerRotator& operator=(const BannerRotator&) = delete;

  EventSender* owner() const { return m_owner; }
  BannerSlot* banners() const { return m_banners; }
  void setBanners(BannerSlot* container) { m_banners = container; }
  int32_t bannerIndex() const { return m_bannerIndex; }
  // The picture control that shows the banners; not owned.
  EventSender* target() const { return m_image; }
  void setImage(EventSender* image) { m_image = image; }
  // The banner at bannerIndex, nullptr when there is none.
  Banner* currentBanner() const;

  // Raised after every switch with the switcher as sender.
  std::function<void(EventSender* sender)> onSwitchBanner;

  // Shows the first banner and starts the timer; without banners the timer stays off.
  void start();
  // The timer's tick: on to the next banner, wrapping to the first.
  void nextBanner();

 private:
  void show();

  EventSender* m_owner = nullptr;
  BannerSlot* m_banners = nullptr;
  int32_t m_bannerIndex = 0;
  std::unique_ptr<Timer> m_timer;
  EventSender* m_image = nullptr;
};

// The switchers of the main window, each with a timer from the factory.
class BannerRotatorList : public EventSender {
 public:
  explicit BannerRotatorList(TimerFactory& timers, EventSender* owner = nullptr)
      : m_owner(owner), m_timers(timers) {}
  BannerRotatorList(const BannerRotatorList&) = delete;
  BannerRotatorList& operator=(const BannerRotatorList&) = delete;

  EventSender* owner() const { return m_owner; }
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  BannerRotator* at(int32_t index) const;  // nullptr outside 0 .. count() - 1
  BannerRotator& append();
  void clear();

 private:
  EventSender* m_owner = nullptr;
  TimerFactory& m_timers;
  std::vector<std::unique_ptr<BannerRotator>> m_items;
};

}  // namespace jig::banners
