// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/uQVApplication.h"
#include "pieces/piece_cutter.h"
#include "platform/core/bitmap32.h"
#include "platform/desktop/play_area_host.h"
#include "platform/core/streams.h"
#include "platform/desktop/timer.h"
#include "platform/core/geometry.h"

// Pieces are reported by column (PiecesIndexX) and row (PiecesIndexY).
using TPiecesEvent = std::function<void(TObject* Sender, int32_t PiecesIndexX, int32_t PiecesIndexY)>;
using TPiecesDraggedEvent =
    std::function<void(TObject* Sender, int32_t PiecesIndexX, int32_t PiecesIndexY, int32_t X, int32_t Y)>;
using TOnWin = std::function<void(TObject* Sender)>;
using TOnLose = std::function<void(TObject* Sender)>;
// The handler may change the counter; the clock goes on from the changed value.
using TOnTicks = std::function<void(TObject* Sender, int32_t& TickCounter)>;
// The composed frame: board width x board height pixels, row-major.
using TPiecesDrawEvent = std::function<void(TObject* Sender, TColor32* BackBuffer)>;
using TNotifyEvent = std::function<void(TObject* Sender)>;

struct TSpriteDrawParam {
  std::string BackgroundName;
  TStream* BackgroundStream = nullptr;  // a JPEG picture, read from its start; not owned
  int32_t BackgroundStyle = 0;          // 0 top-left, 1 centred, 2 tiled, 3 stretched
};

struct TZPosEntry {
  uint16_t Col = 0;
  uint16_t Row = 0;
  constexpr bool operator==(const TZPosEntry&) const = default;
};
using TZPos = std::vector<TZPosEntry>;  // index 0 is on top

struct TSelectedPiece {
  int32_t Row = 0;
  int32_t Col = 0;
  int32_t DX = 0;  // reference X minus piece X
  int32_t DY = 0;
  uint8_t ShadowFlag = 0;
};
using TSelectedPieces = std::vector<TSelectedPiece>;

// What the engine takes from a cut: the pieces, the grid and picture size of the template
// collection, its level, the solution picture and the cutter's piece options.
struct TSpriteDrawSource {
  const TPieces* Pieces = nullptr;
  int32_t Cols = 0;
  int32_t Rows = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t Level = 0;
  const TBitmap32* Solution = nullptr;
  bool NoPieceRotation = false;
  bool NoPieceShadow = false;
  // Set: the engine moves these (the same pieces and solution) out instead of copying them.
  TPieces* MovePieces = nullptr;
  TBitmap32* MoveSolution = nullptr;
};
TSpriteDrawSource SpriteDrawSource(const TJigsawSpriteCreator& Creator);

// The play engine of one round: the board with its pieces, the mouse and keys, drawing, the
// clock and the solving aids. It reports to its host only through events.
//
// Drawing keeps the composed frame and a layer of the resting pieces, and after every change
// recomposes only the rectangles that changed; the frame is the same, pixel for pixel, as
// recomposing everything in the drawing order would give.
class TSpriteDraw : public TQVCustomApplication {
 public:
  // Host may be null (no drawing surface, board of 0 x 0). Host and Application must outlive the
  // engine; the engine copies everything it needs from the creator, or takes the pieces and the
  // solution from one given as an rvalue (the round's own cutter, which is freed next).
  TSpriteDraw(IHostImage* Host, const TSpriteDrawParam& Param, const TJigsawSpriteCreator& Creator,
              IHostApplication& Application);
  TSpriteDraw(IHostImage* Host, const TSpriteDrawParam& Param, TJigsawSpriteCreator&& Creator,
              IHostApplication& Application);
  TSpriteDraw(IHostImage* Host, const TSpriteDrawParam& Param, const TSpriteDrawSource& Source,
              IHostApplication& Application);
  ~TSpriteDraw() override;

