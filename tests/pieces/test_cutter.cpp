// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/all_layers.h"
#include "piece_test_lib.h"
#include "pieces/piece_cutter.h"
#include "pieces/sprite_rle.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"

namespace {
// Checks the whole cut of a picture into piece records, from the grid and the solution picture to
// sprites, shadows, restored games and stored bytes. A cutter gets its library, board and level
// first, then the random seed is set and build() runs; the records are compared with images
// composed again from the template codes. Simple reference code, turned() and naiveShadow(),
// stands against the faster production code. A piece is coded at the cut just for the turn it
// shows, and its other turns are made on first use from one that is coded.
struct CutOptions {
  int32_t threads = 0;
  uint32_t seed = 1;
  bool noRotation = false;
  Rect board = Rect{0, 0, 800, 600};
  uint16_t level = 1;
};

// Sets everything build() needs except the picture and the random seed. The library is read from a
// stream with four templates per orientation; restore() below has to use the same one, because
// saved edge codes refer to templates by position.
void setUpCreator(PieceCutter& c, const CutOptions& o) {
  MemoryStream lib(simpleLibraryBytes({{40, 40}}, 4));
  c.templates().readFrom(lib);
  c.setBoardWidth(o.board.width());
  c.setBoardHeight(o.board.height());
  c.setBoardRect(o.board);
  c.setLevel(o.level);
  c.setNoPieceRotation(o.noRotation);
  c.setThreadCount(o.threads);
}

// A fresh cut of a 280 x 200 picture: 7 x 5 cells of 40 x 40 at level 1.
std::unique_ptr<PieceCutter> freshCut(const CutOptions& o = {}, const Bitmap32& picture = photoPicture(280, 200)) {
  auto c = std::make_unique<PieceCutter>(picture);
  setUpCreator(*c, o);
  // The seed is set last before build(), so that nothing in the setup can use up random numbers
  // and two cuts with one seed stay equal.
  setRandomSeed(o.seed);
  c->build();
  return c;
}

std::vector<Argb32> pixels(const Piece& rec, int j) {
  // The record's width and height are those of the unturned piece, so they change places for the
  // odd turns 1 and 3.
  const int32_t w = j % 2 ? rec.height : rec.width, h = j % 2 ? rec.width : rec.height;
  std::vector<Argb32> px(size_t(w) * size_t(h));
  const size_t n = SpriteRunLength::decode(rec.sprites[size_t(j)].data(), rec.sprites[size_t(j)].size(), px.data(), px.size() * 4);
  // The sprite must fill the turned image exactly, at four bytes per pixel.
  EXPECT_EQ(n, px.size() * 4);
  return px;
}

std::vector<Argb32> bitsOf(const Bitmap32& b) { return {b.pixels(), b.pixels() + size_t(b.width()) * size_t(b.height())}; }

// The reference shadow: the alpha of each pixel is the sum over the 5 x 5 box around it, divided
// by 25. Pixels outside the image count as 0 and the divisor stays 25, so the shadow fades towards
// the border. The corner of a large opaque image has 9 pixels in its box and gets 9 x 255 / 25 =
// 91.
std::vector<Argb32> naiveShadow(const Argb32* img, int32_t w, int32_t h) {
  std::vector<Argb32> out(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint32_t sum = 0;
      for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx) {
          const int32_t sx = x + dx, sy = y + dy;
          if (sx >= 0 && sy >= 0 && sx < w && sy < h) sum += alphaOf(img[size_t(sy) * size_t(w) + size_t(sx)]);
        }
      out[size_t(y) * size_t(w) + size_t(x)] = ((sum / 25) << 24) | 0x1E1E1E;
    }
  return out;
}

// arrayData() covers the fields that are stored with a game. Sprites, shadows and depths are
// derived from them and the library, so they are compared on their own.
void expectSameRecords(const PieceRows& a, const PieceRows& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t r = 0; r < a.size(); ++r) {
    ASSERT_EQ(a[r].size(), b[r].size());
    for (size_t c = 0; c < a[r].size(); ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      const Piece &x = a[r][c], &y = b[r][c];
      EXPECT_TRUE(x.arrayData() == y.arrayData());
      EXPECT_EQ(x.sprites, y.sprites);
      EXPECT_EQ(x.spriteSizes, y.spriteSizes);
      EXPECT_EQ(x.shadows, y.shadows);
      EXPECT_EQ(x.pixelCount, y.pixelCount);
      EXPECT_EQ(x.topDepth, y.topDepth);
      EXPECT_EQ(x.rightDepth, y.rightDepth);
      EXPECT_EQ(x.bottomDepth, y.bottomDepth);
      EXPECT_EQ(x.leftDepth, y.leftDepth);
    }
  }
}
}  // namespace

