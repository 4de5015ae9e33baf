// SPDX-License-Identifier: GPL-2.0-or-later
#include "pieces/piece_cutter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "pieces/parallel_for.h"
#include "pieces/pieces_layer.h"
#include "platform/core/translation.h"
#include "pieces/sprite_rle.h"
#include "platform/core/random.h"
#include "platform/core/rounding.h"

namespace jig::pieces {

// ---- stored record ----

namespace {
void put32(uint8_t* p, int32_t v) {
  const auto u = uint32_t(v);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}
int32_t get32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
}  // namespace

StoredPieceBytes packArrayData(const StoredPieceRecord& d) {
  StoredPieceBytes b{};
  b[0] = d.leftCode;
  b[1] = d.topCode;
  b[2] = d.rightCode;
  b[3] = d.bottomCode;
  const int32_t ints[8] = {d.x, d.y, d.homeX, d.homeY, d.startX, d.startY, d.width, d.height};
  for (int i = 0; i < 8; ++i) put32(&b[size_t(4 + 4 * i)], ints[i]);
  b[36] = d.quarterTurns;
  b[37] = d.startRotation;
  b[38] = d.state;
  b[39] = 0;
  return b;
}

StoredPieceRecord unpackArrayData(const uint8_t* b) {
  StoredPieceRecord d;
  d.leftCode = b[0];
  d.topCode = b[1];
  d.rightCode = b[2];
  d.bottomCode = b[3];
  int32_t* ints[8] = {&d.x, &d.y, &d.homeX, &d.homeY, &d.startX, &d.startY, &d.width, &d.height};
  for (int i = 0; i < 8; ++i) *ints[i] = get32(b + 4 + 4 * i);
  d.quarterTurns = b[36];
  d.startRotation = b[37];
  d.state = b[38];
  return d;
}

// ---- shadow ----

std::vector<Argb32> makeShadow(const Argb32* image, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return {};
  // Only the alphas count, so the image is not recoloured. The 5 x 5 box sum is taken as a
  // 5-wide sum per row, then a 5-high sum of those: the same integers as the plain sum.
  const size_t w = size_t(width), h = size_t(height);
  std::vector<uint16_t> rowSums(w * h);
  for (size_t y = 0; y < h; ++y) {
    const Argb32* s = image + y * w;
    uint16_t* d = rowSums.data() + y * w;
    uint32_t sum = 0;
    for (size_t x = 0; x < std::min<size_t>(3, w); ++x) sum += alphaOf(s[x]);
    for (size_t x = 0; x < w; ++x) {
      d[x] = uint16_t(sum);
      if (x + 3 < w) sum += alphaOf(s[x + 3]);
      if (x >= 2) sum -= alphaOf(s[x - 2]);
    }
  }
  std::vector<uint32_t> box(w, 0);
  for (size_t y = 0; y < std::min<size_t>(3, h); ++y)
    for (size_t x = 0; x < w; ++x) box[x] += rowSums[y * w + x];
  std::vector<Argb32> out(w * h);
  for (size_t y = 0; y < h; ++y) {
    Argb32* o = out.data() + y * w;
    for (size_t x = 0; x < w; ++x) o[x] = (Argb32(box[x] / 25) << 24) | 0x1E1E1E;
    if (y + 3 < h)
      for (size_t x = 0; x < w; ++x) box[x] += rowSums[(y + 3) * w + x];
    if (y >= 2)
      for (size_t x = 0; x < w; ++x) box[x] -= rowSums[(y - 2) * w + x];
  }
  return out;
}

// ---- turns ----

void turnPixels(const Argb32* pixels, int32_t width, int32_t height, int32_t turns, std::vector<Argb32>& out) {
  const int32_t w = std::max(width, 0), h = std::max(height, 0);
  const size_t n = size_t(w) * size_t(h);
  out.resize(n);
  const Argb32* s = pixels;
  Argb32* d = out.data();
  switch (turns & 3) {
    case 0: std::copy(s, s + n, d); return;
    case 2:
      for (size_t i = 0; i < n; ++i) d[n - 1 - i] = s[i];
      return;
    case 1:
      for (int32_t y = 0; y < h; ++y) {
        const Argb32* row = s + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; ++x) d[size_t(x) * size_t(h) + size_t(h - 1 - y)] = row[x];
      }
      return;
    default:
      for (int32_t y = 0; y < h; ++y) {
        const Argb32* row = s + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; ++x) d[size_t(w - 1 - x) * size_t(h) + size_t(y)] = row[x];
      }
      return;
  }
}

