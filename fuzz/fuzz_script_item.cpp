// SPDX-License-Identifier: GPL-2.0-or-later
// The script item stream reader.
#include "app/all_layers.h"
#include "round_trip_fuzz.h"
#include "scripts/script_actions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzRoundTrip<ScriptCall>(data, size);
}
