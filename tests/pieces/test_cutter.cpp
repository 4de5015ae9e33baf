// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "piece_test_lib.h"
#include "pieces/sprite_rle.h"
#include "pieces/piece_cutter.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"

namespace {
struct CutOptions {
  int32_t threads = 0;
  uint32_t seed = 1;
  bool noRotation = false;
  TRect board = Rect(0, 0, 800, 600);
  uint16_t level = 1;
};

void SetUpCreator(TJigsawSpriteCreator& c, const CutOptions& o) {
  TMemoryStream lib(SimpleLibraryBytes({{40, 40}}, 4));
  c.Templates().LoadFromStream(lib);
  c.SetBoardWidth(o.board.Width());
  c.SetBoardHeight(o.board.Height());
  c.SetBoardRect(o.board);
  c.SetLevel(o.level);
  c.SetNoPieceRotation(o.noRotation);
  c.SetThreadCount(o.threads);
}

// A fresh cut of a 280 x 200 picture: 7 x 5 cells of 40 x 40 at level 1.
std::unique_ptr<TJigsawSpriteCreator> FreshCut(const CutOptions& o = {}, const TBitmap32& picture = PhotoPicture(280, 200)) {
  auto c = std::make_unique<TJigsawSpriteCreator>(picture);
  SetUpCreator(*c, o);
  SetRandSeed(o.seed);
  c->Build();
  return c;
}

std::vector<TColor32> Pixels(const TPieceRec& rec, int j) {
  const int32_t w = j % 2 ? rec.Height : rec.Width, h = j % 2 ? rec.Width : rec.Height;
  std::vector<TColor32> px(size_t(w) * size_t(h));
  const size_t n = TRLE::Decode(rec.Sprites[size_t(j)].data(), rec.Sprites[size_t(j)].size(), px.data(), px.size() * 4);
  EXPECT_EQ(n, px.size() * 4);
  return px;
}

std::vector<TColor32> BitsOf(const TBitmap32& b) { return {b.Bits(), b.Bits() + size_t(b.Width()) * size_t(b.Height())}; }

std::vector<TColor32> NaiveShadow(const TColor32* img, int32_t w, int32_t h) {
  std::vector<TColor32> out(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint32_t sum = 0;
      for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx) {
          const int32_t sx = x + dx, sy = y + dy;
          if (sx >= 0 && sy >= 0 && sx < w && sy < h) sum += AlphaOf(img[size_t(sy) * size_t(w) + size_t(sx)]);
        }
      out[size_t(y) * size_t(w) + size_t(x)] = ((sum / 25) << 24) | 0x1E1E1E;
    }
  return out;
}

void ExpectSameRecords(const TPieces& a, const TPieces& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t r = 0; r < a.size(); ++r) {
    ASSERT_EQ(a[r].size(), b[r].size());
    for (size_t c = 0; c < a[r].size(); ++c) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
      const TPieceRec &x = a[r][c], &y = b[r][c];
      EXPECT_TRUE(x.ArrayData() == y.ArrayData());
      EXPECT_EQ(x.Sprites, y.Sprites);
      EXPECT_EQ(x.SpriteSizes, y.SpriteSizes);
      EXPECT_EQ(x.Shadows, y.Shadows);
      EXPECT_EQ(x.PixelCount, y.PixelCount);
      EXPECT_EQ(x.TopDepth, y.TopDepth);
      EXPECT_EQ(x.RightDepth, y.RightDepth);
      EXPECT_EQ(x.BottomDepth, y.BottomDepth);
      EXPECT_EQ(x.LeftDepth, y.LeftDepth);
    }
  }
}
}  // namespace

// ---- piece scale and solution ----

