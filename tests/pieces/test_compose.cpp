// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "piece_test_lib.h"
#include "pieces/template_library.h"
#include "platform/core/random.h"

namespace {
constexpr TColor32 G = 0xFF808080;

// A collection whose picture of cols x rows cells of one size is cut exactly at level 0.
struct Grid {
  TQVJigsawPieceCollection lib;
  Grid(TQVJigsawPieceCollection library, int32_t cols, int32_t rows, bool photo = false) : lib(std::move(library)) {
    const TQVCellSize s = lib.Sizes()[0];
    const int32_t w = cols * s.CellWidth, h = rows * s.CellHeight;
    lib.SetPicture(photo ? PhotoPicture(w, h) : TBitmap32(w, h, G));
    lib.SetLevel(0);
    lib.ChooseSize();
  }
};

TColor32 Shade(TColor32 rgb, uint8_t alpha) { return MergeReg((TColor32(alpha) << 24) | (rgb & 0xFFFFFF), G); }
}  // namespace

TEST(PieceCompose, BevelByCellWidth) {
  struct Case {
    int32_t cellWidth;
    std::vector<uint8_t> alphas;
  };
  const Case cases[] = {
      {120, {112, 84, 56, 28}}, {101, {112, 84, 56, 28}}, {100, {134, 106, 78}},
      {50, {134, 106, 78}},     {49, {86, 58}},           {20, {86, 58}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cellWidth);
    const TPieceBevel bevel = BevelForCellWidth(c.cellWidth);
    ASSERT_EQ(bevel.Lines, int32_t(c.alphas.size()));
    for (int32_t i = 1; i <= bevel.Lines; ++i) {
      EXPECT_EQ(bevel.Alpha(i), c.alphas[size_t(i - 1)]);
    }

    TQVJigsawPieceCollection lib;
    lib.SetSizes({{uint8_t(c.cellWidth), 40}});
    Grid g(std::move(lib), 3, 3);
    ASSERT_EQ(g.lib.Cols(), 3);
    TBitmap32 piece;
    g.lib.BuildPieceBitmap(g.lib.WorkPicture(), piece, -1, -1, -1, -1, 0, 0);
    const int32_t W = c.cellWidth, H = 40, mx = W / 2, my = H / 2;
    ASSERT_EQ(piece.Width(), W);
    ASSERT_EQ(piece.Height(), H);
    EXPECT_EQ(piece.Pixel(mx, 0), 0xFF010101u);
    EXPECT_EQ(piece.Pixel(W - 1, my), 0xFF010101u);
    EXPECT_EQ(piece.Pixel(mx, H - 1), 0xFF010101u);
    EXPECT_EQ(piece.Pixel(0, my), 0xFF010101u);
    for (int32_t i = 1; i <= bevel.Lines; ++i) {
      SCOPED_TRACE(i);
      const uint8_t a = c.alphas[size_t(i - 1)];
      EXPECT_EQ(piece.Pixel(mx, i), Shade(clWhite32, a));           // top: light
      EXPECT_EQ(piece.Pixel(W - 1 - i, my), Shade(clBlack32, a));   // right: dark
      EXPECT_EQ(piece.Pixel(mx, H - 1 - i), Shade(clBlack32, a));   // bottom: dark
      EXPECT_EQ(piece.Pixel(i, my), Shade(clWhite32, a));           // left: light
    }
    const int32_t n = bevel.Lines;
    EXPECT_EQ(piece.Pixel(mx, n + 1), G);
    EXPECT_EQ(piece.Pixel(n + 1, my), G);
    EXPECT_EQ(piece.Pixel(mx, my), G);
  }
}

