// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/all_layers.h"
#include "piece_test_lib.h"
#include "pieces/template_library.h"
#include "platform/core/random.h"

namespace {
// Checks how pieces are composed from the work picture and the edge templates: bevels, cleared
// corners, the fit between neighbours, and the errors for templates that are missing or out of
// range. Grid prepares a library with a chosen size; a test then either calls buildPieceBitmap for
// one piece with template indexes of its choice, or lets dealShapes or assignShapes deal templates
// to the whole grid. Most pictures are filled with this one grey, so that a pixel which differs
// from it was changed by the composing.
constexpr Argb32 kG = 0xFF808080;

// A collection whose picture of cols x rows cells of one size is cut exactly at level 0.
struct Grid {
  TemplateLibrary lib;
  Grid(TemplateLibrary library, int32_t cols, int32_t rows, bool photo = false) : lib(std::move(library)) {
    // The first size sets the picture's dimensions, so the library needs at least one. Level 0
    // wants 5 to 25 pieces: a 3 x 3 grid of 40 x 40 cells gives a 120 x 120 picture and 9 pieces,
    // which can be chosen without resizing.
    const CellSize s = lib.sizes()[0];
    const int32_t w = cols * s.cellWidth, h = rows * s.cellHeight;
    lib.setPicture(photo ? photoPicture(w, h) : Bitmap32(w, h, kG));
    lib.setLevel(0);
    lib.chooseSize();
  }
};

// The expected colour of a bevel pixel: the alpha of rgb is replaced by the given one, and the
// result is blended over the grey. An alpha of 86 with white, for example, blends 0x56FFFFFF over
// kG.
Argb32 shade(Argb32 rgb, uint8_t alpha) { return mergeReg((Argb32(alpha) << 24) | (rgb & 0xFFFFFF), kG); }
}  // namespace

TEST(PieceCompose, BevelByCellWidth) {
  struct Case {
    int32_t cellWidth;
    std::vector<uint8_t> alphas;
  };
  // The widths sit on both sides of each step: cells wider than 100 get four lines, 50 to 100
  // three, and narrower ones two. Within a bevel the alpha drops by 28 per line going inwards.
  const Case cases[] = {
      {120, {112, 84, 56, 28}}, {101, {112, 84, 56, 28}}, {100, {134, 106, 78}},
      {50, {134, 106, 78}},     {49, {86, 58}},           {20, {86, 58}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cellWidth);
    const FlatEdgeBevel bevel = bevelForCellWidth(c.cellWidth);
    ASSERT_EQ(bevel.lines, int32_t(c.alphas.size()));
    for (int32_t i = 1; i <= bevel.lines; ++i) {
      EXPECT_EQ(bevel.alpha(i), c.alphas[size_t(i - 1)]);
    }

    TemplateLibrary lib;
    // The library has sizes but no templates. That is enough here, since the piece is built with
    // -1 on all four sides and so has straight edges.
    lib.setSizes({{uint8_t(c.cellWidth), 40}});
    Grid g(std::move(lib), 3, 3);
    ASSERT_EQ(g.lib.cols(), 3);
    Bitmap32 piece;
    g.lib.buildPieceBitmap(g.lib.workPicture(), piece, -1, -1, -1, -1, 0, 0);
    // Pixels are sampled at the middle of each side, away from the corners where the bevels of two
    // sides meet.
    const int32_t w = c.cellWidth, h = 40, mx = w / 2, my = h / 2;
    ASSERT_EQ(piece.width(), w);
    ASSERT_EQ(piece.height(), h);
    // The outermost pixel on every side is the outline, so the bevel starts one pixel further in
    // and line i lies at distance i from the edge.
    EXPECT_EQ(piece.pixel(mx, 0), 0xFF010101u);
    EXPECT_EQ(piece.pixel(w - 1, my), 0xFF010101u);
    EXPECT_EQ(piece.pixel(mx, h - 1), 0xFF010101u);
    EXPECT_EQ(piece.pixel(0, my), 0xFF010101u);
    for (int32_t i = 1; i <= bevel.lines; ++i) {
      SCOPED_TRACE(i);
      const uint8_t a = c.alphas[size_t(i - 1)];
      EXPECT_EQ(piece.pixel(mx, i), shade(kWhite32, a));           // top: light
      EXPECT_EQ(piece.pixel(w - 1 - i, my), shade(kBlack32, a));   // right: dark
      EXPECT_EQ(piece.pixel(mx, h - 1 - i), shade(kBlack32, a));   // bottom: dark
      EXPECT_EQ(piece.pixel(i, my), shade(kWhite32, a));           // left: light
    }
    const int32_t n = bevel.lines;
    // The first pixel past the last bevel line must be plain picture again.
    EXPECT_EQ(piece.pixel(mx, n + 1), kG);
    EXPECT_EQ(piece.pixel(n + 1, my), kG);
    EXPECT_EQ(piece.pixel(mx, my), kG);
  }
}

