// SPDX-License-Identifier: GPL-2.0-or-later
#include "banners/banners.h"

#include <algorithm>
#include <limits>

#include "platform/core/errors.h"
#include "platform/core/random.h"
#include "platform/core/stream_io.h"

TBannerPictureSizeProc BannerPictureSizeProc;

namespace {

constexpr int32_t kIDRange = 2147483647;  // IDs are drawn from 0 .. 2^31 - 2

uint32_t SizeField(uint64_t size) {
  if (size > std::numeric_limits<uint32_t>::max()) throw EWriteError();
  return static_cast<uint32_t>(size);
}

}  // namespace

// --- TBanner ---

void TBanner::SetEventID(int32_t id) {
  FEventID = id;
  FScript.SetID(id);
  FScript.Parameter().Clear();
  if (id == kOpenHiddenEventID) FScript.AddTextParameter(FURL);
}

void TBanner::UpdateSize() {
  if (FTypeData != tdJPG && FTypeData != tdBMP && FTypeData != tdGIF) return;
  if (!BannerPictureSizeProc) return;
  const TPoint size = BannerPictureSizeProc(FTypeData, FData.Memory(), FData.Bytes().size());
  FWidth = size.X;
  FHeight = size.Y;
}

void TBanner::Assign(const TBanner& source) {
  if (&source == this) return;
  FID = source.FID;
  FData = TMemoryStream(source.FData.Bytes());
  FLeft = source.FLeft;
  FTop = source.FTop;
  FEventID = source.FEventID;
  FInterval = source.FInterval;
  FURL = source.FURL;
  FTypeData = source.FTypeData;
  FWidth = source.FWidth;
  FHeight = source.FHeight;
  FName = source.FName;
  FScript.Assign(source.FScript);
  UpdateSize();
}

void TBanner::AssignTo(TBanner& dest) const {
  if (&dest == this) return;
  dest.Assign(*this);
  dest.SetEventID(FEventID);
}

void TBanner::SaveToStream(TStream& stream) const {
  const uint64_t d = FData.Bytes().size();
  const uint32_t declared = SizeField(33 + uint64_t{FName.size()} + FURL.size() + d);
  WriteUWord(stream, BannerTag::Banner);
  WriteDWord(stream, declared);
  WriteDWord(stream, FID);
  WriteString(stream, FName);
  WriteString(stream, FURL);
  WriteInt(stream, FLeft);
  WriteInt(stream, FTop);
  WriteInt(stream, FEventID);
  WriteInt(stream, FInterval);
  WriteByte(stream, FTypeData);
  WriteDWord(stream, static_cast<uint32_t>(d));
  if (d > 0) stream.WriteBuffer(FData.Memory(), static_cast<int64_t>(d));
}

void TBanner::LoadFromStream(TStream& stream) {
  const uint32_t id = ReadDWord(stream);
  std::string name = ReadString(stream);
  std::string url = ReadString(stream);
  const int32_t left = ReadInt(stream);
  const int32_t top = ReadInt(stream);
  const int32_t eventID = ReadInt(stream);
  const int32_t interval = ReadInt(stream);
  const auto typeData = static_cast<TTypeData>(ReadByte(stream));
  std::vector<uint8_t> data = ReadBytes(stream, ReadDWord(stream));

  FID = id;
  FName = std::move(name);
  FURL = std::move(url);
  FLeft = left;
  FTop = top;
  SetEventID(eventID);  // after URL: the script's parameter is taken from it
  FInterval = interval;
  FTypeData = typeData;
  FData = TMemoryStream(std::move(data));
  UpdateSize();
}

// --- TBanners ---

TBanner& TBanners::Add() {
  auto banner = std::make_unique<TBanner>(this);
  banner->SetID(NewBannerID());
  FItems.push_back(std::move(banner));
  return *FItems.back();
}

uint32_t TBanners::NewBannerID() const {
  for (;;) {
    const auto id = static_cast<uint32_t>(Random(kIDRange));
    if (!FindByID(id)) return id;
  }
}

TBanner* TBanners::FindByID(uint32_t id) const {
  for (const auto& b : FItems)
    if (b->ID() == id) return b.get();
  return nullptr;
}

TBanner* TBanners::Items(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(index)].get();
}

void TBanners::Delete(int32_t index) {
  if (index < 0 || index >= Count()) return;
  FItems.erase(FItems.begin() + index);
}

void TBanners::Clear() { FItems.clear(); }

void TBanners::Assign(const TBanners& source) {
  if (&source == this) return;
  Clear();
  for (const auto& b : source.FItems) Add().Assign(*b);
}

// --- TBannerContainer ---

TBanner* TBannerContainer::Items(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(index)];
}