TEST(ScaleForPieceCount, WorkedExample) {
  float scale;
  int32_t rows, cols, margin, cell;
  const int32_t n = ScaleForPieceCount(51, 100, 1024, 560, 780, 768, scale, rows, cols, margin, cell);
  EXPECT_EQ(n, 99);
  EXPECT_EQ(scale, 4.25f);
  EXPECT_EQ(cell, 64);
  EXPECT_EQ(margin, 17);
  EXPECT_EQ(cols, 11);
  EXPECT_EQ(rows, 9);
  const TPieceGrid g = ScaleForPieceCount(51, 120, 1024, 768, 780, 560);  // scale 4.0 gives 12 x 10
  EXPECT_EQ(g.Scale, 4.0f);
  EXPECT_EQ(g.Cols, 12);
  EXPECT_EQ(g.Rows, 10);
  EXPECT_EQ(g.Count, 120);
}

TEST(ScaleForPieceCount, UnreachableCountsEnd) {
  struct Case {
    const char* name;
    int32_t maxCount, picW, picH, boardW, boardH;
    int32_t count;
  };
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
    const TPieceGrid g = ScaleForPieceCount(0, c.maxCount, c.picW, c.picH, c.boardW, c.boardH);
    if (c.count >= 0) {
      EXPECT_EQ(g.Count, c.count);
    }
    EXPECT_LE(g.Scale, 64.0f);
    EXPECT_EQ(g.Count, g.Cols * g.Rows);
    EXPECT_GE(g.Cols, 3);
    EXPECT_GE(g.Rows, 3);
  }
}

TEST(PrepareSolution, WorkedExample) {
  TBitmap32 picture(1024, 768, 0xFF404040);
  picture.FillRect(0, 0, 512, 384, Color32(10, 29, 0));  // near-black: lifted
  picture.FillRect(512, 0, 1024, 384, Color32(30, 0, 0, 0));  // red 30: kept, made opaque
  TJigsawSpriteCreator c(picture);
  c.SetBoardWidth(780);
  c.SetBoardHeight(560);
  c.SetScale(4.25f);
  c.SetScale(0);  // ignored
  c.SetScale(-1);  // ignored
  c.PrepareSolution();
  EXPECT_EQ(c.GridCell(), 64);
  EXPECT_EQ(c.GridMargin(), 17);
  EXPECT_EQ(c.GridCols(), 11);
  EXPECT_EQ(c.GridRows(), 9);
  EXPECT_EQ(c.GridTotal(), 99);
  EXPECT_EQ(c.Solution().Width(), 670);
  EXPECT_EQ(c.Solution().Height(), 542);
  EXPECT_EQ(c.SolutionRect(), Rect(0, 0, 670, 542));
  EXPECT_EQ(c.Solution().Pixel(10, 10), 0xFF101010u);
  EXPECT_EQ(c.Solution().Pixel(600, 10), 0xFF1E0000u);
  EXPECT_EQ(c.Solution().Pixel(300, 500), 0xFF404040u);
}

// ---- fresh cut ----

TEST(CutPieces, ThreadsGiveTheSameCutAsOneThread) {
  const auto serial = FreshCut({.threads = 1, .seed = 5});
  for (int32_t threads : {0, 3, 16}) {
    SCOPED_TRACE(threads);
    const auto parallel = FreshCut({.threads = threads, .seed = 5});
    ExpectSameRecords(serial->Pieces(), parallel->Pieces());
  }
  const auto other = FreshCut({.threads = 1, .seed = 6});
  EXPECT_FALSE(other->Pieces()[0][0].ArrayData() == serial->Pieces()[0][0].ArrayData() &&
               other->Pieces()[1][1].ArrayData() == serial->Pieces()[1][1].ArrayData());
}

TEST(CutPieces, ProgressCountsUpOnTheCallingThread) {
  for (int32_t threads : {1, 0}) {
    SCOPED_TRACE(threads);
    auto c = std::make_unique<TJigsawSpriteCreator>(PhotoPicture(280, 200));
    SetUpCreator(*c, {.threads = threads});
    std::vector<int32_t> seen;
    const auto caller = std::this_thread::get_id();
    c->OnProgress = [&](TObject* sender, int32_t current, int32_t total) {
      EXPECT_EQ(sender, c.get());
      EXPECT_EQ(std::this_thread::get_id(), caller);
      EXPECT_EQ(total, 35);
      seen.push_back(current);
    };
    c->Build();
    ASSERT_EQ(seen.size(), 35u);
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i], int32_t(i + 1));
    }
    EXPECT_EQ(c->Built(), 35);
    EXPECT_EQ(c->ToBuild(), 35);
  }
}