TEST(PieceCompose, CornersOutsideBothStripsAreCleared) {
  Grid g(simpleLibrary({{40, 40}}), 3, 3);
  // The seed comes before the deal, so that the same templates are dealt on every run.
  setRandomSeed(7);
  g.lib.dealShapes();
  struct Case {
    int32_t piece;
    bool tl, tr, bl, br;
  };
  // Pieces are numbered row by row, so in this 3 x 3 grid 4 is the centre and 8 the last one. A
  // corner counts when the piece has templates on both sides that meet there.
  const Case cases[] = {
      {4, true, true, true, true},     // centre: four templates
      {8, true, false, false, false},  // bottom-right: top and left only
      {0, false, false, false, true},  // top-left: right and bottom only
      {1, false, false, true, true},   // top edge: no top template
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    const ComposedPiece& item = g.lib.piece(c.piece);
    Bitmap32 p;
    g.lib.buildPieceBitmap(g.lib.workPicture(), p, item.topTemplate, item.rightTemplate, item.bottomTemplate,
                           item.leftTemplate, item.x, item.y);
    const int32_t leftHalf = item.leftTemplate >= 0 ? g.lib.templateAt(item.leftTemplate).width / 2 : 0;
    const int32_t topHalf = item.topTemplate >= 0 ? g.lib.templateAt(item.topTemplate).height / 2 : 0;
    // A template reaches half its size beyond the cell, so the cell starts at leftHalf and
    // topHalf, and cr and cb are the first column and row to the right of it and below it.
    const int32_t cr = 40 + leftHalf, cb = 40 + topHalf;
    auto clear = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
      bool all = true;
      for (int32_t y = t; y < b; ++y)
        for (int32_t x = l; x < r; ++x) all = all && p.pixel(x, y) == 0;
      // An empty rectangle gives false. For piece 0 leftHalf and topHalf are 0, so three of its
      // corners have no area and just the bottom right one can be clear.
      return all && l < r && t < b;
    };
    EXPECT_EQ(clear(0, 0, leftHalf, topHalf), c.tl);
    EXPECT_EQ(clear(cr, 0, p.width(), topHalf), c.tr);
    EXPECT_EQ(clear(0, cb, leftHalf, p.height()), c.bl);
    EXPECT_EQ(clear(cr, cb, p.width(), p.height()), c.br);
  }
}

