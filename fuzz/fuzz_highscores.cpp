// SPDX-License-Identifier: GPL-2.0-or-later
// The high score reader on arbitrary bytes: it either loads or reports a damaged file, and what it
// loads saves and loads back to the same lists.
#include <cstddef>
#include <cstdint>

#include "app/all_layers.h"
#include "scores/high_score_rows.h"
#include "scores/high_score_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryStream in(data, static_cast<int64_t>(size));
  HighScoreTable table;
  try {
    table.readFrom(in);
  } catch (const HighScoreFileError&) {
    if (!table.damaged()) __builtin_trap();
    for (int level = 0; level < kHighScoreLevelCount; ++level)
      if (!table.entries(level).empty()) __builtin_trap();
    return 0;
  }
  MemoryStream saved;
  table.writeTo(saved);
  HighScoreTable back;
  back.readFrom(saved);
  for (int level = 0; level < kHighScoreLevelCount; ++level) {
    if (back.entries(level) != table.entries(level)) __builtin_trap();
    if (highScoreRows(back, level).size() > HighScoreTable::kTopCount) __builtin_trap();
    int position = 0;
    back.isHighScore(level, 0, position);
  }
  return 0;
}
