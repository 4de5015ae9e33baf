// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine_test_lib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <sstream>

#include "app/all_layers.h"
#include "pieces/sprite_rle.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"
#include "support/simple_templates.h"

// ---- cuts ----

Bitmap32 syntheticPieceImage(int32_t w, int32_t h, uint32_t seed) {
  Bitmap32 b(w, h);
  // Unsigned arithmetic wraps on overflow, so any seed is valid and the same seed gives the same
  // picture on every run.
  uint32_t s = seed * 2654435761u + 7;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The generator steps before the notch test, so a pixel's noise depends only on the seed and
      // the pixel's place in row order, not on the notch's size.
      s = s * 1664525u + 1013904223u;
      if (x + y < kNotch) continue;  // transparent notch
      // The half-transparent right column makes blending errors visible: there the result depends
      // on what was drawn beneath.
      const uint8_t a = x == w - 1 ? 128 : 255;
      // Channels wrap at 256. With seed 1, the pixel (10, 10) gets 37 + 30 = 67 and 91 + 50 = 141,
      // and the third channel is the noise byte.
      b.setPixel(x, y, color32(uint8_t(seed * 37 + x * 3), uint8_t(seed * 91 + y * 5), uint8_t(s >> 24), a));
    }
  return b;
}

namespace {
// A copy turned by j quarter turns; for j = 0 it is the picture unchanged.
Bitmap32 turnedCopy(const Bitmap32& image, int j) {
  Bitmap32 t = image;
  if (j == 1) t.rotate90();
  if (j == 2) t.rotate180();
  if (j == 3) t.rotate270();
  return t;
}

// Encodes one sprite per orientation, or only slot 0 when pieces cannot turn. A shadow is made
// only for the orientation the piece has now, so p.quarterTurns must be set before the call.
void setSprites(Piece& p, const Bitmap32& image, bool noRotation) {
  p.width = image.width();
  p.height = image.height();
  p.pixelCount = p.width * p.height;
  for (int j = 0; j < (noRotation ? 1 : 4); ++j) {
    const Bitmap32 t = turnedCopy(image, j);
    // The byte count comes from the turned copy at four bytes a pixel; decoding must ask for the
    // same count.
    p.sprites[size_t(j)] = SpriteRunLength::encodeBytes(t.pixels(), size_t(t.width()) * size_t(t.height()) * 4);
    p.spriteSizes[size_t(j)] = int32_t(p.sprites[size_t(j)].size());
    if (j == p.quarterTurns) p.shadows[size_t(j)] = makeShadow(t);
  }
}
}  // namespace

SyntheticCut makeSyntheticCut(int32_t cols, int32_t rows, int32_t cellW, int32_t cellH, bool noPieceRotation) {
  SyntheticCut cut;
  cut.cols = cols;
  cut.rows = rows;
  cut.cellW = cellW;
  cut.cellH = cellH;
  cut.noPieceRotation = noPieceRotation;
  cut.pieces.assign(size_t(rows), std::vector<Piece>(size_t(cols)));
  cut.solution.setSize(cols * cellW, rows * cellH);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) {
      Piece& p = cut.pieces[size_t(r)][size_t(c)];
      // Home, present and start positions coincide, so the fresh cut is already laid out as the
      // solved picture until a test moves something.
      p.homeX = p.x = p.startX = c * cellW;
      p.homeY = p.y = p.startY = r * cellH;
      // Seeds count from 1 in row order, so no two pieces look alike: with 3 columns, row 1,
      // column 2 gets seed 1 * 3 + 2 + 1 = 6.
      setSprites(p, syntheticPieceImage(cellW, cellH, uint32_t(r * cols + c + 1)), noPieceRotation);
      cut.solution.fillRect(c * cellW, r * cellH, (c + 1) * cellW, (r + 1) * cellH,
                            color32(uint8_t(c * 20), uint8_t(r * 20), 128));
    }
  return cut;
}

// The result points into this cut instead of owning pieces and solution, so the cut must stay
// alive and in place while the result is used.
BoardInput SyntheticCut::source() const {
  BoardInput s;
  s.pieces = &pieces;
  s.cols = cols;
  s.rows = rows;
  s.width = cols * cellW;
  s.height = rows * cellH;
  s.level = 1;
  s.solution = &solution;
  s.noPieceRotation = noPieceRotation;
  s.noPieceShadow = noPieceShadow;
  return s;
}

