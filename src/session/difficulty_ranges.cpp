// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/difficulty_ranges.h"

#include <climits>

#include "session/session_layer.h"

namespace jig::session {

namespace {
// Maps a piece range to a level by looking up its middle in a fixed table. The lookup compares
// upper ends only, so the rows must stay in ascending order.
constexpr DifficultyRange kRanges[] = {
    {0, 24, 0, 5.0f},
    {25, 50, 1, 4.0f},
    {51, 100, 2, 3.0f},
    {101, 150, 3, 2.0f},
    {151, 200, 4, DifficultyRange::kPackageScale},
    {201, INT32_MAX, 5, DifficultyRange::kKeepScale},
};
}  // namespace

std::span<const DifficultyRange> difficultyRanges() { return kRanges; }

const DifficultyRange& difficultyForRange(int32_t min, int32_t max) {
  // Summed in 64 bits, as 201 + INT32_MAX would overflow 32. The range 25 to 100 gives 62, the row
  // 51 to 100.
  const int64_t middle = (int64_t(min) + int64_t(max)) / 2;
  for (const DifficultyRange& row : kRanges)
    if (middle <= row.maxPieces) return row;
  return kRanges[std::size(kRanges) - 1];
}

}  // namespace jig::session
