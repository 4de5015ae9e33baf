// SPDX-License-Identifier: GPL-2.0-or-later
#include "banners/banner_rotator.h"

#include <stdexcept>

TBannerSwitcher::TBannerSwitcher(TObject* owner, std::unique_ptr<ITimer> timer)
    : m_owner(owner), m_timer(std::move(timer)) {
  if (!m_timer) throw std::invalid_argument("TBannerSwitcher needs a timer");
  m_timer->setEnabled(false);
  m_timer->onTimer = [this] { nextBanner(); };
}

TBannerSwitcher::~TBannerSwitcher() {
  m_timer->setEnabled(false);
  m_timer->onTimer = nullptr;
}

TBanner* TBannerSwitcher::currentBanner() const { return m_banners ? m_banners->items(m_bannerIndex) : nullptr; }

void TBannerSwitcher::start() {
  m_timer->setEnabled(false);
  if (!m_banners || m_banners->count() == 0) return;
  m_bannerIndex = 0;
  show();
}

void TBannerSwitcher::nextBanner() {
  m_timer->setEnabled(false);
  if (!m_banners || m_banners->count() == 0) return;
  ++m_bannerIndex;
  if (m_bannerIndex >= m_banners->count() || m_bannerIndex < 0) m_bannerIndex = 0;
  show();
}

void TBannerSwitcher::show() {
  // One banner never needs another switch. A negative Interval is taken as 0: it stops too.
  int32_t interval = 0;
  if (m_banners->count() > 1) {
    const TBanner* b = m_banners->items(m_bannerIndex);
    interval = b && b->interval() > 0 ? b->interval() : 0;
  }
  m_timer->setInterval(interval);
  if (onSwitchBanner) onSwitchBanner(this);
  m_timer->setEnabled(true);
}

TBannerSwitcher* TBannerSwitcherManager::items(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

TBannerSwitcher& TBannerSwitcherManager::add() {
  m_items.push_back(std::make_unique<TBannerSwitcher>(this, m_timers.createTimer()));
  return *m_items.back();
}

void TBannerSwitcherManager::clear() { m_items.clear(); }