std::unique_ptr<PieceCutter> makeRealCut(uint32_t seed, int32_t picW, int32_t picH, int32_t boardW,
                                                  int32_t boardH, bool noPieceRotation, Rect scatter) {
  auto c = std::make_unique<PieceCutter>(photoPicture(picW, picH, seed));
  MemoryStream lib(simpleLibraryBytes({{40, 40}}, 4));
  c->templates().readFrom(lib);
  c->setBoardWidth(boardW);
  c->setBoardHeight(boardH);
  // An empty scatter rectangle, the default, stands for the whole board.
  c->setBoardRect(scatter.isEmpty() ? Rect{0, 0, boardW, boardH} : scatter);
  c->setLevel(1);
  c->setNoPieceRotation(noPieceRotation);
  // One thread, and a seed set directly before build(), keep the cut repeatable: no thread timing
  // and no earlier random draw can shift the sequence.
  c->setThreadCount(1);
  setRandomSeed(seed);
  c->build();
  return c;
}

// ---- reference drawing ----

namespace {
// Unpacks the sprite for rot, which must be 0 to 3 and have a filled slot. Odd turns swap the
// sides: a 40 x 30 piece at rot 1 decodes into a 30 x 40 bitmap.
Bitmap32 decoded(const Piece& p, int32_t rot) {
  const bool odd = rot & 1;
  Bitmap32 s(odd ? p.height : p.width, odd ? p.width : p.height);
  const auto& sprite = p.sprites[size_t(rot)];
  SpriteRunLength::decode(sprite.data(), sprite.size(), s.pixels(), size_t(s.width()) * size_t(s.height()) * 4);
  s.setDrawMode(DrawMode::Blend);
  return s;
}

void drawPiece(Bitmap32& target, const Piece& p, uint8_t alpha) {
  // The mask brings any turn count into 0 to 3, so 5 becomes 1.
  const int32_t rot = p.quarterTurns & 3;
  if (p.sprites[size_t(rot)].empty()) return;
  Bitmap32 s = decoded(p, rot);
  s.setMasterAlpha(alpha);
  target.draw(p.x, p.y, s);
}

void drawShadow(Bitmap32& target, const Piece& p) {
  const int32_t rot = p.quarterTurns & 3;
  const bool odd = rot & 1;
  const int32_t w = odd ? p.height : p.width, h = odd ? p.width : p.height;
  const auto& shadow = p.shadows[size_t(rot)];
  // A shadow holds one value per pixel of the turned box. An orientation without a shadow, or one
  // of another size, draws nothing, which also keeps the copy below within the bitmap.
  if (shadow.size() != size_t(w) * size_t(h) || shadow.empty()) return;
  Bitmap32 s(w, h);
  std::copy(shadow.begin(), shadow.end(), s.pixels());
  s.setDrawMode(DrawMode::Blend);
  s.setMasterAlpha(220);
  target.draw(p.x + 4, p.y + 4, s);
}
}  // namespace

// Leaves out whatever referenceFrame draws itself: the selected pieces, and either the group or
// the current piece. The two functions must agree on this split, or a piece would appear twice or
// not at all.
Bitmap32 referenceLayer(const PuzzleBoard& engine) {
  Bitmap32 layer = engine.background();
  layer.setDrawMode(DrawMode::Opaque);
  layer.setMasterAlpha(255);
  if (!engine.piecesVisible()) return layer;
  std::set<std::pair<int32_t, int32_t>> group;
  for (const SelectedPiece& e : engine.group()) group.insert({e.row, e.column});
  const StackOrder& z = engine.zOrder();
  // The stack order starts with the topmost piece, so it is walked backwards to paint the lowest
  // first.
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    const Piece& p = engine.pieces()[it->row][it->column];
    if (p.selected) continue;
    // The current piece is left out only while there is no group. With a group, a current piece
    // outside it rests in the layer like the others.
    if (!group.empty() ? group.count({it->row, it->column}) > 0 : (it->column == engine.currentCol() && it->row == engine.currentRow()))
      continue;
    drawPiece(layer, p, 255);
  }
  return layer;
}

