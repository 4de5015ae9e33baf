// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_lib.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

namespace {
// The engine's frame, and what the screen shows, against the plain drawing of its state.
void ExpectFrameAsDrawn(EngineRig& rig, const std::string& when) {
  SCOPED_TRACE(when);
  const TBitmap32 want = ReferenceFrame(rig.E(), ReferenceLayer(rig.E()));
  ASSERT_EQ(FirstDifference(rig.E().BackBuffer(), want), "");
  ASSERT_EQ(FirstDifference(rig.Host.Image.Screen(), want), "");
}

// Joins a block of pieces at home, unturned, shifted by (dx, dy).
void JoinBlock(TSpriteDraw& e, int32_t r0, int32_t c0, int32_t rows, int32_t cols, int32_t dx, int32_t dy) {
  for (int32_t r = r0; r < r0 + rows; ++r)
    for (int32_t c = c0; c < c0 + cols; ++c) {
      TPieceRec& p = e.Piece(r, c);
      p.Rotation = 0;
      p.State = 1;
      p.X = p.HomeX + dx;
      p.Y = p.HomeY + dy;
    }
}

std::vector<uint8_t> JpegOf(const TBitmap32& b) { return EncodeJpeg(b, 95); }
}  // namespace

// ---- pixel identity with the plain drawing ----

TEST(Frame, OnePieceDragIsDrawnAsThePlainOrderGives) {
  auto cut = MakeRealCut(11);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  e.Redraw(true);
  ExpectFrameAsDrawn(rig, "at rest");
  // A piece low in the z-order, so it passes under and over others.
  const TZPosEntry z = e.ZOrder()[e.ZOrder().size() / 2];
  const TPoint at = rig.VisiblePoint(z.Col, z.Row);
  ASSERT_GE(at.X, 0);
  rig.Press(at.X, at.Y);
  rig.RunIdle();
  ExpectFrameAsDrawn(rig, "picked");
  const TPoint path[] = {{at.X + 3, at.Y + 1}, {at.X + 40, at.Y - 25}, {at.X + 41, at.Y - 25}, {300, 200},
                         {790, 10},           {5, 590},             {400, 300}};
  for (const TPoint& p : path) {
    rig.Move(p.X, p.Y);
    rig.RunIdle();
    ExpectFrameAsDrawn(rig, "dragged to " + std::to_string(p.X) + "," + std::to_string(p.Y));
  }
  rig.Release(400, 300);
  ExpectFrameAsDrawn(rig, "dropped");
  EXPECT_EQ(FirstDifference(rig.Host.Image.Bitmap(), e.BackBuffer()), "");
}

TEST(Frame, GroupDragIsDrawnAsThePlainOrderGives) {
  auto cut = MakeRealCut(12);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  JoinBlock(e, 1, 2, 3, 3, 150, 120);
  e.Redraw(true);
  ExpectFrameAsDrawn(rig, "at rest");
  const TPoint at = rig.VisiblePoint(2, 2);
  rig.Press(at.X, at.Y);
  ASSERT_TRUE(e.DraggingGroup());
  ASSERT_EQ(e.Group().size(), 9u);
  rig.RunIdle();
  ExpectFrameAsDrawn(rig, "picked");
  for (int i = 1; i <= 6; ++i) {
    rig.Move(at.X + i * 17, at.Y + i * 9);
    rig.RunIdle();
    ExpectFrameAsDrawn(rig, "step " + std::to_string(i));
  }
  rig.Release(at.X + 102, at.Y + 54);
  ExpectFrameAsDrawn(rig, "dropped");
}

