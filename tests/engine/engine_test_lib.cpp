// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine_test_lib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <sstream>

#include "pieces/sprite_rle.h"
#include "support/simple_templates.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"

// ---- cuts ----

TBitmap32 SyntheticPieceImage(int32_t W, int32_t H, uint32_t Seed) {
  TBitmap32 b(W, H);
  uint32_t s = Seed * 2654435761u + 7;
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      s = s * 1664525u + 1013904223u;
      if (x + y < kNotch) continue;  // transparent notch
      const uint8_t a = x == W - 1 ? 128 : 255;
      b.SetPixel(x, y, Color32(uint8_t(Seed * 37 + x * 3), uint8_t(Seed * 91 + y * 5), uint8_t(s >> 24), a));
    }
  return b;
}

namespace {
TBitmap32 TurnedCopy(const TBitmap32& image, int j) {
  TBitmap32 t = image;
  if (j == 1) t.Rotate90();
  if (j == 2) t.Rotate180();
  if (j == 3) t.Rotate270();
  return t;
}

void SetSprites(TPieceRec& p, const TBitmap32& image, bool noRotation) {
  p.Width = image.Width();
  p.Height = image.Height();
  p.PixelCount = p.Width * p.Height;
  for (int j = 0; j < (noRotation ? 1 : 4); ++j) {
    const TBitmap32 t = TurnedCopy(image, j);
    p.Sprites[size_t(j)] = TRLE::EncodeBytes(t.Bits(), size_t(t.Width()) * size_t(t.Height()) * 4);
    p.SpriteSizes[size_t(j)] = int32_t(p.Sprites[size_t(j)].size());
    if (j == p.Rotation) p.Shadows[size_t(j)] = MakeShadow(t);
  }
}
}  // namespace

SyntheticCut MakeSyntheticCut(int32_t Cols, int32_t Rows, int32_t CellW, int32_t CellH, bool NoPieceRotation) {
  SyntheticCut cut;
  cut.Cols = Cols;
  cut.Rows = Rows;
  cut.CellW = CellW;
  cut.CellH = CellH;
  cut.NoPieceRotation = NoPieceRotation;
  cut.Pieces.assign(size_t(Rows), std::vector<TPieceRec>(size_t(Cols)));
  cut.Solution.SetSize(Cols * CellW, Rows * CellH);
  for (int32_t r = 0; r < Rows; ++r)
    for (int32_t c = 0; c < Cols; ++c) {
      TPieceRec& p = cut.Pieces[size_t(r)][size_t(c)];
      p.HomeX = p.X = p.StartX = c * CellW;
      p.HomeY = p.Y = p.StartY = r * CellH;
      SetSprites(p, SyntheticPieceImage(CellW, CellH, uint32_t(r * Cols + c + 1)), NoPieceRotation);
      cut.Solution.FillRect(c * CellW, r * CellH, (c + 1) * CellW, (r + 1) * CellH,
                            Color32(uint8_t(c * 20), uint8_t(r * 20), 128));
    }
  return cut;
}

TSpriteDrawSource SyntheticCut::Source() const {
  TSpriteDrawSource s;
  s.Pieces = &Pieces;
  s.Cols = Cols;
  s.Rows = Rows;
  s.Width = Cols * CellW;
  s.Height = Rows * CellH;
  s.Level = 1;
  s.Solution = &Solution;
  s.NoPieceRotation = NoPieceRotation;
  s.NoPieceShadow = NoPieceShadow;
  return s;
}

TBitmap32 PhotoLikePicture(int32_t W, int32_t H, uint32_t Seed) {
  TBitmap32 b(W, H);
  uint32_t s = Seed * 2654435761u + 1;
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      s = s * 1664525u + 1013904223u;
      const uint32_t noise = (s >> 24) & 31;
      b.SetPixel(x, y,
                 Color32(uint8_t(x * 200 / std::max(1, W) + noise), uint8_t(y * 200 / std::max(1, H) + noise),
                         uint8_t((x + y) * 100 / std::max(1, W + H) + 60 + noise)));
    }
  return b;
}