  // ---- published properties ----
  int32_t PiecesX() const { return FPiecesX; }
  int32_t PiecesY() const { return FPiecesY; }
  int32_t PiecesTotal() const { return FPiecesTotal; }
  int32_t PiecesLeft() const { return FPiecesLeft; }
  int32_t IndexX() const { return FIndexX; }
  void SetIndexX(int32_t v);  // ignored outside 0 .. PiecesX - 1
  int32_t IndexY() const { return FIndexY; }
  void SetIndexY(int32_t v);
  bool TimeTrialMode() const { return FTimeTrialMode; }
  void SetTimeTrialMode(bool v) { FTimeTrialMode = v; }
  int32_t Ticks() const { return FTicks; }
  void SetTicks(int32_t v);  // also the counter the clock advances
  uint8_t JigsawMagnet() const { return FJigsawMagnet; }
  void SetJigsawMagnet(uint8_t v) { FJigsawMagnet = v; }
  int32_t BoardOffX() const { return 0; }
  int32_t BoardOffY() const { return 0; }
  int32_t BackgroundStyle() const { return FBackgroundStyle; }
  void SetBackgroundStyle(int32_t v) { FBackgroundStyle = v; }
  // Replace the background by a picture file or a JPEG stream (at the picture's size, on black).
  void SetBackgroundName(const std::string& FileName);
  void SetBackgroundStream(TStream* Stream);
  bool PiecesVisible() const { return FPiecesVisible; }
  void SetPiecesVisible(bool v) { FPiecesVisible = v; }
  bool SilentPause() const { return FSilentPause; }
  void SetSilentPause(bool v) { FSilentPause = v; }
  bool NoPieceRotation() const { return FNoPieceRotation; }
  void SetNoPieceRotation(bool v) { FNoPieceRotation = v; }
  bool NoPieceShadow() const { return FNoPieceShadow; }
  void SetNoPieceShadow(bool v) { FNoPieceShadow = v; }
  bool FlatPiece() const { return FFlatPiece; }
  void SetFlatPiece(bool v) { FFlatPiece = v; }
  bool GamePaused() const { return FGamePaused; }
  bool EnabledTimer() const { return FEnabledTimer; }
  void SetEnabledTimer(bool v);
  uint8_t MyLevel() const { return FMyLevel; }
  void SetMyLevel(uint8_t v) { FMyLevel = v; }
  bool DrawContinue() const { return FDrawContinue; }
  void SetDrawContinue(bool v) { FDrawContinue = v; }
  const TBitmap32& SolutionBitmap() const { return FSolutionBitmap; }

  // ---- events ----
  TPiecesEvent OnPiecesClick;
  TPiecesEvent OnPiecesRotate;
  TPiecesDraggedEvent OnPiecesDrag;
  TPiecesEvent OnPiecesInRightPlace;
  TOnWin OnWin;
  TOnLose OnLose;
  const TOnTicks& OnTicks() const { return FOnTicks; }
  void SetOnTicks(TOnTicks Handler);  // starts the clock unless the board is solved
  // Stored for the host; the engine never fires them.
  TNotifyEvent DoAbout, DoSaveGame, DoOpenGame, DoHelpGame, DoExitGame, DoShowPicture;
  const TPiecesDrawEvent& OnPiecesDraw() const { return FOnPiecesDraw; }
  void SetOnPiecesDraw(TPiecesDrawEvent Handler);  // also installs the idle drawing