TEST(CutPieces, AFailingProgressHandlerStopsTheCut) {
  auto c = std::make_unique<TJigsawSpriteCreator>(PhotoPicture(280, 200));
  SetUpCreator(*c, {});
  c->OnProgress = [](TObject*, int32_t current, int32_t) {
    if (current == 3) throw Exception("cancelled");
  };
  EXPECT_THROW(c->Build(), Exception);
}

TEST(CutPieces, RecordsSpritesAndShadows) {
  const auto c = FreshCut({.seed = 11});
  const TQVJigsawPieceCollection& lib = c->Templates();
  ASSERT_EQ(c->Cols(), 7);
  ASSERT_EQ(c->Rows(), 5);
  int rotations[4] = {};
  for (int32_t r = 0; r < 5; ++r)
    for (int32_t k = 0; k < 7; ++k) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(k));
      const TPieceRec& rec = c->Pieces()[size_t(r)][size_t(k)];
      const TQVPuzzlePieceItem& item = lib.Piece(r * 7 + k);
      EXPECT_EQ(rec.TopCode, item.TopTemplate + 1);
      EXPECT_EQ(rec.RightCode, item.RightTemplate + 1);
      EXPECT_EQ(rec.BottomCode, item.BottomTemplate + 1);
      EXPECT_EQ(rec.LeftCode, item.LeftTemplate + 1);
      EXPECT_EQ(rec.TopDepth, item.TopTemplate >= 0 ? lib.Template(item.TopTemplate).Height : 0);
      EXPECT_EQ(rec.RightDepth, item.RightTemplate >= 0 ? lib.Template(item.RightTemplate).Width : 0);
      EXPECT_EQ(rec.BottomDepth, item.BottomTemplate >= 0 ? lib.Template(item.BottomTemplate).Height : 0);
      EXPECT_EQ(rec.LeftDepth, item.LeftTemplate >= 0 ? lib.Template(item.LeftTemplate).Width : 0);
      EXPECT_EQ(rec.HomeX, item.X);
      EXPECT_EQ(rec.HomeY, item.Y);
      EXPECT_EQ(rec.StartX, rec.X);
      EXPECT_EQ(rec.StartY, rec.Y);
      EXPECT_EQ(rec.StartRotation, rec.Rotation);
      EXPECT_EQ(rec.State, 0);
      // The piece's image is composed again here: the cut frees its own once the sprites hold it.
      EXPECT_TRUE(item.Bitmap.Empty());
      TBitmap32 image;
      lib.BuildPieceBitmap(lib.WorkPicture(), image, item.TopTemplate, item.RightTemplate, item.BottomTemplate,
                           item.LeftTemplate, item.X, item.Y);
      EXPECT_EQ(rec.Width, image.Width());
      EXPECT_EQ(rec.Height, image.Height());
      EXPECT_EQ(rec.PixelCount, rec.Width * rec.Height);
      EXPECT_GE(rec.X, 0);
      EXPECT_LT(rec.X, 800 - rec.Width / 2);
      EXPECT_GE(rec.Y, 0);
      EXPECT_LT(rec.Y, 600 - rec.Height / 2);
      ASSERT_LT(rec.Rotation, 4);
      ++rotations[rec.Rotation];
      for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        const TBitmap32 turned = Turned(image, j);
        EXPECT_TRUE(rec.HasTurn(j));
        // Only the turn the piece shows is coded; the others are left to make on first use.
        EXPECT_EQ(rec.TurnToMake(j), j != rec.Rotation);
        if (j == rec.Rotation) {
          EXPECT_EQ(Pixels(rec, j), BitsOf(turned));
        } else {
          EXPECT_TRUE(rec.Sprites[size_t(j)].empty());
        }
        EXPECT_EQ(rec.SpriteSizes[size_t(j)], int32_t(rec.Sprites[size_t(j)].size()));
        if (j == rec.Rotation) {
          EXPECT_EQ(rec.Shadows[size_t(j)], NaiveShadow(turned.Bits(), turned.Width(), turned.Height()));
        } else {
          EXPECT_TRUE(rec.Shadows[size_t(j)].empty());
        }
      }
    }
  for (int j = 0; j < 4; ++j) {
    EXPECT_GT(rotations[j], 0) << j;
  }
}