// ---- piece scale and solution ----

TEST(ScaleForPieceCount, WorkedExample) {
  float scale;
  int32_t rows, cols, margin, cell;
  // With at most 100 pieces the answer is 11 x 9 = 99 at scale 4.25. The second call allows 120
  // and gets the finer scale 4.0 with 12 x 10 = 120, so a count equal to the limit is accepted.
  const int32_t n = scaleForPieceCount(51, 100, 1024, 560, 780, 768, scale, rows, cols, margin, cell);
  EXPECT_EQ(n, 99);
  EXPECT_EQ(scale, 4.25f);
  EXPECT_EQ(cell, 64);
  EXPECT_EQ(margin, 17);
  EXPECT_EQ(cols, 11);
  EXPECT_EQ(rows, 9);
  const PieceGrid g = scaleForPieceCount(51, 120, 1024, 768, 780, 560);  // scale 4.0 gives 12 x 10
  EXPECT_EQ(g.scale, 4.0f);
  EXPECT_EQ(g.cols, 12);
  EXPECT_EQ(g.rows, 10);
  EXPECT_EQ(g.count, 120);
}

TEST(ScaleForPieceCount, UnreachableCountsEnd) {
  struct Case {
    const char* name;
    int32_t maxCount, picW, picH, boardW, boardH;
    int32_t count;
  };
  // The smallest grid is 3 x 3, so limits below nine end with 9 pieces instead of searching on. A
  // count of -1 means that the exact number is not checked, just that the scale stops at 64.
  const Case cases[] = {
      {"MaxCount below nine", 5, 1024, 768, 780, 560, 9},
      {"MaxCount zero", 0, 640, 480, 1024, 768, 9},
      {"empty board", 5, 640, 480, 0, 0, 9},
      {"negative board", 50, 640, 480, -100, -100, 9},
      {"empty picture", 5, 0, 0, 800, 600, 9},
      {"huge board stops at scale 64", 5, 20000, 20000, 30000, 30000, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PieceGrid g = scaleForPieceCount(0, c.maxCount, c.picW, c.picH, c.boardW, c.boardH);
    if (c.count >= 0) {
      EXPECT_EQ(g.count, c.count);
    }
    EXPECT_LE(g.scale, 64.0f);
    // Also where the wanted count cannot be reached, the three results have to agree with each
    // other.
    EXPECT_EQ(g.count, g.cols * g.rows);
    EXPECT_GE(g.cols, 3);
    EXPECT_GE(g.rows, 3);
  }
}

TEST(PrepareSolution, WorkedExample) {
  Bitmap32 picture(1024, 768, 0xFF404040);
  picture.fillRect(0, 0, 512, 384, color32(10, 29, 0));  // near-black: lifted
  // 30 is the smallest channel value tested that keeps a pixel from being lifted; in the other
  // rectangle the largest channel is 29. The alpha of 0 must not survive into the solution.
  picture.fillRect(512, 0, 1024, 384, color32(30, 0, 0, 0));  // red 30: kept, made opaque
  PieceCutter c(picture);
  c.setBoardWidth(780);
  c.setBoardHeight(560);
  c.setScale(4.25f);
  c.setScale(0);  // ignored
  c.setScale(-1);  // ignored
  c.prepareSolution();
  EXPECT_EQ(c.gridCell(), 64);
  EXPECT_EQ(c.gridMargin(), 17);
  EXPECT_EQ(c.gridCols(), 11);
  EXPECT_EQ(c.gridRows(), 9);
  EXPECT_EQ(c.gridTotal(), 99);
  // The size follows from the grid: 11 x 64 - 2 x 17 = 670 and 9 x 64 - 2 x 17 = 542.
  EXPECT_EQ(c.solution().width(), 670);
  EXPECT_EQ(c.solution().height(), 542);
  EXPECT_EQ(c.solutionRect(), (Rect{0, 0, 670, 542}));
  // Lifting replaces the whole pixel with the grey 0x10 and does not raise the channels one by
  // one, since green was 29, or 0x1D. The three sampled points lie well inside their areas of the
  // picture.
  EXPECT_EQ(c.solution().pixel(10, 10), 0xFF101010u);
  EXPECT_EQ(c.solution().pixel(600, 10), 0xFF1E0000u);
  EXPECT_EQ(c.solution().pixel(300, 500), 0xFF404040u);
}

// ---- fresh cut ----

TEST(CutPieces, ThreadsGiveTheSameCutAsOneThread) {
  // The cut on one thread is the reference for the other thread counts, which must not affect the
  // random draws or the order of the records.
  const auto serial = freshCut({.threads = 1, .seed = 5});
  for (int32_t threads : {0, 3, 16}) {
    SCOPED_TRACE(threads);
    const auto parallel = freshCut({.threads = threads, .seed = 5});
    expectSameRecords(serial->pieces(), parallel->pieces());
  }
  const auto other = freshCut({.threads = 1, .seed = 6});
  // Another seed must change the cut. Two pieces are compared and the test fails only if both are
  // equal, as a single one could match by chance.
  EXPECT_FALSE(other->pieces()[0][0].arrayData() == serial->pieces()[0][0].arrayData() &&
               other->pieces()[1][1].arrayData() == serial->pieces()[1][1].arrayData());
}

TEST(CutPieces, ProgressCountsUpOnTheCallingThread) {
  for (int32_t threads : {1, 0}) {
    SCOPED_TRACE(threads);
    auto c = std::make_unique<PieceCutter>(photoPicture(280, 200));
    setUpCreator(*c, {.threads = threads});
    std::vector<int32_t> seen;
    const auto caller = std::this_thread::get_id();
    // The handler runs on the thread that called build(), whichever thread cut the piece, so it
    // may touch seen without a lock. The total is 7 x 5 = 35 pieces.
    c->onProgress = [&](EventSender* sender, int32_t current, int32_t total) {
      EXPECT_EQ(sender, c.get());
      EXPECT_EQ(std::this_thread::get_id(), caller);
      EXPECT_EQ(total, 35);
      seen.push_back(current);
    };
    c->build();
    ASSERT_EQ(seen.size(), 35u);
    for (size_t i = 0; i < seen.size(); ++i) {
      // The numbers must come in order without gaps or repeats, even when pieces are finished out
      // of order by several threads.
      EXPECT_EQ(seen[i], int32_t(i + 1));
    }
    EXPECT_EQ(c->built(), 35);
    EXPECT_EQ(c->toBuild(), 35);
  }
}

TEST(CutPieces, AFailingProgressHandlerStopsTheCut) {
  auto c = std::make_unique<PieceCutter>(photoPicture(280, 200));
  setUpCreator(*c, {});
  c->onProgress = [](EventSender*, int32_t current, int32_t) {
    // An exception from the handler has to leave build() on the calling thread, which is how a cut
    // can be cancelled part of the way.
    if (current == 3) throw Error("cancelled");
  };
  EXPECT_THROW(c->build(), Error);
}

TEST(CutPieces, RecordsSpritesAndShadows) {
  const auto c = freshCut({.seed = 11});
  const TemplateLibrary& lib = c->templates();
  ASSERT_EQ(c->cols(), 7);
  ASSERT_EQ(c->rows(), 5);
  int rotations[4] = {};
  for (int32_t r = 0; r < 5; ++r)
    for (int32_t k = 0; k < 7; ++k) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(k));
      const Piece& rec = c->pieces()[size_t(r)][size_t(k)];
      const ComposedPiece& item = lib.piece(r * 7 + k);
      // A code is the template index plus one, so the index -1 for no template becomes 0.
      EXPECT_EQ(rec.topCode, item.topTemplate + 1);
      EXPECT_EQ(rec.rightCode, item.rightTemplate + 1);
      EXPECT_EQ(rec.bottomCode, item.bottomTemplate + 1);
      EXPECT_EQ(rec.leftCode, item.leftTemplate + 1);
      // Depths are the full template size across the edge, while the piece reaches out by half of
      // it.
      EXPECT_EQ(rec.topDepth, item.topTemplate >= 0 ? lib.templateAt(item.topTemplate).height : 0);
      EXPECT_EQ(rec.rightDepth, item.rightTemplate >= 0 ? lib.templateAt(item.rightTemplate).width : 0);
      EXPECT_EQ(rec.bottomDepth, item.bottomTemplate >= 0 ? lib.templateAt(item.bottomTemplate).height : 0);
      EXPECT_EQ(rec.leftDepth, item.leftTemplate >= 0 ? lib.templateAt(item.leftTemplate).width : 0);
      // The home position is where the piece belongs in the picture. The start values record how
      // it was scattered, and right after the cut they equal its current place and turn.
      EXPECT_EQ(rec.homeX, item.x);
      EXPECT_EQ(rec.homeY, item.y);
      EXPECT_EQ(rec.startX, rec.x);
      EXPECT_EQ(rec.startY, rec.y);
      EXPECT_EQ(rec.startRotation, rec.quarterTurns);
      EXPECT_EQ(rec.state, 0);
      // The piece's image is composed again here: the cut frees its own once the sprites hold it.
      EXPECT_TRUE(item.bitmap.empty());
      Bitmap32 image;
      lib.buildPieceBitmap(lib.workPicture(), image, item.topTemplate, item.rightTemplate, item.bottomTemplate,
                           item.leftTemplate, item.x, item.y);
      EXPECT_EQ(rec.width, image.width());
      EXPECT_EQ(rec.height, image.height());
      EXPECT_EQ(rec.pixelCount, rec.width * rec.height);
      EXPECT_GE(rec.x, 0);
      // A scattered piece may stick out over the right or bottom side of the board, but by no more
      // than about half its size.
      EXPECT_LT(rec.x, 800 - rec.width / 2);
      EXPECT_GE(rec.y, 0);
      EXPECT_LT(rec.y, 600 - rec.height / 2);
      // This is an ASSERT because the value is used as an array index on the next line.
      ASSERT_LT(rec.quarterTurns, 4);
      ++rotations[rec.quarterTurns];
      for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        // The expected image of each turn is made by the plain rotation, independent of the code
        // that made the sprite.
        const Bitmap32 turnedImage = turned(image, j);
        EXPECT_TRUE(rec.hasTurn(j));
        // Only the turn the piece shows is coded; the others are left to make on first use.
        EXPECT_EQ(rec.turnToMake(j), j != rec.quarterTurns);
        if (j == rec.quarterTurns) {
          EXPECT_EQ(pixels(rec, j), bitsOf(turnedImage));
        } else {
          EXPECT_TRUE(rec.sprites[size_t(j)].empty());
        }
        EXPECT_EQ(rec.spriteSizes[size_t(j)], int32_t(rec.sprites[size_t(j)].size()));
        if (j == rec.quarterTurns) {
          // The shadow is computed from the turned image, so it has that image's dimensions.
          EXPECT_EQ(rec.shadows[size_t(j)], naiveShadow(turnedImage.pixels(), turnedImage.width(), turnedImage.height()));
        } else {
          EXPECT_TRUE(rec.shadows[size_t(j)].empty());
        }
      }
    }
  // With this seed the 35 pieces show all four turns. A change in the order of the random draws
  // may call for another seed.
  for (int j = 0; j < 4; ++j) {
    EXPECT_GT(rotations[j], 0) << j;
  }
}

