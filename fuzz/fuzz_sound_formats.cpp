// SPDX-License-Identifier: GPL-2.0-or-later
// The sound-format table reader.
#include "media/usound_id_fmt.h"
#include "RoundTripFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzRoundTrip<TSoundIDFormatAssoc>(data, size);
}
