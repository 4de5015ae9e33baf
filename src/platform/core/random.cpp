// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/random.h"

#include <chrono>

namespace jig::core {

namespace {
// Advances one shared 32-bit state per draw and scales it to an integer range or a fraction;
// seeding replaces that state.
uint32_t gSeed = 0;

uint32_t next() {
  gSeed = gSeed * 134775813u + 1u;
  return gSeed;
}
}  // namespace

int32_t randomBelow(int32_t n) {
  // Drawn before the range check, so n <= 0 still advances the sequence.
  const uint32_t r = next();
  if (n <= 0) return 0;
  // For r = 2^31 and n = 6 this gives 3.
  return static_cast<int32_t>((static_cast<uint64_t>(r) * static_cast<uint32_t>(n)) >> 32);
}

double randomUnit() { return static_cast<double>(next()) / 4294967296.0; }

void seedRandomFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  gSeed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void setRandomSeed(uint32_t seed) { gSeed = seed; }
uint32_t randomSeed() { return gSeed; }

}  // namespace jig::core