namespace {
struct LazyCase {
  const char* name;
  std::vector<TQVCellSize> cells;
  int32_t picW, picH;
  uint16_t level;
  uint32_t seed;
  bool oddSizes;  // some pieces are of an odd width or height
};
}  // namespace

TEST(CutPieces, TurnsMadeOnFirstUseAreTheBytesOfCodingThemAtTheCut) {
  const LazyCase cases[] = {
      {"level 0, typical cells", TypicalLibrarySizes(), 280, 200, 0, 7, false},
      {"level 3, typical cells", TypicalLibrarySizes(), 280, 200, 3, 8, false},
      {"level 5, typical cells, odd picture", TypicalLibrarySizes(), 333, 211, 5, 9, false},
      {"odd cells 37 x 23", {{37, 23}}, 301, 187, 1, 10, true},
      {"odd cells 23 x 41, tall picture", {{23, 41}}, 95, 407, 1, 11, true},
  };
  for (const LazyCase& t : cases) {
    SCOPED_TRACE(t.name);
    auto c = std::make_unique<TJigsawSpriteCreator>(PhotoPicture(t.picW, t.picH, t.seed));
    TMemoryStream lib(SimpleLibraryBytes(t.cells, 4));
    c->Templates().LoadFromStream(lib);
    c->SetBoardWidth(800);
    c->SetBoardHeight(600);
    c->SetBoardRect(Rect(0, 0, 800, 600));
    c->SetLevel(t.level);
    SetRandSeed(t.seed);
    c->Build();
    const TQVJigsawPieceCollection& templates = c->Templates();
    ASSERT_GT(c->Cols() * c->Rows(), 1);
    bool oddSeen = false;
    for (int32_t k = 0; k < c->Cols() * c->Rows(); ++k) {
      SCOPED_TRACE(k);
      const TPieceRec& rec = c->Pieces()[size_t(k / c->Cols())][size_t(k % c->Cols())];
      oddSeen = oddSeen || rec.Width % 2 || rec.Height % 2;
      const TQVPuzzlePieceItem& item = templates.Piece(k);
      TBitmap32 image;
      templates.BuildPieceBitmap(templates.WorkPicture(), image, item.TopTemplate, item.RightTemplate,
                                 item.BottomTemplate, item.LeftTemplate, item.X, item.Y);
      // What coding every turn at the cut gave, turned by the bitmap's own rotation.
      std::array<std::vector<uint8_t>, 4> eager;
      for (int j = 0; j < 4; ++j) {
        const TBitmap32 turned = Turned(image, j);
        eager[size_t(j)] = TRLE::EncodeBytes(turned.Bits(), size_t(turned.Width()) * size_t(turned.Height()) * 4);
      }
      // Each turn made from each other one, as a piece turned on from any turn makes it.
      for (int from = 0; from < 4; ++from) {
        TPieceRec lazy = rec;
        MakeMissingTurn(lazy, from);
        for (int j = 0; j < 4; ++j)
          if (j != from) {
            lazy.Sprites[size_t(j)].clear();
            lazy.SpriteSizes[size_t(j)] = 0;
            lazy.LazyTurns = uint8_t(lazy.LazyTurns | 1u << j);
          }
        for (int j = 0; j < 4; ++j) {
          SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(j));
          EXPECT_EQ(MakeMissingTurn(lazy, j), j != from);
          EXPECT_EQ(lazy.Sprites[size_t(j)], eager[size_t(j)]);
          EXPECT_EQ(lazy.SpriteSizes[size_t(j)], int32_t(eager[size_t(j)].size()));
          EXPECT_FALSE(lazy.TurnToMake(j));
          EXPECT_FALSE(MakeMissingTurn(lazy, j)) << "made once";
        }
        EXPECT_EQ(lazy.Shadows, rec.Shadows) << "making a turn makes no shadow";
      }
    }
    EXPECT_EQ(oddSeen, t.oddSizes);
  }
}

