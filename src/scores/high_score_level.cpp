// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/high_score_level.h"

#include "scores/high_score_table.h"
#include "scores/scores_layer.h"

namespace jig::scores {

uint8_t highScoreLevelOf(int pieceLevel) {
  switch (pieceLevel) {
    case 0: return difficulty_level::kVeryEasy;
    case 1: return difficulty_level::kEasy;
    case 2: return difficulty_level::kNormal;
    case 6:
    case 7:
    case 8:
    case 9: return uint8_t(pieceLevel);  // the large levels keep a table each
    default: return difficulty_level::kHard;  // the file has four tables: the rest is "more than 100"
  }
}

}  // namespace jig::scores
