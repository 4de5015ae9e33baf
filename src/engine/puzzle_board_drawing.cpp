// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <limits>

#include "engine/puzzle_board.h"
#include "engine/sprite_blit.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/files.h"
#include "platform/core/stream_io.h"

// Board drawing. The frame is always the layer with a list of draw operations over it (the
// carried and selected pieces, or the rubber band), and the layer is always the background with
// the resting pieces drawn in z-order. Both are kept from call to call together with what they
// were made of, so a change recomposes only the rectangles it touches.

namespace {
constexpr TColor32 kBandColor = 0xFF0000FF;  // opaque blue
constexpr uint8_t kSelectedAlpha = 127;
constexpr uint8_t kShadowAlpha = 220;
constexpr int32_t kShadowOffset = 4;

// Reduces a list of dirty rectangles to a few. True when repainting everything is cheaper.
bool SimplifyRects(std::vector<TRect>& rects, const TRect& board) {
  size_t kept = 0;
  for (const TRect& r : rects) {
    const TRect c = IntersectRect(r, board);
    if (!c.IsEmpty()) rects[kept++] = c;
  }
  rects.resize(kept);
  if (rects.size() <= 1) return false;
  TRect all;
  int64_t sum = 0;
  for (const TRect& r : rects) {
    all = UnionRect(all, r);
    sum += RectArea(r);
  }
  if (RectArea(all) * 2 <= sum * 3) {
    rects.assign(1, all);
  } else if (rects.size() <= 64) {
    // Join pairs whose common box costs no more than the two apart.
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t i = 0; i < rects.size() && !merged; ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
          const TRect u = UnionRect(rects[i], rects[j]);
          if (RectArea(u) <= RectArea(rects[i]) + RectArea(rects[j])) {
            rects[i] = u;
            rects.erase(rects.begin() + std::ptrdiff_t(j));
            merged = true;
            break;
          }
        }
    }
  } else {
    rects.assign(1, all);
  }
  sum = 0;
  for (const TRect& r : rects) sum += RectArea(r);
  return sum * 5 >= RectArea(board) * 3;
}

TBitmap32 DecodeJpegStream(TStream& s) {
  s.SetPosition(0);
  const std::vector<uint8_t> bytes = ReadBytes(s, s.Remaining());
  return DecodeJpeg(bytes.data(), bytes.size());
}
}  // namespace

// ---- background ----

void TSpriteDraw::SetupBackground(const TSpriteDrawParam& Param) {
  FBackground.SetSize(FBoardWidth, FBoardHeight);
  FBackground.Clear(FApplication.WorkspaceColor());
  if (Param.BackgroundStream) {
    TBitmap32 pic = DecodeJpegStream(*Param.BackgroundStream);
    pic.SetDrawMode(dmOpaque);
    FBackgroundStyle = Param.BackgroundStyle;
    const int32_t bw = FBoardWidth, bh = FBoardHeight, pw = pic.Width(), ph = pic.Height();
    if (pw >= bw && ph >= bh) {
      // A picture that covers the board is used as it is, from the top-left.
      FBackground.Draw(0, 0, pic);
    } else if (pw > 0 && ph > 0) {
      switch (FBackgroundStyle) {
        case 0: FBackground.Draw(0, 0, pic); break;
        case 1: FBackground.Draw((bw - pw) / 2, (bh - ph) / 2, pic); break;
        case 2: {
          const int32_t cols = (bw + pw - 1) / pw + 1, rows = (bh + ph - 1) / ph + 1;
          for (int32_t j = 0; j < rows; ++j)
            for (int32_t i = 0; i < cols; ++i) FBackground.Draw(i * pw, j * ph, pic);
          break;
        }
        case 3: FBackground.StretchDraw(FBackground.BoundsRect(), pic); break;
        default: break;
      }
    }
  }
  FLayerExact = false;
  FBackFull = true;
}

