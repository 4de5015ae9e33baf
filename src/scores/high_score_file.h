// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "scores/high_score_table.h"
#include "scores/scores_layer.h"

namespace jig::scores {

// Adds entries to a high-score file so that writers never lose each other's: under an advisory
// lock beside the file (FileLock), the file is read as it is now, the entries are added to it by
// the table's own ranking (addScore), and the result is written atomically. The game, other games
// of the same install and jigsaw-pack all save this way.
//
// Start is the table to begin from while the file does not exist yet (an install's shipped file).
// A file that exists but is not a high-score file, or is damaged, is left as it is when there is
// nothing to add; with entries to add it is replaced when replaceUnreadable, and otherwise raises
// (HighScoreFileError, or Error for a file of another kind). Nothing is written when the
// bytes would not change. Returns the table as written (or as found).
HighScoreTable mergeIntoHighScoreFile(const std::string& fileName, const std::vector<HighScoreEntry>& added,
                                  const HighScoreTable& start, bool replaceUnreadable);

}  // namespace jig::scores
