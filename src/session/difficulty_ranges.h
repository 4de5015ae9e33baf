// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "session/session_layer.h"

namespace jig::session {

// One row of the levels a package-wide piece range is played at: the pieces of the row (both
// ends counted), the cutter's piece level, and the piece scale the round keeps for later.
struct DifficultyRange {
  static constexpr float kPackageScale = 0;  // the package's default scale
  static constexpr float kKeepScale = -1;    // the scale the last round had

  int32_t minPieces;
  int32_t maxPieces;
  uint16_t pieceLevel;
  float scale;
};

// The rows in order of pieces, one per piece level, with no gap between them.
std::span<const DifficultyRange> difficultyRanges();

// The row a package-wide range (min, max) is played at: the one that holds the middle of the
// range. A row of the difficulty dialog is itself; a range across rows is cut nearer its middle
// than either end, and a middle below the first row takes the first.
const DifficultyRange& difficultyForRange(int32_t min, int32_t max);

}  // namespace jig::session
