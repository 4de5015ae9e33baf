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

  TObject* Owner() const { return FOwner; }
  TBannerContainer* Banners() const { return FBanners; }
  void SetBanners(TBannerContainer* container) { FBanners = container; }
  int32_t BannerIndex() const { return FBannerIndex; }
  // The picture control that shows the banners; not owned.
  TObject* Image() const { return FImage; }
  void SetImage(TObject* image) { FImage = image; }
  // The banner at BannerIndex, nullptr when there is none.
  TBanner* CurrentBanner() const;

  // Raised after every switch with the switcher as sender.
  std::function<void(TObject* Sender)> OnSwitchBanner;

  // Shows the first banner and starts the timer; without banners the timer stays off.
  void Start();
  // The timer's tick: on to the next banner, wrapping to the first.
  void NextBanner();

 private:
  void Show();

  TObject* FOwner = nullptr;
  TBannerContainer* FBanners = nullptr;
  int32_t FBannerIndex = 0;
  std::unique_ptr<ITimer> FTimer;
  TObject* FImage = nullptr;
};

// The switchers of the main window, each with a timer from the factory.
class TBannerSwitcherManager : public TObject {
 public:
  explicit TBannerSwitcherManager(ITimerFactory& timers, TObject* owner = nullptr)
      : FOwner(owner), FTimers(timers) {}
  TBannerSwitcherManager(const TBannerSwitcherManager&) = delete;
  TBannerSwitcherManager& operator=(const TBannerSwitcherManager&) = delete;

  TObject* Owner() const { return FOwner; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TBannerSwitcher* Items(int32_t index) const;  // nullptr outside 0 .. Count-1
  TBannerSwitcher& Add();
  void Clear();

 private:
  TObject* FOwner = nullptr;
  ITimerFactory& FTimers;
  std::vector<std::unique_ptr<TBannerSwitcher>> FItems;
};