std::unique_ptr<TJigsawSpriteCreator> MakeRealCut(uint32_t Seed, int32_t PicW, int32_t PicH, int32_t BoardW,
                                                  int32_t BoardH, bool NoPieceRotation, TRect Scatter) {
  auto c = std::make_unique<TJigsawSpriteCreator>(PhotoLikePicture(PicW, PicH, Seed));
  TMemoryStream lib(SimpleLibraryBytes({{40, 40}}, 4));
  c->Templates().LoadFromStream(lib);
  c->SetBoardWidth(BoardW);
  c->SetBoardHeight(BoardH);
  c->SetBoardRect(Scatter.IsEmpty() ? Rect(0, 0, BoardW, BoardH) : Scatter);
  c->SetLevel(1);
  c->SetNoPieceRotation(NoPieceRotation);
  c->SetThreadCount(1);
  SetRandSeed(Seed);
  c->Build();
  return c;
}

// ---- reference drawing ----

namespace {
TBitmap32 Decoded(const TPieceRec& p, int32_t rot) {
  const bool odd = rot & 1;
  TBitmap32 s(odd ? p.Height : p.Width, odd ? p.Width : p.Height);
  const auto& sprite = p.Sprites[size_t(rot)];
  TRLE::Decode(sprite.data(), sprite.size(), s.Bits(), size_t(s.Width()) * size_t(s.Height()) * 4);
  s.SetDrawMode(dmBlend);
  return s;
}

void DrawPiece(TBitmap32& target, const TPieceRec& p, uint8_t alpha) {
  const int32_t rot = p.Rotation & 3;
  if (p.Sprites[size_t(rot)].empty()) return;
  TBitmap32 s = Decoded(p, rot);
  s.SetMasterAlpha(alpha);
  target.Draw(p.X, p.Y, s);
}

void DrawShadow(TBitmap32& target, const TPieceRec& p) {
  const int32_t rot = p.Rotation & 3;
  const bool odd = rot & 1;
  const int32_t w = odd ? p.Height : p.Width, h = odd ? p.Width : p.Height;
  const auto& shadow = p.Shadows[size_t(rot)];
  if (shadow.size() != size_t(w) * size_t(h) || shadow.empty()) return;
  TBitmap32 s(w, h);
  std::copy(shadow.begin(), shadow.end(), s.Bits());
  s.SetDrawMode(dmBlend);
  s.SetMasterAlpha(220);
  target.Draw(p.X + 4, p.Y + 4, s);
}
}  // namespace

TBitmap32 ReferenceLayer(const TSpriteDraw& E) {
  TBitmap32 layer = E.Background();
  layer.SetDrawMode(dmOpaque);
  layer.SetMasterAlpha(255);
  if (!E.PiecesVisible()) return layer;
  std::set<std::pair<int32_t, int32_t>> group;
  for (const TSelectedPiece& e : E.Group()) group.insert({e.Row, e.Col});
  const TZPos& z = E.ZOrder();
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    const TPieceRec& p = E.Pieces()[it->Row][it->Col];
    if (p.Selected) continue;
    if (!group.empty() ? group.count({it->Row, it->Col}) > 0 : (it->Col == E.CurrentCol() && it->Row == E.CurrentRow()))
      continue;
    DrawPiece(layer, p, 255);
  }
  return layer;
}

