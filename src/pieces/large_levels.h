// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "pieces/pieces_layer.h"
#include "platform/codecs/picture_decoder.h"

namespace jig::pieces {

// Levels 6 to 9 cut the photo at up to its full resolution into about 500, 1000, 2000 and 5000
// pieces. Their templates are not in the library: they are drawn for the level's cell size when a
// round needs them, by the generator that drew the library, so they measure as its pieces do.
constexpr uint8_t kFirstLargeLevel = 6;
constexpr uint8_t kLastLevel = 9;
constexpr bool isLargeLevel(int32_t level) { return level >= kFirstLargeLevel && level <= kLastLevel; }

// Cells of the large levels, in work-picture pixels. The smallest is the smallest cell of the
// shipped library, so no piece is smaller than a level-5 piece can be; the largest keeps a strip
// within the library format's byte.
constexpr int32_t kMinLargeCell = 38;
constexpr int32_t kMaxLargeCell = 250;
// A photo is stretched by at most this much to give the level's cells; a smaller one needs more
// pixels for the level.
constexpr double kMaxLargeUpscale = 2.0;
// Templates drawn per orientation for a large level (the record's byte codes hold 254 in all).
constexpr int32_t kLargeTemplatesPerOrientation = 8;
// The seed the templates of a large level are drawn from; a saved game stores the one it used.
uint32_t largeTemplateSeed();

// What a cut of a large level needs besides the level and the photo to draw the same templates
// again: the cell they were drawn for and the seed. Empty (all 0) for levels 0..5.
struct LargeCut {
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  uint32_t templateSeed = 0;
  bool empty() const { return cellWidth == 0 && cellHeight == 0; }
  bool operator==(const LargeCut&) const = default;
};

// The grid of a large level for a photo: Cols x Rows cells of CellWidth x CellHeight, cut from the
// photo scaled by Scale (1 for most photos) and centred: less than a pixel per cell of the photo's
// edges is left off, where scaling it to fit would resample every piece.
struct LargeGrid {
  int32_t cols = 0;
  int32_t rows = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  double scale = 1.0;
  int32_t workWidth() const { return cols * cellWidth; }
  int32_t workHeight() const { return rows * cellHeight; }
};
// The grid whose count lies in the level's range, as near its middle as cells of about square
// shape allow. An empty photo gives an empty grid. Throws PieceTemplateError, naming the size the
// level needs, for a photo too small for the level.
LargeGrid largeGridFor(uint8_t level, int32_t pictureWidth, int32_t pictureHeight);

// The large level a piece-count range stands for: the level whose range holds it, or -1.
int32_t largeLevelForRange(int32_t minCount, int32_t maxCount);

// The size a picture is decoded at for a round of Level on a board of that size: the whole photo
// for a large level (within the decoder's limit), otherwise cutNeed's.
PictureSize cutNeedForLevel(int32_t level, int32_t boardWidth, int32_t boardHeight);

}  // namespace jig::pieces