TEST(Frame, RubberBandIsOutlinedOverASnapshot) {
  auto cut = MakeRealCut(13);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  e.Redraw(false);  // a fresh engine's first refresh rebuilds; the band's first frame would too
  ASSERT_FALSE(e.NeedFullRedraw());
  // Find an empty point to start from.
  TPoint start{-1, -1};
  for (int32_t y = 10; y < 590 && start.X < 0; y += 7)
    for (int32_t x = 10; x < 790; x += 7)
      if (ReferenceHit(e, x, y).X < 0) {
        start = TPoint{x, y};
        break;
      }
  ASSERT_GE(start.X, 0);
  const TBitmap32 snapshot = e.BackBuffer();
  EXPECT_EQ(rig.Press(start.X, start.Y), (TPoint{-1, -1}));
  const TPoint path[] = {{start.X + 50, start.Y + 40}, {start.X + 200, start.Y + 150}, {start.X + 60, start.Y + 30},
                         {start.X - 30, start.Y + 20}, {start.X - 40, start.Y - 30}, {795, 595}};
  for (const TPoint& p : path) {
    SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
    rig.Move(p.X, p.Y);
    rig.RunIdle();
    const TRect b = e.BandRect();  // as the mouse made it: the outline covers it either way
    const TRect box{std::min(b.Left, b.Right), std::min(b.Top, b.Bottom), std::max(b.Left, b.Right),
                    std::max(b.Top, b.Bottom)};
    EXPECT_EQ(e.BandBox(), box);
    const TBitmap32 want = ReferenceBand(snapshot, box);
    ASSERT_EQ(FirstDifference(e.BackBuffer(), want), "");
    ASSERT_EQ(FirstDifference(rig.Host.Image.Screen(), want), "");
  }
  rig.Release(795, 595);
  ExpectFrameAsDrawn(rig, "released: the selected pieces show at half strength");
}

TEST(Frame, SelectedPiecesAreDrawnAtHalfStrength) {
  auto cut = MakeRealCut(14);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  e.Redraw(true);
  for (const auto& [c, r] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {3, 2}, {6, 4}, {2, 1}}) {
    const TPoint at = rig.VisiblePoint(c, r);
    rig.Press(at.X, at.Y, mbLeft, ssCtrl);
    ExpectFrameAsDrawn(rig, "selected " + std::to_string(c) + "," + std::to_string(r));
  }
  // Drag the selection around.
  const TPoint at = rig.VisiblePoint(3, 2);
  rig.Press(at.X, at.Y);
  for (int i = 1; i <= 4; ++i) {
    rig.Move(at.X - i * 23, at.Y + i * 11);
    rig.RunIdle();
    ExpectFrameAsDrawn(rig, "selection step " + std::to_string(i));
  }
  rig.Release(at.X - 92, at.Y + 44);
  ExpectFrameAsDrawn(rig, "selection dropped");
  e.SelectAll();
  e.Redraw(false);
  ExpectFrameAsDrawn(rig, "all selected");
  e.DeselectAll();
  e.Redraw(false);
  ExpectFrameAsDrawn(rig, "none selected");
}

TEST(Frame, AnyHistoryRedrawsAsAFreshRebuildWould) {
  // Random presses, drags, turns, selections and keys; after each, a full redraw must give what
  // rebuilding everything from scratch gives, whatever the kept layer went through.
  auto cut = MakeRealCut(21, 280, 200, 480, 360);
  EngineRig rig(*cut, 480, 360);
  TSpriteDraw& e = rig.E();
  SetRandSeed(77);
  auto rnd = [](int32_t n) { return Random(n); };
  for (int step = 0; step < 120; ++step) {
    SCOPED_TRACE(step);
    const int32_t x = rnd(480), y = rnd(360);
    switch (rnd(9)) {
      case 0:
      case 1: {  // drag whatever is there
        rig.Press(x, y);
        for (int i = 0; i < 3; ++i) {
          rig.Move(x + rnd(81) - 40, y + rnd(61) - 30);
          rig.RunIdle();
          // While something is carried the kept layer is the one a rebuild would make.
          if (e.DraggingPiece() || e.DraggingGroup()) ExpectFrameAsDrawn(rig, "while dragging");
        }
        rig.Release(x, y);
        break;
      }
      case 2: rig.Press(x, y, mbRight); rig.Release(x, y, mbRight); break;
      case 3: rig.Press(x, y, mbLeft, ssCtrl); break;
      case 4: e.KeyDown(uint16_t(37 + rnd(4))); break;
      case 5: e.SelectAll(); break;
      case 6: e.DeselectAll(); break;
      case 7: {  // put a piece beside a neighbour, so groups form
        const int32_t r = rnd(e.PiecesY()), c = rnd(e.PiecesX() - 1);
        TPieceRec& p = e.Piece(r, c + 1);
        const TPieceRec& n = e.Pieces()[size_t(r)][size_t(c)];
        p.Rotation = n.Rotation;
        const TPoint hp = e.RotatedHome(r, c + 1), hn = e.RotatedHome(r, c);
        p.X = hp.X + n.X - hn.X;
        p.Y = hp.Y + n.Y - hn.Y;
        p.State = 1;
        e.Piece(r, c).State = 1;
        break;
      }
      default: rig.RunIdle(); break;
    }
    e.Redraw(true);
    ExpectFrameAsDrawn(rig, "after the step");
    EXPECT_EQ(FirstDifference(rig.Host.Image.Bitmap(), e.BackBuffer()), "");
  }
}

