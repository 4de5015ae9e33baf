// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// One harness for the stream readers that can write back what they read: whatever was read, also
// when reading failed part way, must save, reload and save again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/all_layers.h"
#include "platform/core/errors.h"
#include "platform/core/streams.h"

template <typename T>
int fuzzRoundTrip(const uint8_t* data, size_t size) {
  T object;
  try {
    MemoryStream in(data, static_cast<int64_t>(size));
    object.readFrom(in);
  } catch (const Error&) {
    // Malformed input must fail with one of the system's errors; what was appended stays.
  }
  MemoryStream first;
  object.writeTo(first);
  T again;
  first.setPosition(0);
  again.readFrom(first);
  MemoryStream second;
  again.writeTo(second);
  if (first.bytes() != second.bytes()) std::abort();
  return 0;
}
