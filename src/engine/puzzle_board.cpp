// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/puzzle_board.h"

#include <algorithm>
#include <cstdlib>

#include "engine/sprite_blit.h"
#include "pieces/sprite_rle.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/rounding.h"

TSpriteDrawSource SpriteDrawSource(const TJigsawSpriteCreator& Creator) {
  TSpriteDrawSource s;
  s.Pieces = &Creator.Pieces();
  s.Cols = Creator.Templates().Cols();
  s.Rows = Creator.Templates().Rows();
  s.Width = Creator.Templates().Width();
  s.Height = Creator.Templates().Height();
  s.Level = Creator.Templates().Level();
  s.Solution = &Creator.Solution();
  s.NoPieceRotation = Creator.NoPieceRotation();
  s.NoPieceShadow = Creator.NoPieceShadow();
  return s;
}

TSpriteDraw::TSpriteDraw(IHostImage* Host, const TSpriteDrawParam& Param, const TJigsawSpriteCreator& Creator,
                         IHostApplication& Application)
    : TSpriteDraw(Host, Param, SpriteDrawSource(Creator), Application) {}

namespace {
TSpriteDrawSource TakenFrom(TJigsawSpriteCreator& Creator) {
  TSpriteDrawSource s = SpriteDrawSource(Creator);
  s.MovePieces = &Creator.Pieces();
  s.MoveSolution = &Creator.Solution();
  return s;
}
}  // namespace

TSpriteDraw::TSpriteDraw(IHostImage* Host, const TSpriteDrawParam& Param, TJigsawSpriteCreator&& Creator,
                         IHostApplication& Application)
    : TSpriteDraw(Host, Param, TakenFrom(Creator), Application) {}

TSpriteDraw::TSpriteDraw(IHostImage* Host, const TSpriteDrawParam& Param, const TSpriteDrawSource& Source,
                         IHostApplication& Application)
    : TQVCustomApplication(Host), FHost(Host), FApplication(Application) {
  const TPieces* pieces = Source.Pieces;
  if (!pieces || Source.Cols < 1 || Source.Rows < 1 || Source.Cols > 65535 || Source.Rows > 65535 ||
      pieces->size() != size_t(Source.Rows))
    throw Exception("The cut does not hold the pieces of its grid.");
  for (const auto& row : *pieces)
    if (row.size() != size_t(Source.Cols)) throw Exception("The cut does not hold the pieces of its grid.");

  // Construction order as the host relies on it: state first, then pieces, then surfaces.
  FNoPieceRotation = Source.NoPieceRotation;
  FNoPieceShadow = Source.NoPieceShadow;
  FClockTimer = FApplication.CreateTimer();
  FClockTimer->SetInterval(1000);
  FClockTimer->SetEnabled(false);
  FClockTimer->OnTimer = [this] { ClockTick(); };

  FPiecesX = Source.Cols;
  FPiecesY = Source.Rows;
  FPiecesTotal = FPiecesX * FPiecesY;
  if (Source.MovePieces)
    FPieces = std::move(*Source.MovePieces);
  else
    FPieces = *pieces;
  for (auto& row : FPieces)
    for (TPieceRec& p : row) {
      p.Selected = 0;
      if (FNoPieceRotation) {
        // Only the unturned sprite is kept, so no piece may show another turn.
        MakeMissingTurn(p, 0, &FTurnPixels);
        for (size_t j = 1; j < 4; ++j) {
          p.Sprites[j].clear();
          p.SpriteSizes[j] = 0;
          p.Shadows[j].clear();
        }
        p.LazyTurns = 0;
        p.Rotation = 0;
      }
      p.Rotation &= 3;
      MakeShownTurn(p);
    }
  FPiecesLeft = CountLoose();

  FCellWidth = float(Source.Width / Source.Cols);
  FCellHeight = float(Source.Height / Source.Rows);
  FMyLevel = Source.Level;

  FZOrder.reserve(size_t(FPiecesTotal));
  for (int32_t c = 0; c < FPiecesX; ++c)
    for (int32_t r = 0; r < FPiecesY; ++r) FZOrder.push_back(TZPosEntry{uint16_t(c), uint16_t(r)});
  if (Source.MoveSolution)
    FSolutionBitmap = std::move(*Source.MoveSolution);
  else if (Source.Solution)
    FSolutionBitmap = *Source.Solution;

  FGroupMember.assign(size_t(FPiecesTotal), 0);
  FLayerIn.assign(size_t(FPiecesTotal), 0);
  FLayerBox.assign(size_t(FPiecesTotal), TRect{});
  FLayerRot.assign(size_t(FPiecesTotal), 0);
  FZDirty.assign(size_t(FPiecesTotal), 0);
  PrecomputeHomes();

  if (FHost) {
    FSavedMouseUp = FHost->OnMouseUp;
    FHost->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
      HostMouseUp(Sender, Button, Shift, X, Y);
    };
    FSavedMouseMove = FHost->OnMouseMove;
    FHost->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int32_t X, int32_t Y) {
      HostMouseMove(Sender, Shift, X, Y);
    };
    SetBoardSize(FHost->ClientWidth(), FHost->ClientHeight());
  } else {
    SetBoardSize(0, 0);
  }
  FLayer.Clear(FApplication.WorkspaceColor());

  if (!Param.BackgroundName.empty()) {
    const std::vector<uint8_t> bytes = ReadWholeFile(Param.BackgroundName);
    LoadBackgroundPicture(DecodePicture(bytes.data(), bytes.size()), FApplication.WorkspaceColor());
  } else {
    SetupBackground(Param);
  }
}

