// SPDX-License-Identifier: GPL-2.0-or-later
// Levels 6 to 9 in the round flow: which rounds play them, a restored game's range, and the play
// area larger than the board that they and a small board need.
#include <algorithm>
#include <cmath>

#include "engine/saved_game.h"
#include "package/puzzle_project.h"
#include "pieces/large_levels.h"
#include "pieces/template_library.h"
#include "session/game_session.h"
#include "session/session_layer.h"

namespace jig::session {

namespace {
// A large level spreads its pieces over about 3.5 times the assembled picture's area.
constexpr double kLargeSpread = 1.87;
// Board pixels left around an assembled picture the board is too small for.
constexpr int32_t kAssembledMargin = 40;
}  // namespace

Point GameSession::playAreaFor(int32_t level, Point assembled, int32_t clientWidth, int32_t clientHeight) {
  const Point forced = playAreaOverride(clientWidth, clientHeight);
  if (forced.x > 0) return forced;
  if (assembled.x <= 0 || assembled.y <= 0) return Point{0, 0};
  Point wanted;
  if (isLargeLevel(level)) {
    wanted = Point{int32_t(std::ceil(assembled.x * kLargeSpread)), int32_t(std::ceil(assembled.y * kLargeSpread))};
  } else if (assembled.x > clientWidth || assembled.y > clientHeight) {
    // A board smaller than the picture (a skin's puzzle area) could not hold it once solved.
    wanted = Point{assembled.x + 2 * kAssembledMargin, assembled.y + 2 * kAssembledMargin};
  } else {
    return Point{0, 0};  // the board as it is
  }
  return Point{std::max(wanted.x, clientWidth), std::max(wanted.y, clientHeight)};
}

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