TBitmap32 ReferenceFrame(const TSpriteDraw& E, TBitmap32 Layer) {
  if (E.AllSelected()) Layer = E.Background();
  TBitmap32 bb = Layer;
  bb.SetDrawMode(dmOpaque);
  if (!E.PiecesVisible()) return bb;
  const TPieces& pieces = E.Pieces();
  for (const auto& row : pieces)
    for (const TPieceRec& p : row)
      if (p.Selected) DrawPiece(bb, p, 127);
  if (E.DraggingGroup() && !E.NoPieceShadow())
    for (const TSelectedPiece& e : E.Group())
      if (e.ShadowFlag) DrawShadow(bb, pieces[size_t(e.Row)][size_t(e.Col)]);
  for (const TSelectedPiece& e : E.Group()) DrawPiece(bb, pieces[size_t(e.Row)][size_t(e.Col)], 255);
  if (E.Group().empty()) {
    const TPieceRec& cur = pieces[size_t(E.CurrentRow())][size_t(E.CurrentCol())];
    if (!cur.Selected) {
      if (!E.NoPieceShadow() && (E.DraggingPiece() || (E.Moved() && !E.BandActive()))) DrawShadow(bb, cur);
      DrawPiece(bb, cur, 255);
    }
  }
  return bb;
}

TBitmap32 ReferenceBand(const TBitmap32& Snapshot, const TRect& Band) {
  TBitmap32 bb = Snapshot;
  bb.FrameRect(Band.Left, Band.Top, Band.Right, Band.Bottom, 0xFF0000FF);
  return bb;
}

TPoint ReferenceHit(const TSpriteDraw& E, int32_t X, int32_t Y) {
  for (const TZPosEntry& z : E.ZOrder()) {
    const TPieceRec& p = E.Pieces()[z.Row][z.Col];
    const int32_t rot = p.Rotation & 3;
    const bool odd = rot & 1;
    const int32_t w = odd ? p.Height : p.Width, h = odd ? p.Width : p.Height;
    if (X < p.X || Y < p.Y || X >= p.X + w || Y >= p.Y + h || p.Sprites[size_t(rot)].empty()) continue;
    if (Decoded(p, rot).Pixel(X - p.X, Y - p.Y) != 0) return TPoint{z.Col, z.Row};
  }
  return TPoint{-1, -1};
}

std::string FirstDifference(const TBitmap32& A, const TBitmap32& B) {
  std::ostringstream out;
  if (A.Width() != B.Width() || A.Height() != B.Height()) {
    out << "sizes " << A.Width() << "x" << A.Height() << " and " << B.Width() << "x" << B.Height();
    return out.str();
  }
  int64_t count = 0;
  std::string first;
  for (int32_t y = 0; y < A.Height(); ++y)
    for (int32_t x = 0; x < A.Width(); ++x)
      if (A.Pixel(x, y) != B.Pixel(x, y)) {
        if (count++ == 0) {
          std::ostringstream f;
          f << "at (" << x << ", " << y << "): " << std::hex << A.Pixel(x, y) << " vs " << B.Pixel(x, y);
          first = f.str();
        }
      }
  if (count == 0) return "";
  out << count << " pixels differ, first " << first;
  return out.str();
}

// ---- rig ----

EngineRig::EngineRig(const TSpriteDrawSource& Source, int32_t BoardW, int32_t BoardH, const TSpriteDrawParam& Param)
    : Host(BoardW, BoardH) {
  WireHost();
  Engine = std::make_unique<TSpriteDraw>(&Host.Image, Param, Source, Host.App);
  WireEngine();
}

EngineRig::EngineRig(const TJigsawSpriteCreator& Creator, int32_t BoardW, int32_t BoardH,
                     const TSpriteDrawParam& Param)
    : EngineRig(SpriteDrawSource(Creator), BoardW, BoardH, Param) {}

void EngineRig::WireHost() {
  // The host's own handlers, installed before the engine takes the image over.
  {
    Host.Image.OnMouseMove = [this](TObject*, TShiftState, int32_t X, int32_t Y) {
      HostEvents.push_back("move " + std::to_string(X) + " " + std::to_string(Y));
    };
    Host.Image.OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int32_t X, int32_t Y) {
      HostEvents.push_back("up " + std::to_string(X) + " " + std::to_string(Y));
      Events.push_back("host-up");
    };
  }
}