Bitmap32 referenceFrame(const PuzzleBoard& engine, Bitmap32 layer) {
  // With everything selected no piece rests, so the bare background replaces the layer passed in.
  if (engine.allSelected()) layer = engine.background();
  Bitmap32 bb = layer;
  bb.setDrawMode(DrawMode::Opaque);
  if (!engine.piecesVisible()) return bb;
  const PieceRows& pieces = engine.pieces();
  // Selected pieces go down in grid order, not stack order, at about half strength (127 of 255).
  for (const auto& row : pieces)
    for (const Piece& p : row)
      if (p.selected) drawPiece(bb, p, 127);
  // All the group's shadows come before any of its pieces, so no shadow falls on a member of the
  // group.
  if (engine.draggingGroup() && !engine.noPieceShadow())
    for (const SelectedPiece& e : engine.group())
      if (e.shadowFlag) drawShadow(bb, pieces[size_t(e.row)][size_t(e.column)]);
  for (const SelectedPiece& e : engine.group()) drawPiece(bb, pieces[size_t(e.row)][size_t(e.column)], 255);
  if (engine.group().empty()) {
    const Piece& cur = pieces[size_t(engine.currentRow())][size_t(engine.currentCol())];
    // A selected current piece was already drawn half transparent above; drawing it again would
    // make it solid.
    if (!cur.selected) {
      if (!engine.noPieceShadow() && (engine.draggingPiece() || (engine.moved() && !engine.bandActive()))) drawShadow(bb, cur);
      drawPiece(bb, cur, 255);
    }
  }
  return bb;
}

Bitmap32 referenceBand(const Bitmap32& snapshot, const Rect& band) {
  Bitmap32 bb = snapshot;
  bb.frameRect(band.left, band.top, band.right, band.bottom, 0xFF0000FF);
  return bb;
}

// Walks from the top of the stack down and returns the column as x and the row as y.
Point referenceHit(const PuzzleBoard& e, int32_t x, int32_t y) {
  for (const StackEntry& z : e.zOrder()) {
    const Piece& p = e.pieces()[z.row][z.column];
    const int32_t rot = p.quarterTurns & 3;
    const bool odd = rot & 1;
    const int32_t w = odd ? p.height : p.width, h = odd ? p.width : p.height;
    // The box test excludes the right and bottom edges and must come first, since it keeps the
    // pixel lookup below inside the decoded bitmap.
    if (x < p.x || y < p.y || x >= p.x + w || y >= p.y + h || p.sprites[size_t(rot)].empty()) continue;
    // Any non-zero pixel counts, so the half-transparent column is a hit while the notch lets the
    // search fall through. For an unturned piece at (100, 50), the point (101, 51) lies in the
    // notch, as 1 + 1 < 4.
    if (decoded(p, rot).pixel(x - p.x, y - p.y) != 0) return Point{z.column, z.row};
  }
  return Point{-1, -1};
}

std::string firstDifference(const Bitmap32& a, const Bitmap32& b) {
  std::ostringstream out;
  // Sizes are compared first because the pixel loop uses a's bounds for both bitmaps.
  if (a.width() != b.width() || a.height() != b.height()) {
    out << "sizes " << a.width() << "x" << a.height() << " and " << b.width() << "x" << b.height();
    return out.str();
  }
  int64_t count = 0;
  std::string first;
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        if (count++ == 0) {
          // A separate stream keeps the hexadecimal mode away from the decimal count written to
          // out.
          std::ostringstream f;
          f << "at (" << x << ", " << y << "): " << std::hex << a.pixel(x, y) << " vs " << b.pixel(x, y);
          first = f.str();
        }
      }
  if (count == 0) return "";
  out << count << " pixels differ, first " << first;
  return out.str();
}

// ---- rig ----

EngineRig::EngineRig(const BoardInput& source, int32_t boardW, int32_t boardH, const BoardBackground& param)
    : host(boardW, boardH) {
  wireHost();
  // The engine is given pointers into host. host is declared before engine in the class, so it is
  // destroyed after it.
  engine = std::make_unique<PuzzleBoard>(&host.image, param, source, host.app);
  wireEngine();
}

EngineRig::EngineRig(const PieceCutter& creator, int32_t boardW, int32_t boardH,
                     const BoardBackground& param)
    : EngineRig(spriteDrawSource(creator), boardW, boardH, param) {}

void EngineRig::wireHost() {
  // The host's own handlers, installed before the engine takes the image over.
  {
    host.image.onMouseMove = [this](EventSender*, KeyModifiers, int32_t x, int32_t y) {
      hostEvents.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    };
    host.image.onMouseUp = [this](EventSender*, MouseButton, KeyModifiers, int32_t x, int32_t y) {
      hostEvents.push_back("up " + std::to_string(x) + " " + std::to_string(y));
      // Also logged among the engine's events, so a test can check whether the host's handler ran
      // before or after them.
      events.push_back("host-up");
    };
  }
}

