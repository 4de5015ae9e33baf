// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/bitmap32.h"
#include "platform/core/errors.h"
#include "platform/core/event_sender.h"
#include "platform/core/streams.h"
#include "platform/core/geometry.h"

// A piece library that cannot serve a cut: no size fits the level, a size lacks templates of one
// orientation, a template is malformed, or a piece could not be composed.
class EPieceTemplateError : public Exception {
 public:
  using Exception::Exception;
};

// Pixels of one grid cell in the work picture.
struct TQVCellSize {
  uint8_t CellWidth = 0;
  uint8_t CellHeight = 0;
  constexpr bool operator==(const TQVCellSize&) const = default;
};

// One pre-drawn edge strip. Mask 0 shapes the edge for the piece below (horizontal) or left
// (vertical) of the edge, mask 1 for the piece on the other side.
class TQVPieceTemplate {
 public:
  uint16_t Width = 0;
  uint16_t Height = 0;
  std::array<std::vector<uint8_t>, 2> Masks;
  bool Vertical = false;
  uint8_t SizeIndex = 0;  // 0..127

  // Decodes mask 0 (sides 0, 1) or mask 1 (sides 2, 3) with its top-left at (X, Y). Whatever the
  // mask bytes, nothing is read past the mask and nothing is written outside Target: a code that
  // runs past the end of the mask ends the drawing, and pixels off the target are skipped.
  void DrawMask(int32_t X, int32_t Y, TBitmap32& Target, int Side) const;
};

struct TQVPuzzlePieceItem {
  int32_t X = 0;  // home position of the piece's bitmap in the work picture
  int32_t Y = 0;
  TBitmap32 Bitmap;
  int32_t TopTemplate = -1;  // -1: flat edge
  int32_t BottomTemplate = -1;
  int32_t RightTemplate = -1;
  int32_t LeftTemplate = -1;
};

// The bevel drawn on a flat edge: n lines whose alphas run down from n * 28 + base by 28.
struct TPieceBevel {
  int32_t Lines = 0;
  int32_t BaseAlpha = 0;
  uint8_t Alpha(int32_t i) const { return uint8_t(Lines * 28 + BaseAlpha - 28 * (i - 1)); }  // i = 1..Lines
};
TPieceBevel BevelForCellWidth(int32_t cellWidth);

// Piece-count range [MinCount, MaxCount] of a difficulty level.
struct TCountRange {
  uint16_t MinCount = 0;
  uint16_t MaxCount = 0;
};
TCountRange CountRangeForLevel(uint8_t level);

// The template library, the grid chosen for one picture, and the composition of its pieces.
class TQVJigsawPieceCollection : public TObject {
 public:
  TQVJigsawPieceCollection() = default;

  // Library stream: u32 compressed length, then a zlib stream. Reading replaces the sizes and
  // appends the templates; on any error the collection is left as it was. A template of width or
  // height 0, or one whose size index is not a listed size, makes the whole library refused.
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  void SaveToStream(TStream& Stream) const;

  // Building a library in memory (generator, project writer, tests).
  void SetSizes(std::vector<TQVCellSize> sizes) { FSizes = std::move(sizes); }
  void AddTemplate(TQVPieceTemplate t) { FTemplates.push_back(std::move(t)); }
  void ClearTemplates() { FTemplates.clear(); }

  uint8_t Level() const { return FLevel; }
  void SetLevel(uint8_t Level) { FLevel = Level; }

  // Chooses ChosenSize for Picture and fills WorkPicture. Throws EPieceTemplateError when no
  // size meets the level. An empty picture chooses nothing (ChosenSize stays -1).
  void ChooseSize();
  // The same for a picture that stands for one of Width x Height (it may have been decoded
  // smaller): the choice is made for that size and WorkPicture is stretched from Source, which
  // is not copied beforehand. Picture is left alone.
  void ChooseSizeFrom(const TBitmap32& Source, int32_t Width, int32_t Height);
  // The same choice for a picture of that size, without touching either picture: Width and
  // Height are set, WorkPicture is left empty.
  void ChooseSizeFor(int32_t pictureWidth, int32_t pictureHeight);
  // True when the choice was the picture's own size, so WorkPicture is a plain copy.
  bool ChosenExact() const { return FChosenExact; }

  // A fresh random cut of WorkPicture: DealShapes, then every piece's bitmap composed on up to
  // `threads` threads (0: one per core).
  void AssignShapes(int32_t threads = 0);
  // The random part of AssignShapes alone: template indexes and home positions of every piece,
  // bitmaps left empty. All draws happen here, in row-major order.
  void DealShapes();

  // Composes one piece from Source (the work picture). Any failure raises EPieceTemplateError
  // whose message is the four indexes "top right bottom left". Safe to call from several
  // threads at once for different Dest bitmaps.
  void BuildPieceBitmap(const TBitmap32& Source, TBitmap32& Dest, int32_t Top, int32_t Right, int32_t Bottom,
                        int32_t Left, int32_t X, int32_t Y) const;
  // The size BuildPieceBitmap gives a piece with these edges (indexes must be valid or -1).
  TPoint PieceSize(int32_t Top, int32_t Right, int32_t Bottom, int32_t Left) const;

  const TQVPieceTemplate& Template(int32_t i) const { return FTemplates.at(size_t(i)); }
  int32_t TemplateCount() const { return int32_t(FTemplates.size()); }
  // True when some template has this orientation and size index.
  bool HasTemplates(bool vertical, int32_t sizeIndex) const;
  TQVPuzzlePieceItem& Piece(int32_t i) { return FPieces.at(size_t(i)); }
  const TQVPuzzlePieceItem& Piece(int32_t i) const { return FPieces.at(size_t(i)); }
  int32_t PieceCount() const { return int32_t(FPieces.size()); }

  const std::vector<TQVCellSize>& Sizes() const { return FSizes; }
  int32_t ChosenSize() const { return FChosenSize; }
  uint16_t MaxWidth() const { return FMaxWidth; }
  uint16_t MaxHeight() const { return FMaxHeight; }

  // 0 while no size is chosen.
  uint16_t Width() const;
  uint16_t Height() const;
  uint16_t Cols() const;
  uint16_t Rows() const;

  TBitmap32& Picture() { return FPicture; }
  const TBitmap32& Picture() const { return FPicture; }
  void SetPicture(const TBitmap32& p) { FPicture = p; }
  TBitmap32& WorkPicture() { return FWorkPicture; }
  const TBitmap32& WorkPicture() const { return FWorkPicture; }

 private:
  const TQVPieceTemplate* EdgeTemplate(int32_t index) const;  // nullptr for -1; throws when out of range
  int32_t DrawTemplate(bool vertical);
  void Choose(int32_t pictureWidth, int32_t pictureHeight);

  TBitmap32 FPicture;
  TBitmap32 FWorkPicture;
  uint8_t FLevel = 0;
  std::vector<TQVCellSize> FSizes;
  std::vector<TQVPieceTemplate> FTemplates;
  int32_t FChosenSize = -1;
  bool FChosenExact = false;
  int32_t FGridWidth = 0;  // the work picture's size, also when it is not filled
  int32_t FGridHeight = 0;
  uint16_t FMaxWidth = 1024;
  uint16_t FMaxHeight = 768;
  std::vector<TQVPuzzlePieceItem> FPieces;
};
