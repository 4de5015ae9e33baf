// SPDX-License-Identifier: GPL-2.0-or-later
#include "banners/banner_rotator.h"

#include <stdexcept>
#include "banners/banners_layer.h"

namespace jig::banners {

// Rotates a slot's banners by re-arming a timer for each one. start() and nextBanner() turn the
// timer off, pick an index and call show(), which sets the interval, raises onSwitchBanner and
// turns the timer on again. Both return early with the timer off when the slot is missing or
// empty, so show() can use m_banners unchecked.
BannerRotator::BannerRotator(EventSender* owner, std::unique_ptr<Timer> timer)
    : m_owner(owner), m_timer(std::move(timer)) {
  if (!m_timer) throw std::invalid_argument("BannerRotator needs a timer");
  m_timer->setEnabled(false);
  m_timer->onTimer = [this] { nextBanner(); };
}

BannerRotator::~BannerRotator() {
  m_timer->setEnabled(false);
  m_timer->onTimer = nullptr;
}

Banner* BannerRotator::currentBanner() const { return m_banners ? m_banners->at(m_bannerIndex) : nullptr; }

void BannerRotator::start() {
  m_timer->setEnabled(false);
  if (!m_banners || m_banners->count() == 0) return;
  m_bannerIndex = 0;
  show();
}

void BannerRotator::nextBanner() {
  m_timer->setEnabled(false);
  if (!m_banners || m_banners->count() == 0) return;
  ++m_bannerIndex;
  // The count is read afresh on each tick, so index 5 in a slot that has shrunk to 3 banners also
  // goes back to 0.
  if (m_bannerIndex >= m_banners->count() || m_bannerIndex < 0) m_bannerIndex = 0;
  show();
}

void BannerRotator::show() {
  // One banner never needs another switch. A negative Interval is taken as 0: it stops too.
  int32_t interval = 0;
  if (m_banners->count() > 1) {
    const Banner* b = m_banners->at(m_bannerIndex);
    interval = b && b->interval() > 0 ? b->interval() : 0;
  }
  m_timer->setInterval(interval);
  if (onSwitchBanner) onSwitchBanner(this);
  // Enabled last, so the banner's time starts only after the handler has returned.
  m_timer->setEnabled(true);
}

BannerRotator* BannerRotatorList::at(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

BannerRotator& BannerRotatorList::append() {
  m_items.push_back(std::make_unique<BannerRotator>(this, m_timers.createTimer()));
  return *m_items.back();
}

void BannerRotatorList::clear() { m_items.clear(); }

}  // namespace jig::banners
