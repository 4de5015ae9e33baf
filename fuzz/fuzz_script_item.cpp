// SPDX-License-Identifier: GPL-2.0-or-later
// The script item stream reader.
#include "scripts/script_actions.h"
#include "round_trip_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzRoundTrip<ScriptCall>(data, size);
}
