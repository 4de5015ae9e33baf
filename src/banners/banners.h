// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "banners/banners_layer.h"
#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"
#include "platform/core/streams.h"
#include "scripts/script_actions.h"

namespace jig::banners {

namespace banner_tag {
constexpr uint16_t kBanner = 7888;
constexpr uint16_t kContainer = 7889;
}  // namespace BannerTag

// The encoding of a banner picture. A stored byte outside the three is kept as it is.
enum class BannerKind : uint8_t { Jpeg = 0, Bmp = 1, Gif = 2 };

// Gives the size of a banner picture (X width, Y height), raising the decoder's error when it
// cannot be decoded. Given to a banner list by whoever links the picture codecs; without one,
// banners keep the size they had (0 until computed).
using BannerPictureSizer = std::function<Point(BannerKind type, const uint8_t* data, size_t size)>;

class Banner : public EventSender {
 public:
  // The script ID whose command takes the banner's URL as its one text parameter.
  static constexpr int32_t kOpenHiddenEventID = 11;

  // pictureSizer is the owner's, looked at whenever the banner is sized; the owner outlives the
  // banner. Without one the banner is never sized.
  explicit Banner(EventSender* owner = nullptr, const BannerPictureSizer* pictureSizer = nullptr)
      : m_owner(owner), m_pictureSizer(pictureSizer), m_script(this) {}
  Banner(const Banner&) = delete;
  Banner& operator=(const Banner&) = delete;

  EventSender* owner() const { return m_owner; }
  uint32_t id() const { return m_fid; }
  void setId(uint32_t id) { m_fid = id; }
  MemoryStream& data() { return m_data; }
  const MemoryStream& data() const { return m_data; }
  int32_t left() const { return m_left; }
  void setLeft(int32_t v) { m_left = v; }
  int32_t top() const { return m_top; }
  void setTop(int32_t v) { m_top = v; }
  int32_t eventId() const { return m_eventId; }
  // Rebuilds Script from the value and the current URL, so set URL first.
  void setEventId(int32_t id);
  int32_t interval() const { return m_interval; }  // milliseconds on screen
  void setInterval(int32_t ms) { m_interval = ms; }
  BannerKind typeData() const { return m_typeData; }
  void setTypeData(BannerKind t) { m_typeData = t; }
  const std::string& name() const { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }
  const std::string& url() const { return m_furl; }
  void setUrl(std::string url) { m_furl = std::move(url); }
  int32_t width() const { return m_width; }
  int32_t height() const { return m_height; }
  ScriptCall& script() { return m_script; }
  const ScriptCall& script() const { return m_script; }

  // Width and Height from the picture in Data, for the three known encodings, when there is a
  // picture sizer.
  void updateSize();
  // Copies every field and the script (deep), then updateSize.
  void assign(const Banner& source);
  // As Assign into dest, but dest's script is rebuilt through its eventId setter.
  void assignTo(Banner& dest) const;

  // The whole record, tag and declaredSize included.
  void writeTo(ByteStream& stream) const;
  // The record's content after declaredSize, then updateSize. Fields change only when the whole
  // content was there; a short record raises ReadError.
  void readFrom(ByteStream& stream);

 private:
  EventSender* m_owner = nullptr;
  const BannerPictureSizer* m_pictureSizer = nullptr;
  uint32_t m_fid = 0;
  MemoryStream m_data;
  int32_t m_left = 0;
  int32_t m_top = 0;
  int32_t m_eventId = 0;
  int32_t m_interval = 0;
  BannerKind m_typeData = BannerKind::Jpeg;
  std::string m_name;
  std::string m_furl;
  int32_t m_width = 0;
  int32_t m_height = 0;
  ScriptCall m_script;
};

// The project's banners in package order. Clear and Assign free the banners, so references held
// by containers must be dropped with them.
class BannerList : public EventSender {
 public:
  explicit BannerList(EventSender* owner = nullptr, BannerPictureSizer pictureSizer = nullptr)
      : m_owner(owner), m_pictureSizer(std::move(pictureSizer)) {}
  BannerList(const BannerList&) = delete;
  BannerList& operator=(const BannerList&) = delete;