TEST(CutPieces, ATurnWithNothingCodedToMakeItFromStaysToMake) {
  TPieceRec rec;
  rec.Width = 3;
  rec.Height = 2;
  rec.LazyTurns = 0b1110;
  std::vector<TColor32> px{1};
  EXPECT_FALSE(TurnPixelsOf(rec, 1, px));
  EXPECT_TRUE(px.empty());
  EXPECT_FALSE(MakeMissingTurn(rec, 1));
  EXPECT_TRUE(rec.TurnToMake(1));
  EXPECT_FALSE(rec.HasTurn(0)) << "absent, not to make";
  EXPECT_FALSE(MakeMissingTurn(rec, 0));
  EXPECT_TRUE(rec.Sprites[0].empty());
}

TEST(CutPieces, NoPieceRotation) {
  const auto c = FreshCut({.noRotation = true});
  for (const auto& row : c->Pieces())
    for (const TPieceRec& rec : row) {
      EXPECT_EQ(rec.Rotation, 0);
      EXPECT_EQ(rec.StartRotation, 0);
      EXPECT_FALSE(rec.Sprites[0].empty());
      EXPECT_FALSE(rec.Shadows[0].empty());
      EXPECT_EQ(rec.LazyTurns, 0) << "no turn is left to make: the others are absent";
      for (int j = 1; j < 4; ++j) {
        EXPECT_FALSE(rec.HasTurn(j));
        EXPECT_TRUE(rec.Sprites[size_t(j)].empty());
        EXPECT_EQ(rec.SpriteSizes[size_t(j)], 0);
        EXPECT_TRUE(rec.Shadows[size_t(j)].empty());
      }
    }
}

TEST(CutPieces, OneColumnHasNoSideCodes) {
  const auto c = FreshCut({}, PhotoPicture(40, 1200));
  ASSERT_EQ(c->Cols(), 1);
  ASSERT_GT(c->Rows(), 20);
  for (const auto& row : c->Pieces()) {
    EXPECT_EQ(row[0].LeftCode, 0);
    EXPECT_EQ(row[0].RightCode, 0);
  }
}

TEST(CutPieces, BoardsNarrowerThanHalfAPieceScatterToZero) {
  const auto c = FreshCut({.board = Rect(0, 0, 10, 10)});
  for (const auto& row : c->Pieces())
    for (const TPieceRec& rec : row) {
      EXPECT_EQ(rec.X, 0);
      EXPECT_EQ(rec.Y, 0);
    }
}

TEST(CutPieces, EmptyPictureFails) {
  auto c = std::make_unique<TJigsawSpriteCreator>(TBitmap32());
  SetUpCreator(*c, {});
  EXPECT_THROW(c->Build(), EPieceTemplateError);
}

// ---- restoring a saved game ----

namespace {
TSavedCut SavedFrom(const TJigsawSpriteCreator& c, const TBitmap32& picture) {
  TSavedCut s;
  s.Level = uint8_t(c.Level());
  s.PiecesX = c.Cols();
  s.PiecesY = c.Rows();
  s.Picture = picture;
  for (const auto& row : c.Pieces())
    for (const TPieceRec& rec : row) s.Pieces.push_back(rec.ArrayData());
  return s;
}

std::unique_ptr<TJigsawSpriteCreator> Restore(const TSavedCut& s, int32_t threads = 0) {
  auto c = std::make_unique<TJigsawSpriteCreator>(s);
  TMemoryStream lib(SimpleLibraryBytes({{40, 40}}, 4));
  c->Templates().LoadFromStream(lib);
  c->SetThreadCount(threads);
  c->Build();
  return c;
}
}  // namespace

