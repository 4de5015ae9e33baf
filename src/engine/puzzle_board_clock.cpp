// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/puzzle_board.h"

// The clock, pausing, the win test and the two solving aids.

namespace {
constexpr int kOnePieceInterval = 10;
constexpr int kSolveAllInterval = 20;
constexpr int32_t kSolveStep = 15;
const char* const kSolveAllQuestion = "Solve all pieces?";

// One step of at most `step` from `from` toward `to`.
int32_t StepToward(int32_t from, int32_t to, int32_t step) {
  const int64_t d = int64_t(to) - from;
  return int32_t(from + std::clamp<int64_t>(d, -step, step));
}
}  // namespace

void TSpriteDraw::ClockTick() {
  bool won = false, lost = false;
  if (FTimeTrialMode) {
    if (!FMoved && !FGroupMoved) won = IsSolved();
    if (FCounter > 0) {
      if (won)
        FClockTimer->SetEnabled(false);
      else
        --FCounter;
    } else if (FCounter == 0) {
      FCurrentCol = 0;
      FCurrentRow = 0;
      FClockTimer->SetEnabled(false);
      if (!won) lost = true;
    }
  } else if (FCounter < INT32_MAX) {
    ++FCounter;
  }
  FTicks = FCounter;
  if (FOnTicks && !won) {
    const TOnTicks handler = FOnTicks;  // the handler may replace itself
    handler(this, FCounter);
  }
  // Last: a win or loss handler may free the engine.
  if (won) {
    if (OnWin) OnWin(this);
  } else if (lost) {
    if (OnLose) OnLose(this);
  }
}

bool TSpriteDraw::IsSolved() const {
  if (FFinished) return false;
  const TPieceRec& ref = FPieces[size_t(FCurrentRow)][size_t(FCurrentCol)];
  if (ref.Rotation != 0) return false;
  for (const auto& row : FPieces)
    for (const TPieceRec& p : row) {
      if (p.State == 0 || p.Rotation != 0) return false;
      if (std::llabs(int64_t(p.X) + ref.HomeX - p.HomeX - ref.X) > FJigsawMagnet) return false;
      if (std::llabs(int64_t(p.Y) + ref.HomeY - p.HomeY - ref.Y) > FJigsawMagnet) return false;
    }
  return true;
}

void TSpriteDraw::CheckWin() {
  FWon = IsSolved();
  if (!FWon) return;
  FCurrentCol = 0;
  FCurrentRow = 0;
  FClockTimer->SetEnabled(false);
  if (FAnimTimer) FAnimTimer->SetEnabled(false);
  RemoveIdle();
  FOnTicks = nullptr;
  FFinished = true;
  if (OnWin) OnWin(this);
}

void TSpriteDraw::ReleaseWinCheck(TObject* Sender) {
  FWon = IsSolved();
  if (!FWon || FCounter <= 0) return;
  FCurrentCol = 0;
  FCurrentRow = 0;
  FClockTimer->SetEnabled(false);
  FOnTicks = nullptr;
  if (OnWin) OnWin(Sender);
}

void TSpriteDraw::TogglePause(TObject*) {
  const bool wasPaused = FGamePaused;
  FGamePaused = !FGamePaused;
  // Resuming always restarts the clock, whatever EnabledTimer says.
  FClockTimer->SetEnabled(wasPaused);
  if (FAnimTimer) FAnimTimer->SetEnabled(!FGamePaused);
  if (FGamePaused)
    DrawPauseScreen();
  else
    Redraw(true);
}

// ---- animation timer ----

void TSpriteDraw::EnsureAnimTimer(int Interval) {
  if (FAnimTimer) return;
  if (FSpareAnimTimer) {
    FAnimTimer = std::move(FSpareAnimTimer);
  } else {
    FAnimTimer = FApplication.CreateTimer();
    FAnimTimer->OnTimer = [this] { AnimTick(); };
  }
  FAnimTimer->SetEnabled(false);
  FAnimTimer->SetInterval(Interval);
}

void TSpriteDraw::FreeAnimTimer() {
  // The timer is usually freed from inside its own tick, so it is only disabled and kept for
  // the next solve; it never ticks again until then.
  if (!FAnimTimer) return;
  FAnimTimer->SetEnabled(false);
  FSpareAnimTimer = std::move(FAnimTimer);
}

void TSpriteDraw::AnimTick() {
  if (!FAutoSolving && !FOnePieceSolving) return;
  if (FAutoSolving) {
    SolveAllStep();
    RebuildLayer();
    ComposeFrame();
  } else {
    StepPiece();
  }
  CopyToHost();
  // Last: the win handler may free the engine.
  if (FWon && OnWin) OnWin(this);
}

// ---- one piece ----