void TSpriteDraw::LoadBackgroundPicture(const TBitmap32& Picture, TColor32 Behind) {
  // The background keeps the board's size; the picture lies at the top-left at its own size.
  FBackground.SetSize(FBoardWidth, FBoardHeight);
  FBackground.Clear(Behind);
  TBitmap32 pic = Picture;
  pic.SetDrawMode(dmOpaque);
  FBackground.Draw(0, 0, pic);
  FLayerExact = false;
  FBackFull = true;
}

void TSpriteDraw::SetBackgroundName(const std::string& FileName) {
  const std::vector<uint8_t> bytes = ReadWholeFile(FileName);
  const TBitmap32 pic = DecodePicture(bytes.data(), bytes.size());
  LoadBackgroundPicture(pic, clBlack32);
  FLayer.Clear(clBlack32);
  Redraw(false);
}

void TSpriteDraw::SetBackgroundStream(TStream* Stream) {
  TBitmap32 pic;
  if (Stream) pic = DecodeJpegStream(*Stream);
  LoadBackgroundPicture(pic, clBlack32);
  FLayer.Clear(clBlack32);
  RebuildLayer();
  Redraw(false);
}

void TSpriteDraw::LayoutBoard(const TSpriteDrawParam& Param, int32_t Width, int32_t Height) {
  SetBoardSize(Width, Height);
  FLayer.Clear(FApplication.WorkspaceColor());
  if (!Param.BackgroundName.empty()) {
    const std::vector<uint8_t> bytes = ReadWholeFile(Param.BackgroundName);
    LoadBackgroundPicture(DecodePicture(bytes.data(), bytes.size()), FApplication.WorkspaceColor());
  } else {
    SetupBackground(Param);
  }
}

bool TSpriteDraw::KeepPiecesOnBoard() {
  if (FDraggingPiece || FDraggingGroup || FBandActive || FPiecesTotal == 0) return false;
  std::vector<uint8_t> done(size_t(FPiecesTotal), 0);
  TSelectedPieces group;
  bool moved = false;
  // How far to shift [lo, hi) so that it lies inside [0, size), its low edge first.
  auto shift = [](int32_t lo, int32_t hi, int32_t size) {
    int32_t d = 0;
    if (hi > size) d = size - hi;
    if (lo + d < 0) d = -lo;
    return d;
  };
  for (int32_t k = 0; k < FPiecesTotal; ++k) {
    if (done[size_t(k)]) continue;
    const int32_t row = k / FPiecesX, col = k % FPiecesX;
    if (At(k).State == 1)
      CollectGroup(col, row, true, true, group, 0, 0);
    else
      group.assign(1, TSelectedPiece{row, col, 0, 0, 0});
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    TRect box{kMax, kMax, kMin, kMin};
    for (const TSelectedPiece& e : group) {
      done[size_t(Index(e.Row, e.Col))] = 1;
      const TPieceRec& p = FPieces[size_t(e.Row)][size_t(e.Col)];
      const TRect b = SpriteBox(p, p.Rotation & 3, p.X, p.Y);
      box = TRect{std::min(box.Left, b.Left), std::min(box.Top, b.Top), std::max(box.Right, b.Right),
                  std::max(box.Bottom, b.Bottom)};
    }
    const int32_t dx = shift(box.Left, box.Right, FBoardWidth), dy = shift(box.Top, box.Bottom, FBoardHeight);
    if (dx == 0 && dy == 0) continue;
    for (const TSelectedPiece& e : group) {
      TPieceRec& p = FPieces[size_t(e.Row)][size_t(e.Col)];
      p.X += dx;
      p.Y += dy;
    }
    moved = true;
  }
  if (moved) FNeedFullRedraw = true;
  return moved;
}

// ---- layer ----

void TSpriteDraw::RebuildLayer() { UpdateLayer(false); }