TEST(Frame, ADragRepaintsOnlyWhatChanged) {
  auto cut = MakeRealCut(15);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  e.Redraw(true);
  const TPoint at = rig.VisiblePoint(3, 2);
  rig.Press(at.X, at.Y);
  rig.RunIdle();
  rig.Host.Image.ClearLog();
  for (int i = 1; i <= 10; ++i) {
    rig.Move(at.X + i * 2, at.Y + i);
    rig.RunIdle();
  }
  const auto& log = rig.Host.Image.Log;
  ASSERT_EQ(rig.Host.Image.Count(FakeImage::pkRect), 10);
  EXPECT_EQ(rig.Host.Image.Count(FakeImage::pkFrame), 0);
  for (const auto& rec : log) {
    // A 40-pixel cell with tabs and the shadow: the piece's old and new places, nothing more.
    EXPECT_LE(rec.R.Width(), 100);
    EXPECT_LE(rec.R.Height(), 100);
  }
  // A move is drawn by one idle call, which then waits for the next event: a held drag does not
  // keep the hook spinning.
  rig.Move(at.X + 23, at.Y + 11);
  EXPECT_EQ(rig.Host.App.RunIdle(), 1);
  EXPECT_TRUE(rig.Host.App.HasIdle()) << "the drag goes on";
  // Idle calls without a move compose nothing new and present nothing.
  rig.Host.Image.ClearLog();
  rig.Host.App.IdleOnce();
  rig.Host.App.IdleOnce();
  EXPECT_EQ(rig.Host.Image.Count(FakeImage::pkRect) + rig.Host.Image.Count(FakeImage::pkFrame), 0);
  rig.Release(at.X + 20, at.Y + 10);
}

// ---- shadows, visibility, presentation ----

TEST(Frame, ADraggedPieceCastsItsShadowAndRestsWithout) {
  SyntheticCut cut = MakeSyntheticCut(2, 1, 40, 30);
  cut.Pieces[0][0].X = 100;
  cut.Pieces[0][0].Y = 100;
  cut.Pieces[0][1].X = 400;
  cut.Pieces[0][1].Y = 300;
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.Redraw(true);
  const TColor32 bg = e.Background().Pixel(0, 0);
  rig.Press(120, 115);
  rig.Move(121, 115);
  rig.RunIdle();
  // The piece now lies at (101, 100); its shadow reaches 4 pixels further right and down.
  const TBitmap32& screen = rig.Host.Image.Screen();
  EXPECT_NE(screen.Pixel(101 + 40 + 1, 100 + 30 + 1), bg);
  EXPECT_EQ(screen.Pixel(101 + 40 + 4, 100 + 30 + 4), bg);
  EXPECT_EQ(screen.Pixel(101 + 1, 100 + 30 + 2), bg);  // not under the piece's left part: offset by 4
  EXPECT_NE(screen.Pixel(101 + 6, 100 + 30 + 2), bg);
  ExpectFrameAsDrawn(rig, "dragged");
  rig.Release(121, 115);
  EXPECT_EQ(rig.Host.Image.Screen().Pixel(101 + 40 + 1, 100 + 30 + 1), bg);
  ExpectFrameAsDrawn(rig, "at rest");
}

TEST(Frame, HiddenPiecesAreNeitherDrawnNorHit) {
  auto cut = MakeRealCut(16);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  e.SetPiecesVisible(false);
  e.Redraw(true);
  EXPECT_EQ(FirstDifference(rig.Host.Image.Screen(), e.Background()), "");
  const TPoint any{e.Pieces()[0][0].X + e.Pieces()[0][0].Width / 2, e.Pieces()[0][0].Y + e.Pieces()[0][0].Height / 2};
  EXPECT_EQ(rig.Press(any.X, any.Y), (TPoint{-1, -1}));
  EXPECT_FALSE(e.BandActive());
  e.SetPiecesVisible(true);
  e.Redraw(true);
  ExpectFrameAsDrawn(rig, "shown again");
}

