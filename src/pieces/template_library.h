// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pieces/large_levels.h"
#include "pieces/pieces_layer.h"
#include "platform/core/bitmap32.h"
#include "platform/core/errors.h"
#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"
#include "platform/core/streams.h"

namespace jig::pieces {

// A piece library that cannot serve a cut: no size fits the level, a size lacks templates of one
// orientation, a template is malformed, or a piece could not be composed.
class PieceTemplateError : public Error {
 public:
  using Error::Error;
};

// Pixels of one grid cell in the work picture.
struct CellSize {
  uint8_t cellWidth = 0;
  uint8_t cellHeight = 0;
  constexpr bool operator==(const CellSize&) const = default;
};

// One pre-drawn edge strip. Mask 0 shapes the edge for the piece below (horizontal) or left
// (vertical) of the edge, mask 1 for the piece on the other side.
class EdgeTemplate {
 public:
  uint16_t width = 0;
  uint16_t height = 0;
  std::array<std::vector<uint8_t>, 2> masks;
  bool vertical = false;
  uint8_t sizeIndex = 0;  // 0..127

  // Decodes mask 0 (sides 0, 1) or mask 1 (sides 2, 3) with its top-left at (X, Y). Whatever the
  // mask bytes, nothing is read past the mask and nothing is written outside Target: a code that
  // runs past the end of the mask ends the drawing, and pixels off the target are skipped.
  void drawMask(int32_t x, int32_t y, Bitmap32& target, int side) const;
};

struct ComposedPiece {
  int32_t x = 0;  // home position of the piece's bitmap in the work picture
  int32_t y = 0;
  Bitmap32 bitmap;
  int32_t topTemplate = -1;  // -1: flat edge
  int32_t bottomTemplate = -1;
  int32_t rightTemplate = -1;
  int32_t leftTemplate = -1;
};

// The bevel drawn on a flat edge: n lines whose alphas run down from n * 28 + base by 28.
struct FlatEdgeBevel {
  int32_t lines = 0;
  int32_t baseAlpha = 0;
  uint8_t alpha(int32_t i) const { return uint8_t(lines * 28 + baseAlpha - 28 * (i - 1)); }  // i = 1..Lines
};
FlatEdgeBevel bevelForCellWidth(int32_t cellWidth);

// Piece-count range [MinCount, MaxCount] of a difficulty level.
struct PieceCountRange {
  uint16_t minCount = 0;
  uint16_t maxCount = 0;
};
PieceCountRange countRangeForLevel(uint8_t level);

// The template library, the grid chosen for one picture, and the composition of its pieces.
class TemplateLibrary : public EventSender {
 public:
  TemplateLibrary() = default;

  // Library stream: u32 compressed length, then a zlib stream. Reading replaces the sizes and
  // appends the templates; on any error the collection is left as it was. A template of width or
  // height 0, or one whose size index is not a listed size, makes the whole library refused.
  void readFrom(ByteStream& stream);
  void loadFromFile(const std::string& fileName);
  void writeTo(ByteStream& stream) const;

  // Building a library in memory (generator, project writer, tests).
  void setSizes(std::vector<CellSize> sizes) {
    unshelve();
    m_sizes = std::move(sizes);
  }
  void addTemplate(EdgeTemplate t) {
    unshelve();
    m_templates.push_back(std::move(t));
  }
  void clearTemplates() {
    unshelve();
    m_templates.clear();
  }

  uint8_t level() const { return m_level; }
  void setLevel(uint8_t level) { m_level = level; }

  // Chooses chosenSize for Picture and fills workPicture. Throws PieceTemplateError when no
  // size meets the level. An empty picture chooses nothing (chosenSize stays -1).
  void chooseSize();
  // The same for a picture that stands for one of Width x Height (it may have been decoded
  // smaller): the choice is made for that size and workPicture is stretched from Source, which
  // is not copied beforehand. Picture is left alone.
  void chooseSizeFrom(const Bitmap32& source, int32_t width, int32_t height);
  // The same choice for a picture of that size, without touching either picture: Width and
  // Height are set, workPicture is left empty.
  void chooseSizeFor(int32_t pictureWidth, int32_t pictureHeight);
  // True when the choice was the picture's own size, so workPicture is a plain copy.
  bool chosenExact() const { return m_chosenExact; }