void EngineRig::wireEngine() {
  // Builds a handler that logs the name, then column, then row, as in "click 3 1". It captures
  // this, so the rig must stay where it was built.
  auto piece = [this](const char* what) {
    return [this, what](EventSender*, int32_t c, int32_t r) {
      events.push_back(std::string(what) + " " + std::to_string(c) + " " + std::to_string(r));
    };
  };
  engine->onPiecesClick = piece("click");
  engine->onPiecesRotate = piece("rotate");
  engine->onPiecesInRightPlace = piece("place");
  engine->onPiecesDrag = [this](EventSender*, int32_t c, int32_t r, int32_t x, int32_t y) {
    events.push_back("drag " + std::to_string(c) + " " + std::to_string(r) + " " + std::to_string(x) + " " +
                     std::to_string(y));
  };
  engine->onWin = [this](EventSender*) { events.push_back("win"); };
  engine->onLose = [this](EventSender*) { events.push_back("lose"); };
}

Point EngineRig::press(int32_t x, int32_t y, MouseButton button, KeyModifiers shift) {
  int32_t c = 0, r = 0;
  // Calls the engine directly, whereas move and release go through the host image and whatever
  // handlers are installed on it.
  engine->mouseDown(&host.image, shift, x, y, button, c, r);
  return Point{c, r};
}

void EngineRig::move(int32_t x, int32_t y) { host.image.mouseMove(x, y); }

void EngineRig::release(int32_t x, int32_t y, MouseButton button) { host.image.mouseUp(x, y, button); }

void EngineRig::drag(Point from, Point to, int32_t steps) {
  press(from.x, from.y);
  runIdle();
  for (int32_t i = 1; i <= steps; ++i) {
    // Each point is computed from the start, so rounding does not add up and the last step lands
    // exactly on the target: 10 to 20 in 3 steps gives 13, 16, 20.
    move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    runIdle();
  }
  // No idle frame follows the release; a test that needs the frame after it must call runIdle
  // itself.
  release(to.x, to.y);
}

Point EngineRig::visiblePoint(int32_t col, int32_t row) const {
  // Owner of every pixel of the piece's box, painted bottom to top.
  const PuzzleBoard& e = *engine;
  const Piece& target = e.pieces()[size_t(row)][size_t(col)];
  const int32_t rot = target.quarterTurns & 3;
  const bool odd = rot & 1;
  const Rect box{target.x, target.y, target.x + (odd ? target.height : target.width),
                  target.y + (odd ? target.width : target.height)};
  std::vector<int32_t> owner(size_t(box.width()) * size_t(box.height()), -1);
  const StackOrder& z = e.zOrder();
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    const Piece& p = e.pieces()[it->row][it->column];
    const int32_t pr = p.quarterTurns & 3;
    if (p.sprites[size_t(pr)].empty()) continue;
    const Bitmap32 s = decoded(p, pr);
    for (int32_t y = 0; y < s.height(); ++y)
      for (int32_t x = 0; x < s.width(); ++x) {
        const int32_t bx = p.x + x - box.left, by = p.y + y - box.top;
        if (bx < 0 || by < 0 || bx >= box.width() || by >= box.height() || s.pixel(x, y) == 0) continue;
        // Later, higher pieces overwrite lower ones, leaving the topmost owner. The number is
        // unique per piece: with 7 columns, row 2, column 3 is 17.
        owner[size_t(by) * size_t(box.width()) + size_t(bx)] = it->row * e.piecesX() + it->column;
      }
  }
  const int32_t want = row * e.piecesX() + col;
  const int32_t cx = box.left + box.width() / 2, cy = box.top + box.height() / 2;
  Point best{-1, -1};
  int64_t bestD = INT64_MAX;
  for (int32_t y = 0; y < box.height(); ++y)
    for (int32_t x = 0; x < box.width(); ++x) {
      if (owner[size_t(y) * size_t(box.width()) + size_t(x)] != want) continue;
      const int32_t px = box.left + x, py = box.top + y;
      // Points within 5 pixels of the board's edge are passed over: on a board 800 wide, x must be
      // 5 to 795.
      if (px < 5 || py < 5 || px > e.boardWidth() - 5 || py > e.boardHeight() - 5) continue;
      const int64_t d = int64_t(px - cx) * (px - cx) + int64_t(py - cy) * (py - cy);
      // The pixel nearest the box's centre wins; on a tie the first in row order stays.
      if (d < bestD) bestD = d, best = Point{px, py};
    }
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  // On failure the caller still gets (-1, -1).
  EXPECT_GE(best.x, 0) << "piece " << col << "," << row << " has no visible pixel";
  return best;
}