TEST(PieceCompose, CornersOutsideBothStripsAreCleared) {
  Grid g(SimpleLibrary({{40, 40}}), 3, 3);
  SetRandSeed(7);
  g.lib.DealShapes();
  struct Case {
    int32_t piece;
    bool tl, tr, bl, br;
  };
  const Case cases[] = {
      {4, true, true, true, true},     // centre: four templates
      {8, true, false, false, false},  // bottom-right: top and left only
      {0, false, false, false, true},  // top-left: right and bottom only
      {1, false, false, true, true},   // top edge: no top template
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    const TQVPuzzlePieceItem& item = g.lib.Piece(c.piece);
    TBitmap32 p;
    g.lib.BuildPieceBitmap(g.lib.WorkPicture(), p, item.TopTemplate, item.RightTemplate, item.BottomTemplate,
                           item.LeftTemplate, item.X, item.Y);
    const int32_t L = item.LeftTemplate >= 0 ? g.lib.Template(item.LeftTemplate).Width / 2 : 0;
    const int32_t T = item.TopTemplate >= 0 ? g.lib.Template(item.TopTemplate).Height / 2 : 0;
    const int32_t CR = 40 + L, CB = 40 + T;
    auto clear = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
      bool all = true;
      for (int32_t y = t; y < b; ++y)
        for (int32_t x = l; x < r; ++x) all = all && p.Pixel(x, y) == 0;
      return all && l < r && t < b;
    };
    EXPECT_EQ(clear(0, 0, L, T), c.tl);
    EXPECT_EQ(clear(CR, 0, p.Width(), T), c.tr);
    EXPECT_EQ(clear(0, CB, L, p.Height()), c.bl);
    EXPECT_EQ(clear(CR, CB, p.Width(), p.Height()), c.br);
  }
}

TEST(PieceCompose, PiecesTileThePictureExactly) {
  // Neighbours share the template of their edge and use its two complementary masks, so every
  // pixel of the work picture belongs to exactly one piece, corners included.
  for (const TQVCellSize size : {TQVCellSize{40, 40}, TQVCellSize{62, 60}, TQVCellSize{114, 110}}) {
    SCOPED_TRACE(size.CellWidth);
    Grid g(SimpleLibrary({size}, 4), 5, 4, true);
    SetRandSeed(size.CellWidth);
    g.lib.AssignShapes();
    const int32_t cols = g.lib.Cols(), rows = g.lib.Rows();
    ASSERT_EQ(g.lib.PieceCount(), cols * rows);
    const int32_t W = g.lib.Width(), H = g.lib.Height();
    std::vector<int> owners(size_t(W) * size_t(H), 0);
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t k = 0; k < cols; ++k) {
        const TQVPuzzlePieceItem& item = g.lib.Piece(r * cols + k);
        if (k + 1 < cols) {
          EXPECT_EQ(item.RightTemplate, g.lib.Piece(r * cols + k + 1).LeftTemplate);
        }
        if (r + 1 < rows) {
          EXPECT_EQ(item.BottomTemplate, g.lib.Piece((r + 1) * cols + k).TopTemplate);
        }
        const int32_t L = item.LeftTemplate >= 0 ? g.lib.Template(item.LeftTemplate).Width / 2 : 0;
        const int32_t T = item.TopTemplate >= 0 ? g.lib.Template(item.TopTemplate).Height / 2 : 0;
        EXPECT_EQ(item.X, k * size.CellWidth - L);
        EXPECT_EQ(item.Y, r * size.CellHeight - T);
        for (int32_t y = 0; y < item.Bitmap.Height(); ++y)
          for (int32_t x = 0; x < item.Bitmap.Width(); ++x) {
            const uint8_t a = AlphaOf(item.Bitmap.Pixel(x, y));
            ASSERT_TRUE(a == 0 || a == 255) << "piece " << r << "," << k << " at " << x << "," << y;
            const int32_t wx = item.X + x, wy = item.Y + y;
            if (a == 255) {
              ASSERT_TRUE(wx >= 0 && wy >= 0 && wx < W && wy < H);
              ++owners[size_t(wy) * size_t(W) + size_t(wx)];
            }
          }
      }
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) ASSERT_EQ(owners[size_t(y) * size_t(W) + size_t(x)], 1) << x << "," << y;
  }
}

TEST(PieceCompose, ThreadCountDoesNotChangeTheCut) {
  Grid a(SimpleLibrary({{40, 40}}, 4), 6, 5, true), b(SimpleLibrary({{40, 40}}, 4), 6, 5, true);
  SetRandSeed(99);
  a.lib.AssignShapes(1);
  SetRandSeed(99);
  b.lib.AssignShapes(8);
  ASSERT_EQ(a.lib.PieceCount(), b.lib.PieceCount());
  for (int32_t i = 0; i < a.lib.PieceCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.lib.Piece(i).TopTemplate, b.lib.Piece(i).TopTemplate);
    EXPECT_EQ(a.lib.Piece(i).RightTemplate, b.lib.Piece(i).RightTemplate);
    EXPECT_TRUE(a.lib.Piece(i).Bitmap == b.lib.Piece(i).Bitmap);
  }
}