TEST(PieceCompose, PiecesTileThePictureExactly) {
  // Neighbours share the template of their edge and use its two complementary masks, so every
  // pixel of the work picture belongs to exactly one piece, corners included.
  for (const CellSize size : {CellSize{40, 40}, CellSize{62, 60}, CellSize{114, 110}}) {
    SCOPED_TRACE(size.cellWidth);
    Grid g(simpleLibrary({size}, 4), 5, 4, true);
    setRandomSeed(size.cellWidth);
    g.lib.assignShapes();
    const int32_t cols = g.lib.cols(), rows = g.lib.rows();
    ASSERT_EQ(g.lib.pieceCount(), cols * rows);
    const int32_t w = g.lib.width(), h = g.lib.height();
    // Counts for each pixel of the work picture how many pieces cover it.
    std::vector<int> owners(size_t(w) * size_t(h), 0);
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t k = 0; k < cols; ++k) {
        const ComposedPiece& item = g.lib.piece(r * cols + k);
        if (k + 1 < cols) {
          EXPECT_EQ(item.rightTemplate, g.lib.piece(r * cols + k + 1).leftTemplate);
        }
        if (r + 1 < rows) {
          EXPECT_EQ(item.bottomTemplate, g.lib.piece((r + 1) * cols + k).topTemplate);
        }
        // The bitmap starts half a template to the left of its cell and above it, so item.x and
        // item.y are the cell's corner less these halves. At the left and top border there is no
        // template and nothing to subtract.
        const int32_t l = item.leftTemplate >= 0 ? g.lib.templateAt(item.leftTemplate).width / 2 : 0;
        const int32_t t = item.topTemplate >= 0 ? g.lib.templateAt(item.topTemplate).height / 2 : 0;
        EXPECT_EQ(item.x, k * size.cellWidth - l);
        EXPECT_EQ(item.y, r * size.cellHeight - t);
        for (int32_t y = 0; y < item.bitmap.height(); ++y)
          for (int32_t x = 0; x < item.bitmap.width(); ++x) {
            const uint8_t a = alphaOf(item.bitmap.pixel(x, y));
            // A half-transparent pixel would belong partly to two pieces, so the masks may give
            // nothing between 0 and 255.
            ASSERT_TRUE(a == 0 || a == 255) << "piece " << r << "," << k << " at " << x << "," << y;
            const int32_t wx = item.x + x, wy = item.y + y;
            if (a == 255) {
              // The position has to be inside the picture before it is used as an index into
              // owners.
              ASSERT_TRUE(wx >= 0 && wy >= 0 && wx < w && wy < h);
              ++owners[size_t(wy) * size_t(w) + size_t(wx)];
            }
          }
      }
    // A count of 0 would be a gap between pieces and 2 an overlap.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) ASSERT_EQ(owners[size_t(y) * size_t(w) + size_t(x)], 1) << x << "," << y;
  }
}

TEST(PieceCompose, ThreadCountDoesNotChangeTheCut) {
  Grid a(simpleLibrary({{40, 40}}, 4), 6, 5, true), b(simpleLibrary({{40, 40}}, 4), 6, 5, true);
  setRandomSeed(99);
  a.lib.assignShapes(1);
  // The random generator is shared state, so it is seeded again before the second cut. Both then
  // draw the same templates, unless the number of threads changes the order of the draws.
  setRandomSeed(99);
  b.lib.assignShapes(8);
  ASSERT_EQ(a.lib.pieceCount(), b.lib.pieceCount());
  for (int32_t i = 0; i < a.lib.pieceCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.lib.piece(i).topTemplate, b.lib.piece(i).topTemplate);
    EXPECT_EQ(a.lib.piece(i).rightTemplate, b.lib.piece(i).rightTemplate);
    EXPECT_TRUE(a.lib.piece(i).bitmap == b.lib.piece(i).bitmap);
  }
}

