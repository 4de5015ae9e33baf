// SPDX-License-Identifier: GPL-2.0-or-later
// Levels 6 to 9 in the round flow: which rounds play them, and a restored game's range.
#include "engine/saved_game.h"
#include "package/puzzle_project.h"
#include "pieces/large_levels.h"
#include "pieces/template_library.h"
#include "session/game_session.h"
#include "session/session_layer.h"

namespace jig::session {

int32_t GameSession::largeLevelOfRound(const SavedGame* file, uint32_t pictureId) const {
  if (file) return isLargeLevel(file->level) ? file->level : -1;
  const PuzzleProject& p = *m_project;
  if (p.pictureLevels.empty()) return largeLevelForRange(p.numPiecesMin, p.numPiecesMax);
  const PicturePieceRange* level = p.findLevel(pictureId);
  return level ? largeLevelForRange(level->numPiecesMin, level->numPiecesMax) : -1;
}

void GameSession::applyLargeLevelRange(uint32_t pictureId, int32_t level) {
  // As a restored game of levels 0..3 does: the project's range (and the picture's) become the
  // level's, so the next round plays it too.
  PuzzleProject& p = *m_project;
  const PieceCountRange range = countRangeForLevel(uint8_t(level));
  p.numPiecesMin = range.minCount;
  p.numPiecesMax = range.maxCount;
  if (PicturePieceRange* entry = p.findLevel(pictureId)) {
    entry->numPiecesMin = p.numPiecesMin;
    entry->numPiecesMax = p.numPiecesMax;
  }
}

}  // namespace jig::session