TEST(PieceCompose, OneRowAndOneColumnGrids) {
  struct Case {
    const char* name;
    int32_t cols, rows;
    bool verticalOnly;
  };
  const Case cases[] = {{"one row, only vertical templates", 7, 1, true},
                        {"one column, only horizontal templates", 1, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g(OneOrientationLibrary({{40, 40}}, c.verticalOnly), c.cols, c.rows);
    ASSERT_EQ(g.lib.Cols(), c.cols);
    ASSERT_EQ(g.lib.Rows(), c.rows);
    g.lib.AssignShapes();
    for (int32_t i = 0; i < g.lib.PieceCount(); ++i) {
      SCOPED_TRACE(i);
      const TQVPuzzlePieceItem& item = g.lib.Piece(i);
      if (c.rows == 1) {
        EXPECT_EQ(item.TopTemplate, -1);
        EXPECT_EQ(item.BottomTemplate, -1);
        const int32_t L = item.LeftTemplate >= 0 ? g.lib.Template(item.LeftTemplate).Width / 2 : 0;
        EXPECT_EQ(item.Bitmap.Pixel(L + 20, 1), Shade(clWhite32, 86));  // light top bevel
        EXPECT_EQ(item.Bitmap.Pixel(L + 20, 38), Shade(clBlack32, 86)); // dark bottom bevel
      } else {
        EXPECT_EQ(item.LeftTemplate, -1);
        EXPECT_EQ(item.RightTemplate, -1);
      }
    }
  }
}

TEST(PieceCompose, MissingOrientationFailsBeforeDrawing) {
  struct Case {
    const char* name;
    TQVJigsawPieceCollection lib;
    const char* message;
  };
  Case cases[] = {
      {"no vertical", OneOrientationLibrary({{40, 40}}, false),
       "The piece library has no vertical templates for the chosen size."},
      {"no horizontal", OneOrientationLibrary({{40, 40}}, true),
       "The piece library has no horizontal templates for the chosen size."},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g(std::move(c.lib), 3, 3);
    try {
      g.lib.AssignShapes();
      ADD_FAILURE() << "no error";
    } catch (const EPieceTemplateError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // Templates of another size do not help.
  TQVJigsawPieceCollection lib = SimpleLibrary({{40, 40}, {50, 50}});
  TQVJigsawPieceCollection other;
  other.SetSizes(lib.Sizes());
  for (int32_t i = 0; i < lib.TemplateCount(); ++i)
    if (lib.Template(i).SizeIndex == 1 || !lib.Template(i).Vertical) other.AddTemplate(lib.Template(i));
  Grid g(std::move(other), 3, 3);
  ASSERT_EQ(g.lib.ChosenSize(), 0);
  EXPECT_THROW(g.lib.AssignShapes(), EPieceTemplateError);
}

TEST(PieceCompose, FailureNamesTheFourTemplates) {
  Grid g(SimpleLibrary({{40, 40}}), 3, 3);
  struct Case {
    int32_t top, right, bottom, left;
    const char* message;
  };
  const Case cases[] = {{0, -1, 300, -1, "0 -1 300 -1"}, {-2, 2, 0, 3, "-2 2 0 3"}, {1, 2, 0, 4, "1 2 0 4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TBitmap32 p;
    try {
      g.lib.BuildPieceBitmap(g.lib.WorkPicture(), p, c.top, c.right, c.bottom, c.left, 0, 0);
      ADD_FAILURE() << "no error";
    } catch (const EPieceTemplateError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  TQVJigsawPieceCollection unchosen = SimpleLibrary({{40, 40}});
  TBitmap32 p;
  EXPECT_THROW(unchosen.BuildPieceBitmap(g.lib.WorkPicture(), p, -1, -1, -1, -1, 0, 0), EPieceTemplateError);
  EXPECT_THROW(unchosen.AssignShapes(), EPieceTemplateError);
}

TEST(PieceCompose, SourceOutsideTheWorkPictureStaysTransparent) {
  Grid g(SimpleLibrary({{40, 40}}), 3, 3);
  TBitmap32 p;
  g.lib.BuildPieceBitmap(g.lib.WorkPicture(), p, -1, -1, -1, -1, 100, 100);  // 20 x 20 of picture left
  EXPECT_EQ(p.Pixel(10, 10), G);
  EXPECT_EQ(p.Pixel(30, 30), 0u);
  g.lib.BuildPieceBitmap(g.lib.WorkPicture(), p, -1, -1, -1, -1, INT32_MIN, INT32_MAX);
  EXPECT_EQ(p.Pixel(20, 20), 0u);
}
