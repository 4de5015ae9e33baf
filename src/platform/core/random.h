// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace jig::core {

// The one pseudo-random generator of the game logic, used on the GUI thread only. A linear
// congruential generator with a 32-bit seed, so a seeded run repeats exactly.
int32_t randomBelow(int32_t n);  // uniform in 0 .. n-1; 0 when n <= 0
double randomUnit();       // uniform in [0, 1)
void seedRandomFromClock();           // seed from the time of day
void setRandomSeed(uint32_t seed);
uint32_t randomSeed();

}  // namespace jig::core