TSpriteDraw::~TSpriteDraw() {
  if (FHost) {
    FHost->OnMouseMove = FSavedMouseMove;
    FHost->OnMouseUp = FSavedMouseUp;
  }
  FApplication.SetOnIdle(nullptr);
}

void TSpriteDraw::SetBoardSize(int32_t Width, int32_t Height) {
  FBoardWidth = std::max(0, Width);
  FBoardHeight = std::max(0, Height);
  FCenterOffX = (FBoardWidth - FSolutionBitmap.Width()) / 2;
  FCenterOffY = (FBoardHeight - FSolutionBitmap.Height()) / 2;
  FBackBuffer.SetSize(FBoardWidth, FBoardHeight);
  FLayer.SetSize(FBoardWidth, FBoardHeight);
  FBackground.SetSize(FBoardWidth, FBoardHeight);
  FLayerExact = false;
  BackBufferReplaced();
}

// ---- properties ----

void TSpriteDraw::SetIndexX(int32_t v) {
  if (v >= 0 && v < FPiecesX) FIndexX = v;
}

void TSpriteDraw::SetIndexY(int32_t v) {
  if (v >= 0 && v < FPiecesY) FIndexY = v;
}

void TSpriteDraw::SetTicks(int32_t v) {
  FTicks = v;
  FCounter = v;
}

void TSpriteDraw::SetEnabledTimer(bool v) {
  FEnabledTimer = v;
  FClockTimer->SetEnabled(v);
}

void TSpriteDraw::SetOnTicks(TOnTicks Handler) {
  FOnTicks = std::move(Handler);
  FWon = IsSolved();
  FClockTimer->SetEnabled(!FWon);
}

void TSpriteDraw::SetOnPiecesDraw(TPiecesDrawEvent Handler) {
  FOnPiecesDraw = std::move(Handler);
  InstallIdle();
}

// ---- geometry ----

TRect TSpriteDraw::SolvedRect(int32_t Row, int32_t Col) const {
  const TPieceRec& p = FPieces[size_t(Row)][size_t(Col)];
  const auto cw = int32_t(RoundHalfEven(FCellWidth)), ch = int32_t(RoundHalfEven(FCellHeight));
  TRect r;
  r.Left = Col * cw - (p.LeftCode != 0 ? p.LeftDepth / 2 : 0);
  r.Top = Row * ch - (p.TopCode != 0 ? p.TopDepth / 2 : 0);
  r.Right = r.Left + p.Width;
  r.Bottom = r.Top + p.Height;
  return r;
}

TPoint TSpriteDraw::RotatedHome(int32_t Row, int32_t Col, int32_t Rotation) const {
  if (Row < 0 || Col < 0 || Row >= FPiecesY || Col >= FPiecesX) return TPoint{};
  return FHomes[size_t(Index(Row, Col))][size_t(Rotation & 3)];
}