TEST(RestoreCut, RebuildsTheSameSpritesAndShadowsJoinedPieces) {
  const TBitmap32 picture = PhotoPicture(280, 200);
  const auto fresh = FreshCut({.seed = 3}, picture);
  TSavedCut saved = SavedFrom(*fresh, picture);
  saved.Pieces[0].State = 1;
  saved.Pieces[8].State = 1;
  saved.Pieces[8].X = -70;  // moved on the board since the cut
  const auto back = Restore(saved);
  EXPECT_TRUE(back->FromSavedGame());
  EXPECT_EQ(back->Level(), 1);
  EXPECT_EQ(back->GridCols(), 7);
  EXPECT_EQ(back->GridRows(), 5);
  EXPECT_EQ(back->Templates().PieceCount(), 0);  // the collection's own list stays empty
  for (int32_t k = 0; k < 35; ++k) {
    SCOPED_TRACE(k);
    const TPieceRec& a = fresh->Pieces()[size_t(k / 7)][size_t(k % 7)];
    const TPieceRec& b = back->Pieces()[size_t(k / 7)][size_t(k % 7)];
    EXPECT_TRUE(b.ArrayData() == saved.Pieces[size_t(k)]);
    EXPECT_EQ(a.Sprites, b.Sprites);
    EXPECT_EQ(a.LazyTurns, b.LazyTurns);
    EXPECT_EQ(a.TopDepth, b.TopDepth);
    EXPECT_EQ(a.LeftDepth, b.LeftDepth);
    // The fresh cut's shown sprite, turned back, is the piece's image (its bitmap is freed once
    // coded).
    std::vector<TColor32> px;
    ASSERT_TRUE(TurnPixelsOf(a, 0, px));
    TBitmap32 image(a.Width, a.Height);
    std::copy(px.begin(), px.end(), image.Bits());
    for (int j = 0; j < 4; ++j) {
      const bool want = saved.Pieces[size_t(k)].State == 1 || j == b.Rotation;
      EXPECT_EQ(!b.Shadows[size_t(j)].empty(), want) << j;
      if (want) {
        EXPECT_EQ(b.Shadows[size_t(j)], MakeShadow(Turned(image, j)));
      }
    }
  }
  ExpectSameRecords(back->Pieces(), Restore(saved, 1)->Pieces());
}