namespace {
// Width and height of a piece's sprite of that turn.
void turnSize(const Piece& rec, int32_t rotation, int32_t& w, int32_t& h) {
  const bool odd = (rotation & 1) != 0;
  w = std::max(odd ? rec.height : rec.width, 0);
  h = std::max(odd ? rec.width : rec.height, 0);
}

void decodeTurn(const Piece& rec, int32_t rotation, std::vector<Argb32>& out) {
  int32_t w, h;
  turnSize(rec, rotation, w, h);
  out.assign(size_t(w) * size_t(h), 0);
  const std::vector<uint8_t>& coded = rec.sprites[size_t(rotation & 3)];
  SpriteRunLength::decode(coded.data(), coded.size(), out.data(), out.size() * sizeof(Argb32));
}
}  // namespace

bool turnPixelsOf(const Piece& rec, int32_t rotation, std::vector<Argb32>& out) {
  const int32_t j = rotation & 3;
  if (!rec.sprites[size_t(j)].empty()) {
    decodeTurn(rec, j, out);
    return true;
  }
  for (int32_t m = 0; m < 4; ++m) {
    if (rec.sprites[size_t(m)].empty()) continue;
    // Turns compose exactly, so turning the pixels of turn m on to turn j gives the pixels of
    // the unturned image turned j times.
    std::vector<Argb32> from;
    decodeTurn(rec, m, from);
    int32_t w, h;
    turnSize(rec, m, w, h);
    turnPixels(from.data(), w, h, (j - m) & 3, out);
    return true;
  }
  out.clear();
  return false;
}

bool makeMissingTurn(Piece& rec, int32_t rotation, std::vector<Argb32>* pixels) {
  const int32_t j = rotation & 3;
  if (!rec.turnToMake(j)) return false;
  std::vector<Argb32> own;
  std::vector<Argb32>& px = pixels ? *pixels : own;
  if (!turnPixelsOf(rec, j, px)) return false;  // nothing coded to make it from: left to make
  rec.sprites[size_t(j)] = SpriteRunLength::encodeBytes(px.data(), px.size() * sizeof(Argb32));
  rec.spriteSizes[size_t(j)] = int32_t(rec.sprites[size_t(j)].size());
  rec.lazyTurns = uint8_t(rec.lazyTurns & ~(1u << j));
  return true;
}

// ---- piece scale ----

namespace {
// The solution grid (two extra rows and columns included) for cells of `cell` pixels.
void gridFor(int32_t cell, int32_t margin, int32_t picW, int32_t picH, int32_t boardW, int32_t boardH,
             int64_t& cols, int64_t& rows) {
  const int64_t avail = picW > picH ? int64_t(boardH) - cell - margin : int64_t(boardH) - cell - 2 * int64_t(margin);
  float rw = 1, rh = 1;
  if (boardW < picW && picW > 0) rw = float(double(boardW) / picW);
  if (avail < picH && picH > 0) rh = float(double(avail) / picH);
  const float r = std::min(rw, rh);
  const int64_t divisor = std::max(cell, 1);  // a scale too small for one pixel per cell
  cols = std::max<int64_t>(roundHalfEven(double(picW) * r) / divisor, 1) + 2;
  rows = std::max<int64_t>(roundHalfEven(double(picH) * r) / divisor, 1) + 2;
}

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

const char* const kEmptyPicture = JIG_TRANSLATE_NOOP("PieceCutter", "The picture is empty.");

uint8_t codeOf(int32_t templateIndex) {
  if (templateIndex + 1 > 255) throw PieceTemplateError(translate("PieceCutter", "A piece template index does not fit the piece record."));
  return uint8_t(templateIndex + 1);
}
}  // namespace