TPoint TSpriteDraw::RotatedHome(int32_t Row, int32_t Col) const {
  if (Row < 0 || Col < 0 || Row >= FPiecesY || Col >= FPiecesX) return TPoint{};
  return RotatedHome(Row, Col, FPieces[size_t(Row)][size_t(Col)].Rotation);
}

void TSpriteDraw::PrecomputeHomes() {
  // The homes only depend on the grid and the piece sizes, which never change.
  FHomes.assign(size_t(FPiecesTotal), {});
  for (int32_t r = 0; r < FPiecesY; ++r)
    for (int32_t c = 0; c < FPiecesX; ++c) {
      const TRect s = SolvedRect(r, c);
      const int32_t W = SolvedRect(r, FPiecesX - 1).Right;
      const int32_t H = SolvedRect(FPiecesY - 1, c).Bottom;
      const int32_t L0 = SolvedRect(r, 0).Left;
      const int32_t T0 = SolvedRect(0, c).Top;
      auto& h = FHomes[size_t(Index(r, c))];
      h[0] = TPoint{s.Left, s.Top};
      h[1] = TPoint{H - s.Bottom, s.Left - L0};
      h[2] = TPoint{W - s.Right, H - s.Bottom};
      h[3] = TPoint{s.Top - T0, W - s.Right};
    }
}

bool TSpriteDraw::IsAdjacent(int32_t R1, int32_t C1, int32_t R2, int32_t C2) {
  return (R1 == R2 && std::abs(C1 - C2) == 1) || (C1 == C2 && std::abs(R1 - R2) == 1);
}

TRect TSpriteDraw::SpriteBox(const TPieceRec& p, int32_t Rotation, int32_t X, int32_t Y) {
  const bool odd = (Rotation & 1) != 0;
  const int32_t w = odd ? p.Height : p.Width, h = odd ? p.Width : p.Height;
  return TRect{X, Y, X + w, Y + h};
}

int32_t TSpriteDraw::CountLoose() const {
  int32_t n = 0;
  for (const auto& row : FPieces)
    for (const TPieceRec& p : row) n += p.State == 0;
  return n;
}

void TSpriteDraw::MakeShownTurn(TPieceRec& p) {
  if (p.TurnToMake(p.Rotation)) MakeMissingTurn(p, p.Rotation, &FTurnPixels);
}

void TSpriteDraw::MakeMissingShadow(TPieceRec& p, int32_t Rotation) {
  const size_t j = size_t(Rotation & 3);
  if (!p.Shadows[j].empty()) return;
  // A turn made now leaves its pixels behind for the shadow; a coded one is decoded for it.
  const bool made = MakeMissingTurn(p, int32_t(j), &FTurnPixels);
  if (p.Sprites[j].empty()) return;
  const bool odd = (j & 1) != 0;
  const int32_t w = odd ? p.Height : p.Width, h = odd ? p.Width : p.Height;
  if (w <= 0 || h <= 0) return;
  if (!made) {
    FTurnPixels.assign(size_t(w) * size_t(h), 0);
    TRLE::Decode(p.Sprites[j].data(), p.Sprites[j].size(), FTurnPixels.data(), FTurnPixels.size() * sizeof(TColor32));
  }
  p.Shadows[j] = MakeShadow(FTurnPixels.data(), w, h);
}

void TSpriteDraw::SetSelected(TPieceRec& p, bool v) {
  if (bool(p.Selected) == v) return;
  p.Selected = v ? 1 : 0;
  FSelectedCount += v ? 1 : -1;
}

void TSpriteDraw::MoveEntries(const TSelectedPieces& List, int32_t X, int32_t Y) {
  for (const TSelectedPiece& e : List) {
    TPieceRec& p = FPieces[size_t(e.Row)][size_t(e.Col)];
    p.X = X - e.DX;
    p.Y = Y - e.DY;
  }
}

// ---- groups ----

