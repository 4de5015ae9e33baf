// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "scores/high_score_table.h"
#include "scores/scores_layer.h"

namespace jig::scores {

// One row of the high-score list: "No", "Name" and "Time" as the list shows them.
struct HighScoreRow {
  std::string no;
  std::string name;  // the stored bytes; the display layer decides how to show them
  std::string time;  // clock text, "hh:mm:ss"
  bool operator==(const HighScoreRow&) const = default;
};

// The rows of the list for a level: the non-empty entries among the first ten, numbered by their
// rank (1..10). A level out of range gives no rows.
std::vector<HighScoreRow> highScoreRows(const HighScoreTable& scores, int level);

}  // namespace jig::scores