namespace {
struct LazyCase {
  const char* name;
  std::vector<CellSize> cells;
  int32_t picW, picH;
  uint16_t level;
  uint32_t seed;
  bool oddSizes;  // some pieces are of an odd width or height
};
}  // namespace

// A turn made later must have the very bytes that coding the turned image gives, whichever turn it
// was made from. Each piece of each case is tried with all four turns as the coded one, and the
// odd sizes cover images whose sides have no even middle.
TEST(CutPieces, TurnsMadeOnFirstUseAreTheBytesOfCodingThemAtTheCut) {
  const LazyCase cases[] = {
      {"level 0, typical cells", typicalLibrarySizes(), 280, 200, 0, 7, false},
      {"level 3, typical cells", typicalLibrarySizes(), 280, 200, 3, 8, false},
      {"level 5, typical cells, odd picture", typicalLibrarySizes(), 333, 211, 5, 9, false},
      {"odd cells 37 x 23", {{37, 23}}, 301, 187, 1, 10, true},
      {"odd cells 23 x 41, tall picture", {{23, 41}}, 95, 407, 1, 11, true},
  };
  for (const LazyCase& t : cases) {
    SCOPED_TRACE(t.name);
    auto c = std::make_unique<PieceCutter>(photoPicture(t.picW, t.picH, t.seed));
    MemoryStream lib(simpleLibraryBytes(t.cells, 4));
    c->templates().readFrom(lib);
    c->setBoardWidth(800);
    c->setBoardHeight(600);
    c->setBoardRect(Rect{0, 0, 800, 600});
    c->setLevel(t.level);
    setRandomSeed(t.seed);
    c->build();
    const TemplateLibrary& templates = c->templates();
    // Makes sure the case really cut the picture, as the loop below would pass over an empty grid.
    ASSERT_GT(c->cols() * c->rows(), 1);
    bool oddSeen = false;
    for (int32_t k = 0; k < c->cols() * c->rows(); ++k) {
      SCOPED_TRACE(k);
      // Pieces are numbered row by row in the library, so k splits into a row and a column of the
      // records.
      const Piece& rec = c->pieces()[size_t(k / c->cols())][size_t(k % c->cols())];
      oddSeen = oddSeen || rec.width % 2 || rec.height % 2;
      const ComposedPiece& item = templates.piece(k);
      Bitmap32 image;
      templates.buildPieceBitmap(templates.workPicture(), image, item.topTemplate, item.rightTemplate,
                                 item.bottomTemplate, item.leftTemplate, item.x, item.y);
      // What coding every turn at the cut gave, turnedImage by the bitmap's own rotation.
      std::array<std::vector<uint8_t>, 4> eager;
      for (int j = 0; j < 4; ++j) {
        const Bitmap32 turnedImage = turned(image, j);
        eager[size_t(j)] = SpriteRunLength::encodeBytes(turnedImage.pixels(), size_t(turnedImage.width()) * size_t(turnedImage.height()) * 4);
      }
      // Each turn made from each other one, as a piece turnedImage on from any turn makes it.
      for (int from = 0; from < 4; ++from) {
        Piece lazy = rec;
        // The record may hold another turn than from, so from is made first. After that the loop
        // can drop the rest and leave from as the one coded turn.
        makeMissingTurn(lazy, from);
        for (int j = 0; j < 4; ++j)
          if (j != from) {
            lazy.sprites[size_t(j)].clear();
            lazy.spriteSizes[size_t(j)] = 0;
            // A set bit j means that turn j can still be made. The sprite is emptied along with
            // it, since an empty sprite without the bit would count as an absent turn.
            lazy.lazyTurns = uint8_t(lazy.lazyTurns | 1u << j);
          }
        for (int j = 0; j < 4; ++j) {
          SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(j));
          // The result tells whether a turn was made by this call, so it is false for the turn
          // that was already coded.
          EXPECT_EQ(makeMissingTurn(lazy, j), j != from);
          EXPECT_EQ(lazy.sprites[size_t(j)], eager[size_t(j)]);
          EXPECT_EQ(lazy.spriteSizes[size_t(j)], int32_t(eager[size_t(j)].size()));
          EXPECT_FALSE(lazy.turnToMake(j));
          EXPECT_FALSE(makeMissingTurn(lazy, j)) << "made once";
        }
        EXPECT_EQ(lazy.shadows, rec.shadows) << "making a turn makes no shadow";
      }
    }
    // Guards the table itself: a case meant for odd sizes must have produced some, and the others
    // none.
    EXPECT_EQ(oddSeen, t.oddSizes);
  }
}

