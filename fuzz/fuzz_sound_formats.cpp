// SPDX-License-Identifier: GPL-2.0-or-later
// The sound-format table reader.
#include "app/all_layers.h"
#include "round_trip_fuzz.h"
#include "sound/sound_format_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzRoundTrip<SoundFormatTable>(data, size);
}
