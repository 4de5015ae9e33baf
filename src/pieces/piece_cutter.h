// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pieces/template_library.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"
#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"

// The stored piece record of saved games and of a project's stored cut: 40 bytes, little-endian.
struct TJigsawArrayData {
  uint8_t LeftCode = 0;  // template index + 1; 0 = flat
  uint8_t TopCode = 0;
  uint8_t RightCode = 0;
  uint8_t BottomCode = 0;
  int32_t X = 0;  // board position of the sprite's top-left corner
  int32_t Y = 0;
  int32_t HomeX = 0;  // unrotated sprite in the solved picture
  int32_t HomeY = 0;
  int32_t StartX = 0;
  int32_t StartY = 0;
  int32_t Width = 0;  // of the unrotated sprite
  int32_t Height = 0;
  uint8_t Rotation = 0;  // quarter turns clockwise
  uint8_t StartRotation = 0;
  uint8_t State = 0;  // 1: joined to a neighbour
  constexpr bool operator==(const TJigsawArrayData&) const = default;
};

constexpr size_t kJigsawArrayDataSize = 40;
using TJigsawArrayBytes = std::array<uint8_t, kJigsawArrayDataSize>;
TJigsawArrayBytes PackArrayData(const TJigsawArrayData& d);  // byte 39 is 0
TJigsawArrayData UnpackArrayData(const uint8_t* bytes);      // reads 40 bytes; byte 39 is ignored

// One piece of a cut: the stored record plus its coded sprites and shadows per quarter turn.
// A cut codes only the turn a piece shows; the others are made from it on first use
// (MakeMissingTurn), as the shadows are.
struct TPieceRec : TJigsawArrayData {
  std::array<std::vector<uint8_t>, 4> Sprites;  // empty: still to make (LazyTurns), or absent
  std::array<int32_t, 4> SpriteSizes{};
  uint8_t Selected = 0;
  std::array<std::vector<TColor32>, 4> Shadows;  // empty: not made yet
  int32_t PixelCount = 0;
  uint8_t TopDepth = 0;  // full depth of the template on that edge; 0 when flat
  uint8_t RightDepth = 0;
  uint8_t BottomDepth = 0;
  uint8_t LeftDepth = 0;
  // Bit j: turn j is not coded yet and is to be made from a coded turn. A turn with neither a
  // sprite nor its bit is absent: the piece never shows it (rotation is off).
  uint8_t LazyTurns = 0;

  TJigsawArrayData ArrayData() const { return *this; }
  bool TurnToMake(int32_t Rotation) const { return (LazyTurns >> (Rotation & 3) & 1) != 0; }
  // Whether the piece can show that turn, made already or on first use.
  bool HasTurn(int32_t Rotation) const { return !Sprites[size_t(Rotation & 3)].empty() || TurnToMake(Rotation); }
};
using TPieces = std::vector<std::vector<TPieceRec>>;  // [row][column]

// The pixels of a Width x Height image turned Turns (0..3) quarter turns clockwise into Out:
// each turn takes (x, y) of a w x h image to (h - 1 - y, x).
void TurnPixels(const TColor32* Pixels, int32_t Width, int32_t Height, int32_t Turns, std::vector<TColor32>& Out);
// The pixels of turn Rotation of a piece, decoded from its sprite or turned from a coded turn;
// false (and Out empty) when it has none coded.
bool TurnPixelsOf(const TPieceRec& Rec, int32_t Rotation, std::vector<TColor32>& Out);
// Codes turn Rotation of a piece from a coded turn when it is still to be made: the same bytes as
// coding that turn at the cut. True when it made the turn; Pixels, when given, then holds the
// turn's pixels. Not for pieces other threads use at the same time.
bool MakeMissingTurn(TPieceRec& Rec, int32_t Rotation, std::vector<TColor32>* Pixels = nullptr);

// What a restored game hands the cutter: its level, grid, picture and stored records.
struct TSavedCut {
  uint8_t Level = 3;
  int32_t PiecesX = 0;
  int32_t PiecesY = 0;
  TBitmap32 Picture;
  // The size Picture stands for when it was decoded smaller; 0 x 0: its own.
  TPictureSize PictureSize;
  std::vector<TJigsawArrayData> Pieces;
};

// Soft shadow of an image: each pixel's alpha is the 5 x 5 box sum of alphas around it (outside
// counts 0) div 25, in colour RGB(30, 30, 30).
std::vector<TColor32> MakeShadow(const TColor32* Image, int32_t width, int32_t height);
inline std::vector<TColor32> MakeShadow(const TBitmap32& Image) {
  return MakeShadow(Image.Bits(), Image.Width(), Image.Height());
}

struct TPieceGrid {
  int32_t Count = 0;
  float Scale = 0;
  int32_t Rows = 0;
  int32_t Cols = 0;
  int32_t Margin = 0;
  int32_t Cell = 0;
};
// The piece scale for a wanted piece-count range. Counts include the two extra rows and
// columns, so no grid has fewer than 9; when MaxCount cannot be met, the search ends once the
// cell outgrows the board or the scale reaches 64, with what it has then.
int32_t ScaleForPieceCount(int32_t MinCount, int32_t MaxCount, int32_t PicWidth, int32_t BoardHeight,
                           int32_t BoardWidth, int32_t PicHeight, float& Scale, int32_t& Rows, int32_t& Cols,
                           int32_t& Margin, int32_t& Cell);
TPieceGrid ScaleForPieceCount(int32_t MinCount, int32_t MaxCount, int32_t PicWidth, int32_t PicHeight,
                              int32_t BoardWidth, int32_t BoardHeight);

