// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <cstdlib>

#include "engine/puzzle_board.h"

// Mouse and keys: picking, dragging, turning, snapping, joining and selecting.

void TSpriteDraw::MouseDown(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, TMouseButton Button,
                            int32_t& Col, int32_t& Row) {
  Col = -1;
  Row = -1;
  if (FGamePaused || !FPiecesVisible || FAutoSolving || FOnePieceSolving) return;
  const TPoint hit = HitTest(X, Y);
  if (hit.X >= 0) {
    Col = hit.X;
    Row = hit.Y;
    MouseDownOnPiece(Sender, Shift, X, Y, Button, Col, Row);
    return;
  }
  FBandActive = true;
  FRightClick = false;
  FBandRect = TRect{X, Y, X, Y};
  SnapshotLayer();
  if (Button == mbRight) FRightClick = true;
}

void TSpriteDraw::MouseDownOnPiece(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, TMouseButton Button,
                                   int32_t Col, int32_t Row) {
  TPieceRec& p = FPieces[size_t(Row)][size_t(Col)];
  const bool ctrl = (Shift & ssCtrl) != 0;
  if (!ctrl && Button == mbLeft) {
    if (p.Selected) {
      FDraggingPiece = true;
      CollectSelection(X, Y, FSelection);
    } else {
      if (p.State == 0) {
        FDraggingPiece = true;
        FBandActive = false;
        FGrabDX = X - p.X;
        FGrabDY = Y - p.Y;
        BringToFront(Col, Row);
        StartIdle();
      } else {
        FDraggingGroup = true;
        CollectGroup(Col, Row, false, true, FGroup, X, Y);
        BringGroupToFront(FGroup);
        StartIdle();
      }
      DeselectAll();
    }
    if (OnPiecesClick) OnPiecesClick(Sender, Col, Row);
  } else if (!ctrl && Button == mbRight && !FNoPieceRotation) {
    if (p.Selected) {
      SetSelected(p, false);
    } else if (p.State == 1) {
      TurnGroup(Col, Row, X, Y);
      if (OnPiecesRotate) OnPiecesRotate(Sender, Col, Row);
      return;  // the turn has redrawn
    } else {
      BringToFront(Col, Row);
      FRightClick = true;
      FBandActive = false;
      p.Rotation = uint8_t((p.Rotation + 1) % 4);
      MakeMissingShadow(p, p.Rotation);
      if (OnPiecesRotate) OnPiecesRotate(Sender, Col, Row);
    }
  } else if (ctrl && Button == mbLeft) {
    SetSelected(p, !p.Selected);
    if (FAllSelected && !p.Selected) FAllSelected = false;
  }
  Redraw(true);
}

void TSpriteDraw::TurnGroup(int32_t Col, int32_t Row, int32_t X, int32_t Y) {
  CollectGroup(Col, Row, true, true, FGroup, X, Y);
  BringGroupToFront(FGroup);
  TPieceRec& p = FPieces[size_t(Row)][size_t(Col)];
  p.Rotation = p.Rotation > 2 ? 0 : uint8_t(p.Rotation + 1);
  MakeMissingShadow(p, p.Rotation);
  const int32_t cx = p.X, cy = p.Y;
  const TPoint h = RotatedHome(Row, Col);
  for (const TSelectedPiece& e : FGroup) {
    TPieceRec& q = FPieces[size_t(e.Row)][size_t(e.Col)];
    q.Rotation = p.Rotation;
    MakeMissingShadow(q, q.Rotation);
    const TPoint hq = RotatedHome(e.Row, e.Col);
    q.X = cx + hq.X - h.X;
    q.Y = cy + hq.Y - h.Y;
  }
  Redraw(true);
  FGroupRotated = true;
  FGroup.clear();
}

void TSpriteDraw::HostMouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y) {
  MouseMove(Sender, Shift, X, Y);
}

void TSpriteDraw::HostMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  MouseUp(Sender, Button, Shift, X, Y);
}