void TSpriteDraw::UpdateLayer(bool Empty) {
  const bool excludeGroup = !FGroup.empty();
  if (excludeGroup) {
    std::fill(FGroupMember.begin(), FGroupMember.end(), 0);
    for (const TSelectedPiece& e : FGroup) FGroupMember[size_t(Index(e.Row, e.Col))] = 1;
  }
  const int32_t current = Index(FCurrentRow, FCurrentCol);
  const TRect board = FLayer.BoundsRect();
  std::vector<TRect> dirty;
  bool full = !FLayerExact;
  for (int32_t k = 0; k < FPiecesTotal; ++k) {
    TPieceRec& p = At(k);
    const int32_t rot = p.Rotation & 3;
    if (!Empty && FPiecesVisible && !p.Selected) MakeShownTurn(p);
    bool want = !Empty && FPiecesVisible && !p.Selected && !p.Sprites[size_t(rot)].empty();
    if (want) want = excludeGroup ? !FGroupMember[size_t(k)] : k != current;
    const TRect box = want ? SpriteBox(p, rot, p.X, p.Y) : TRect{};
    const bool was = FLayerIn[size_t(k)] != 0;
    if (was != want || (want && (box != FLayerBox[size_t(k)] || rot != FLayerRot[size_t(k)] || FZDirty[size_t(k)]))) {
      if (!full) {
        if (was) dirty.push_back(FLayerBox[size_t(k)]);
        if (want) dirty.push_back(box);
      }
      FLayerIn[size_t(k)] = want;
      FLayerBox[size_t(k)] = box;
      FLayerRot[size_t(k)] = uint8_t(rot);
    }
    FZDirty[size_t(k)] = 0;
  }
  if (!full) full = SimplifyRects(dirty, board);
  if (full) {
    RepaintLayer(board);
    FLayerExact = true;
    FBackFull = true;
    return;
  }
  for (const TRect& r : dirty) RepaintLayer(r);
  FBackDirty.insert(FBackDirty.end(), dirty.begin(), dirty.end());
}

void TSpriteDraw::RepaintLayer(const TRect& R) {
  CopyRect(FLayer, FBackground, R);
  for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
    const int32_t k = Index(it->Row, it->Col);
    if (!FLayerIn[size_t(k)] || !RectsOverlap(FLayerBox[size_t(k)], R)) continue;
    const TPieceRec& p = At(k);
    const TRect& b = FLayerBox[size_t(k)];
    const std::vector<uint8_t>& sprite = p.Sprites[FLayerRot[size_t(k)]];
    BlendCodedSprite(FLayer, sprite.data(), sprite.size(), b.Width(), b.Height(), b.Left, b.Top, 255, R);
  }
}

void TSpriteDraw::SnapshotLayer() {
  CopyRect(FLayer, FBackBuffer, FLayer.BoundsRect());
  FLayerExact = false;
  // The frame now is the layer exactly.
  FFrameOps.clear();
  FBackDirty.clear();
  FBackFull = false;
}

// ---- frame ----

void TSpriteDraw::BuildFrameOps(std::vector<TDrawOp>& Ops) {
  Ops.clear();
  if (!FPiecesVisible) return;
  auto sprite = [&](int32_t k, uint8_t alpha) {
    TPieceRec& p = At(k);
    MakeShownTurn(p);
    const int32_t rot = p.Rotation & 3;
    if (p.Sprites[size_t(rot)].empty()) return;
    Ops.push_back(TDrawOp{TDrawOp::okSprite, uint8_t(rot), alpha, k, SpriteBox(p, rot, p.X, p.Y)});
  };
  auto shadow = [&](int32_t k) {
    const TPieceRec& p = At(k);
    const int32_t rot = p.Rotation & 3;
    const TRect box = SpriteBox(p, rot, p.X + kShadowOffset, p.Y + kShadowOffset);
    if (p.Shadows[size_t(rot)].size() != size_t(RectArea(box)) || box.IsEmpty()) return;
    Ops.push_back(TDrawOp{TDrawOp::okShadow, uint8_t(rot), kShadowAlpha, k, box});
  };
  if (FSelectedCount > 0)
    for (int32_t k = 0; k < FPiecesTotal; ++k)
      if (At(k).Selected) sprite(k, kSelectedAlpha);
  if (FDraggingGroup && !FNoPieceShadow)
    for (const TSelectedPiece& e : FGroup)
      if (e.ShadowFlag) shadow(Index(e.Row, e.Col));
  for (const TSelectedPiece& e : FGroup) sprite(Index(e.Row, e.Col), 255);
  if (FGroup.empty()) {
    const int32_t k = Index(FCurrentRow, FCurrentCol);
    if (!At(k).Selected) {
      if (!FNoPieceShadow && (FDraggingPiece || (FMoved && !FBandActive))) shadow(k);
      sprite(k, 255);
    }
  }
}