// The most of a picture a cut on a board of that size uses: the solution is at most about the
// board, the work picture the pieces come from at most 1024 x 768 plus a cell. A picture decoded
// at least this large (or whole) cuts into the same pieces as the whole picture, up to resampling.
TPictureSize CutNeed(int32_t BoardWidth, int32_t BoardHeight);

// Cuts one picture into piece records with coded sprites and shadows, either freshly at random
// or from a saved game's records.
class TJigsawSpriteCreator : public TObject {
 public:
  explicit TJigsawSpriteCreator(const TBitmap32& Picture);
  explicit TJigsawSpriteCreator(TBitmap32&& Picture);
  // A picture decoded smaller than the one it stands for: the grid, the pieces and their
  // positions are those of a picture of Size, the pixels are stretched from Picture.
  TJigsawSpriteCreator(TBitmap32&& Picture, TPictureSize Size);
  // Only a size, for PlanEdges: no pixels, so Build is not for it.
  explicit TJigsawSpriteCreator(TPictureSize Size);
  // Keeps a reference: SavedGame must outlive Build.
  explicit TJigsawSpriteCreator(const TSavedCut& SavedGame);

  // PrepareSolution, then CutPieces (taking the saved game's picture first when restoring).
  void Build();
  void PrepareSolution();
  // Every random draw happens on the calling thread in a fixed order (templates, then per piece
  // rotation, X, Y); the pixel work runs on ThreadCount threads, so a seeded cut is the same
  // whatever the thread count.
  void CutPieces();
  // The project's plan of edges on the solution grid; no sprites.
  void PlanEdges();

  int32_t BoardWidth() const { return FBoardWidth; }
  void SetBoardWidth(int32_t v) { FBoardWidth = v; }
  int32_t BoardHeight() const { return FBoardHeight; }
  void SetBoardHeight(int32_t v) { FBoardHeight = v; }
  const TRect& BoardRect() const { return FBoardRect; }
  void SetBoardRect(const TRect& r) { FBoardRect = r; }
  float Scale() const { return FScale; }
  void SetScale(float v);  // ignores values <= 0 (and non-finite or absurd ones)
  uint16_t Level() const { return FLevel; }
  void SetLevel(uint16_t v) { FLevel = v; }
  bool NoPieceRotation() const { return FNoPieceRotation; }
  void SetNoPieceRotation(bool v) { FNoPieceRotation = v; }
  bool NoPieceShadow() const { return FNoPieceShadow; }
  void SetNoPieceShadow(bool v) { FNoPieceShadow = v; }
  bool FlatPiece() const { return FFlatPiece; }  // carried for the project; nothing depends on it
  void SetFlatPiece(bool v) { FFlatPiece = v; }
  int32_t ThreadCount() const { return FThreadCount; }
  void SetThreadCount(int32_t v) { FThreadCount = v; }  // 0: one per core; 1: all on the caller

  // Called on the calling thread after each piece, Current counting 1..Total.
  std::function<void(TObject* Sender, int32_t Current, int32_t Total)> OnProgress;

  bool FromSavedGame() const { return FFromSavedGame; }
  TBitmap32& SourcePicture() { return FSourcePicture; }
  // The size the cut is made for: the source picture's, or the one it stands for.
  TPictureSize PictureSize() const { return FPictureSize; }
  const TBitmap32& Solution() const { return FSolution; }
  TBitmap32& Solution() { return FSolution; }
  TPieces& Pieces() { return FPieces; }
  const TPieces& Pieces() const { return FPieces; }
  TQVJigsawPieceCollection& Templates() { return FTemplates; }
  const TQVJigsawPieceCollection& Templates() const { return FTemplates; }
  int32_t Cols() const { return FTemplates.Cols(); }
  int32_t Rows() const { return FTemplates.Rows(); }
  int32_t GridCols() const { return FGridCols; }
  int32_t GridRows() const { return FGridRows; }
  int32_t GridTotal() const { return FGridTotal; }
  int32_t GridCell() const { return FGridCell; }
  int32_t GridMargin() const { return FGridMargin; }
  const TRect& SolutionRect() const { return FSolutionRect; }
  int32_t Built() const { return FBuilt; }
  int32_t ToBuild() const { return FToBuild; }

 private:
  const TBitmap32& Source() const;
  void CheckSavedGrid() const;
  void MakeSprites(TPieceRec& rec, const TBitmap32& image) const;
  void SetDepths(TPieceRec& rec) const;

  bool FReady = false;
  bool FFromSavedGame = false;
  const TSavedCut* FSavedGame = nullptr;
  TBitmap32 FSourcePicture;
  TPictureSize FPictureSize;
  bool FSizeOnly = false;
  TBitmap32 FSolution;
  int32_t FGridCols = 0;
  int32_t FGridRows = 0;
  int32_t FGridTotal = 0;
  int32_t FGridCell = 0;
  int32_t FGridMargin = 0;
  int32_t FBuilt = 0;
  int32_t FToBuild = 0;
  TRect FSolutionRect;
  TRect FBoardRect;
  TPieces FPieces;
  TQVJigsawPieceCollection FTemplates;
  float FScale = 1.0f;
  int32_t FBoardHeight = 0;
  int32_t FBoardWidth = 0;
  bool FNoPieceRotation = false;
  bool FNoPieceShadow = false;
  bool FFlatPiece = false;
  uint16_t FLevel = 0;
  int32_t FThreadCount = 0;
};
