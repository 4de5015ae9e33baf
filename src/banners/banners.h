// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event_sender.h"
#include "platform/core/streams.h"
#include "platform/core/geometry.h"
#include "scripts/script_actions.h"

namespace banner_tag {
constexpr uint16_t kBanner = 7888;
constexpr uint16_t kContainer = 7889;
}  // namespace BannerTag

// The encoding of a banner picture. A stored byte outside the three is kept as it is.
enum TTypeData : uint8_t { tdJPG = 0, tdBMP = 1, tdGIF = 2 };

// Gives the size of a banner picture (X width, Y height), raising the decoder's error when it
// cannot be decoded. Installed by whoever links the picture codecs; while it is empty, banners
// keep the size they had (0 until computed).
using TBannerPictureSizeProc = std::function<TPoint(TTypeData type, const uint8_t* data, size_t size)>;
extern TBannerPictureSizeProc bannerPictureSizeProc;

class TBanner : public TObject {
 public:
  // The script ID whose command takes the banner's URL as its one text parameter.
  static constexpr int32_t kOpenHiddenEventID = 11;

  explicit TBanner(TObject* owner = nullptr) : m_owner(owner), m_script(this) {}
  TBanner(const TBanner&) = delete;
  TBanner& operator=(const TBanner&) = delete;

  TObject* owner() const { return m_owner; }
  uint32_t id() const { return m_fid; }
  void setId(uint32_t id) { m_fid = id; }
  TMemoryStream& data() { return m_data; }
  const TMemoryStream& data() const { return m_data; }
  int32_t left() const { return m_left; }
  void setLeft(int32_t v) { m_left = v; }
  int32_t top() const { return m_top; }
  void setTop(int32_t v) { m_top = v; }
  int32_t eventId() const { return m_eventId; }
  // Rebuilds Script from the value and the current URL, so set URL first.
  void setEventId(int32_t id);
  int32_t interval() const { return m_interval; }  // milliseconds on screen
  void setInterval(int32_t ms) { m_interval = ms; }
  TTypeData typeData() const { return m_typeData; }
  void setTypeData(TTypeData t) { m_typeData = t; }
  const std::string& name() const { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }
  const std::string& url() const { return m_furl; }
  void setUrl(std::string url) { m_furl = std::move(url); }
  int32_t width() const { return m_width; }
  int32_t height() const { return m_height; }
  TScriptItem& script() { return m_script; }
  const TScriptItem& script() const { return m_script; }

  // Width and Height from the picture in Data, for the three known encodings.
  void updateSize();
  // Copies every field and the script (deep), then UpdateSize.
  void assign(const TBanner& source);
  // As Assign into dest, but dest's script is rebuilt through its EventID setter.
  void assignTo(TBanner& dest) const;

  // The whole record, tag and DeclaredSize included.
  void saveToStream(TStream& stream) const;
  // The record's content after DeclaredSize, then UpdateSize. Fields change only when the whole
  // content was there; a short record raises EReadError.
  void loadFromStream(TStream& stream);

 private:
  TObject* m_owner = nullptr;
  uint32_t m_fid = 0;
  TMemoryStream m_data;
  int32_t m_left = 0;
  int32_t m_top = 0;
  int32_t m_eventId = 0;
  int32_t m_interval = 0;
  TTypeData m_typeData = tdJPG;
  std::string m_name;
  std::string m_furl;
  int32_t m_width = 0;
  int32_t m_height = 0;
  TScriptItem m_script;
};

// The project's banners in package order. Clear and Assign free the banners, so references held
// by containers must be dropped with them.
class TBanners : public TObject {
 public:
  explicit TBanners(TObject* owner = nullptr) : m_owner(owner) {}
  TBanners(const TBanners&) = delete;
  TBanners& operator=(const TBanners&) = delete;

  TObject* owner() const { return m_owner; }
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  // A new banner owned by the list with a fresh ID, appended.
  TBanner& add();
  // Draws Random(2147483647) until no banner of the list has it.
  uint32_t newBannerId() const;
  TBanner* findById(uint32_t id) const;
  TBanner* items(int32_t index) const;  // nullptr outside 0 .. Count-1
  void removeAt(int32_t index);           // an index outside the list is ignored
  void clear();
  void assign(const TBanners& source);

 private:
  TObject* m_owner = nullptr;
  std::vector<std::unique_ptr<TBanner>> m_items;
};

// A rotation slot: banners by reference, in rotation order.
class TBannerContainer : public TObject {
 public:
  explicit TBannerContainer(TObject* owner = nullptr) : m_owner(owner) {}
  TBannerContainer(const TBannerContainer&) = delete;
  TBannerContainer& operator=(const TBannerContainer&) = delete;

  TObject* owner() const { return m_owner; }
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  TBanner* items(int32_t index) const;  // nullptr outside 0 .. Count-1
  void addBanner(TBanner* banner);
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
  TBanners* banners() const { return m_banners; }
  void setBanners(TBanners* banners) { m_banners = banners; }
  // The largest Width and Height of the slot's banners, 0 without banners.
  int32_t width() const;
  int32_t height() const;

  void saveToStream(TStream& stream) const;
  // The content after DeclaredSize; IDs that Banners does not hold are left out. Nothing changes
  // unless the whole content was there.
  void loadFromStream(TStream& stream);
  // Copies the fields and gives the slot its own copies of the source's banners (the copies made
  // by an earlier Assign are freed).
  void assign(const TBannerContainer& source);

 private:
  TObject* m_owner = nullptr;
  std::vector<TBanner*> m_items;
  std::vector<std::unique_ptr<TBanner>> m_copies;
  int32_t m_left = 0;
  int32_t m_top = 0;
  uint32_t m_fid = 0;
  uint32_t m_skinId = 0;
  std::string m_name;
  TBanners* m_banners = nullptr;
};

class TBannerContainerManager : public TObject {
 public:
  explicit TBannerContainerManager(TObject* owner = nullptr) : m_owner(owner) {}
  TBannerContainerManager(const TBannerContainerManager&) = delete;
  TBannerContainerManager& operator=(const TBannerContainerManager&) = delete;

  TObject* owner() const { return m_owner; }
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  TBanners* banners() const { return m_banners; }
  void setBanners(TBanners* banners) { m_banners = banners; }
  // A new container with a fresh ID and the manager's Banners, appended.
  TBannerContainer& add();
  uint32_t newContainerId() const;
  TBannerContainer* findById(uint32_t id) const;
  TBannerContainer* items(int32_t index) const;  // nullptr outside 0 .. Count-1
  void removeAt(int32_t index);                    // an index outside the list is ignored
  void clear();
  void assign(const TBannerContainerManager& source);

 private:
  TObject* m_owner = nullptr;
  std::vector<std::unique_ptr<TBannerContainer>> m_items;
  TBanners* m_banners = nullptr;
};

// The project records. The readers take the body on the record's size field and append one entry;
// an entry whose record fails to read is removed again before the error goes on.
void readBannerRecord(TBanners& banners, TStream& body);
void readBannerContainerRecord(TBannerContainerManager& containers, TStream& body);
// One record per entry, in list order.
void writeBannerRecords(const TBanners& banners, TStream& body);
void writeBannerContainerRecords(const TBannerContainerManager& containers, TStream& body);