TEST(Frame, OnPiecesDrawTakesOverThePresentation) {
  auto cut = MakeRealCut(17);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  int32_t calls = 0;
  const TColor32* given = nullptr;
  e.SetOnPiecesDraw([&](TObject* sender, TColor32* pixels) {
    EXPECT_EQ(sender, &e);
    ++calls;
    given = pixels;
  });
  EXPECT_TRUE(rig.Host.App.HasIdle());
  rig.Host.Image.ClearLog();
  e.Redraw(true);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(given, e.BackBuffer().Bits());
  EXPECT_EQ(rig.Host.Image.Count(FakeImage::pkFrame) + rig.Host.Image.Count(FakeImage::pkRect), 0);
  EXPECT_EQ(FirstDifference(rig.Host.Image.Bitmap(), e.BackBuffer()), "");  // the bitmap is still kept
  const TPoint at = rig.VisiblePoint(1, 1);
  rig.Press(at.X, at.Y);
  rig.Move(at.X + 5, at.Y + 5);
  rig.RunIdle();
  EXPECT_GE(calls, 3);
  EXPECT_EQ(rig.Host.Image.Count(FakeImage::pkFrame) + rig.Host.Image.Count(FakeImage::pkRect), 0);
  const TBitmap32 want = ReferenceFrame(e, ReferenceLayer(e));
  EXPECT_EQ(FirstDifference(e.BackBuffer(), want), "");
}

TEST(Frame, PauseShowsTheBackgroundAndResumeRedrawsFully) {
  auto cut = MakeRealCut(18);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  e.Redraw(true);
  e.TogglePause();
  EXPECT_EQ(FirstDifference(rig.Host.Image.Bitmap(), e.Background()), "");
  EXPECT_EQ(FirstDifference(rig.Host.Image.Screen(), e.Background()), "");
  e.TogglePause();
  ExpectFrameAsDrawn(rig, "resumed");
}

TEST(Frame, LayingTheBoardOutAgainFollowsTheNewSize) {
  auto cut = MakeRealCut(19);
  EngineRig rig(*cut);
  TSpriteDraw& e = rig.E();
  e.Redraw(true);
  e.LayoutBoard({}, 640, 480);
  e.Redraw(true);
  EXPECT_EQ(e.BoardWidth(), 640);
  EXPECT_EQ(rig.Host.Image.Bitmap().Width(), 640);
  EXPECT_EQ(e.BackBuffer().Height(), 480);
  EXPECT_EQ(FirstDifference(e.BackBuffer(), ReferenceFrame(e, ReferenceLayer(e))), "");
  EXPECT_EQ(FirstDifference(rig.Host.Image.Bitmap(), e.BackBuffer()), "");
}

