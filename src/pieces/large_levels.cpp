// SPDX-License-Identifier: GPL-2.0-or-later
#include "pieces/large_levels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "pieces/piece_cutter.h"
#include "pieces/pieces_layer.h"
#include "platform/core/translation.h"
#include "pieces/template_library.h"
#include "templategen/template_generator.h"

namespace jig::pieces {

uint32_t largeTemplateSeed() { return templategen::kDefaultTemplateSeed; }

LargeGrid largeGridFor(uint8_t level, int32_t pictureWidth, int32_t pictureHeight) {
  if (!isLargeLevel(level) || pictureWidth <= 0 || pictureHeight <= 0) return {};
  const PieceCountRange range = countRangeForLevel(level);
  const int32_t middle = (range.minCount + range.maxCount) / 2;
  const double aspect = double(pictureWidth) / pictureHeight;
  // Cells within 15 % of square; for a photo too long for that (a narrow strip) the squarest grid
  // in range is taken instead.
  constexpr double kSquareEnough = 0.1398;  // ln 1.15
  int32_t bestCols = 0, bestRows = 0;
  int64_t bestMiss = std::numeric_limits<int64_t>::max();
  double bestSkew = std::numeric_limits<double>::max();
  for (int32_t rows = 1; rows <= range.maxCount; ++rows) {
    const double wanted = rows * aspect;
    if (wanted > range.maxCount + 1) break;
    // The columns nearest the square cell and one either side: a column more or less can bring
    // the count nearer the middle while the cells stay about square.
    for (auto cols = int32_t(std::floor(wanted)) - 1; cols <= int32_t(std::ceil(wanted)) + 1; ++cols) {
      const int64_t count = int64_t(cols) * rows;
      if (cols < 1 || count < range.minCount || count > range.maxCount) continue;
      const double skew = std::abs(std::log(aspect * rows / cols));  // of the cell's width to height
      const int64_t miss = skew <= kSquareEnough ? std::abs(count - middle) : std::numeric_limits<int64_t>::max() - 1;
      if (miss < bestMiss || (miss == bestMiss && skew < bestSkew)) {
        bestMiss = miss;
        bestSkew = skew;
        bestCols = cols;
        bestRows = rows;
      }
    }
  }
  if (bestCols == 0) throw PieceTemplateError(translate("LargeLevels", "The photo's shape leaves no grid for this difficulty level."));

  LargeGrid g;
  g.cols = bestCols;
  g.rows = bestRows;
  // Both sides of the cell within bounds: stretched for the shorter, shrunk for the longer.
  const double cellW = double(pictureWidth) / bestCols, cellH = double(pictureHeight) / bestRows;
  const double shortest = std::min(cellW, cellH), longest = std::max(cellW, cellH);
  if (shortest < kMinLargeCell) {
    g.scale = kMinLargeCell / shortest;
    if (g.scale > kMaxLargeUpscale) {
      const auto needW = int32_t(std::ceil(pictureWidth * g.scale / kMaxLargeUpscale));
      const auto needH = int32_t(std::ceil(pictureHeight * g.scale / kMaxLargeUpscale));
      throw PieceTemplateError(withArgs(translate("LargeLevels", "This difficulty level needs a larger photo: at least %1 x %2 pixels."), {std::to_string(needW), std::to_string(needH)}));
    }
  } else if (longest > kMaxLargeCell) {
    g.scale = kMaxLargeCell / longest;
  }
  auto cell = [&](int32_t side, int32_t count) {
    return std::clamp(int32_t(std::floor(side * g.scale / count)), kMinLargeCell, kMaxLargeCell);
  };
  g.cellWidth = cell(pictureWidth, bestCols);
  g.cellHeight = cell(pictureHeight, bestRows);
  return g;
}

int32_t largeLevelForRange(int32_t minCount, int32_t maxCount) {
  for (uint8_t level = kFirstLargeLevel; level <= kLastLevel; ++level) {
    const PieceCountRange r = countRangeForLevel(level);
    if (minCount >= r.minCount && maxCount <= r.maxCount && minCount <= maxCount) return level;
  }
  return -1;
}

PictureSize cutNeedForLevel(int32_t level, int32_t boardWidth, int32_t boardHeight) {
  if (isLargeLevel(level)) return {int32_t(kMaxBitmapSide), int32_t(kMaxBitmapSide)};
  return cutNeed(boardWidth, boardHeight);
}

}  // namespace jig::pieces