  // ---- host commands ----
  // Col, Row: the piece hit, or -1, -1.
  void MouseDown(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, TMouseButton Button, int32_t& Col,
                 int32_t& Row);
  // What the handlers installed in the host image call; each chains to the host's own handler.
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y);
  void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void KeyDown(uint16_t Key);
  void SelectAll();
  void DeselectAll();
  TPoint HitTest(int32_t X, int32_t Y);  // (Col, Row) or (-1, -1)
  void TogglePause(TObject* Sender = nullptr);
  void SolveOnePiece();
  void SolveAll(uint8_t Confirm);  // 1 asks "Solve all pieces?" first, 0 does not
  bool IsSolved() const;
  void CheckWin();
  // Full: rebuild the layer first. Both end by updating the host image's bitmap.
  void Redraw(bool Full);
  void Refresh();
  // The pause screen: the background alone, in the host image's bitmap.
  void DrawPauseScreen();
  // Lays the board out again for a new host size and background.
  void LayoutBoard(const TSpriteDrawParam& Param, int32_t Width, int32_t Height);
  // Brings back onto the board what a smaller board left out of reach: every loose piece, and
  // every group of joined pieces as a whole, whose box reaches past an edge moves just inside it
  // (a group larger than the board keeps its top-left corner on it). Nothing moves while pieces
  // are carried or a band is drawn. Whether anything moved; the caller redraws.
  bool KeepPiecesOnBoard();

  // ---- geometry and groups ----
  TRect SolvedRect(int32_t Row, int32_t Col) const;
  TPoint RotatedHome(int32_t Row, int32_t Col) const;  // for the piece's own rotation
  TPoint RotatedHome(int32_t Row, int32_t Col, int32_t Rotation) const;
  static bool IsAdjacent(int32_t R1, int32_t C1, int32_t R2, int32_t C2);
  void CollectGroup(int32_t Col, int32_t Row, bool NoShadowFlags, bool Clear, TSelectedPieces& List, int32_t RefX,
                    int32_t RefY);
  void CollectSelection(int32_t RefX, int32_t RefY, TSelectedPieces& List);
  int32_t CountLoose() const;
  void BringToFront(int32_t Col, int32_t Row);
  void BringGroupToFront(TSelectedPieces& List);
  // Where a dropped single piece would snap (the first fitting neighbour), without moving it.
  bool FindSnapTarget(int32_t Col, int32_t Row, TPoint& Target, TPoint& Neighbour) const;

  // ---- state for hosts, tools and tests ----
  const TPieces& Pieces() const { return FPieces; }
  // Position, rotation and state may be changed through this; selection goes through the
  // selection commands, which keep their own count.
  TPieceRec& Piece(int32_t Row, int32_t Col) { return FPieces[size_t(Row)][size_t(Col)]; }
  const TZPos& ZOrder() const { return FZOrder; }
  const TSelectedPieces& Selection() const { return FSelection; }
  const TSelectedPieces& Group() const { return FGroup; }
  int32_t BoardWidth() const { return FBoardWidth; }
  int32_t BoardHeight() const { return FBoardHeight; }
  int32_t CenterOffX() const { return FCenterOffX; }
  int32_t CenterOffY() const { return FCenterOffY; }
  float CellWidth() const { return FCellWidth; }
  float CellHeight() const { return FCellHeight; }
  int32_t CurrentCol() const { return FCurrentCol; }
  int32_t CurrentRow() const { return FCurrentRow; }
  int32_t HintCol() const { return FHintCol; }
  int32_t HintRow() const { return FHintRow; }
  TPoint Target() const { return TPoint{FTargetX, FTargetY}; }
  TPoint TargetPiece() const { return TPoint{FTargetCol, FTargetRow}; }
  TPoint Steps() const { return TPoint{FStepX, FStepY}; }
  TPoint GrabOffset() const { return TPoint{FGrabDX, FGrabDY}; }
  TRect BandRect() const { return FBandRect; }  // start and end points as the mouse made them
  // The band as the area it covers, [left, right) x [top, bottom), whichever way it was dragged.
  TRect BandBox() const;
  bool DraggingPiece() const { return FDraggingPiece; }
  bool DraggingGroup() const { return FDraggingGroup; }
  bool Moved() const { return FMoved; }
  bool GroupMoved() const { return FGroupMoved; }
  bool RightClick() const { return FRightClick; }
  bool BandActive() const { return FBandActive; }
  bool GroupRotated() const { return FGroupRotated; }
  bool AllSelected() const { return FAllSelected; }
  bool NeedFullRedraw() const { return FNeedFullRedraw; }
  bool Won() const { return FWon; }
  bool Finished() const { return FFinished; }
  bool AutoSolving() const { return FAutoSolving; }
  bool OnePieceSolving() const { return FOnePieceSolving; }
  const ITimer& ClockTimer() const { return *FClockTimer; }
  const ITimer* AnimTimer() const { return FAnimTimer.get(); }
  const TBitmap32& Background() const { return FBackground; }
  const TBitmap32& Layer() const { return FLayer; }
  const TBitmap32& BackBuffer() const { return FBackBuffer; }

 private:
  // One thing drawn over the layer into the frame.
  struct TDrawOp {
    enum TKind : uint8_t { okSprite, okShadow, okBand };
    TKind Kind = okSprite;
    uint8_t Rotation = 0;
    uint8_t Alpha = 255;
    int32_t Piece = 0;  // row * PiecesX + col
    TRect Box;          // where it lands; for a band, the outline's corners as given
    bool operator==(const TDrawOp&) const = default;
  };

  // construction and background
  void SetupBackground(const TSpriteDrawParam& Param);
  void SetBoardSize(int32_t Width, int32_t Height);
  void LoadBackgroundPicture(const TBitmap32& Picture, TColor32 Behind);
  void PrecomputeHomes();

  // pieces
  int32_t Index(int32_t Row, int32_t Col) const { return Row * FPiecesX + Col; }
  TPieceRec& At(int32_t k) { return FPieces[size_t(k / FPiecesX)][size_t(k % FPiecesX)]; }
  const TPieceRec& At(int32_t k) const { return FPieces[size_t(k / FPiecesX)][size_t(k % FPiecesX)]; }
  static TRect SpriteBox(const TPieceRec& p, int32_t Rotation, int32_t X, int32_t Y);
  // Every read of a piece's sprite goes through this first: a turn is coded when first shown,
  // however its rotation was set.
  void MakeShownTurn(TPieceRec& p);
  void MakeMissingShadow(TPieceRec& p, int32_t Rotation);
  void SetSelected(TPieceRec& p, bool v);
  void MoveEntries(const TSelectedPieces& List, int32_t X, int32_t Y);
  void FloodGroup(int32_t Row, int32_t Col, TSelectedPieces& List, std::vector<uint8_t>& Member);
  void ComputeShadowFlags(TSelectedPieces& List, const std::vector<uint8_t>& Member) const;
  void MarkZDirty(int32_t k);

  // interaction
  void MouseDownOnPiece(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, TMouseButton Button, int32_t Col,
                        int32_t Row);
  void TurnGroup(int32_t Col, int32_t Row, int32_t X, int32_t Y);
  bool SnapPiece();
  int32_t FirstJoined() const;
  bool SnapGroup();
  void HostMouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y);
  void HostMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

  // drawing
  void StartIdle();
  void StopIdle();
  void InstallIdle();
  void RemoveIdle();
  void IdleDraw(TObject* Sender, bool& Done);
  void RebuildLayer();
  void UpdateLayer(bool Empty);
  void RepaintLayer(const TRect& R);
  void SnapshotLayer();
  void ComposeFrame();
  void ComposeBand();
  void ComposeOps(std::vector<TDrawOp> Ops);
  void BuildFrameOps(std::vector<TDrawOp>& Ops);
  void DrawOp(TBitmap32& Target, const TDrawOp& Op, const TRect& Clip) const;
  void CopyBackground(TBitmap32& Target, const TRect& R) const;
  void BackBufferChanged(const TRect& R);
  void BackBufferReplaced();
  void Present();
  void CopyToHost();

  // clock and solving
  void ClockTick();
  void AnimTick();
  void EnsureAnimTimer(int Interval);
  void FreeAnimTimer();
  void StepPiece();
  void SolveAllStep();
  void ReleaseWinCheck(TObject* Sender);

  IHostImage* FHost = nullptr;
  IHostApplication& FApplication;

  TPieces FPieces;
  int32_t FPiecesX = 0;
  int32_t FPiecesY = 0;
  int32_t FPiecesTotal = 0;
  int32_t FPiecesLeft = 0;
  int32_t FSelectedCount = 0;
  std::vector<std::array<TPoint, 4>> FHomes;  // RotatedHome per piece and rotation
  TZPos FZOrder;
  TSelectedPieces FSelection;
  TSelectedPieces FGroup;
  std::vector<uint8_t> FGroupMember;  // 1 for the pieces of FGroup while it is in use
  std::vector<TColor32> FTurnPixels;  // scratch for turns and shadows made on first use

  int32_t FIndexX = 0;
  int32_t FIndexY = 0;
  bool FTimeTrialMode = false;
  int32_t FTicks = 0;
  int32_t FCounter = 0;
  uint8_t FJigsawMagnet = 5;
  int32_t FBackgroundStyle = 0;
  bool FPiecesVisible = true;
  bool FSilentPause = true;
  bool FNoPieceRotation = false;
  bool FNoPieceShadow = false;
  bool FFlatPiece = false;
  bool FGamePaused = false;
  bool FEnabledTimer = true;
  uint8_t FMyLevel = 0;
  bool FDrawContinue = false;
  TBitmap32 FSolutionBitmap;

  TOnTicks FOnTicks;
  TPiecesDrawEvent FOnPiecesDraw;

  int32_t FBoardWidth = 0;
  int32_t FBoardHeight = 0;
  float FCellWidth = 0;
  float FCellHeight = 0;
  int32_t FCenterOffX = 0;
  int32_t FCenterOffY = 0;
  int32_t FCurrentCol = 0;
  int32_t FCurrentRow = 0;
  int32_t FHintCol = 0;
  int32_t FHintRow = 0;
  int32_t FTargetCol = 0;
  int32_t FTargetRow = 0;
  int32_t FTargetX = 0;
  int32_t FTargetY = 0;
  int32_t FStepX = 15;
  int32_t FStepY = 15;
  int32_t FGrabDX = 0;
  int32_t FGrabDY = 0;
  TRect FBandRect;

  bool FDraggingPiece = false;
  bool FMoved = false;
  bool FRightClick = false;
  bool FBandActive = false;
  bool FDraggingGroup = false;
  bool FGroupMoved = false;
  bool FGroupRotated = false;
  bool FWon = false;
  bool FFinished = false;
  bool FAutoSolving = false;
  bool FOnePieceSolving = false;
  bool FNeedFullRedraw = true;
  bool FAllSelected = false;

  std::unique_ptr<ITimer> FClockTimer;
  std::unique_ptr<ITimer> FAnimTimer;
  // A freed animation timer is kept, disabled, for the next solve: it is freed from inside its
  // own tick, where destroying it would pull the handler out from under the running call.
  std::unique_ptr<ITimer> FSpareAnimTimer;

  TBitmap32 FBackground;  // board size
  TBitmap32 FLayer;       // board size
  TBitmap32 FBackBuffer;  // board size: the composed frame

  // The layer is the background with these pieces drawn in z-order, unless FLayerExact is
  // false (a snapshot, or a fresh background), when the next rebuild starts from scratch.
  bool FLayerExact = false;
  std::vector<uint8_t> FLayerIn;
  std::vector<TRect> FLayerBox;
  std::vector<uint8_t> FLayerRot;
  std::vector<uint8_t> FZDirty;  // z-order changed since the piece was drawn into the layer

  // The frame is the layer with FFrameOps drawn over it, except where FBackDirty says the
  // layer changed underneath, or everywhere when FBackFull is set.
  std::vector<TDrawOp> FFrameOps;
  std::vector<TRect> FBackDirty;
  bool FBackFull = true;
  // Frame regions changed since the last presentation and since the last copy to the host.
  TRect FPresentDirty;
  bool FPresentFull = true;
  TRect FHostDirty;
  bool FHostFull = true;

  TMouseMoveEvent FSavedMouseMove;
  TMouseEvent FSavedMouseUp;
};