TEST(RestoreCut, RecordsThatDoNotFitFailCleanly) {
  const TBitmap32 picture = PhotoPicture(280, 200);
  const auto fresh = FreshCut({}, picture);
  struct Case {
    const char* name;
    std::function<void(TSavedCut&)> damage;
  };
  const Case cases[] = {
      {"grid one column short", [](TSavedCut& s) { s.PiecesX = 6; }},
      {"grid one row more", [](TSavedCut& s) { s.PiecesY = 6; }},
      {"negative grid", [](TSavedCut& s) { s.PiecesX = -7; }},
      {"huge grid", [](TSavedCut& s) { s.PiecesX = 1 << 30; }},
      {"records short", [](TSavedCut& s) { s.Pieces.pop_back(); }},
      {"no records", [](TSavedCut& s) { s.Pieces.clear(); }},
      {"edge code past the templates", [](TSavedCut& s) { s.Pieces[3].TopCode = 200; }},
      {"rotation 4", [](TSavedCut& s) { s.Pieces[1].Rotation = 4; }},
      {"state 2", [](TSavedCut& s) { s.Pieces[1].State = 2; }},
      {"other level", [](TSavedCut& s) { s.Level = 5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSavedCut saved = SavedFrom(*fresh, picture);
    c.damage(saved);
    EXPECT_THROW(Restore(saved), EPieceTemplateError);
  }
}

// ---- shadow, record bytes, plan ----

TEST(MakeShadow, SeparableSumsEqualTheBoxSum) {
  struct Case {
    int32_t w, h;
  };
  const Case cases[] = {{1, 1}, {2, 7}, {7, 2}, {3, 3}, {5, 5}, {6, 4}, {13, 9}, {64, 33}};
  uint32_t s = 12345;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    std::vector<TColor32> img(size_t(c.w) * size_t(c.h));
    for (TColor32& p : img) {
      s = s * 1103515245u + 12345u;
      p = (s >> 8) % 3 == 0 ? 0 : (s | 0x00FFFFFF) ^ (s >> 16 & 0xFFFF);
    }
    img[0] = 0xFFFFFFFF;
    EXPECT_EQ(MakeShadow(img.data(), c.w, c.h), NaiveShadow(img.data(), c.w, c.h));
  }
  const std::vector<TColor32> full(25, 0xFF000000);
  EXPECT_EQ(MakeShadow(full.data(), 5, 5)[12], 0xFF1E1E1Eu);  // 6375 div 25
  EXPECT_TRUE(MakeShadow(full.data(), 0, 5).empty());
}

TEST(ArrayData, FortyBytesLittleEndian) {
  TJigsawArrayData d;
  d.LeftCode = 1;
  d.TopCode = 2;
  d.RightCode = 3;
  d.BottomCode = 4;
  d.X = -2;
  d.Y = 0x01020304;
  d.HomeX = 5;
  d.HomeY = 6;
  d.StartX = 7;
  d.StartY = 8;
  d.Width = 300;
  d.Height = 9;
  d.Rotation = 3;
  d.StartRotation = 2;
  d.State = 1;
  const TJigsawArrayBytes b = PackArrayData(d);
  EXPECT_EQ(Hex(Bytes(b.begin(), b.end())),
            "01020304feffffff04030201050000000600000007000000080000002c010000090000000302" "0100");
  EXPECT_TRUE(UnpackArrayData(b.data()) == d);
  TJigsawArrayBytes padded = b;
  padded[39] = 0x77;  // the pad byte is not part of the record
  EXPECT_TRUE(UnpackArrayData(padded.data()) == d);
}

TEST(PlanEdges, SharedCodesOnTheSolutionGrid) {
  TJigsawSpriteCreator c(PhotoPicture(280, 200));
  SetUpCreator(c, {});
  c.SetScale(2.0f);
  SetRandSeed(4);
  c.PlanEdges();
  const int32_t rows = c.GridRows(), cols = c.GridCols();
  ASSERT_GT(rows, 1);
  ASSERT_GT(cols, 1);
  ASSERT_EQ(int32_t(c.Pieces().size()), rows);
  for (int32_t r = 0; r < rows; ++r) {
    ASSERT_EQ(int32_t(c.Pieces()[size_t(r)].size()), cols);
    int32_t x = 0;
    for (int32_t k = 0; k < cols; ++k) {
      SCOPED_TRACE(std::to_string(r) + "," + std::to_string(k));
      const TPieceRec& rec = c.Pieces()[size_t(r)][size_t(k)];
      EXPECT_EQ(rec.TopCode != 0, r > 0);
      EXPECT_EQ(rec.BottomCode != 0, r < rows - 1);
      EXPECT_EQ(rec.LeftCode != 0, k > 0);
      EXPECT_EQ(rec.RightCode != 0, k < cols - 1);
      if (k + 1 < cols) {
        EXPECT_EQ(rec.RightCode, c.Pieces()[size_t(r)][size_t(k + 1)].LeftCode);
      }
      if (r + 1 < rows) {
        EXPECT_EQ(rec.BottomCode, c.Pieces()[size_t(r + 1)][size_t(k)].TopCode);
      }
      if (rec.RightCode) {
        EXPECT_TRUE(c.Templates().Template(rec.RightCode - 1).Vertical);
      }
      if (rec.BottomCode) {
        EXPECT_FALSE(c.Templates().Template(rec.BottomCode - 1).Vertical);
      }
      EXPECT_EQ(rec.HomeX, x);
      EXPECT_EQ(rec.HomeY, 40 * r - rec.TopDepth / 2);
      EXPECT_LT(rec.X, 800 - 50);
      EXPECT_LT(rec.Y, 600 - 50);
      EXPECT_TRUE(rec.Sprites[0].empty());
      x += 40 + rec.LeftDepth / 2 - rec.RightDepth / 2;
    }
  }
}