void TSpriteDraw::SolveOnePiece() {
  if (FGamePaused || FAutoSolving || FOnePieceSolving) return;
  StopIdle();
  RebuildLayer();
  EnsureAnimTimer(kOnePieceInterval);
  FStepX = kSolveStep;
  FStepY = kSolveStep;
  TPieceRec& s = FPieces[size_t(FHintRow)][size_t(FHintCol)];
  if (s.State == 1) return;
  FOnePieceSolving = true;
  static constexpr int32_t kDR[4] = {-1, 0, 0, 1};
  static constexpr int32_t kDC[4] = {0, -1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    const int32_t r = FHintRow + kDR[i], c = FHintCol + kDC[i];
    if (r < 0 || c < 0 || r >= FPiecesY || c >= FPiecesX) continue;
    const TPieceRec& n = FPieces[size_t(r)][size_t(c)];
    s.Rotation = n.Rotation;
    const TPoint hs = RotatedHome(FHintRow, FHintCol), hn = RotatedHome(r, c);
    FTargetX = hs.X + n.X - hn.X;
    FTargetY = hs.Y + n.Y - hn.Y;
    FTargetCol = c;
    FTargetRow = r;
    FAnimTimer->SetEnabled(true);
    return;
  }
  // A grid of one piece has no neighbour to solve against.
  FOnePieceSolving = false;
}

void TSpriteDraw::StepPiece() {
  TPieceRec& s = FPieces[size_t(FHintRow)][size_t(FHintCol)];
  const int64_t dx = int64_t(FTargetX) - s.X, dy = int64_t(FTargetY) - s.Y;
  if (std::llabs(dx) <= FJigsawMagnet && std::llabs(dy) <= FJigsawMagnet) {
    FreeAnimTimer();
    TPieceRec& n = FPieces[size_t(FTargetRow)][size_t(FTargetCol)];
    n.State = 1;
    MakeMissingShadow(n, n.Rotation);
    s.State = 1;
    s.X = FTargetX;
    s.Y = FTargetY;
    MakeMissingShadow(s, s.Rotation);
    FCurrentCol = FHintCol;
    FCurrentRow = FHintRow;
    CollectGroup(FHintCol, FHintRow, true, true, FGroup, 0, 0);
    BringGroupToFront(FGroup);
    FDraggingPiece = false;
    FMoved = false;
    RebuildLayer();
    ComposeFrame();
    Present();
    FGroup.clear();
    StopIdle();
    FOnePieceSolving = false;
    FRightClick = false;
    FBandActive = false;
    FPiecesLeft = CountLoose();
    if (OnPiecesInRightPlace) OnPiecesInRightPlace(this, FHintCol, FHintRow);
    FWon = IsSolved();
    if (FWon) {
      FClockTimer->SetEnabled(false);
      FOnTicks = nullptr;
      FFinished = true;
    }
    return;
  }
  // A step that would overshoot is lowered to the distance left, and stays so for this solve.
  if (std::llabs(dx) < FStepX) FStepX = int32_t(std::llabs(dx));
  if (std::llabs(dy) < FStepY) FStepY = int32_t(std::llabs(dy));
  s.X = StepToward(s.X, FTargetX, FStepX);
  s.Y = StepToward(s.Y, FTargetY, FStepY);
  ComposeFrame();
}

// ---- all pieces ----

void TSpriteDraw::SolveAll(uint8_t Confirm) {
  // A finished round stays finished: its win test answers false, so a solve would never end.
  if (FGamePaused || FFinished) return;
  if (Confirm == 1) {
    if (FApplication.MessageBox(kSolveAllQuestion, hmConfirmation, hbYesNo) != haYes) return;
  } else if (Confirm != 0) {
    return;
  }
  if (FAutoSolving || FOnePieceSolving) return;
  StopIdle();
  FAutoSolving = true;
  EnsureAnimTimer(kSolveAllInterval);
  FStepX = kSolveStep;
  FStepY = kSolveStep;
  FBandActive = false;
  for (auto& row : FPieces)
    for (TPieceRec& p : row) p.State = 0;
  // No placed event reports these pieces, so the count follows every change of their states.
  FPiecesLeft = CountLoose();
  FAnimTimer->SetEnabled(true);
}

void TSpriteDraw::SolveAllStep() {
  StopIdle();
  FWon = IsSolved();
  if (FWon) {
    FAutoSolving = false;
    FreeAnimTimer();
    FClockTimer->SetEnabled(false);
    FOnTicks = nullptr;
    FFinished = true;
    return;
  }
  for (auto& row : FPieces)
    for (TPieceRec& p : row) {
      p.Rotation = 0;
      const int32_t tx = p.HomeX + FCenterOffX, ty = p.HomeY + FCenterOffY;
      if (std::llabs(int64_t(p.X) - tx) > FJigsawMagnet || std::llabs(int64_t(p.Y) - ty) > FJigsawMagnet) {
        p.X = StepToward(p.X, tx, kSolveStep);
        p.Y = StepToward(p.Y, ty, kSolveStep);
      } else {
        p.State = 1;
        p.X = tx;
        p.Y = ty;
        MakeMissingShadow(p, 0);
      }
    }
  FPiecesLeft = CountLoose();
}
