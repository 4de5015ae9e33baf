// SPDX-License-Identifier: GPL-2.0-or-later
#include "banners/banner_rotator.h"

#include <stdexcept>

TBannerSwitcher::TBannerSwitcher(TObject* owner, std::unique_ptr<ITimer> timer)
    : FOwner(owner), FTimer(std::move(timer)) {
  if (!FTimer) throw std::invalid_argument("TBannerSwitcher needs a timer");
  FTimer->SetEnabled(false);
  FTimer->OnTimer = [this] { NextBanner(); };
}

TBannerSwitcher::~TBannerSwitcher() {
  FTimer->SetEnabled(false);
  FTimer->OnTimer = nullptr;
}

TBanner* TBannerSwitcher::CurrentBanner() const { return FBanners ? FBanners->Items(FBannerIndex) : nullptr; }

void TBannerSwitcher::Start() {
  FTimer->SetEnabled(false);
  if (!FBanners || FBanners->Count() == 0) return;
  FBannerIndex = 0;
  Show();
}

void TBannerSwitcher::NextBanner() {
  FTimer->SetEnabled(false);
  if (!FBanners || FBanners->Count() == 0) return;
  ++FBannerIndex;
  if (FBannerIndex >= FBanners->Count() || FBannerIndex < 0) FBannerIndex = 0;
  Show();
}

void TBannerSwitcher::Show() {
  // One banner never needs another switch. A negative Interval is taken as 0: it stops too.
  int32_t interval = 0;
  if (FBanners->Count() > 1) {
    const TBanner* b = FBanners->Items(FBannerIndex);
    interval = b && b->Interval() > 0 ? b->Interval() : 0;
  }
  FTimer->SetInterval(interval);
  if (OnSwitchBanner) OnSwitchBanner(this);
  FTimer->SetEnabled(true);
}

TBannerSwitcher* TBannerSwitcherManager::Items(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(index)].get();
}

TBannerSwitcher& TBannerSwitcherManager::Add() {
  FItems.push_back(std::make_unique<TBannerSwitcher>(this, FTimers.CreateTimer()));
  return *FItems.back();
}

void TBannerSwitcherManager::Clear() { FItems.clear(); }