void TSpriteDraw::ComposeFrame() {
  if (FAllSelected) {
    // The layer becomes the bare background.
    if (!FLayerExact) {
      CopyRect(FLayer, FBackground, FLayer.BoundsRect());
      std::fill(FLayerIn.begin(), FLayerIn.end(), 0);
      FLayerExact = true;
      FBackFull = true;
    } else {
      UpdateLayer(true);
    }
  }
  std::vector<TDrawOp> ops;
  BuildFrameOps(ops);
  ComposeOps(std::move(ops));
}

void TSpriteDraw::ComposeBand() {
  ComposeOps({TDrawOp{TDrawOp::okBand, 0, 255, 0, BandBox()}});
}

TRect TSpriteDraw::BandBox() const {
  // A band dragged up or to the left covers the same ground as one dragged the other way.
  return TRect{std::min(FBandRect.Left, FBandRect.Right), std::min(FBandRect.Top, FBandRect.Bottom),
               std::max(FBandRect.Left, FBandRect.Right), std::max(FBandRect.Top, FBandRect.Bottom)};
}

namespace {
// The one-pixel outline of [l, r) x [t, b), as four rectangles; none for an inverted rectangle.
int BandEdges(const TRect& b, TRect* out) {
  if (b.Right <= b.Left || b.Bottom <= b.Top) return 0;
  out[0] = TRect{b.Left, b.Top, b.Right, b.Top + 1};
  out[1] = TRect{b.Left, b.Bottom - 1, b.Right, b.Bottom};
  out[2] = TRect{b.Left, b.Top, b.Left + 1, b.Bottom};
  out[3] = TRect{b.Right - 1, b.Top, b.Right, b.Bottom};
  return 4;
}
}  // namespace

void TSpriteDraw::DrawOp(TBitmap32& Target, const TDrawOp& Op, const TRect& Clip) const {
  switch (Op.Kind) {
    case TDrawOp::okSprite: {
      const std::vector<uint8_t>& s = At(Op.Piece).Sprites[Op.Rotation];
      BlendCodedSprite(Target, s.data(), s.size(), Op.Box.Width(), Op.Box.Height(), Op.Box.Left, Op.Box.Top, Op.Alpha,
                       Clip);
      break;
    }
    case TDrawOp::okShadow: {
      const std::vector<TColor32>& s = At(Op.Piece).Shadows[Op.Rotation];
      BlendPixels(Target, s.data(), Op.Box.Width(), Op.Box.Height(), Op.Box.Left, Op.Box.Top, Op.Alpha, Clip);
      break;
    }
    case TDrawOp::okBand: {
      TRect edges[4];
      for (int i = 0, n = BandEdges(Op.Box, edges); i < n; ++i) {
        const TRect r = IntersectRect(edges[i], Clip);
        Target.FillRect(r.Left, r.Top, r.Right, r.Bottom, kBandColor);
      }
      break;
    }
  }
}

void TSpriteDraw::ComposeOps(std::vector<TDrawOp> Ops) {
  const TRect board = FBackBuffer.BoundsRect();
  auto footprint = [](const TDrawOp& op, std::vector<TRect>& out) {
    if (op.Kind != TDrawOp::okBand) {
      out.push_back(op.Box);
      return;
    }
    TRect edges[4];
    for (int i = 0, n = BandEdges(op.Box, edges); i < n; ++i) out.push_back(edges[i]);
  };
  std::vector<TRect> dirty;
  bool full = FBackFull;
  if (!full) {
    dirty = std::move(FBackDirty);
    if (Ops.size() == FFrameOps.size()) {
      for (size_t i = 0; i < Ops.size(); ++i)
        if (!(Ops[i] == FFrameOps[i])) {
          footprint(FFrameOps[i], dirty);
          footprint(Ops[i], dirty);
        }
    } else {
      for (const TDrawOp& op : FFrameOps) footprint(op, dirty);
      for (const TDrawOp& op : Ops) footprint(op, dirty);
    }
    full = SimplifyRects(dirty, board);
  }
  if (full) dirty.assign(1, board);
  for (const TRect& r : dirty) {
    CopyRect(FBackBuffer, FLayer, r);
    for (const TDrawOp& op : Ops) {
      if (op.Kind == TDrawOp::okBand) {
        DrawOp(FBackBuffer, op, r);
      } else if (RectsOverlap(op.Box, r)) {
        DrawOp(FBackBuffer, op, r);
      }
    }
    BackBufferChanged(r);
  }
  FBackDirty.clear();
  FBackFull = false;
  FFrameOps = std::move(Ops);
}

