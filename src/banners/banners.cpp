// SPDX-License-Identifier: GPL-2.0-or-later
#include "banners/banners.h"

#include <algorithm>
#include <limits>

#include "banners/banners_layer.h"
#include "platform/core/errors.h"
#include "platform/core/random.h"
#include "platform/core/stream_io.h"

namespace jig::banners {

namespace {

// Holds the banners and the slots that show them, and turns both into tagged binary records and
// back. The two lists own their entries, while a slot points at banners that readFrom() looks up
// by ID in its BannerList, so banner records have to be read before the slot records that name
// them. A slot filled by assign() points at copies of its own instead. Both readers gather a
// record in locals before changing a field, and the record functions drop the newly appended entry
// when reading throws.
constexpr int32_t kIDRange = 2147483647;  // IDs are drawn from 0 .. 2^31 - 2

// Callers add up sizes in 64 bits and call this before writing anything, so a record too large for
// its 32-bit size field raises WriteError instead of wrapping.
uint32_t sizeField(uint64_t size) {
  if (size > std::numeric_limits<uint32_t>::max()) throw WriteError();
  return static_cast<uint32_t>(size);
}

}  // namespace

// --- Banner ---

void Banner::setEventId(int32_t id) {
  m_eventId = id;
  m_script.setId(id);
  // Cleared first, so that setting kOpenHiddenEventID twice leaves one URL parameter and not two.
  m_script.arguments().clear();
  if (id == kOpenHiddenEventID) m_script.addTextParameter(m_furl);
}

void Banner::updateSize() {
  if (m_typeData != BannerKind::Jpeg && m_typeData != BannerKind::Bmp && m_typeData != BannerKind::Gif) return;
  // The pointer leads to the owner's std::function, which may itself be empty, so both are
  // checked.
  if (!m_pictureSizer || !*m_pictureSizer) return;
  const Point size = (*m_pictureSizer)(m_typeData, m_data.memory(), m_data.bytes().size());
  m_width = size.x;
  m_height = size.y;
}

void Banner::assign(const Banner& source) {
  if (&source == this) return;
  m_fid = source.m_fid;
  m_data = MemoryStream(source.m_data.bytes());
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
  // Without a sizer the width and height copied above stay; with one they are worked out again
  // from the copied data.
  updateSize();
}

void Banner::assignTo(Banner& dest) const {
  if (&dest == this) return;
  dest.assign(*this);
  // assign() has copied the script as it stood; this rebuilds it from the event ID and the URL now
  // in dest, so other arguments in the source's script are not kept.
  dest.setEventId(m_eventId);
}

void Banner::writeTo(ByteStream& stream) const {
  const uint64_t d = m_data.bytes().size();
  // The tag and the size field itself are not counted. The fixed 33 is 4 for the ID, 16 for the
  // four signed numbers, 1 for the kind and 4 for the data length, which leaves 8 for the two
  // strings besides their characters. A 3-byte name, a 10-byte URL and 100 data bytes declare 146.
  const uint32_t declared = sizeField(33 + uint64_t{m_name.size()} + m_furl.size() + d);
  writeU16(stream, banner_tag::kBanner);
  writeU32(stream, declared);
  writeU32(stream, m_fid);
  writeString(stream, m_name);
  writeString(stream, m_furl);
  writeI32(stream, m_left);
  writeI32(stream, m_top);
  writeI32(stream, m_eventId);
  writeI32(stream, m_interval);
  writeU8(stream, uint8_t(m_typeData));
  writeU32(stream, static_cast<uint32_t>(d));
  if (d > 0) stream.writeExactly(m_data.memory(), static_cast<int64_t>(d));
}

void Banner::readFrom(ByteStream& stream) {
  const uint32_t id = readU32(stream);
  std::string name = readString(stream);
  std::string url = readString(stream);
  const int32_t left = readI32(stream);
  const int32_t top = readI32(stream);
  const int32_t eventID = readI32(stream);
  const int32_t interval = readI32(stream);
  const auto typeData = static_cast<BannerKind>(readU8(stream));
  std::vector<uint8_t> data = readBytes(stream, readU32(stream));

  // The stored ID replaces the one append() drew, so that slot records can find the banner by it.
  m_fid = id;
  m_name = std::move(name);
  m_furl = std::move(url);
  m_left = left;
  m_top = top;
  setEventId(eventID);  // after URL: the script's parameter is taken from it
  m_interval = interval;
  m_typeData = typeData;
  m_data = MemoryStream(std::move(data));
  // A sizer that cannot decode the picture throws here, after the fields are set;
  // readBannerRecord() then removes the banner.
  updateSize();
}

// --- BannerList ---

Banner& BannerList::append() {
  auto banner = std::make_unique<Banner>(this, &m_pictureSizer);
  // Drawn before the banner joins the list, so the search for a free ID sees only the other
  // entries.
  banner->setId(newBannerId());
  m_items.push_back(std::move(banner));
  return *m_items.back();
}

uint32_t BannerList::newBannerId() const {
  for (;;) {
    const auto id = static_cast<uint32_t>(randomBelow(kIDRange));
    if (!findById(id)) return id;
  }
}

Banner* BannerList::findById(uint32_t id) const {
  for (const auto& b : m_items)
    if (b->id() == id) return b.get();
  return nullptr;
}

Banner* BannerList::at(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

void BannerList::removeAt(int32_t index) {
  if (index < 0 || index >= count()) return;
  // This deletes the banner, so a slot still pointing at it must drop it first.
  m_items.erase(m_items.begin() + index);
}

void BannerList::clear() { m_items.clear(); }

void BannerList::assign(const BannerList& source) {
  if (&source == this) return;
  clear();
  // assign() overwrites the fresh ID from append() with the source's, so the copies keep their
  // IDs.
  for (const auto& b : source.m_items) append().assign(*b);
}

// --- BannerSlot ---

Banner* BannerSlot::at(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return m_items[static_cast<size_t>(index)];
}

// The banner must live as long as the slot refers to it. It must not be null, since width(),
// height(), writeTo() and assign() read through every entry.
void BannerSlot::addBanner(Banner* banner) { m_items.push_back(banner); }

void BannerSlot::clearBanners() { m_items.clear(); }

int32_t BannerSlot::width() const {
  int32_t w = 0;
  for (const Banner* b : m_items) w = std::max(w, b->width());
  return w;
}

int32_t BannerSlot::height() const {
  int32_t h = 0;
  for (const Banner* b : m_items) h = std::max(h, b->height());
  return h;
}

void BannerSlot::writeTo(ByteStream& stream) const {
  const uint64_t c = m_items.size();
  // The fixed 24 is 4 each for ID, skin ID, count, left and top, which leaves 4 for the name
  // besides its characters. A 5-byte name with 3 banners declares 24 + 5 + 12 = 41.
  const uint32_t declared = sizeField(24 + uint64_t{m_name.size()} + 4 * c);
  writeU16(stream, banner_tag::kContainer);
  writeU32(stream, declared);
  writeU32(stream, m_fid);
  writeString(stream, m_name);
  writeU32(stream, m_skinId);
  writeU32(stream, static_cast<uint32_t>(c));
  for (const Banner* b : m_items) writeU32(stream, b->id());
  writeI32(stream, m_left);
  writeI32(stream, m_top);
}

void BannerSlot::readFrom(ByteStream& stream) {
  const uint32_t id = readU32(stream);
  std::string name = readString(stream);
  const uint32_t skinID = readU32(stream);
  const uint32_t count = readU32(stream);
  // A count the stream cannot hold fails before the loop starts. The product is taken in 64 bits
  // because it passes 32 bits from a count of 1073741824.
  if (int64_t{count} * 4 > stream.remaining()) throw ReadError();
  std::vector<Banner*> found;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t bannerID = readU32(stream);
    // An unknown ID has still been read from the stream, so left and top are found at their place.
    if (Banner* b = m_banners ? m_banners->findById(bannerID) : nullptr) found.push_back(b);
  }
  const int32_t left = readI32(stream);
  const int32_t top = readI32(stream);

  m_fid = id;
  m_name = std::move(name);
  m_skinId = skinID;
  // Adds to what the slot already holds; readBannerContainerRecord() calls this on a new, empty
  // slot.
  m_items.insert(m_items.end(), found.begin(), found.end());
  m_left = left;
  m_top = top;
}

void BannerSlot::assign(const BannerSlot& source) {
  if (&source == this) return;
  m_left = source.m_left;
  m_top = source.m_top;
  m_fid = source.m_fid;
  m_skinId = source.m_skinId;
  m_name = source.m_name;
  std::vector<std::unique_ptr<Banner>> copies;
  std::vector<Banner*> items;
  for (const Banner* b : source.m_items) {
    copies.push_back(std::make_unique<Banner>(this, m_banners ? &m_banners->pictureSizer() : nullptr));
    copies.back()->assign(*b);
    items.push_back(copies.back().get());
  }
  // The new pointers go in before the next line frees the earlier copies, so m_items does not
  // point at deleted banners. If a sizer throws in the loop, the slot keeps its earlier banners.
  m_items = std::move(items);
  m_copies = std::move(copies);
}

// --- BannerSlotList ---

BannerSlot& BannerSlotList::append() {
  auto c = std::make_unique<BannerSlot>(this);
  c->setId(newContainerId());
  // readFrom() looks up IDs here and assign() takes the sizer from it, so it is set before either
  // runs. A later setBanners() on the list does not reach slots already made.
  c->setBanners(m_banners);
  m_items.push_back(std::move(c));
  return *m_items.back();
}

uint32_t BannerSlotList::newContainerId() const {
  for (;;) {
    const auto id = static_cast<uint32_t>(randomBelow(kIDRange));
    if (!findById(id)) return id;
  }
}

BannerSlot* BannerSlotList::findById(uint32_t id) const {
  for (const auto& c : m_items)
    if (c->id() == id) return c.get();
  return nullptr;
}

BannerSlot* BannerSlotList::at(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

void BannerSlotList::removeAt(int32_t index) {
  if (index < 0 || index >= count()) return;
  m_items.erase(m_items.begin() + index);
}

void BannerSlotList::clear() { m_items.clear(); }

void BannerSlotList::assign(const BannerSlotList& source) {
  if (&source == this) return;
  clear();
  for (const auto& c : source.m_items) append().assign(*c);
}

// --- project records ---

void readBannerRecord(BannerList& banners, ByteStream& body) {
  readU32(body);  // declaredSize: the content is read by its own layout
  Banner& banner = banners.append();
  try {
    banner.readFrom(body);
  } catch (...) {
    banners.removeAt(banners.count() - 1);
    throw;
  }
}

void readBannerContainerRecord(BannerSlotList& containers, ByteStream& body) {
  readU32(body);
  BannerSlot& container = containers.append();
  try {
    container.readFrom(body);
  } catch (...) {
    containers.removeAt(containers.count() - 1);
    throw;
  }
}

void writeBannerRecords(const BannerList& banners, ByteStream& body) {
  for (int32_t i = 0; i < banners.count(); ++i) banners.at(i)->writeTo(body);
}

void writeBannerContainerRecords(const BannerSlotList& containers, ByteStream& body) {
  for (int32_t i = 0; i < containers.count(); ++i) containers.at(i)->writeTo(body);
}

}  // namespace jig::banners
