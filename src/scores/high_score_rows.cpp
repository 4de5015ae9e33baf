// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/high_score_rows.h"

#include "platform/core/clock_text.h"

std::vector<THighScoreRow> HighScoreRows(const THighScore& scores, int level) {
  std::vector<THighScoreRow> rows;
  for (int i = 0; i < THighScore::TopCount; ++i) {
    const THighScoreData e = scores.GetScore(level, i);
    if (e.Empty()) continue;
    rows.push_back({std::to_string(i + 1), e.Name, FormatClockText(e.Time)});
  }
  return rows;
}
