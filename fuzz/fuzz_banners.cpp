// SPDX-License-Identifier: GPL-2.0-or-later
// Banner and banner container records (tag + record, other tags skipped by their size). What was
// read must write, read back without error and write again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/all_layers.h"
#include "banners/banners.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

namespace {

void readBody(BannerList& banners, BannerSlotList& containers, ByteStream& body) {
  while (body.remaining() >= 2) {
    const uint16_t tag = readU16(body);
    if (tag == banner_tag::kBanner)
      readBannerRecord(banners, body);
    else if (tag == banner_tag::kContainer)
      readBannerContainerRecord(containers, body);
    else
      body.skip(readI32(body));
  }
}

MemoryStream writeBody(const BannerList& banners, const BannerSlotList& containers) {
  MemoryStream s;
  writeBannerRecords(banners, s);
  writeBannerContainerRecords(containers, s);
  s.setPosition(0);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BannerList banners;
  BannerSlotList containers;
  containers.setBanners(&banners);
  try {
    MemoryStream in(data, static_cast<int64_t>(size));
    readBody(banners, containers, in);
  } catch (const Error&) {
  }
  MemoryStream first = writeBody(banners, containers);
  BannerList banners2;
  BannerSlotList containers2;
  containers2.setBanners(&banners2);
  readBody(banners2, containers2, first);
  if (first.bytes() != writeBody(banners2, containers2).bytes()) std::abort();
  return 0;
}