  EventSender* owner() const { return m_owner; }
  // What the list's banners are sized with, when they are read or copied; setting it does not
  // size the banners already there.
  const BannerPictureSizer& pictureSizer() const { return m_pictureSizer; }
  void setPictureSizer(BannerPictureSizer sizer) { m_pictureSizer = std::move(sizer); }
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  // A new banner owned by the list with a fresh ID, appended.
  Banner& append();
  // Draws randomBelow(2147483647) until no banner of the list has it.
  uint32_t newBannerId() const;
  Banner* findById(uint32_t id) const;
  Banner* at(int32_t index) const;  // nullptr outside 0 .. count() - 1
  void removeAt(int32_t index);           // an index outside the list is ignored
  void clear();
  void assign(const BannerList& source);

 private:
  EventSender* m_owner = nullptr;
  BannerPictureSizer m_pictureSizer;
  std::vector<std::unique_ptr<Banner>> m_items;
};

// A rotation slot: banners by reference, in rotation order.
class BannerSlot : public EventSender {
 public:
  explicit BannerSlot(EventSender* owner = nullptr) : m_owner(owner) {}
  BannerSlot(const BannerSlot&) = delete;
  BannerSlot& operator=(const BannerSlot&) = delete;

  EventSender* owner() const { return m_owner; }
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  Banner* at(int32_t index) const;  // nullptr outside 0 .. count() - 1
  void addBanner(Banner* banner);
  void clearBanners();  // frees nothing
  int32_t left() const { return m_left; }
  void setLeft(int32_t v) { m_left = v; }
  int32_t top() const { return m_top; }
  void setTop(int32_t v) { m_top = v; }
  uint32_t id() const { return m_fid; }
  void setId(uint32_t id) { m_fid = id; }
  uint32_t skinId() const { return m_skinId; }
  void setSkinId(uint32_t id) { m_skinId = id; }
  const std::string& name() const { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }
  // Where banner IDs are looked up when loading.
  BannerList* banners() const { return m_banners; }
  void setBanners(BannerList* banners) { m_banners = banners; }
  // The largest Width and Height of the slot's banners, 0 without banners.
  int32_t width() const;
  int32_t height() const;

  void writeTo(ByteStream& stream) const;
  // The content after declaredSize; IDs that Banners does not hold are left out. Nothing changes
  // unless the whole content was there.
  void readFrom(ByteStream& stream);
  // Copies the fields and gives the slot its own copies of the source's banners (the copies made
  // by an earlier Assign are freed), sized with the picture sizer of Banners.
  void assign(const BannerSlot& source);

 private:
  EventSender* m_owner = nullptr;
  std::vector<Banner*> m_items;
  std::vector<std::unique_ptr<Banner>> m_copies;
  int32_t m_left = 0;
  int32_t m_top = 0;
  uint32_t m_fid = 0;
  uint32_t m_skinId = 0;
  std::string m_name;
  BannerList* m_banners = nullptr;
};

class BannerSlotList : public EventSender {
 public:
  explicit BannerSlotList(EventSender* owner = nullptr) : m_owner(owner) {}
  BannerSlotList(const BannerSlotList&) = delete;
  BannerSlotList& operator=(const BannerSlotList&) = delete;

  EventSender* owner() const { return m_owner; }
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  BannerList* banners() const { return m_banners; }
  void setBanners(BannerList* banners) { m_banners = banners; }
  // A new container with a fresh ID and the manager's Banners, appended.
  BannerSlot& append();
  uint32_t newContainerId() const;
  BannerSlot* findById(uint32_t id) const;
  BannerSlot* at(int32_t index) const;  // nullptr outside 0 .. count() - 1
  void removeAt(int32_t index);                    // an index outside the list is ignored
  void clear();
  void assign(const BannerSlotList& source);

 private:
  EventSender* m_owner = nullptr;
  std::vector<std::unique_ptr<BannerSlot>> m_items;
  BannerList* m_banners = nullptr;
};

// The project records. The readers take the body on the record's size field and append one entry;
// an entry whose record fails to read is removed again before the error goes on.
void readBannerRecord(BannerList& banners, ByteStream& body);
void readBannerContainerRecord(BannerSlotList& containers, ByteStream& body);
// One record per entry, in list order.
void writeBannerRecords(const BannerList& banners, ByteStream& body);
void writeBannerContainerRecords(const BannerSlotList& containers, ByteStream& body);

}  // namespace jig::banners