TEST(CutPieces, ATurnWithNothingCodedToMakeItFromStaysToMake) {
  Piece rec;
  rec.width = 3;
  rec.height = 2;
  // Bits 1 to 3 are set, so those turns are to be made, but no sprite is coded to make them from.
  // Turn 0 has neither a sprite nor its bit and so is absent.
  rec.lazyTurns = 0b1110;
  // The vector starts with one pixel, so finding it empty afterwards shows that the failing call
  // cleared it.
  std::vector<Argb32> px{1};
  EXPECT_FALSE(turnPixelsOf(rec, 1, px));
  EXPECT_TRUE(px.empty());
  EXPECT_FALSE(makeMissingTurn(rec, 1));
  // The bit must stay set after the failure, or the turn would look absent from then on.
  EXPECT_TRUE(rec.turnToMake(1));
  EXPECT_FALSE(rec.hasTurn(0)) << "absent, not to make";
  EXPECT_FALSE(makeMissingTurn(rec, 0));
  EXPECT_TRUE(rec.sprites[0].empty());
}

TEST(CutPieces, NoPieceRotation) {
  const auto c = freshCut({.noRotation = true});
  for (const auto& row : c->pieces())
    for (const Piece& rec : row) {
      EXPECT_EQ(rec.quarterTurns, 0);
      EXPECT_EQ(rec.startRotation, 0);
      EXPECT_FALSE(rec.sprites[0].empty());
      EXPECT_FALSE(rec.shadows[0].empty());
      EXPECT_EQ(rec.lazyTurns, 0) << "no turn is left to make: the others are absent";
      for (int j = 1; j < 4; ++j) {
        EXPECT_FALSE(rec.hasTurn(j));
        EXPECT_TRUE(rec.sprites[size_t(j)].empty());
        EXPECT_EQ(rec.spriteSizes[size_t(j)], 0);
        EXPECT_TRUE(rec.shadows[size_t(j)].empty());
      }
    }
}

