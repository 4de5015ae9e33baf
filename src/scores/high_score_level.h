// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "scores/scores_layer.h"

namespace jig::scores {

// The table a win is filed under, from the piece level the round was cut at (0 fewer than 25
// pieces, 1 up to 50, 2 up to 100, 3 to 5 more than 100; levels 6 to 9 have a table each, under
// their own number). Every level has a table, so every clean win can rank.
uint8_t highScoreLevelOf(int pieceLevel);

}  // namespace jig::scores
