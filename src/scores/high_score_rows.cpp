// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/high_score_rows.h"

#include "platform/core/clock_text.h"
#include "scores/scores_layer.h"

namespace jig::scores {

// Turns one level's ranked list into display rows; an index past the list's end yields an empty
// entry, so a short list simply gives fewer rows.
std::vector<HighScoreRow> highScoreRows(const HighScoreTable& scores, int level) {
  std::vector<HighScoreRow> rows;
  for (int i = 0; i < HighScoreTable::kTopCount; ++i) {
    const HighScoreEntry e = scores.entry(level, i);
    if (e.empty()) continue;
    rows.push_back({std::to_string(i + 1), e.name, formatClockText(e.time)});
  }
  return rows;
}

}  // namespace jig::scores