TEST(CutPieces, OneColumnHasNoSideCodes) {
  const auto c = freshCut({}, photoPicture(40, 1200));
  // 1200 / 40 gives 30 rows, within the 25 to 50 pieces of level 1, while the width has room for a
  // single column.
  ASSERT_EQ(c->cols(), 1);
  ASSERT_GT(c->rows(), 20);
  for (const auto& row : c->pieces()) {
    EXPECT_EQ(row[0].leftCode, 0);
    EXPECT_EQ(row[0].rightCode, 0);
  }
}

TEST(CutPieces, BoardsNarrowerThanHalfAPieceScatterToZero) {
  // A piece is at least 40 wide, so 10 - 40 / 2 is negative and leaves no range to draw from. The
  // position must then be 0 and not a negative number.
  const auto c = freshCut({.board = Rect{0, 0, 10, 10}});
  for (const auto& row : c->pieces())
    for (const Piece& rec : row) {
      EXPECT_EQ(rec.x, 0);
      EXPECT_EQ(rec.y, 0);
    }
}

TEST(CutPieces, EmptyPictureFails) {
  auto c = std::make_unique<PieceCutter>(Bitmap32());
  setUpCreator(*c, {});
  // An empty picture makes the library choose no size, and build() must report that instead of
  // returning no pieces.
  EXPECT_THROW(c->build(), PieceTemplateError);
}