void TSpriteDraw::BackBufferChanged(const TRect& R) {
  FPresentDirty = UnionRect(FPresentDirty, R);
  FHostDirty = UnionRect(FHostDirty, R);
}

void TSpriteDraw::BackBufferReplaced() {
  FBackFull = true;
  FPresentFull = true;
  FHostFull = true;
}

void TSpriteDraw::Present() {
  if (FOnPiecesDraw) {
    FOnPiecesDraw(this, FBackBuffer.Bits());
  } else if (FHost) {
    if (FPresentFull)
      FHost->PresentFrame(FBackBuffer);
    else if (!FPresentDirty.IsEmpty())
      FHost->PresentRect(FBackBuffer, FPresentDirty);
  }
  FPresentFull = false;
  FPresentDirty = TRect{};
}

void TSpriteDraw::CopyToHost() {
  if (!FHost) return;
  TBitmap32& target = FHost->Bitmap();
  if (target.Width() != FBackBuffer.Width() || target.Height() != FBackBuffer.Height()) {
    target.SetSize(FBackBuffer.Width(), FBackBuffer.Height());
    FHostFull = true;
  }
  if (FHostFull) {
    CopyRect(target, FBackBuffer, target.BoundsRect());
    FHost->Invalidate();
  } else if (!FHostDirty.IsEmpty()) {
    CopyRect(target, FBackBuffer, FHostDirty);
    FHost->InvalidateRect(FHostDirty);
  }
  FHostFull = false;
  FHostDirty = TRect{};
}

void TSpriteDraw::Refresh() {
  if (!FBandActive) {
    if (FNeedFullRedraw) {
      RebuildLayer();
      FNeedFullRedraw = false;
    }
    ComposeFrame();
  }
  Present();
}

void TSpriteDraw::Redraw(bool Full) {
  if (Full) {
    RebuildLayer();
    ComposeFrame();
    Present();
  } else {
    Refresh();
  }
  CopyToHost();
}

void TSpriteDraw::DrawPauseScreen() {
  CopyRect(FBackBuffer, FBackground, FBackBuffer.BoundsRect());
  FFrameOps.clear();
  FBackDirty.clear();
  BackBufferReplaced();
  CopyToHost();
}

// ---- idle drawing ----

void TSpriteDraw::InstallIdle() {
  FApplication.SetOnIdle([this](TObject* Sender, bool& Done) { IdleDraw(Sender, Done); });
}

void TSpriteDraw::RemoveIdle() { FApplication.SetOnIdle(nullptr); }

void TSpriteDraw::StartIdle() {
  FDrawContinue = true;
  InstallIdle();
}

void TSpriteDraw::StopIdle() {
  FDrawContinue = false;
  RemoveIdle();
}

void TSpriteDraw::IdleDraw(TObject*, bool& Done) {
  if (!FDrawContinue && !FNeedFullRedraw) return;
  Done = false;
  if (FNeedFullRedraw) {
    Redraw(false);
    FNeedFullRedraw = false;
    RemoveIdle();
    return;
  }
  if (FBandActive && FMoved && !FRightClick)
    ComposeBand();
  else
    ComposeFrame();
  Present();
  // The frame follows the mouse and nothing else: the next one is due after the next event, not
  // at once, so a held drag does not keep a core busy recomposing the same frame.
  Done = true;
}