PieceGrid scaleForPieceCount(int32_t minCount, int32_t maxCount, int32_t picWidth, int32_t picHeight,
                              int32_t boardWidth, int32_t boardHeight) {
  (void)minCount;  // the count may end below it; callers see that in the result
  PieceGrid g;
  float scale = 0;
  for (;;) {
    scale = scale + 0.25f;
    const int32_t cell = int32_t(roundHalfEven(double(scale) * 15));
    const int32_t margin = int32_t(roundHalfEven(double(scale) * 4));
    int64_t cols, rows;
    gridFor(cell, margin, picWidth, picHeight, boardWidth, boardHeight, cols, rows);
    const int64_t count = cols * rows;
    g = {clamp32(count), scale, clamp32(rows), clamp32(cols), margin, cell};
    if (count <= maxCount) break;
    // Every grid has at least 3 x 3 pieces, so a MaxCount below 9 is never met: stop once a cell
    // is larger than the board (the grid is 3 x 3 from there on), or at scale 64.
    if (cell > std::max(boardWidth, boardHeight) || scale >= 64.0f) break;
  }
  return g;
}

int32_t scaleForPieceCount(int32_t minCount, int32_t maxCount, int32_t picWidth, int32_t boardHeight,
                           int32_t boardWidth, int32_t picHeight, float& scale, int32_t& rows, int32_t& cols,
                           int32_t& margin, int32_t& cell) {
  const PieceGrid g = scaleForPieceCount(minCount, maxCount, picWidth, picHeight, boardWidth, boardHeight);
  scale = g.scale;
  rows = g.rows;
  cols = g.cols;
  margin = g.margin;
  cell = g.cell;
  return g.count;
}

PictureSize cutNeed(int32_t boardWidth, int32_t boardHeight) {
  constexpr int32_t kCell = 256;  // larger than any template cell (a byte)
  return {std::max(boardWidth + kCell, 1024 + kCell), std::max(boardHeight + kCell, 768 + kCell)};
}

// ---- creator ----

PieceCutter::PieceCutter(const Bitmap32& picture)
    : PieceCutter(Bitmap32(picture), PictureSize{picture.width(), picture.height()}) {}

PieceCutter::PieceCutter(Bitmap32&& picture)
    : PieceCutter(std::move(picture), PictureSize{picture.width(), picture.height()}) {}

PieceCutter::PieceCutter(Bitmap32&& picture, PictureSize size)
    : m_sourcePicture(std::move(picture)), m_pictureSize(size) {
  m_sourcePicture.setDrawMode(DrawMode::Opaque);
  m_ready = true;
}

PieceCutter::PieceCutter(PictureSize size) : m_pictureSize(size), m_sizeOnly(true) {
  m_ready = true;
}

PieceCutter::PieceCutter(const SavedCut& savedGame)
    : m_fromSavedGame(true), m_savedGame(&savedGame), m_level(savedGame.level) {
  m_ready = true;
}

void PieceCutter::setScale(float v) {
  // Beyond 1024 a single cell is wider than any picture; such values only come from damaged files.
  if (v > 0 && std::isfinite(v) && v <= 1024.0f) m_scale = v;
}

void PieceCutter::build() {
  if (m_fromSavedGame) {
    const Bitmap32& p = m_savedGame->picture;
    m_pictureSize = m_savedGame->pictureSize.width > 0 ? m_savedGame->pictureSize : PictureSize{p.width(), p.height()};
  }
  prepareSolution();
  cutPieces();
}

const Bitmap32& PieceCutter::source() const {
  // A restore reads the saved game's picture where it is; the stretches copy only what they need.
  return m_fromSavedGame ? m_savedGame->picture : m_sourcePicture;
}