// ---- restoring a saved game ----

namespace {
// Collects the records row by row, the order in which restoring hands them back to rows and
// columns. Sprites and shadows are left out and have to be rebuilt from the picture and the edge
// codes.
SavedCut savedFrom(const PieceCutter& c, const Bitmap32& picture) {
  SavedCut s;
  s.level = uint8_t(c.level());
  s.piecesX = c.cols();
  s.piecesY = c.rows();
  s.picture = picture;
  for (const auto& row : c.pieces())
    for (const Piece& rec : row) s.pieces.push_back(rec.arrayData());
  return s;
}

std::unique_ptr<PieceCutter> restore(const SavedCut& s, int32_t threads = 0) {
  // The grid, level and picture come from the saved cut, so neither the board nor a seed is set
  // here.
  auto c = std::make_unique<PieceCutter>(s);
  MemoryStream lib(simpleLibraryBytes({{40, 40}}, 4));
  c->templates().readFrom(lib);
  c->setThreadCount(threads);
  c->build();
  return c;
}
}  // namespace

TEST(RestoreCut, RebuildsTheSameSpritesAndShadowsJoinedPieces) {
  const Bitmap32 picture = photoPicture(280, 200);
  const auto fresh = freshCut({.seed = 3}, picture);
  SavedCut saved = savedFrom(*fresh, picture);
  // State 1 marks a joined piece. Pieces 0 and 8 are the ones that must come back with shadows for
  // every turn.
  saved.pieces[0].state = 1;
  saved.pieces[8].state = 1;
  saved.pieces[8].x = -70;  // moved on the board since the cut
  const auto back = restore(saved);
  EXPECT_TRUE(back->fromSavedGame());
  EXPECT_EQ(back->level(), 1);
  EXPECT_EQ(back->gridCols(), 7);
  EXPECT_EQ(back->gridRows(), 5);
  EXPECT_EQ(back->templates().pieceCount(), 0);  // the collection's own list stays empty
  for (int32_t k = 0; k < 35; ++k) {
    SCOPED_TRACE(k);
    const Piece& a = fresh->pieces()[size_t(k / 7)][size_t(k % 7)];
    const Piece& b = back->pieces()[size_t(k / 7)][size_t(k % 7)];
    // The stored fields are taken over as they are, including the new x of piece 8.
    EXPECT_TRUE(b.arrayData() == saved.pieces[size_t(k)]);
    EXPECT_EQ(a.sprites, b.sprites);
    EXPECT_EQ(a.lazyTurns, b.lazyTurns);
    EXPECT_EQ(a.topDepth, b.topDepth);
    EXPECT_EQ(a.leftDepth, b.leftDepth);
    // The fresh cut's shown sprite, turned back, is the piece's image (its bitmap is freed once
    // coded).
    std::vector<Argb32> px;
    // Works on the const record: the pixels of turn 0 go to px, and the sprites compared above are
    // not changed by it.
    ASSERT_TRUE(turnPixelsOf(a, 0, px));
    Bitmap32 image(a.width, a.height);
    std::copy(px.begin(), px.end(), image.pixels());
    for (int j = 0; j < 4; ++j) {
      // A loose piece has a shadow just for the turn it shows, a joined one for all four.
      const bool want = saved.pieces[size_t(k)].state == 1 || j == b.quarterTurns;
      EXPECT_EQ(!b.shadows[size_t(j)].empty(), want) << j;
      if (want) {
        EXPECT_EQ(b.shadows[size_t(j)], makeShadow(turned(image, j)));
      }
    }
  }
  // Restoring on one thread has to give the same records as the default thread count.
  expectSameRecords(back->pieces(), restore(saved, 1)->pieces());
}