void TBannerContainer::AddBanner(TBanner* banner) { FItems.push_back(banner); }

void TBannerContainer::ClearBanners() { FItems.clear(); }

int32_t TBannerContainer::Width() const {
  int32_t w = 0;
  for (const TBanner* b : FItems) w = std::max(w, b->Width());
  return w;
}

int32_t TBannerContainer::Height() const {
  int32_t h = 0;
  for (const TBanner* b : FItems) h = std::max(h, b->Height());
  return h;
}

void TBannerContainer::SaveToStream(TStream& stream) const {
  const uint64_t c = FItems.size();
  const uint32_t declared = SizeField(24 + uint64_t{FName.size()} + 4 * c);
  WriteUWord(stream, BannerTag::Container);
  WriteDWord(stream, declared);
  WriteDWord(stream, FID);
  WriteString(stream, FName);
  WriteDWord(stream, FSkinID);
  WriteDWord(stream, static_cast<uint32_t>(c));
  for (const TBanner* b : FItems) WriteDWord(stream, b->ID());
  WriteInt(stream, FLeft);
  WriteInt(stream, FTop);
}

void TBannerContainer::LoadFromStream(TStream& stream) {
  const uint32_t id = ReadDWord(stream);
  std::string name = ReadString(stream);
  const uint32_t skinID = ReadDWord(stream);
  const uint32_t count = ReadDWord(stream);
  if (int64_t{count} * 4 > stream.Remaining()) throw EReadError();
  std::vector<TBanner*> found;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t bannerID = ReadDWord(stream);
    if (TBanner* b = FBanners ? FBanners->FindByID(bannerID) : nullptr) found.push_back(b);
  }
  const int32_t left = ReadInt(stream);
  const int32_t top = ReadInt(stream);

  FID = id;
  FName = std::move(name);
  FSkinID = skinID;
  FItems.insert(FItems.end(), found.begin(), found.end());
  FLeft = left;
  FTop = top;
}

void TBannerContainer::Assign(const TBannerContainer& source) {
  if (&source == this) return;
  FLeft = source.FLeft;
  FTop = source.FTop;
  FID = source.FID;
  FSkinID = source.FSkinID;
  FName = source.FName;
  std::vector<std::unique_ptr<TBanner>> copies;
  std::vector<TBanner*> items;
  for (const TBanner* b : source.FItems) {
    copies.push_back(std::make_unique<TBanner>(this));
    copies.back()->Assign(*b);
    items.push_back(copies.back().get());
  }
  FItems = std::move(items);
  FCopies = std::move(copies);
}

// --- TBannerContainerManager ---

TBannerContainer& TBannerContainerManager::Add() {
  auto c = std::make_unique<TBannerContainer>(this);
  c->SetID(NewContainerID());
  c->SetBanners(FBanners);
  FItems.push_back(std::move(c));
  return *FItems.back();
}

uint32_t TBannerContainerManager::NewContainerID() const {
  for (;;) {
    const auto id = static_cast<uint32_t>(Random(kIDRange));
    if (!FindByID(id)) return id;
  }
}

TBannerContainer* TBannerContainerManager::FindByID(uint32_t id) const {
  for (const auto& c : FItems)
    if (c->ID() == id) return c.get();
  return nullptr;
}

TBannerContainer* TBannerContainerManager::Items(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(index)].get();
}

void TBannerContainerManager::Delete(int32_t index) {
  if (index < 0 || index >= Count()) return;
  FItems.erase(FItems.begin() + index);
}

void TBannerContainerManager::Clear() { FItems.clear(); }

void TBannerContainerManager::Assign(const TBannerContainerManager& source) {
  if (&source == this) return;
  Clear();
  for (const auto& c : source.FItems) Add().Assign(*c);
}

// --- project records ---

void ReadBannerRecord(TBanners& banners, TStream& body) {
  ReadDWord(body);  // DeclaredSize: the content is read by its own layout
  TBanner& banner = banners.Add();
  try {
    banner.LoadFromStream(body);
  } catch (...) {
    banners.Delete(banners.Count() - 1);
    throw;
  }
}

void ReadBannerContainerRecord(TBannerContainerManager& containers, TStream& body) {
  ReadDWord(body);
  TBannerContainer& container = containers.Add();
  try {
    container.LoadFromStream(body);
  } catch (...) {
    containers.Delete(containers.Count() - 1);
    throw;
  }
}

void WriteBannerRecords(const TBanners& banners, TStream& body) {
  for (int32_t i = 0; i < banners.Count(); ++i) banners.Items(i)->SaveToStream(body);
}

void WriteBannerContainerRecords(const TBannerContainerManager& containers, TStream& body) {
  for (int32_t i = 0; i < containers.Count(); ++i) containers.Items(i)->SaveToStream(body);
}
