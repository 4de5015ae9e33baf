// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pieces/pieces_layer.h"
#include "pieces/template_library.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"
#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"

namespace jig::pieces {

// The stored piece record of saved games and of a project's stored cut: 40 bytes, little-endian.
struct StoredPieceRecord {
  uint8_t leftCode = 0;  // template index + 1; 0 = flat
  uint8_t topCode = 0;
  uint8_t rightCode = 0;
  uint8_t bottomCode = 0;
  int32_t x = 0;  // board position of the sprite's top-left corner
  int32_t y = 0;
  int32_t homeX = 0;  // unrotated sprite in the solved picture
  int32_t homeY = 0;
  int32_t startX = 0;
  int32_t startY = 0;
  int32_t width = 0;  // of the unrotated sprite
  int32_t height = 0;
  uint8_t quarterTurns = 0;  // clockwise
  uint8_t startRotation = 0;
  uint8_t state = 0;  // 1: joined to a neighbour
  constexpr bool operator==(const StoredPieceRecord&) const = default;
};

constexpr size_t kJigsawArrayDataSize = 40;
using StoredPieceBytes = std::array<uint8_t, kJigsawArrayDataSize>;
StoredPieceBytes packArrayData(const StoredPieceRecord& d);  // byte 39 is 0
StoredPieceRecord unpackArrayData(const uint8_t* bytes);      // reads 40 bytes; byte 39 is ignored

// One piece of a cut: the stored record plus its coded sprites and shadows per quarter turn.
// A cut codes only the turn a piece shows; the others are made from it on first use
// (makeMissingTurn), as the shadows are.
struct Piece : StoredPieceRecord {
  std::array<std::vector<uint8_t>, 4> sprites;  // empty: still to make (LazyTurns), or absent
  std::array<int32_t, 4> spriteSizes{};
  uint8_t selected = 0;
  std::array<std::vector<Argb32>, 4> shadows;  // empty: not made yet
  int32_t pixelCount = 0;
  uint8_t topDepth = 0;  // full depth of the template on that edge; 0 when flat
  uint8_t rightDepth = 0;
  uint8_t bottomDepth = 0;
  uint8_t leftDepth = 0;
  // Bit j: turn j is not coded yet and is to be made from a coded turn. A turn with neither a
  // sprite nor its bit is absent: the piece never shows it (rotation is off).
  uint8_t lazyTurns = 0;

  StoredPieceRecord arrayData() const { return *this; }
  bool turnToMake(int32_t turn) const { return (lazyTurns >> (turn & 3) & 1) != 0; }
  // Whether the piece can show that turn, made already or on first use.
  bool hasTurn(int32_t turn) const { return !sprites[size_t(turn & 3)].empty() || turnToMake(turn); }
};
using PieceRows = std::vector<std::vector<Piece>>;  // [row][column]

// The pixels of a Width x Height image turned Turns (0..3) quarter turns clockwise into Out:
// each turn takes (x, y) of a w x h image to (h - 1 - y, x).
void turnPixels(const Argb32* pixels, int32_t width, int32_t height, int32_t turns, std::vector<Argb32>& out);
// The pixels of turn Rotation of a piece, decoded from its sprite or turned from a coded turn;
// false (and Out empty) when it has none coded.
bool turnPixelsOf(const Piece& rec, int32_t rotation, std::vector<Argb32>& out);
// Codes turn Rotation of a piece from a coded turn when it is still to be made: the same bytes as
// coding that turn at the cut. True when it made the turn; Pixels, when given, then holds the
// turn's pixels. Not for pieces other threads use at the same time.
bool makeMissingTurn(Piece& rec, int32_t rotation, std::vector<Argb32>* pixels = nullptr);

// What a restored game hands the cutter: its level, grid, picture and stored records.
struct SavedCut {
  uint8_t level = 3;
  int32_t piecesX = 0;
  int32_t piecesY = 0;
  Bitmap32 picture;
  // The size Picture stands for when it was decoded smaller; 0 x 0: its own.
  PictureSize pictureSize;
  std::vector<StoredPieceRecord> pieces;
  // A large level's cell and template seed, as the game was cut; empty for levels 0..5.
  LargeCut largeCut;
};

// Soft shadow of an image: each pixel's alpha is the 5 x 5 box sum of alphas around it (outside
// counts 0) div 25, in colour RGB(30, 30, 30).
std::vector<Argb32> makeShadow(const Argb32* image, int32_t width, int32_t height);
inline std::vector<Argb32> makeShadow(const Bitmap32& image) {
  return makeShadow(image.pixels(), image.width(), image.height());
}

struct PieceGrid {
  int32_t count = 0;
  float scale = 0;
  int32_t rows = 0;
  int32_t cols = 0;
  int32_t margin = 0;
  int32_t cell = 0;
};
// The piece scale for a wanted piece-count range. Counts include the two extra rows and
// columns, so no grid has fewer than 9; when MaxCount cannot be met, the search ends once the
// cell outgrows the board or the scale reaches 64, with what it has then.
int32_t scaleForPieceCount(int32_t minCount, int32_t maxCount, int32_t picWidth, int32_t boardHeight,
                           int32_t boardWidth, int32_t picHeight, float& scale, int32_t& rows, int32_t& cols,
                           int32_t& margin, int32_t& cell);
PieceGrid scaleForPieceCount(int32_t minCount, int32_t maxCount, int32_t picWidth, int32_t picHeight,
                              int32_t boardWidth, int32_t boardHeight);

// The most of a picture a cut on a board of that size uses: the solution is at most about the
// board, the work picture the pieces come from at most 1024 x 768 plus a cell. A picture decoded
// at least this large (or whole) cuts into the same pieces as the whole picture, up to resampling.
PictureSize cutNeed(int32_t boardWidth, int32_t boardHeight);

// Cuts one picture into piece records with coded sprites and shadows, either freshly at random
// or from a saved game's records.
class PieceCutter : public EventSender {
 public:
  explicit PieceCutter(const Bitmap32& picture);
  explicit PieceCutter(Bitmap32&& picture);
  // A picture decoded smaller than the one it stands for: the grid, the pieces and their
  // positions are those of a picture of Size, the pixels are stretched from Picture.
  PieceCutter(Bitmap32&& picture, PictureSize size);
  // Only a size, for planEdges: no pixels, so Build is not for it.
  explicit PieceCutter(PictureSize size);
  // Keeps a reference: SavedGame must outlive Build.
  explicit PieceCutter(const SavedCut& savedGame);