void PieceCutter::prepareSolution() {
  if (!m_ready) return;
  m_gridCell = int32_t(roundHalfEven(double(m_scale) * 15));
  m_gridMargin = int32_t(roundHalfEven(double(m_scale) * 4));
  int64_t cols, rows;
  if (m_fromSavedGame) {
    cols = m_savedGame->piecesX;
    rows = m_savedGame->piecesY;
    if (cols < 0 || rows < 0) throw PieceTemplateError(translate("PieceCutter", "The saved game's piece grid is not valid."));
  } else {
    gridFor(m_gridCell, m_gridMargin, m_pictureSize.width, m_pictureSize.height, m_boardWidth, m_boardHeight, cols, rows);
  }
  const int64_t sw = std::max<int64_t>(0, cols * m_gridCell - 2 * int64_t(m_gridMargin));
  const int64_t sh = std::max<int64_t>(0, rows * m_gridCell - 2 * int64_t(m_gridMargin));
  if (sw > kMaxBitmapSide || sh > kMaxBitmapSide || cols * rows > INT32_MAX)
    throw PieceTemplateError(translate("PieceCutter", "The solution picture would be too large."));
  m_gridCols = int32_t(cols);
  m_gridRows = int32_t(rows);
  m_gridTotal = int32_t(cols * rows);
  m_solutionRect = Rect{0, 0, int32_t(sw), int32_t(sh)};
  m_built = m_toBuild = 0;

  if (m_sizeOnly) return;  // planning needs the grid alone
  m_solution.stretchFrom(source(), int32_t(sw), int32_t(sh));
  // Near-black is lifted to a dark grey; the solution is an opaque picture.
  Argb32* p = m_solution.pixels();
  for (size_t i = 0, n = size_t(sw) * size_t(sh); i < n; ++i) {
    const Argb32 c = p[i];
    p[i] = (redOf(c) < 30 && greenOf(c) < 30 && blueOf(c) < 30) ? 0xFF101010u : (c | 0xFF000000u);
  }
}

void PieceCutter::checkSavedGrid() const {
  // The stored records are indexed by the grid chosen here, so they must describe exactly it.
  const int32_t columnCount = cols(), rowCount = rows();
  const SavedCut& s = *m_savedGame;
  if (s.piecesX != columnCount || s.piecesY != rowCount || int64_t(s.pieces.size()) < int64_t(columnCount) * rowCount)
    throw PieceTemplateError(translate("PieceCutter", "The saved game does not match the picture's piece grid."));
}

void PieceCutter::setDepths(Piece& rec) const {
  auto tpl = [&](uint8_t code) { return code ? &m_templates.templateAt(code - 1) : nullptr; };
  const EdgeTemplate *top = tpl(rec.topCode), *right = tpl(rec.rightCode), *bottom = tpl(rec.bottomCode),
                         *left = tpl(rec.leftCode);
  rec.topDepth = top ? uint8_t(top->height) : 0;
  rec.rightDepth = right ? uint8_t(right->width) : 0;
  rec.bottomDepth = bottom ? uint8_t(bottom->height) : 0;
  rec.leftDepth = left ? uint8_t(left->width) : 0;
}

void PieceCutter::makeSprites(Piece& rec, const Bitmap32& image) const {
  const int turns = m_noPieceRotation ? 1 : 4;
  for (int j = 0; j < 4; ++j) {
    rec.sprites[size_t(j)].clear();
    rec.spriteSizes[size_t(j)] = 0;
    rec.shadows[size_t(j)].clear();
  }
  rec.lazyTurns = 0;
  rec.width = image.width();
  rec.height = image.height();
  // Only the turn the piece shows is coded; the engine makes the others when they are first
  // shown. Without rotation every piece shows the unturned sprite, whatever its record says.
  const int shown = m_noPieceRotation ? 0 : rec.quarterTurns & 3;
  // A large level's shadows are made by the engine when a piece first casts one: at 5000 pieces
  // they would hold more memory than the sprites, for the few pieces a player carries.
  const bool makeShadows = !isLargeLevel(m_level);
  // One scratch buffer per thread for the turned pixels, reused from piece to piece.
  thread_local std::vector<Argb32> turned;
  for (int j = 0; j < turns; ++j) {
    const bool code = j == shown;
    // Joined pieces get the shadows of every turn at once, as they always have.
    const bool shadow = rec.state == 1 || j == rec.quarterTurns;
    if (!code) rec.lazyTurns = uint8_t(rec.lazyTurns | 1u << j);
    if (shadow) rec.pixelCount = rec.width * rec.height;
    if (!code && !(shadow && makeShadows)) continue;
    const Argb32* px = image.pixels();
    int32_t w = image.width(), h = image.height();
    if (j > 0) {
      turnPixels(image.pixels(), w, h, j, turned);
      px = turned.data();
      if (j != 2) std::swap(w, h);
    }
    const size_t pixels = size_t(w) * size_t(h);
    if (code) {
      std::vector<uint8_t>& sprite = rec.sprites[size_t(j)];
      sprite = SpriteRunLength::encodeBytes(px, pixels * sizeof(Argb32));
      rec.spriteSizes[size_t(j)] = int32_t(sprite.size());
    }
    if (shadow && makeShadows) rec.shadows[size_t(j)] = makeShadow(px, w, h);
  }
}

