// SPDX-License-Identifier: GPL-2.0-or-later
#include "banners/banners.h"

#include <algorithm>
#include <limits>

#include "platform/core/errors.h"
#include "platform/core/random.h"
#include "platform/core/stream_io.h"

TBannerPictureSizeProc bannerPictureSizeProc;

namespace {

constexpr int32_t kIDRange = 2147483647;  // IDs are drawn from 0 .. 2^31 - 2

uint32_t sizeField(uint64_t size) {
  if (size > std::numeric_limits<uint32_t>::max()) throw EWriteError();
  return static_cast<uint32_t>(size);
}

}  // namespace

// --- TBanner ---

void TBanner::setEventId(int32_t id) {
  m_eventId = id;
  m_script.setId(id);
  m_script.parameter().clear();
  if (id == kOpenHiddenEventID) m_script.addTextParameter(m_furl);
}

void TBanner::updateSize() {
  if (m_typeData != tdJPG && m_typeData != tdBMP && m_typeData != tdGIF) return;
  if (!bannerPictureSizeProc) return;
  const TPoint size = bannerPictureSizeProc(m_typeData, m_data.memory(), m_data.bytes().size());
  m_width = size.x;
  m_height = size.y;
}

void TBanner::assign(const TBanner& source) {
  if (&source == this) return;
  m_fid = source.m_fid;
  m_data = TMemoryStream(source.m_data.bytes());
  m_left = source.m_left;
  m_top = source.m_top;
  m_eventId = source.m_eventId;
  m_interval = source.m_interval;
  m_furl = source.m_furl;
  m_typeData = source.m_typeData;
  m_width = source.m_width;
  m_height = source.m_height;
  m_name = source.m_name;
  m_script.assign(source.m_script);
  updateSize();
}

void TBanner::assignTo(TBanner& dest) const {
  if (&dest == this) return;
  dest.assign(*this);
  dest.setEventId(m_eventId);
}

void TBanner::saveToStream(TStream& stream) const {
  const uint64_t d = m_data.bytes().size();
  const uint32_t declared = sizeField(33 + uint64_t{m_name.size()} + m_furl.size() + d);
  writeUWord(stream, banner_tag::kBanner);
  writeDWord(stream, declared);
  writeDWord(stream, m_fid);
  writeString(stream, m_name);
  writeString(stream, m_furl);
  writeInt(stream, m_left);
  writeInt(stream, m_top);
  writeInt(stream, m_eventId);
  writeInt(stream, m_interval);
  writeByte(stream, m_typeData);
  writeDWord(stream, static_cast<uint32_t>(d));
  if (d > 0) stream.writeBuffer(m_data.memory(), static_cast<int64_t>(d));
}

void TBanner::loadFromStream(TStream& stream) {
  const uint32_t id = readDWord(stream);
  std::string name = readString(stream);
  std::string url = readString(stream);
  const int32_t left = readInt(stream);
  const int32_t top = readInt(stream);
  const int32_t eventID = readInt(stream);
  const int32_t interval = readInt(stream);
  const auto typeData = static_cast<TTypeData>(readByte(stream));
  std::vector<uint8_t> data = readBytes(stream, readDWord(stream));

  m_fid = id;
  m_name = std::move(name);
  m_furl = std::move(url);
  m_left = left;
  m_top = top;
  setEventId(eventID);  // after URL: the script's parameter is taken from it
  m_interval = interval;
  m_typeData = typeData;
  m_data = TMemoryStream(std::move(data));
  updateSize();
}

// --- TBanners ---

TBanner& TBanners::add() {
  auto banner = std::make_unique<TBanner>(this);
  banner->setId(newBannerId());
  m_items.push_back(std::move(banner));
  return *m_items.back();
}

uint32_t TBanners::newBannerId() const {
  for (;;) {
    const auto id = static_cast<uint32_t>(random(kIDRange));
    if (!findById(id)) return id;
  }
}

TBanner* TBanners::findById(uint32_t id) const {
  for (const auto& b : m_items)
    if (b->id() == id) return b.get();
  return nullptr;
}