void TSpriteDraw::FloodGroup(int32_t Row, int32_t Col, TSelectedPieces& List, std::vector<uint8_t>& Member) {
  // Depth first, neighbours left, right, up, down: an explicit stack keeps the order of the
  // recursive fill without its depth.
  struct TFrame {
    int32_t Row, Col, Next;
  };
  static constexpr int32_t kDR[4] = {0, 0, -1, 1};
  static constexpr int32_t kDC[4] = {-1, 1, 0, 0};
  std::vector<TFrame> stack{{Row, Col, 0}};
  while (!stack.empty()) {
    TFrame& f = stack.back();
    if (f.Next == 4) {
      stack.pop_back();
      continue;
    }
    const int32_t i = f.Next++;
    const int32_t r = f.Row + kDR[i], c = f.Col + kDC[i];
    if (r < 0 || c < 0 || r >= FPiecesY || c >= FPiecesX) continue;
    const int32_t k = Index(r, c);
    if (Member[size_t(k)]) continue;
    const TPieceRec& n = FPieces[size_t(r)][size_t(c)];
    if (n.State != 1) continue;
    const TPieceRec& p = FPieces[size_t(f.Row)][size_t(f.Col)];
    const TPoint hp = RotatedHome(f.Row, f.Col), hn = RotatedHome(r, c);
    const int32_t dx = (n.X - hn.X) - (p.X - hp.X), dy = (n.Y - hn.Y) - (p.Y - hp.Y);
    if (std::abs(dx) > 1 || std::abs(dy) > 1) continue;
    Member[size_t(k)] = 1;
    List.push_back(TSelectedPiece{r, c, 0, 0, 0});
    stack.push_back(TFrame{r, c, 0});
  }
}

void TSpriteDraw::ComputeShadowFlags(TSelectedPieces& List, const std::vector<uint8_t>& Member) const {
  const int32_t PX = FPiecesX, PY = FPiecesY;
  for (TSelectedPiece& e : List) {
    const int32_t rot = FPieces[size_t(e.Row)][size_t(e.Col)].Rotation & 3;
    // The cell in the grid as the turn shows it, and that grid's size.
    int32_t tr = e.Row, tc = e.Col, rows = PY, cols = PX;
    switch (rot) {
      case 1: tr = e.Col, tc = PY - 1 - e.Row, rows = PX, cols = PY; break;
      case 2: tr = PY - 1 - e.Row, tc = PX - 1 - e.Col; break;
      case 3: tr = PX - 1 - e.Col, tc = e.Row, rows = PX, cols = PY; break;
      default: break;
    }
    auto inGroup = [&](int32_t r2, int32_t c2) {
      int32_t r = r2, c = c2;  // back to the unturned grid
      switch (rot) {
        case 1: r = PY - 1 - c2, c = r2; break;
        case 2: r = PY - 1 - r2, c = PX - 1 - c2; break;
        case 3: r = c2, c = PX - 1 - r2; break;
        default: break;
      }
      return Member[size_t(Index(r, c))] != 0;
    };
    bool covered = tr < rows - 1 && tc < cols - 1;
    if (covered && tr > 0) covered = inGroup(tr - 1, tc);
    if (covered && tc > 0) covered = inGroup(tr, tc - 1);
    if (covered) covered = inGroup(tr, tc + 1) && inGroup(tr + 1, tc);
    e.ShadowFlag = covered ? 0 : 1;
  }
}

void TSpriteDraw::CollectGroup(int32_t Col, int32_t Row, bool NoShadowFlags, bool Clear, TSelectedPieces& List,
                               int32_t RefX, int32_t RefY) {
  if (Clear) List.clear();
  std::vector<uint8_t> member(size_t(FPiecesTotal), 0);
  for (const TSelectedPiece& e : List) member[size_t(Index(e.Row, e.Col))] = 1;
  List.push_back(TSelectedPiece{Row, Col, 0, 0, 0});
  member[size_t(Index(Row, Col))] = 1;
  FloodGroup(Row, Col, List, member);
  for (TSelectedPiece& e : List) {
    const TPieceRec& p = FPieces[size_t(e.Row)][size_t(e.Col)];
    e.DX = RefX - p.X;
    e.DY = RefY - p.Y;
  }
  if (!NoShadowFlags) ComputeShadowFlags(List, member);
}