Point PieceCutter::assembledSize() const {
  // Homes are work-picture pixels from the corner of the centred solution: where the work picture
  // is the larger, it reaches past the solution on the right and at the bottom only.
  auto side = [](int32_t solution, int32_t work) { return std::max(solution, 2 * work - solution); };
  return Point{side(m_solutionRect.width(), m_templates.width()), side(m_solutionRect.height(), m_templates.height())};
}

void PieceCutter::cutPieces() {
  if (m_sizeOnly) throw PieceTemplateError(translate("PieceCutter", kEmptyPicture));
  m_templates.setLevel(uint8_t(m_level));
  m_templates.setDrawingThreads(m_threadCount);
  if (m_fromSavedGame && isLargeLevel(m_level)) m_templates.setLargeTemplateSeed(m_savedGame->largeCut.templateSeed);
  m_templates.chooseSizeFrom(source(), m_pictureSize.width, m_pictureSize.height);
  if (m_templates.chosenSize() < 0) throw PieceTemplateError(translate("PieceCutter", kEmptyPicture));
  // A large level's records index templates drawn for one cell: the game must have been cut with
  // the very cell and seed this picture gives.
  if (m_fromSavedGame && isLargeLevel(m_level) && m_templates.largeCut() != m_savedGame->largeCut)
    throw PieceTemplateError(translate("PieceCutter", "The saved game does not match the picture's piece grid."));
  if (scatterArea) m_boardRect = scatterArea(assembledSize());
  if (m_fromSavedGame)
    checkSavedGrid();
  else
    m_templates.dealShapes();

  const int32_t columnCount = cols(), rowCount = rows();
  m_toBuild = rowCount * columnCount;
  m_built = 0;
  m_pieces.assign(size_t(rowCount), std::vector<Piece>(size_t(columnCount)));

  // Every random draw, in order, before any pixel work.
  for (int32_t k = 0; k < m_toBuild; ++k) {
    Piece& rec = m_pieces[size_t(k / columnCount)][size_t(k % columnCount)];
    if (m_fromSavedGame) {
      static_cast<StoredPieceRecord&>(rec) = m_savedGame->pieces[size_t(k)];
      if (rec.quarterTurns > 3 || rec.startRotation > 3 || rec.state > 1)
        throw PieceTemplateError(translate("PieceCutter", "The saved game holds a piece that is not valid."));
      continue;
    }
    const ComposedPiece& item = m_templates.piece(k);
    rec.quarterTurns = m_noPieceRotation ? 0 : uint8_t(randomBelow(4));
    rec.startRotation = rec.quarterTurns;
    rec.state = 0;
    const Point size = m_templates.pieceSize(item.topTemplate, item.rightTemplate, item.bottomTemplate, item.leftTemplate);
    // The whole piece, as turned, lies on the board (at 0 on a board narrower than the piece): the
    // same draws as ever, so the shapes dealt after them do not change.
    const bool across = (rec.quarterTurns & 1) != 0;
    rec.x = m_boardRect.left + randomBelow(m_boardRect.width() - (across ? size.y : size.x) + 1);
    rec.y = m_boardRect.top + randomBelow(m_boardRect.height() - (across ? size.x : size.y) + 1);
    rec.homeX = item.x;
    rec.homeY = item.y;
    rec.startX = rec.x;
    rec.startY = rec.y;
    rec.leftCode = codeOf(item.leftTemplate);
    rec.topCode = codeOf(item.topTemplate);
    rec.rightCode = codeOf(item.rightTemplate);
    rec.bottomCode = codeOf(item.bottomTemplate);
  }

  // A large level's photo at its own size is cut where it lies, not copied first.
  const Bitmap32& work = m_templates.workFromSource() ? source() : m_templates.workPicture();
  const Point at = m_templates.workOffset();
  parallelFor(
      m_toBuild, m_threadCount,
      [&](int32_t k) {
        Piece& rec = m_pieces[size_t(k / columnCount)][size_t(k % columnCount)];
        if (m_fromSavedGame) {
          Bitmap32 image;
          m_templates.buildPieceBitmap(work, image, rec.topCode - 1, rec.rightCode - 1, rec.bottomCode - 1,
                                      rec.leftCode - 1, rec.homeX + at.x, rec.homeY + at.y);
          makeSprites(rec, image);
        } else {
          ComposedPiece& item = m_templates.piece(k);
          m_templates.buildPieceBitmap(work, item.bitmap, item.topTemplate, item.rightTemplate, item.bottomTemplate,
                                      item.leftTemplate, item.x + at.x, item.y + at.y);
          makeSprites(rec, item.bitmap);
          item.bitmap = Bitmap32();  // its sprites hold it now
        }
        setDepths(rec);
      },
      [&](int32_t done) {
        m_built = done;
        if (onProgress) onProgress(this, m_built, m_toBuild);
      });
}