void TSpriteDraw::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y) {
  if (FGamePaused) return;
  // The grab point stays 5 pixels inside the board, so a piece can always be picked again.
  const int32_t x = std::clamp(X, 5, std::max(5, FBoardWidth - 5));
  const int32_t y = std::clamp(Y, 5, std::max(5, FBoardHeight - 5));
  if (FDraggingPiece) {
    FMoved = true;
    TPieceRec& p = FPieces[size_t(FCurrentRow)][size_t(FCurrentCol)];
    if (p.Selected) {
      MoveEntries(FSelection, x, y);
    } else {
      p.X = x - FGrabDX;
      p.Y = y - FGrabDY;
    }
    if (OnPiecesDrag) OnPiecesDrag(Sender, FCurrentCol, FCurrentRow, p.X, p.Y);
    StartIdle();
  }
  if (FDraggingGroup) {
    FGroupMoved = true;
    MoveEntries(FGroup, x, y);
    // A group is drawn from the idle hook as a single piece is, or it would not follow the mouse.
    StartIdle();
  }
  if (FBandActive && !FRightClick) {
    FBandRect.Right = x;
    FBandRect.Bottom = y;
    FMoved = true;
    StartIdle();
  }
  if (FSavedMouseMove) FSavedMouseMove(Sender, Shift, X, Y);
}

bool TSpriteDraw::FindSnapTarget(int32_t Col, int32_t Row, TPoint& Target, TPoint& Neighbour) const {
  const TPieceRec& p = FPieces[size_t(Row)][size_t(Col)];
  const TPoint hp = RotatedHome(Row, Col);
  // Only the four cells beside p are adjacent; taken in row-major order.
  static constexpr int32_t kDR[4] = {-1, 0, 0, 1};
  static constexpr int32_t kDC[4] = {0, -1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    const int32_t r = Row + kDR[i], c = Col + kDC[i];
    if (r < 0 || c < 0 || r >= FPiecesY || c >= FPiecesX) continue;
    const TPieceRec& n = FPieces[size_t(r)][size_t(c)];
    if (n.Rotation != p.Rotation) continue;
    const TPoint hn = RotatedHome(r, c);
    const TPoint cand{hp.X + n.X - hn.X, hp.Y + n.Y - hn.Y};
    if (std::abs(p.X - cand.X) <= FJigsawMagnet && std::abs(p.Y - cand.Y) <= FJigsawMagnet) {
      Target = cand;
      Neighbour = TPoint{c, r};
      return true;
    }
  }
  return false;
}

bool TSpriteDraw::SnapPiece() {
  TPoint target, n;
  if (!FindSnapTarget(FCurrentCol, FCurrentRow, target, n)) return false;
  TPieceRec& p = FPieces[size_t(FCurrentRow)][size_t(FCurrentCol)];
  FPieces[size_t(n.Y)][size_t(n.X)].State = 1;
  p.State = 1;
  p.X = target.X;
  p.Y = target.Y;
  return true;
}

bool TSpriteDraw::SnapGroup() {
  const int32_t Row = FCurrentRow, Col = FCurrentCol;
  std::fill(FGroupMember.begin(), FGroupMember.end(), 0);
  for (const TSelectedPiece& e : FGroup) FGroupMember[size_t(Index(e.Row, e.Col))] = 1;
  const TPieceRec& p = FPieces[size_t(Row)][size_t(Col)];
  const TPoint hp = RotatedHome(Row, Col);
  static constexpr int32_t kDR[4] = {-1, 0, 0, 1};
  static constexpr int32_t kDC[4] = {0, -1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    const int32_t r = Row + kDR[i], c = Col + kDC[i];
    if (r < 0 || c < 0 || r >= FPiecesY || c >= FPiecesX || FGroupMember[size_t(Index(r, c))]) continue;
    TPieceRec& n = FPieces[size_t(r)][size_t(c)];
    const TPoint hn = RotatedHome(r, c);
    const TPoint cand{hp.X + n.X - hn.X, hp.Y + n.Y - hn.Y};
    if (std::abs(p.X - cand.X) > FJigsawMagnet || std::abs(p.Y - cand.Y) > FJigsawMagnet) continue;
    n.State = 1;
    FPieces[size_t(Row)][size_t(Col)].State = 1;
    const int32_t dx = cand.X - p.X, dy = cand.Y - p.Y;
    for (const TSelectedPiece& e : FGroup) {
      TPieceRec& q = FPieces[size_t(e.Row)][size_t(e.Col)];
      q.X += dx;
      q.Y += dy;
    }
    return true;
  }
  return false;
}