// A smaller board leaves nothing out of reach: what reaches past an edge comes just inside it,
// a joined group as a whole, and what lies inside stays where it is.
TEST(Frame, ASmallerBoardBringsEveryPieceBackInside) {
  struct Case {
    const char* name;
    int32_t boardW, boardH;
    TPoint loose;       // where piece (0, 2) lies
    TPoint group;       // the joined block (0..1, 0..1) shifted this far from home
    TPoint wantLoose;   // where it ends; -1: the right or bottom edge
    TPoint wantGroup;   // the block's shift afterwards; -1: against the right or bottom edge
  };
  const Case cases[] = {
      {"all inside: nothing moves", 400, 300, {200, 100}, {10, 20}, {200, 100}, {10, 20}},
      {"past the right edge", 400, 300, {390, 100}, {350, 20}, {-1, 100}, {-1, 20}},
      {"past the bottom edge", 400, 300, {200, 295}, {10, 280}, {200, -1}, {10, -1}},
      {"past the left and top edges", 400, 300, {-30, -25}, {-15, -40}, {0, 0}, {0, 0}},
      {"a block larger than the board keeps its top-left corner on it", 60, 40, {500, 500}, {300, 300}, {-1, -1},
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = MakeSyntheticCut(3, 2, 40, 30, true);
    EngineRig rig(cut.Source());
    TSpriteDraw& e = rig.E();
    JoinBlock(e, 0, 0, 2, 2, c.group.X, c.group.Y);
    TPieceRec& loose = e.Piece(0, 2);
    loose.X = c.loose.X;
    loose.Y = c.loose.Y;
    e.Piece(1, 2).X = e.Piece(1, 2).Y = 0;
    e.LayoutBoard({}, c.boardW, c.boardH);
    EXPECT_EQ(e.KeepPiecesOnBoard(), c.loose.X != c.wantLoose.X || c.loose.Y != c.wantLoose.Y ||
                                         c.group.X != c.wantGroup.X || c.group.Y != c.wantGroup.Y);
    e.Redraw(true);
    const int32_t blockW = e.SolvedRect(0, 1).Right - e.SolvedRect(0, 0).Left;
    const int32_t blockH = e.SolvedRect(1, 0).Bottom - e.SolvedRect(0, 0).Top;
    const TPoint wantLoose{c.wantLoose.X < 0 ? c.boardW - loose.Width : c.wantLoose.X,
                           c.wantLoose.Y < 0 ? c.boardH - loose.Height : c.wantLoose.Y};
    EXPECT_EQ((TPoint{loose.X, loose.Y}), wantLoose);
    const TPoint wantGroup{c.wantGroup.X < 0 ? c.boardW - blockW - e.Piece(0, 0).HomeX : c.wantGroup.X,
                           c.wantGroup.Y < 0 ? c.boardH - blockH - e.Piece(0, 0).HomeY : c.wantGroup.Y};
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t col = 0; col < 2; ++col) {
        const TPieceRec& p = e.Piece(r, col);
        EXPECT_EQ((TPoint{p.X - p.HomeX, p.Y - p.HomeY}), wantGroup) << "piece " << r << "," << col << " keeps its joins";
      }
    EXPECT_EQ((TPoint{e.Piece(1, 2).X, e.Piece(1, 2).Y}), (TPoint{0, 0}));
    EXPECT_EQ(FirstDifference(e.BackBuffer(), ReferenceFrame(e, ReferenceLayer(e))), "") << "drawn where they now lie";
    EXPECT_EQ(FirstDifference(rig.Host.Image.Bitmap(), e.BackBuffer()), "");
  }
}

TEST(Frame, NothingIsBroughtInsideWhileItIsCarried) {
  SyntheticCut cut = MakeSyntheticCut(2, 1, 40, 30, true);
  EngineRig rig(cut.Source());
  TSpriteDraw& e = rig.E();
  e.Piece(0, 1).X = 700;
  const TPoint at = rig.VisiblePoint(0, 0);
  rig.Press(at.X, at.Y);
  rig.Move(at.X + 5, at.Y + 5);
  e.LayoutBoard({}, 300, 200);
  EXPECT_FALSE(e.KeepPiecesOnBoard());
  EXPECT_EQ(e.Piece(0, 1).X, 700);
  rig.Release(at.X + 5, at.Y + 5);
  EXPECT_TRUE(e.KeepPiecesOnBoard());
  EXPECT_EQ(e.Piece(0, 1).X, 300 - e.Piece(0, 1).Width);
}

// ---- background ----