void PieceCutter::planEdges() {
  prepareSolution();
  // The home positions need a cell size, so the collection chooses one for the picture first.
  m_templates.setLevel(uint8_t(m_level));
  m_templates.chooseSizeFor(m_pictureSize.width, m_pictureSize.height);
  if (m_templates.chosenSize() < 0) throw PieceTemplateError(translate("PieceCutter", kEmptyPicture));
  const int32_t cw = m_templates.width() / m_templates.cols(), ch = m_templates.height() / m_templates.rows();

  // The plan covers the solution grid; its last row and column have flat outer edges.
  const int32_t rows = m_gridRows, cols = m_gridCols;
  const int32_t count = m_templates.templateCount();
  auto any = [&](bool vertical) {
    for (int32_t i = 0; i < count; ++i)
      if (m_templates.templateAt(i).vertical == vertical) return true;
    return false;
  };
  if (rows > 1 && !any(false)) throw PieceTemplateError(translate("PieceCutter", "The piece library has no horizontal templates."));
  if (cols > 1 && !any(true)) throw PieceTemplateError(translate("PieceCutter", "The piece library has no vertical templates."));
  auto draw = [&](bool vertical) {
    for (;;) {
      const int32_t t = randomBelow(count);
      if (m_templates.templateAt(t).vertical == vertical) return t;
    }
  };

  m_pieces.assign(size_t(rows), std::vector<Piece>(size_t(cols)));
  auto half = [&](uint8_t code, bool width) {
    if (!code) return 0;
    const EdgeTemplate& t = m_templates.templateAt(code - 1);
    return (width ? t.width : t.height) / 2;
  };
  for (int32_t r = 0; r < rows; ++r) {
    int32_t x = 0;
    for (int32_t c = 0; c < cols; ++c) {
      Piece& rec = m_pieces[size_t(r)][size_t(c)];
      rec.quarterTurns = m_noPieceRotation ? 0 : uint8_t(randomBelow(4));
      rec.startRotation = rec.quarterTurns;
      rec.state = 0;
      rec.x = randomBelow(m_boardWidth - 50);
      rec.y = randomBelow(m_boardHeight - 50);
      rec.startX = rec.x;
      rec.startY = rec.y;
      if (r < rows - 1) {
        rec.bottomCode = codeOf(draw(false));
        m_pieces[size_t(r + 1)][size_t(c)].topCode = rec.bottomCode;
      }
      if (c < cols - 1) {
        rec.rightCode = codeOf(draw(true));
        m_pieces[size_t(r)][size_t(c + 1)].leftCode = rec.rightCode;
      }
      rec.homeX = x;
      rec.homeY = ch * r - half(rec.topCode, false);
      rec.width = cw + half(rec.leftCode, true) + half(rec.rightCode, true);
      rec.height = ch + half(rec.topCode, false) + half(rec.bottomCode, false);
      x += cw + half(rec.leftCode, true) - half(rec.rightCode, true);
      setDepths(rec);
    }
  }
}

}  // namespace jig::pieces