TEST(PieceCompose, OneRowAndOneColumnGrids) {
  struct Case {
    const char* name;
    int32_t cols, rows;
    bool verticalOnly;
  };
  // A single row has no edges between rows, so it must not ask for horizontal templates, and a
  // single column must not ask for vertical ones. Seven pieces lie in the range of level 0.
  const Case cases[] = {{"one row, only vertical templates", 7, 1, true},
                        {"one column, only horizontal templates", 1, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g(oneOrientationLibrary({{40, 40}}, c.verticalOnly), c.cols, c.rows);
    ASSERT_EQ(g.lib.cols(), c.cols);
    ASSERT_EQ(g.lib.rows(), c.rows);
    g.lib.assignShapes();
    for (int32_t i = 0; i < g.lib.pieceCount(); ++i) {
      SCOPED_TRACE(i);
      const ComposedPiece& item = g.lib.piece(i);
      if (c.rows == 1) {
        EXPECT_EQ(item.topTemplate, -1);
        EXPECT_EQ(item.bottomTemplate, -1);
        const int32_t l = item.leftTemplate >= 0 ? g.lib.templateAt(item.leftTemplate).width / 2 : 0;
        // l + 20 is the middle of the 40 pixel cell. Row 1 is the first bevel line below the
        // outline and row 38 its mirror image, 40 - 1 - 1. Cells of width 40 have the two-line
        // bevel that starts with alpha 86.
        EXPECT_EQ(item.bitmap.pixel(l + 20, 1), shade(kWhite32, 86));  // light top bevel
        EXPECT_EQ(item.bitmap.pixel(l + 20, 38), shade(kBlack32, 86)); // dark bottom bevel
      } else {
        EXPECT_EQ(item.leftTemplate, -1);
        EXPECT_EQ(item.rightTemplate, -1);
      }
    }
  }
}

TEST(PieceCompose, MissingOrientationFailsBeforeDrawing) {
  struct Case {
    const char* name;
    TemplateLibrary lib;
    const char* message;
  };
  Case cases[] = {
      {"no vertical", oneOrientationLibrary({{40, 40}}, false),
       "The piece library has no vertical templates for the chosen size."},
      {"no horizontal", oneOrientationLibrary({{40, 40}}, true),
       "The piece library has no horizontal templates for the chosen size."},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The library is moved out of the case, which is why the array and the loop variable are not
    // const. c.lib must not be used after this.
    Grid g(std::move(c.lib), 3, 3);
    try {
      g.lib.assignShapes();
      ADD_FAILURE() << "no error";
    } catch (const PieceTemplateError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  // Templates of another size do not help.
  TemplateLibrary lib = simpleLibrary({{40, 40}, {50, 50}});
  TemplateLibrary other;
  other.setSizes(lib.sizes());
  // The first size keeps its horizontal templates and loses its vertical ones, while the second
  // keeps both kinds.
  for (int32_t i = 0; i < lib.templateCount(); ++i)
    if (lib.templateAt(i).sizeIndex == 1 || !lib.templateAt(i).vertical) other.addTemplate(lib.templateAt(i));
  Grid g(std::move(other), 3, 3);
  // The failure below means something only if the size without vertical templates is the one
  // chosen.
  ASSERT_EQ(g.lib.chosenSize(), 0);
  EXPECT_THROW(g.lib.assignShapes(), PieceTemplateError);
}

TEST(PieceCompose, FailureNamesTheFourTemplates) {
  Grid g(simpleLibrary({{40, 40}}), 3, 3);
  struct Case {
    int32_t top, right, bottom, left;
    const char* message;
  };
  // The message lists the indexes in the order top, right, bottom, left. -1 stands for a side
  // without a template and is allowed, while -2 and 300 are no indexes at all.
  const Case cases[] = {{0, -1, 300, -1, "0 -1 300 -1"}, {-2, 2, 0, 3, "-2 2 0 3"}, {1, 2, 0, 4, "1 2 0 4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Bitmap32 p;
    try {
      g.lib.buildPieceBitmap(g.lib.workPicture(), p, c.top, c.right, c.bottom, c.left, 0, 0);
      ADD_FAILURE() << "no error";
    } catch (const PieceTemplateError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
  }
  // Without a picture and a chosen size there are no cell dimensions to build from, so both calls
  // must throw.
  TemplateLibrary unchosen = simpleLibrary({{40, 40}});
  Bitmap32 p;
  EXPECT_THROW(unchosen.buildPieceBitmap(g.lib.workPicture(), p, -1, -1, -1, -1, 0, 0), PieceTemplateError);
  EXPECT_THROW(unchosen.assignShapes(), PieceTemplateError);
}

TEST(PieceCompose, SourceOutsideTheWorkPictureStaysTransparent) {
  Grid g(simpleLibrary({{40, 40}}), 3, 3);
  Bitmap32 p;
  g.lib.buildPieceBitmap(g.lib.workPicture(), p, -1, -1, -1, -1, 100, 100);  // 20 x 20 of picture left
  // The picture is 120 x 120. Pixel (10, 10) of the piece comes from (110, 110), inside it, while
  // (30, 30) would come from (130, 130).
  EXPECT_EQ(p.pixel(10, 10), kG);
  EXPECT_EQ(p.pixel(30, 30), 0u);
  // With these extreme origins, adding a pixel offset in 32 bits could overflow, so the range has
  // to be worked out without that.
  g.lib.buildPieceBitmap(g.lib.workPicture(), p, -1, -1, -1, -1, INT32_MIN, INT32_MAX);
  EXPECT_EQ(p.pixel(20, 20), 0u);
}