  // A large level (6..9) chooses its grid by largeGridFor and draws the templates of its cell from
  // this seed; while it is chosen, sizes and templates are those alone (size index 0), and the
  // library's own come back with the next choice of a level 0..5.
  uint32_t largeTemplateSeed() const { return m_largeSeed; }
  void setLargeTemplateSeed(uint32_t seed) { m_largeSeed = seed; }
  // Threads that draw a large level's templates (0: one per core); the cut sets its own count.
  void setDrawingThreads(int32_t threads) { m_drawingThreads = threads; }
  // The grid of the last large choice (empty otherwise), and its cell and seed.
  const LargeGrid& largeGrid() const { return m_largeGrid; }
  LargeCut largeCut() const {
    if (m_largeGrid.cols == 0) return {};
    return {m_largeGrid.cellWidth, m_largeGrid.cellHeight, m_largeSeed};
  }
  // True when the work picture is the source itself, at workOffset: a large level's photo used at
  // its own size is not copied (workPicture stays empty).
  bool workFromSource() const { return m_workFromSource; }
  Point workOffset() const { return m_workOffset; }

  // A fresh random cut of workPicture: dealShapes, then every piece's bitmap composed on up to
  // `threads` threads (0: one per core).
  void assignShapes(int32_t threads = 0);
  // The random part of assignShapes alone: template indexes and home positions of every piece,
  // bitmaps left empty. All draws happen here, in row-major order.
  void dealShapes();

  // Composes one piece from Source (the work picture). Any failure raises PieceTemplateError
  // whose message is the four indexes "top right bottom left". Safe to call from several
  // threads at once for different Dest bitmaps.
  void buildPieceBitmap(const Bitmap32& source, Bitmap32& dest, int32_t top, int32_t right, int32_t bottom,
                        int32_t left, int32_t x, int32_t y) const;
  // The size buildPieceBitmap gives a piece with these edges (indexes must be valid or -1).
  Point pieceSize(int32_t top, int32_t right, int32_t bottom, int32_t left) const;

  const EdgeTemplate& templateAt(int32_t i) const { return m_templates.at(size_t(i)); }
  int32_t templateCount() const { return int32_t(m_templates.size()); }
  // True when some template has this orientation and size index.
  bool hasTemplates(bool vertical, int32_t sizeIndex) const;
  ComposedPiece& piece(int32_t i) { return m_pieces.at(size_t(i)); }
  const ComposedPiece& piece(int32_t i) const { return m_pieces.at(size_t(i)); }
  int32_t pieceCount() const { return int32_t(m_pieces.size()); }

  const std::vector<CellSize>& sizes() const { return m_sizes; }
  int32_t chosenSize() const { return m_chosenSize; }
  uint16_t maxWidth() const { return m_maxWidth; }
  uint16_t maxHeight() const { return m_maxHeight; }

  // 0 while no size is chosen.
  uint16_t width() const;
  uint16_t height() const;
  uint16_t cols() const;
  uint16_t rows() const;

  Bitmap32& picture() { return m_picture; }
  const Bitmap32& picture() const { return m_picture; }
  void setPicture(const Bitmap32& p) { m_picture = p; }
  Bitmap32& workPicture() { return m_workPicture; }
  const Bitmap32& workPicture() const { return m_workPicture; }

 private:
  const EdgeTemplate* edgeTemplate(int32_t index) const;  // nullptr for -1; throws when out of range
  int32_t drawTemplate(bool vertical);
  void choose(int32_t pictureWidth, int32_t pictureHeight);
  void chooseLarge(int32_t pictureWidth, int32_t pictureHeight);
  void unshelve();

  Bitmap32 m_picture;
  Bitmap32 m_workPicture;
  uint8_t m_level = 0;
  std::vector<CellSize> m_sizes;
  std::vector<EdgeTemplate> m_templates;
  int32_t m_chosenSize = -1;
  bool m_chosenExact = false;
  int32_t m_gridWidth = 0;  // the work picture's size, also when it is not filled
  int32_t m_gridHeight = 0;
  uint16_t m_maxWidth = 1024;
  uint16_t m_maxHeight = 768;
  std::vector<ComposedPiece> m_pieces;
  // Large levels: the library's own sizes and templates while a large level's are in their place.
  struct Shelf {
    bool holds = false;
    std::vector<CellSize> sizes;
    std::vector<EdgeTemplate> templates;
  } m_shelf;
  uint32_t m_largeSeed = pieces::largeTemplateSeed();  // the free function, not the getter
  uint32_t m_shelvedSeed = 0;
  int32_t m_drawingThreads = 0;  // the seed the large templates in place were drawn from
  LargeGrid m_largeGrid;
  bool m_workFromSource = false;
  Point m_workOffset{0, 0};
};

}  // namespace jig::pieces
