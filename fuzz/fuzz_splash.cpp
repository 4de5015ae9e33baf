// SPDX-License-Identifier: GPL-2.0-or-later
// The splash picture's chunk stream. A stream that loads must save, load and save again to the
// same bytes; one that fails must leave the splash as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/all_layers.h"
#include "package/splash_picture.h"
#include "platform/core/errors.h"
#include "platform/core/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> kBefore = {0xFF, 0xD8, 0xFF, 0xD9};
  SplashPicture splash;
  splash.setJpegData(kBefore);
  try {
    MemoryStream in(data, static_cast<int64_t>(size));
    splash.readFrom(in);
  } catch (const Error&) {
    if (splash.jpegData() != kBefore) std::abort();
  }
  MemoryStream first;
  splash.writeTo(first);
  SplashPicture again;
  again.readFrom(first);
  MemoryStream second;
  again.writeTo(second);
  if (first.bytes() != second.bytes()) std::abort();
  return 0;
}