TBanner* TBanners::items(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

void TBanners::removeAt(int32_t index) {
  if (index < 0 || index >= count()) return;
  m_items.erase(m_items.begin() + index);
}

void TBanners::clear() { m_items.clear(); }

void TBanners::assign(const TBanners& source) {
  if (&source == this) return;
  clear();
  for (const auto& b : source.m_items) add().assign(*b);
}

// --- TBannerContainer ---

TBanner* TBannerContainer::items(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return m_items[static_cast<size_t>(index)];
}

void TBannerContainer::addBanner(TBanner* banner) { m_items.push_back(banner); }

void TBannerContainer::clearBanners() { m_items.clear(); }

int32_t TBannerContainer::width() const {
  int32_t w = 0;
  for (const TBanner* b : m_items) w = std::max(w, b->width());
  return w;
}

int32_t TBannerContainer::height() const {
  int32_t h = 0;
  for (const TBanner* b : m_items) h = std::max(h, b->height());
  return h;
}

void TBannerContainer::saveToStream(TStream& stream) const {
  const uint64_t c = m_items.size();
  const uint32_t declared = sizeField(24 + uint64_t{m_name.size()} + 4 * c);
  writeUWord(stream, banner_tag::kContainer);
  writeDWord(stream, declared);
  writeDWord(stream, m_fid);
  writeString(stream, m_name);
  writeDWord(stream, m_skinId);
  writeDWord(stream, static_cast<uint32_t>(c));
  for (const TBanner* b : m_items) writeDWord(stream, b->id());
  writeInt(stream, m_left);
  writeInt(stream, m_top);
}

void TBannerContainer::loadFromStream(TStream& stream) {
  const uint32_t id = readDWord(stream);
  std::string name = readString(stream);
  const uint32_t skinID = readDWord(stream);
  const uint32_t count = readDWord(stream);
  if (int64_t{count} * 4 > stream.remaining()) throw EReadError();
  std::vector<TBanner*> found;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t bannerID = readDWord(stream);
    if (TBanner* b = m_banners ? m_banners->findById(bannerID) : nullptr) found.push_back(b);
  }
  const int32_t left = readInt(stream);
  const int32_t top = readInt(stream);

  m_fid = id;
  m_name = std::move(name);
  m_skinId = skinID;
  m_items.insert(m_items.end(), found.begin(), found.end());
  m_left = left;
  m_top = top;
}

void TBannerContainer::assign(const TBannerContainer& source) {
  if (&source == this) return;
  m_left = source.m_left;
  m_top = source.m_top;
  m_fid = source.m_fid;
  m_skinId = source.m_skinId;
  m_name = source.m_name;
  std::vector<std::unique_ptr<TBanner>> copies;
  std::vector<TBanner*> items;
  for (const TBanner* b : source.m_items) {
    copies.push_back(std::make_unique<TBanner>(this));
    copies.back()->assign(*b);
    items.push_back(copies.back().get());
  }
  m_items = std::move(items);
  m_copies = std::move(copies);
}

// --- TBannerContainerManager ---

TBannerContainer& TBannerContainerManager::add() {
  auto c = std::make_unique<TBannerContainer>(this);
  c->setId(newContainerId());
  c->setBanners(m_banners);
  m_items.push_back(std::move(c));
  return *m_items.back();
}

uint32_t TBannerContainerManager::newContainerId() const {
  for (;;) {
    const auto id = static_cast<uint32_t>(random(kIDRange));
    if (!findById(id)) return id;
  }
}

TBannerContainer* TBannerContainerManager::findById(uint32_t id) const {
  for (const auto& c : m_items)
    if (c->id() == id) return c.get();
  return nullptr;
}

TBannerContainer* TBannerContainerManager::items(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

void TBannerContainerManager::removeAt(int32_t index) {
  if (index < 0 || index >= count()) return;
  m_items.erase(m_items.begin() + index);
}

void TBannerContainerManager::clear() { m_items.clear(); }

void TBannerContainerManager::assign(const TBannerContainerManager& source) {
  if (&source == this) return;
  clear();
  for (const auto& c : source.m_items) add().assign(*c);
}

// --- project records ---

void readBannerRecord(TBanners& banners, TStream& body) {
  readDWord(body);  // DeclaredSize: the content is read by its own layout
  TBanner& banner = banners.add();
  try {
    banner.loadFromStream(body);
  } catch (...) {
    banners.removeAt(banners.count() - 1);
    throw;
  }
}

void readBannerContainerRecord(TBannerContainerManager& containers, TStream& body) {
  readDWord(body);
  TBannerContainer& container = containers.add();
  try {
    container.loadFromStream(body);
  } catch (...) {
    containers.removeAt(containers.count() - 1);
    throw;
  }
}

void writeBannerRecords(const TBanners& banners, TStream& body) {
  for (int32_t i = 0; i < banners.count(); ++i) banners.items(i)->saveToStream(body);
}

void writeBannerContainerRecords(const TBannerContainerManager& containers, TStream& body) {
  for (int32_t i = 0; i < containers.count(); ++i) containers.items(i)->saveToStream(body);
}
