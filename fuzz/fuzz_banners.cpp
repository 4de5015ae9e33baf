// SPDX-License-Identifier: GPL-2.0-or-later
// Banner and banner container records (tag + record, other tags skipped by their size). What was
// read must write, read back without error and write again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "banners/banners.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

namespace {

void ReadBody(TBanners& banners, TBannerContainerManager& containers, TStream& body) {
  while (body.Remaining() >= 2) {
    const uint16_t tag = ReadUWord(body);
    if (tag == BannerTag::Banner)
      ReadBannerRecord(banners, body);
    else if (tag == BannerTag::Container)
      ReadBannerContainerRecord(containers, body);
    else
      body.Skip(ReadInt(body));
  }
}

TMemoryStream WriteBody(const TBanners& banners, const TBannerContainerManager& containers) {
  TMemoryStream s;
  WriteBannerRecords(banners, s);
  WriteBannerContainerRecords(containers, s);
  s.SetPosition(0);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBanners banners;
  TBannerContainerManager containers;
  containers.SetBanners(&banners);
  try {
    TMemoryStream in(data, static_cast<int64_t>(size));
    ReadBody(banners, containers, in);
  } catch (const Exception&) {
  }
  TMemoryStream first = WriteBody(banners, containers);
  TBanners banners2;
  TBannerContainerManager containers2;
  containers2.SetBanners(&banners2);
  ReadBody(banners2, containers2, first);
  if (first.Bytes() != WriteBody(banners2, containers2).Bytes()) std::abort();
  return 0;
}