void TSpriteDraw::CollectSelection(int32_t RefX, int32_t RefY, TSelectedPieces& List) {
  // Gathering a group for every selected joined piece repeats the same entries many times over;
  // each piece is listed once here, which moves every piece to the same place.
  List.clear();
  std::vector<uint8_t> inList(size_t(FPiecesTotal), 0), inWork(size_t(FPiecesTotal), 0);
  TSelectedPieces work;
  auto add = [&](int32_t r, int32_t c) {
    const int32_t k = Index(r, c);
    if (inList[size_t(k)]) return;
    inList[size_t(k)] = 1;
    const TPieceRec& p = FPieces[size_t(r)][size_t(c)];
    List.push_back(TSelectedPiece{r, c, RefX - p.X, RefY - p.Y, 0});
  };
  for (int32_t r = 0; r < FPiecesY; ++r)
    for (int32_t c = 0; c < FPiecesX; ++c) {
      TPieceRec& p = FPieces[size_t(r)][size_t(c)];
      if (!p.Selected) continue;
      add(r, c);
      if (p.State != 1) continue;
      const size_t before = work.size();
      if (!inWork[size_t(Index(r, c))]) {
        inWork[size_t(Index(r, c))] = 1;
        work.push_back(TSelectedPiece{r, c, 0, 0, 0});
      }
      FloodGroup(r, c, work, inWork);
      for (size_t i = before; i < work.size(); ++i) {
        SetSelected(FPieces[size_t(work[i].Row)][size_t(work[i].Col)], true);
        add(work[i].Row, work[i].Col);
      }
    }
}

// ---- z-order ----

void TSpriteDraw::MarkZDirty(int32_t k) { FZDirty[size_t(k)] = 1; }

void TSpriteDraw::BringToFront(int32_t Col, int32_t Row) {
  const TZPosEntry e{uint16_t(Col), uint16_t(Row)};
  const auto it = std::find(FZOrder.begin(), FZOrder.end(), e);
  if (it == FZOrder.end() || it == FZOrder.begin()) return;
  std::rotate(FZOrder.begin(), it, it + 1);
  MarkZDirty(Index(Row, Col));
}

void TSpriteDraw::BringGroupToFront(TSelectedPieces& List) {
  std::stable_sort(List.begin(), List.end(), [](const TSelectedPiece& a, const TSelectedPiece& b) {
    if (a.Row != b.Row) return a.Row > b.Row;
    return a.Col > b.Col;
  });
  if (List.empty()) return;
  // Bringing each entry to the front in turn leaves them on top in reverse order of their last
  // bringing, the others below in their old order: built here in one pass.
  std::vector<uint8_t> moved(size_t(FPiecesTotal), 0);
  TZPos top;
  for (auto it = List.rbegin(); it != List.rend(); ++it) {
    const int32_t k = Index(it->Row, it->Col);
    if (moved[size_t(k)]) continue;
    moved[size_t(k)] = 1;
    top.push_back(TZPosEntry{uint16_t(it->Col), uint16_t(it->Row)});
  }
  if (std::equal(top.begin(), top.end(), FZOrder.begin())) return;
  TZPos order = std::move(top);
  order.reserve(FZOrder.size());
  for (const TZPosEntry& z : FZOrder)
    if (!moved[size_t(Index(z.Row, z.Col))]) order.push_back(z);
  for (const TSelectedPiece& e : List) MarkZDirty(Index(e.Row, e.Col));
  FZOrder = std::move(order);
}

// ---- hit test ----

TPoint TSpriteDraw::HitTest(int32_t X, int32_t Y) {
  for (const TZPosEntry& z : FZOrder) {
    const TPieceRec& p = FPieces[z.Row][z.Col];
    const int32_t rot = p.Rotation & 3;
    const bool odd = (rot & 1) != 0;
    const int32_t w = odd ? p.Height : p.Width, h = odd ? p.Width : p.Height;
    if (X < p.X || Y < p.Y || int64_t(X) >= int64_t(p.X) + w || int64_t(Y) >= int64_t(p.Y) + h) continue;
    MakeShownTurn(FPieces[z.Row][z.Col]);
    const std::vector<uint8_t>& sprite = p.Sprites[size_t(rot)];
    const size_t index = size_t(Y - p.Y) * size_t(w) + size_t(X - p.X);
    if (CodedPixelAt(sprite.data(), sprite.size(), index) == 0) continue;
    FCurrentCol = FHintCol = z.Col;
    FCurrentRow = FHintRow = z.Row;
    return TPoint{z.Col, z.Row};
  }
  return TPoint{-1, -1};
}