  // prepareSolution, then cutPieces (taking the saved game's picture first when restoring).
  void build();
  void prepareSolution();
  // Every random draw happens on the calling thread in a fixed order (templates, then per piece
  // rotation, X, Y); the pixel work runs on threadCount threads, so a seeded cut is the same
  // whatever the thread count.
  void cutPieces();
  // The project's plan of edges on the solution grid; no sprites.
  void planEdges();

  int32_t boardWidth() const { return m_boardWidth; }
  void setBoardWidth(int32_t v) { m_boardWidth = v; }
  int32_t boardHeight() const { return m_boardHeight; }
  void setBoardHeight(int32_t v) { m_boardHeight = v; }
  const Rect& boardRect() const { return m_boardRect; }
  void setBoardRect(const Rect& r) { m_boardRect = r; }
  float scale() const { return m_scale; }
  void setScale(float v);  // ignores values <= 0 (and non-finite or absurd ones)
  uint16_t level() const { return m_level; }
  void setLevel(uint16_t v) { m_level = v; }
  bool noPieceRotation() const { return m_noPieceRotation; }
  void setNoPieceRotation(bool v) { m_noPieceRotation = v; }
  bool noPieceShadow() const { return m_noPieceShadow; }
  void setNoPieceShadow(bool v) { m_noPieceShadow = v; }
  bool flatPiece() const { return m_flatPiece; }  // carried for the project; nothing depends on it
  void setFlatPiece(bool v) { m_flatPiece = v; }
  int32_t threadCount() const { return m_threadCount; }
  void setThreadCount(int32_t v) { m_threadCount = v; }  // 0: one per core; 1: all on the caller

  // Asked once the grid is chosen and before any piece is placed, with the size the assembled
  // picture takes (as the board centres it): the rectangle the pieces are scattered over, in place
  // of boardRect. A restored cut asks too, so the caller learns the same area again.
  std::function<Rect(Point assembled)> scatterArea;
  // Called on the calling thread after each piece, Current counting 1..Total.
  std::function<void(EventSender* sender, int32_t current, int32_t total)> onProgress;

  bool fromSavedGame() const { return m_fromSavedGame; }
  Bitmap32& sourcePicture() { return m_sourcePicture; }
  // The size the cut is made for: the source picture's, or the one it stands for.
  PictureSize pictureSize() const { return m_pictureSize; }
  const Bitmap32& solution() const { return m_solution; }
  Bitmap32& solution() { return m_solution; }
  PieceRows& pieces() { return m_pieces; }
  const PieceRows& pieces() const { return m_pieces; }
  TemplateLibrary& templates() { return m_templates; }
  const TemplateLibrary& templates() const { return m_templates; }
  int32_t cols() const { return m_templates.cols(); }
  int32_t rows() const { return m_templates.rows(); }
  int32_t gridCols() const { return m_gridCols; }
  int32_t gridRows() const { return m_gridRows; }
  int32_t gridTotal() const { return m_gridTotal; }
  int32_t gridCell() const { return m_gridCell; }
  int32_t gridMargin() const { return m_gridMargin; }
  const Rect& solutionRect() const { return m_solutionRect; }
  // The room the assembled pieces need with the solution centred on a board: the work picture
  // laid from the solution's corner, both centred together. Valid once the grid is chosen.
  Point assembledSize() const;
  int32_t built() const { return m_built; }
  int32_t toBuild() const { return m_toBuild; }

 private:
  const Bitmap32& source() const;
  void checkSavedGrid() const;
  void makeSprites(Piece& rec, const Bitmap32& image) const;
  void setDepths(Piece& rec) const;

  bool m_ready = false;
  bool m_fromSavedGame = false;
  const SavedCut* m_savedGame = nullptr;
  Bitmap32 m_sourcePicture;
  PictureSize m_pictureSize;
  bool m_sizeOnly = false;
  Bitmap32 m_solution;
  int32_t m_gridCols = 0;
  int32_t m_gridRows = 0;
  int32_t m_gridTotal = 0;
  int32_t m_gridCell = 0;
  int32_t m_gridMargin = 0;
  int32_t m_built = 0;
  int32_t m_toBuild = 0;
  Rect m_solutionRect;
  Rect m_boardRect;
  PieceRows m_pieces;
  TemplateLibrary m_templates;
  float m_scale = 1.0f;
  int32_t m_boardHeight = 0;
  int32_t m_boardWidth = 0;
  bool m_noPieceRotation = false;
  bool m_noPieceShadow = false;
  bool m_flatPiece = false;
  uint16_t m_level = 0;
  int32_t m_threadCount = 0;
};

}  // namespace jig::pieces