void EngineRig::WireEngine() {
  auto piece = [this](const char* what) {
    return [this, what](TObject*, int32_t c, int32_t r) {
      Events.push_back(std::string(what) + " " + std::to_string(c) + " " + std::to_string(r));
    };
  };
  Engine->OnPiecesClick = piece("click");
  Engine->OnPiecesRotate = piece("rotate");
  Engine->OnPiecesInRightPlace = piece("place");
  Engine->OnPiecesDrag = [this](TObject*, int32_t c, int32_t r, int32_t x, int32_t y) {
    Events.push_back("drag " + std::to_string(c) + " " + std::to_string(r) + " " + std::to_string(x) + " " +
                     std::to_string(y));
  };
  Engine->OnWin = [this](TObject*) { Events.push_back("win"); };
  Engine->OnLose = [this](TObject*) { Events.push_back("lose"); };
}

TPoint EngineRig::Press(int32_t X, int32_t Y, TMouseButton Button, TShiftState Shift) {
  int32_t c = 0, r = 0;
  Engine->MouseDown(&Host.Image, Shift, X, Y, Button, c, r);
  return TPoint{c, r};
}

void EngineRig::Move(int32_t X, int32_t Y) { Host.Image.MouseMove(X, Y); }

void EngineRig::Release(int32_t X, int32_t Y, TMouseButton Button) { Host.Image.MouseUp(X, Y, Button); }

void EngineRig::Drag(TPoint From, TPoint To, int32_t Steps) {
  Press(From.X, From.Y);
  RunIdle();
  for (int32_t i = 1; i <= Steps; ++i) {
    Move(From.X + (To.X - From.X) * i / Steps, From.Y + (To.Y - From.Y) * i / Steps);
    RunIdle();
  }
  Release(To.X, To.Y);
}

TPoint EngineRig::VisiblePoint(int32_t Col, int32_t Row) const {
  // Owner of every pixel of the piece's box, painted bottom to top.
  const TSpriteDraw& e = *Engine;
  const TPieceRec& target = e.Pieces()[size_t(Row)][size_t(Col)];
  const int32_t rot = target.Rotation & 3;
  const bool odd = rot & 1;
  const TRect box{target.X, target.Y, target.X + (odd ? target.Height : target.Width),
                  target.Y + (odd ? target.Width : target.Height)};
  std::vector<int32_t> owner(size_t(box.Width()) * size_t(box.Height()), -1);
  const TZPos& z = e.ZOrder();
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    const TPieceRec& p = e.Pieces()[it->Row][it->Col];
    const int32_t pr = p.Rotation & 3;
    if (p.Sprites[size_t(pr)].empty()) continue;
    const TBitmap32 s = Decoded(p, pr);
    for (int32_t y = 0; y < s.Height(); ++y)
      for (int32_t x = 0; x < s.Width(); ++x) {
        const int32_t bx = p.X + x - box.Left, by = p.Y + y - box.Top;
        if (bx < 0 || by < 0 || bx >= box.Width() || by >= box.Height() || s.Pixel(x, y) == 0) continue;
        owner[size_t(by) * size_t(box.Width()) + size_t(bx)] = it->Row * e.PiecesX() + it->Col;
      }
  }
  const int32_t want = Row * e.PiecesX() + Col;
  const int32_t cx = box.Left + box.Width() / 2, cy = box.Top + box.Height() / 2;
  TPoint best{-1, -1};
  int64_t bestD = INT64_MAX;
  for (int32_t y = 0; y < box.Height(); ++y)
    for (int32_t x = 0; x < box.Width(); ++x) {
      if (owner[size_t(y) * size_t(box.Width()) + size_t(x)] != want) continue;
      const int32_t px = box.Left + x, py = box.Top + y;
      if (px < 5 || py < 5 || px > e.BoardWidth() - 5 || py > e.BoardHeight() - 5) continue;
      const int64_t d = int64_t(px - cx) * (px - cx) + int64_t(py - cy) * (py - cy);
      if (d < bestD) bestD = d, best = TPoint{px, py};
    }
  EXPECT_GE(best.X, 0) << "piece " << Col << "," << Row << " has no visible pixel";
  return best;
}