TEST(RestoreCut, RecordsThatDoNotFitFailCleanly) {
  const Bitmap32 picture = photoPicture(280, 200);
  const auto fresh = freshCut({}, picture);
  struct Case {
    const char* name;
    std::function<void(SavedCut&)> damage;
  };
  // The grid cases break the match with the 35 records, for example 6 x 5 = 30. The huge grid
  // would need 5 x 2^30 pieces, more than 32 bits can hold, so it has to be refused before
  // anything is sized by it. Level 5 asks for at least 200 pieces, which a 7 x 5 grid does not
  // give.
  const Case cases[] = {
      {"grid one column short", [](SavedCut& s) { s.piecesX = 6; }},
      {"grid one row more", [](SavedCut& s) { s.piecesY = 6; }},
      {"negative grid", [](SavedCut& s) { s.piecesX = -7; }},
      {"huge grid", [](SavedCut& s) { s.piecesX = 1 << 30; }},
      {"records short", [](SavedCut& s) { s.pieces.pop_back(); }},
      {"no records", [](SavedCut& s) { s.pieces.clear(); }},
      {"edge code past the templates", [](SavedCut& s) { s.pieces[3].topCode = 200; }},
      {"rotation 4", [](SavedCut& s) { s.pieces[1].quarterTurns = 4; }},
      {"state 2", [](SavedCut& s) { s.pieces[1].state = 2; }},
      {"other level", [](SavedCut& s) { s.level = 5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages a new copy, so the faults do not add up.
    SavedCut saved = savedFrom(*fresh, picture);
    c.damage(saved);
    EXPECT_THROW(restore(saved), PieceTemplateError);
  }
}

// ---- shadow, record bytes, plan ----

TEST(MakeShadow, SeparableSumsEqualTheBoxSum) {
  struct Case {
    int32_t w, h;
  };
  // Several sizes are smaller than the 5 x 5 box in one or both directions, where the running sums
  // start and end inside the same window.
  const Case cases[] = {{1, 1}, {2, 7}, {7, 2}, {3, 3}, {5, 5}, {6, 4}, {13, 9}, {64, 33}};
  uint32_t s = 12345;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    std::vector<Argb32> img(size_t(c.w) * size_t(c.h));
    for (Argb32& p : img) {
      s = s * 1103515245u + 12345u;
      // About a third of the pixels are fully transparent. The others take their alpha from the
      // top byte of s, so the sums run over uneven values; the fixed start value repeats the same
      // images on every run.
      p = (s >> 8) % 3 == 0 ? 0 : (s | 0x00FFFFFF) ^ (s >> 16 & 0xFFFF);
    }
    // One opaque pixel is certain this way, so that even the 1 x 1 image has a shadow to compare.
    img[0] = 0xFFFFFFFF;
    EXPECT_EQ(makeShadow(img.data(), c.w, c.h), naiveShadow(img.data(), c.w, c.h));
  }
  const std::vector<Argb32> full(25, 0xFF000000);
  // Index 12 is the centre of the 5 x 5 image, the one pixel whose whole box lies inside.
  EXPECT_EQ(makeShadow(full.data(), 5, 5)[12], 0xFF1E1E1Eu);  // 6375 div 25
  EXPECT_TRUE(makeShadow(full.data(), 0, 5).empty());
}

TEST(StoredPieceRecord, FortyBytesLittleEndian) {
  StoredPieceRecord d;
  d.leftCode = 1;
  d.topCode = 2;
  d.rightCode = 3;
  d.bottomCode = 4;
  d.x = -2;
  d.y = 0x01020304;
  d.homeX = 5;
  d.homeY = 6;
  d.startX = 7;
  d.startY = 8;
  d.width = 300;
  d.height = 9;
  d.quarterTurns = 3;
  d.startRotation = 2;
  d.state = 1;
  const StoredPieceBytes b = packArrayData(d);
  // The layout is four code bytes in the order left, top, right, bottom, then eight 32-bit
  // numbers, three single bytes and one pad byte: 4 + 32 + 3 + 1 = 40. The values show the byte
  // order, as -2 becomes feffffff and 300 becomes 2c010000.
  EXPECT_EQ(hex(Bytes(b.begin(), b.end())),
            "01020304feffffff04030201050000000600000007000000080000002c010000090000000302" "0100");
  EXPECT_TRUE(unpackArrayData(b.data()) == d);
  StoredPieceBytes padded = b;
  padded[39] = 0x77;  // the pad byte is not part of the record
  EXPECT_TRUE(unpackArrayData(padded.data()) == d);
}

TEST(PlanEdges, SharedCodesOnTheSolutionGrid) {
  PieceCutter c(photoPicture(280, 200));
  setUpCreator(c, {});
  c.setScale(2.0f);
  setRandomSeed(4);
  // Plans the edges without building, on the grid that follows from the scale and not on the 7 x 5
  // grid of a real cut. The seed has to be set before this call.
  c.planEdges();
  const int32_t rows = c.gridRows(), cols = c.gridCols();
  ASSERT_GT(rows, 1);
  ASSERT_GT(cols, 1);
  ASSERT_EQ(int32_t(c.pieces().size()), rows);
  for (int32_t r = 0; r < rows; ++r) {
    ASSERT_EQ(int32_t(c.pieces()[size_t(r)].size()), cols);
    int32_t x = 0;
    for (int32_t k = 0; k < cols; ++k) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(k));
      const Piece& rec = c.pieces()[size_t(r)][size_t(k)];
      // A code is 0 exactly on the outer border of the grid, and inside it both neighbours carry
      // the same one.
      EXPECT_EQ(rec.topCode != 0, r > 0);
      EXPECT_EQ(rec.bottomCode != 0, r < rows - 1);
      EXPECT_EQ(rec.leftCode != 0, k > 0);
      EXPECT_EQ(rec.rightCode != 0, k < cols - 1);
      if (k + 1 < cols) {
        EXPECT_EQ(rec.rightCode, c.pieces()[size_t(r)][size_t(k + 1)].leftCode);
      }
      if (r + 1 < rows) {
        EXPECT_EQ(rec.bottomCode, c.pieces()[size_t(r + 1)][size_t(k)].topCode);
      }
      if (rec.rightCode) {
        // Edges between columns take vertical templates and edges between rows horizontal ones.
        // The code less one is the template index.
        EXPECT_TRUE(c.templates().templateAt(rec.rightCode - 1).vertical);
      }
      if (rec.bottomCode) {
        EXPECT_FALSE(c.templates().templateAt(rec.bottomCode - 1).vertical);
      }
      // x is carried along the row. The first piece starts at 0 and the next at 40 less half the
      // depth of their shared edge, so each home position is again the cell's corner less half the
      // left template.
      EXPECT_EQ(rec.homeX, x);
      EXPECT_EQ(rec.homeY, 40 * r - rec.topDepth / 2);
      EXPECT_LT(rec.x, 800 - 50);
      EXPECT_LT(rec.y, 600 - 50);
      // Planning fills in codes and positions but codes no sprites.
      EXPECT_TRUE(rec.sprites[0].empty());
      x += 40 + rec.leftDepth / 2 - rec.rightDepth / 2;
    }
  }
}