void TSpriteDraw::MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FGamePaused) return;
  bool snapped = false;
  if (FDraggingPiece) {
    if (FMoved && !FWon && SnapPiece()) {
      snapped = true;
      FPiecesLeft = CountLoose();
      if (OnPiecesInRightPlace) OnPiecesInRightPlace(Sender, FCurrentCol, FCurrentRow);
    }
    FSelection.clear();
    StopIdle();
    FDraggingPiece = false;
    FMoved = false;
    Redraw(false);
  } else if (FBandActive && FMoved) {
    const TRect band = BandBox();
    for (int32_t r = 0; r < FPiecesY; ++r)
      for (int32_t c = 0; c < FPiecesX; ++c) {
        TPieceRec& p = FPieces[size_t(r)][size_t(c)];
        if (p.State != 0) continue;
        const int32_t px = p.X + p.Width / 2, py = p.Y + p.Height / 2;
        if (px >= band.Left && px < band.Right && py >= band.Top && py < band.Bottom) SetSelected(p, true);
      }
    StopIdle();
    FBandActive = false;
    FMoved = false;
    Redraw(true);
  } else if (FDraggingGroup) {
    if (FGroupMoved && SnapGroup()) {
      snapped = true;
      FPiecesLeft = CountLoose();
      if (OnPiecesInRightPlace) OnPiecesInRightPlace(Sender, FCurrentCol, FCurrentRow);
    }
    RebuildLayer();
    FDraggingGroup = false;
    Redraw(false);
    FGroup.clear();
    StopIdle();
  }
  FDraggingPiece = false;
  FRightClick = false;
  FMoved = false;
  FBandActive = false;
  FDraggingGroup = false;
  FGroupMoved = false;
  StopIdle();
  if (FSavedMouseUp) FSavedMouseUp(Sender, Button, Shift, X, Y);
  // The win handler may free the engine, so nothing is touched after it.
  const bool check = snapped || FGroupRotated;
  FGroupRotated = false;
  if (!check) return;
  if (FTimeTrialMode)
    ReleaseWinCheck(Sender);
  else
    CheckWin();
}

void TSpriteDraw::KeyDown(uint16_t Key) {
  if (FGamePaused || Key < 37 || Key > 40) return;
  CollectSelection(100, 100, FSelection);
  static constexpr int32_t kX[4] = {96, 100, 104, 100};
  static constexpr int32_t kY[4] = {100, 96, 100, 104};
  const int32_t x = kX[Key - 37], y = kY[Key - 37];
  if (FSelection.empty()) {
    // Nothing selected: the group of the first joined piece moves.
    const int32_t k = FirstJoined();
    if (k >= 0) {
      CollectGroup(k % FPiecesX, k / FPiecesX, false, true, FGroup, 100, 100);
      MoveEntries(FGroup, x, y);
      FGroup.clear();
    }
  } else {
    MoveEntries(FSelection, x, y);
  }
  FSelection.clear();
  Refresh();
}

int32_t TSpriteDraw::FirstJoined() const {
  for (int32_t k = 0; k < FPiecesTotal; ++k)
    if (At(k).State == 1) return k;
  return -1;
}

void TSpriteDraw::SelectAll() {
  FAllSelected = true;
  for (auto& row : FPieces)
    for (TPieceRec& p : row) SetSelected(p, true);
}

void TSpriteDraw::DeselectAll() {
  FAllSelected = false;
  for (auto& row : FPieces)
    for (TPieceRec& p : row) SetSelected(p, false);
  FNeedFullRedraw = true;
}