TEST(Background, StylesPlaceThePicture) {
  const TBitmap32 source = PhotoLikePicture(300, 200, 4);
  const std::vector<uint8_t> jpeg = JpegOf(source);
  const TBitmap32 pic = DecodeJpeg(jpeg.data(), jpeg.size());
  struct Case {
    const char* name;
    int32_t style;
    TColor32 (*want)(const TBitmap32& pic, int32_t x, int32_t y, TColor32 ws);
  } cases[] = {
      {"0: top-left", 0,
       [](const TBitmap32& p, int32_t x, int32_t y, TColor32 ws) { return x < 300 && y < 200 ? p.Pixel(x, y) : ws; }},
      {"1: centred", 1,
       [](const TBitmap32& p, int32_t x, int32_t y, TColor32 ws) {
         const int32_t px = x - 250, py = y - 200;
         return px >= 0 && py >= 0 && px < 300 && py < 200 ? p.Pixel(px, py) : ws;
       }},
      {"2: tiled, 4 x 4", 2,
       [](const TBitmap32& p, int32_t x, int32_t y, TColor32) { return p.Pixel(x % 300, y % 200); }},
      {"9: unknown style draws nothing", 9, [](const TBitmap32&, int32_t, int32_t, TColor32 ws) { return ws; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticCut cut = MakeSyntheticCut(2, 2);
    TMemoryStream stream(jpeg);
    stream.Seek(0, TSeekOrigin::soEnd);  // the engine rewinds it
    TSpriteDrawParam param;
    param.BackgroundStream = &stream;
    param.BackgroundStyle = c.style;
    EngineRig rig(cut.Source(), 800, 600, param);
    const TBitmap32& bg = rig.E().Background();
    EXPECT_EQ(rig.E().BackgroundStyle(), c.style);
    const TColor32 ws = rig.Host.App.WorkspaceColor();
    TBitmap32 want(800, 600);
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 800; ++x) want.SetPixel(x, y, c.want(pic, x, y, ws));
    EXPECT_EQ(FirstDifference(bg, want), "");
  }
}

TEST(Background, StretchedFillsTheBoard) {
  const std::vector<uint8_t> jpeg = JpegOf(PhotoLikePicture(300, 200, 5));
  const TBitmap32 pic = DecodeJpeg(jpeg.data(), jpeg.size());
  SyntheticCut cut = MakeSyntheticCut(2, 2);
  TMemoryStream stream(jpeg);
  TSpriteDrawParam param{"", &stream, 3};
  EngineRig rig(cut.Source(), 800, 600, param);
  TBitmap32 want(800, 600);
  want.StretchDraw(want.BoundsRect(), pic);
  EXPECT_EQ(FirstDifference(rig.E().Background(), want), "");
}

TEST(Background, APictureCoveringTheBoardIsUsedUnscaledWhateverTheStyle) {
  const std::vector<uint8_t> jpeg = JpegOf(PhotoLikePicture(900, 700, 6));
  const TBitmap32 pic = DecodeJpeg(jpeg.data(), jpeg.size());
  for (int32_t style = 0; style < 4; ++style) {
    SCOPED_TRACE(style);
    SyntheticCut cut = MakeSyntheticCut(2, 2);
    TMemoryStream stream(jpeg);
    TSpriteDrawParam param{"", &stream, style};
    EngineRig rig(cut.Source(), 800, 600, param);
    EXPECT_EQ(FirstDifference(rig.E().Background(), pic.Crop(Rect(0, 0, 800, 600))), "");
  }
}

TEST(Background, NoStreamLeavesTheWorkspaceColour) {
  SyntheticCut cut = MakeSyntheticCut(2, 2);
  EngineRig rig(cut.Source(), 320, 240);
  const TBitmap32 want(320, 240, rig.Host.App.WorkspaceColor());
  EXPECT_EQ(FirstDifference(rig.E().Background(), want), "");
}

TEST(Background, SettersReplaceItOnBlack) {
  TempDir dir;
  const TBitmap32 pic = PhotoLikePicture(100, 80, 7);
  const std::vector<uint8_t> png = EncodePng(pic);
  const std::string file = dir.File("bg.png");
  WriteFileBytes(file, Bytes(png.begin(), png.end()));
  SyntheticCut cut = MakeSyntheticCut(2, 2);
  EngineRig rig(cut.Source(), 320, 240);
  TSpriteDraw& e = rig.E();
  e.SetBackgroundName(file);
  TBitmap32 want(320, 240, clBlack32);
  want.Draw(0, 0, pic);
  EXPECT_EQ(FirstDifference(e.Background(), want), "");
  e.Redraw(true);
  ExpectFrameAsDrawn(rig, "after the name");

  const std::vector<uint8_t> jpeg = JpegOf(PhotoLikePicture(60, 50, 8));
  const TBitmap32 decoded = DecodeJpeg(jpeg.data(), jpeg.size());
  TMemoryStream stream(jpeg);
  e.SetBackgroundStream(&stream);
  TBitmap32 want2(320, 240, clBlack32);
  want2.Draw(0, 0, decoded);
  EXPECT_EQ(FirstDifference(e.Background(), want2), "");
  ExpectFrameAsDrawn(rig, "after the stream, which rebuilds the layer");
}

TEST(Background, AnUndecodableStreamIsAnError) {
  SyntheticCut cut = MakeSyntheticCut(2, 2);
  TMemoryStream stream(std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0x00});
  TSpriteDrawParam param{"", &stream, 0};
  EXPECT_THROW(EngineRig(cut.Source(), 320, 240, param), Exception);
}
