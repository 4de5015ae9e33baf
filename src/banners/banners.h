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

namespace BannerTag {
constexpr uint16_t Banner = 7888;
constexpr uint16_t Container = 7889;
}  // namespace BannerTag

// The encoding of a banner picture. A stored byte outside the three is kept as it is.
enum TTypeData : uint8_t { tdJPG = 0, tdBMP = 1, tdGIF = 2 };

// Gives the size of a banner picture (X width, Y height), raising the decoder's error when it
// cannot be decoded. Installed by whoever links the picture codecs; while it is empty, banners
// keep the size they had (0 until computed).
using TBannerPictureSizeProc = std::function<TPoint(TTypeData type, const uint8_t* data, size_t size)>;
extern TBannerPictureSizeProc BannerPictureSizeProc;

class TBanner : public TObject {
 public:
  // The script ID whose command takes the banner's URL as its one text parameter.
  static constexpr int32_t kOpenHiddenEventID = 11;

  explicit TBanner(TObject* owner = nullptr) : FOwner(owner), FScript(this) {}
  TBanner(const TBanner&) = delete;
  TBanner& operator=(const TBanner&) = delete;

  TObject* Owner() const { return FOwner; }
  uint32_t ID() const { return FID; }
  void SetID(uint32_t id) { FID = id; }
  TMemoryStream& Data() { return FData; }
  const TMemoryStream& Data() const { return FData; }
  int32_t Left() const { return FLeft; }
  void SetLeft(int32_t v) { FLeft = v; }
  int32_t Top() const { return FTop; }
  void SetTop(int32_t v) { FTop = v; }
  int32_t EventID() const { return FEventID; }
  // Rebuilds Script from the value and the current URL, so set URL first.
  void SetEventID(int32_t id);
  int32_t Interval() const { return FInterval; }  // milliseconds on screen
  void SetInterval(int32_t ms) { FInterval = ms; }
  TTypeData TypeData() const { return FTypeData; }
  void SetTypeData(TTypeData t) { FTypeData = t; }
  const std::string& Name() const { return FName; }
  void SetName(std::string name) { FName = std::move(name); }
  const std::string& URL() const { return FURL; }
  void SetURL(std::string url) { FURL = std::move(url); }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  TScriptItem& Script() { return FScript; }
  const TScriptItem& Script() const { return FScript; }

  // Width and Height from the picture in Data, for the three known encodings.
  void UpdateSize();
  // Copies every field and the script (deep), then UpdateSize.
  void Assign(const TBanner& source);
  // As Assign into dest, but dest's script is rebuilt through its EventID setter.
  void AssignTo(TBanner& dest) const;

  // The whole record, tag and DeclaredSize included.
  void SaveToStream(TStream& stream) const;
  // The record's content after DeclaredSize, then UpdateSize. Fields change only when the whole
  // content was there; a short record raises EReadError.
  void LoadFromStream(TStream& stream);

 private:
  TObject* FOwner = nullptr;
  uint32_t FID = 0;
  TMemoryStream FData;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FEventID = 0;
  int32_t FInterval = 0;
  TTypeData FTypeData = tdJPG;
  std::string FName;
  std::string FURL;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TScriptItem FScript;
};

// The project's banners in package order. Clear and Assign free the banners, so references held
// by containers must be dropped with them.
class TBanners : public TObject {
 public:
  explicit TBanners(TObject* owner = nullptr) : FOwner(owner) {}
  TBanners(const TBanners&) = delete;
  TBanners& operator=(const TBanners&) = delete;

  TObject* Owner() const { return FOwner; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // A new banner owned by the list with a fresh ID, appended.
  TBanner& Add();
  // Draws Random(2147483647) until no banner of the list has it.
  uint32_t NewBannerID() const;
  TBanner* FindByID(uint32_t id) const;
  TBanner* Items(int32_t index) const;  // nullptr outside 0 .. Count-1
  void Delete(int32_t index);           // an index outside the list is ignored
  void Clear();
  void Assign(const TBanners& source);

 private:
  TObject* FOwner = nullptr;
  std::vector<std::unique_ptr<TBanner>> FItems;
};

// A rotation slot: banners by reference, in rotation order.
class TBannerContainer : public TObject {
 public:
  explicit TBannerContainer(TObject* owner = nullptr) : FOwner(owner) {}
  TBannerContainer(const TBannerContainer&) = delete;
  TBannerContainer& operator=(const TBannerContainer&) = delete;

  TObject* Owner() const { return FOwner; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TBanner* Items(int32_t index) const;  // nullptr outside 0 .. Count-1
  void AddBanner(TBanner* banner);
  void ClearBanners();  // frees nothing
  int32_t Left() const { return FLeft; }
  void SetLeft(int32_t v) { FLeft = v; }
  int32_t Top() const { return FTop; }
  void SetTop(int32_t v) { FTop = v; }
  uint32_t ID() const { return FID; }
  void SetID(uint32_t id) { FID = id; }
  uint32_t SkinID() const { return FSkinID; }
  void SetSkinID(uint32_t id) { FSkinID = id; }
  const std::string& Name() const { return FName; }
  void SetName(std::string name) { FName = std::move(name); }
  // Where banner IDs are looked up when loading.
  TBanners* Banners() const { return FBanners; }
  void SetBanners(TBanners* banners) { FBanners = banners; }
  // The largest Width and Height of the slot's banners, 0 without banners.
  int32_t Width() const;
  int32_t Height() const;

  void SaveToStream(TStream& stream) const;
  // The content after DeclaredSize; IDs that Banners does not hold are left out. Nothing changes
  // unless the whole content was there.
  void LoadFromStream(TStream& stream);
  // Copies the fields and gives the slot its own copies of the source's banners (the copies made
  // by an earlier Assign are freed).
  void Assign(const TBannerContainer& source);

 private:
  TObject* FOwner = nullptr;
  std::vector<TBanner*> FItems;
  std::vector<std::unique_ptr<TBanner>> FCopies;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  uint32_t FID = 0;
  uint32_t FSkinID = 0;
  std::string FName;
  TBanners* FBanners = nullptr;
};

class TBannerContainerManager : public TObject {
 public:
  explicit TBannerContainerManager(TObject* owner = nullptr) : FOwner(owner) {}
  TBannerContainerManager(const TBannerContainerManager&) = delete;
  TBannerContainerManager& operator=(const TBannerContainerManager&) = delete;

  TObject* Owner() const { return FOwner; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TBanners* Banners() const { return FBanners; }
  void SetBanners(TBanners* banners) { FBanners = banners; }
  // A new container with a fresh ID and the manager's Banners, appended.
  TBannerContainer& Add();
  uint32_t NewContainerID() const;
  TBannerContainer* FindByID(uint32_t id) const;
  TBannerContainer* Items(int32_t index) const;  // nullptr outside 0 .. Count-1
  void Delete(int32_t index);                    // an index outside the list is ignored
  void Clear();
  void Assign(const TBannerContainerManager& source);

 private:
  TObject* FOwner = nullptr;
  std::vector<std::unique_ptr<TBannerContainer>> FItems;
  TBanners* FBanners = nullptr;
};

// The project records. The readers take the body on the record's size field and append one entry;
// an entry whose record fails to read is removed again before the error goes on.
void ReadBannerRecord(TBanners& banners, TStream& body);
void ReadBannerContainerRecord(TBannerContainerManager& containers, TStream& body);
// One record per entry, in list order.
void WriteBannerRecords(const TBanners& banners, TStream& body);
void WriteBannerContainerRecords(const TBannerContainerManager& containers, TStream& body);
