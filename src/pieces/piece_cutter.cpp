// SPDX-License-Identifier: GPL-2.0-or-later
#include "pieces/piece_cutter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "pieces/parallel_for.h"
#include "pieces/sprite_rle.h"
#include "platform/core/rounding.h"
#include "platform/core/random.h"

// ---- stored record ----

namespace {
void Put32(uint8_t* p, int32_t v) {
  const auto u = uint32_t(v);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}
int32_t Get32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
}  // namespace

TJigsawArrayBytes PackArrayData(const TJigsawArrayData& d) {
  TJigsawArrayBytes b{};
  b[0] = d.LeftCode;
  b[1] = d.TopCode;
  b[2] = d.RightCode;
  b[3] = d.BottomCode;
  const int32_t ints[8] = {d.X, d.Y, d.HomeX, d.HomeY, d.StartX, d.StartY, d.Width, d.Height};
  for (int i = 0; i < 8; ++i) Put32(&b[size_t(4 + 4 * i)], ints[i]);
  b[36] = d.Rotation;
  b[37] = d.StartRotation;
  b[38] = d.State;
  b[39] = 0;
  return b;
}

TJigsawArrayData UnpackArrayData(const uint8_t* b) {
  TJigsawArrayData d;
  d.LeftCode = b[0];
  d.TopCode = b[1];
  d.RightCode = b[2];
  d.BottomCode = b[3];
  int32_t* ints[8] = {&d.X, &d.Y, &d.HomeX, &d.HomeY, &d.StartX, &d.StartY, &d.Width, &d.Height};
  for (int i = 0; i < 8; ++i) *ints[i] = Get32(b + 4 + 4 * i);
  d.Rotation = b[36];
  d.StartRotation = b[37];
  d.State = b[38];
  return d;
}

// ---- shadow ----

std::vector<TColor32> MakeShadow(const TColor32* Image, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return {};
  // Only the alphas count, so the image is not recoloured. The 5 x 5 box sum is taken as a
  // 5-wide sum per row, then a 5-high sum of those: the same integers as the plain sum.
  const size_t w = size_t(width), h = size_t(height);
  std::vector<uint16_t> rowSums(w * h);
  for (size_t y = 0; y < h; ++y) {
    const TColor32* s = Image + y * w;
    uint16_t* d = rowSums.data() + y * w;
    uint32_t sum = 0;
    for (size_t x = 0; x < std::min<size_t>(3, w); ++x) sum += AlphaOf(s[x]);
    for (size_t x = 0; x < w; ++x) {
      d[x] = uint16_t(sum);
      if (x + 3 < w) sum += AlphaOf(s[x + 3]);
      if (x >= 2) sum -= AlphaOf(s[x - 2]);
    }
  }
  std::vector<uint32_t> box(w, 0);
  for (size_t y = 0; y < std::min<size_t>(3, h); ++y)
    for (size_t x = 0; x < w; ++x) box[x] += rowSums[y * w + x];
  std::vector<TColor32> out(w * h);
  for (size_t y = 0; y < h; ++y) {
    TColor32* o = out.data() + y * w;
    for (size_t x = 0; x < w; ++x) o[x] = (TColor32(box[x] / 25) << 24) | 0x1E1E1E;
    if (y + 3 < h)
      for (size_t x = 0; x < w; ++x) box[x] += rowSums[(y + 3) * w + x];
    if (y >= 2)
      for (size_t x = 0; x < w; ++x) box[x] -= rowSums[(y - 2) * w + x];
  }
  return out;
}

// ---- turns ----

void TurnPixels(const TColor32* Pixels, int32_t Width, int32_t Height, int32_t Turns, std::vector<TColor32>& Out) {
  const int32_t w = std::max(Width, 0), h = std::max(Height, 0);
  const size_t n = size_t(w) * size_t(h);
  Out.resize(n);
  const TColor32* s = Pixels;
  TColor32* d = Out.data();
  switch (Turns & 3) {
    case 0: std::copy(s, s + n, d); return;
    case 2:
      for (size_t i = 0; i < n; ++i) d[n - 1 - i] = s[i];
      return;
    case 1:
      for (int32_t y = 0; y < h; ++y) {
        const TColor32* row = s + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; ++x) d[size_t(x) * size_t(h) + size_t(h - 1 - y)] = row[x];
      }
      return;
    default:
      for (int32_t y = 0; y < h; ++y) {
        const TColor32* row = s + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; ++x) d[size_t(w - 1 - x) * size_t(h) + size_t(y)] = row[x];
      }
      return;
  }
}

namespace {
// Width and height of a piece's sprite of that turn.
void TurnSize(const TPieceRec& rec, int32_t rotation, int32_t& w, int32_t& h) {
  const bool odd = (rotation & 1) != 0;
  w = std::max(odd ? rec.Height : rec.Width, 0);
  h = std::max(odd ? rec.Width : rec.Height, 0);
}

void DecodeTurn(const TPieceRec& rec, int32_t rotation, std::vector<TColor32>& out) {
  int32_t w, h;
  TurnSize(rec, rotation, w, h);
  out.assign(size_t(w) * size_t(h), 0);
  const std::vector<uint8_t>& coded = rec.Sprites[size_t(rotation & 3)];
  TRLE::Decode(coded.data(), coded.size(), out.data(), out.size() * sizeof(TColor32));
}
}  // namespace

bool TurnPixelsOf(const TPieceRec& Rec, int32_t Rotation, std::vector<TColor32>& Out) {
  const int32_t j = Rotation & 3;
  if (!Rec.Sprites[size_t(j)].empty()) {
    DecodeTurn(Rec, j, Out);
    return true;
  }
  for (int32_t m = 0; m < 4; ++m) {
    if (Rec.Sprites[size_t(m)].empty()) continue;
    // Turns compose exactly, so turning the pixels of turn m on to turn j gives the pixels of
    // the unturned image turned j times.
    std::vector<TColor32> from;
    DecodeTurn(Rec, m, from);
    int32_t w, h;
    TurnSize(Rec, m, w, h);
    TurnPixels(from.data(), w, h, (j - m) & 3, Out);
    return true;
  }
  Out.clear();
  return false;
}

bool MakeMissingTurn(TPieceRec& Rec, int32_t Rotation, std::vector<TColor32>* Pixels) {
  const int32_t j = Rotation & 3;
  if (!Rec.TurnToMake(j)) return false;
  std::vector<TColor32> own;
  std::vector<TColor32>& px = Pixels ? *Pixels : own;
  if (!TurnPixelsOf(Rec, j, px)) return false;  // nothing coded to make it from: left to make
  Rec.Sprites[size_t(j)] = TRLE::EncodeBytes(px.data(), px.size() * sizeof(TColor32));
  Rec.SpriteSizes[size_t(j)] = int32_t(Rec.Sprites[size_t(j)].size());
  Rec.LazyTurns = uint8_t(Rec.LazyTurns & ~(1u << j));
  return true;
}

// ---- piece scale ----

namespace {
// The solution grid (two extra rows and columns included) for cells of `cell` pixels.
void GridFor(int32_t cell, int32_t margin, int32_t picW, int32_t picH, int32_t boardW, int32_t boardH,
             int64_t& cols, int64_t& rows) {
  const int64_t avail = picW > picH ? int64_t(boardH) - cell - margin : int64_t(boardH) - cell - 2 * int64_t(margin);
  float rw = 1, rh = 1;
  if (boardW < picW && picW > 0) rw = float(double(boardW) / picW);
  if (avail < picH && picH > 0) rh = float(double(avail) / picH);
  const float r = std::min(rw, rh);
  const int64_t divisor = std::max(cell, 1);  // a scale too small for one pixel per cell
  cols = std::max<int64_t>(RoundHalfEven(double(picW) * r) / divisor, 1) + 2;
  rows = std::max<int64_t>(RoundHalfEven(double(picH) * r) / divisor, 1) + 2;
}

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

const char* const kEmptyPicture = "The picture is empty.";

uint8_t CodeOf(int32_t templateIndex) {
  if (templateIndex + 1 > 255) throw EPieceTemplateError("A piece template index does not fit the piece record.");
  return uint8_t(templateIndex + 1);
}
}  // namespace

TPieceGrid ScaleForPieceCount(int32_t MinCount, int32_t MaxCount, int32_t PicWidth, int32_t PicHeight,
                              int32_t BoardWidth, int32_t BoardHeight) {
  (void)MinCount;  // the count may end below it; callers see that in the result
  TPieceGrid g;
  float scale = 0;
  for (;;) {
    scale = scale + 0.25f;
    const int32_t cell = int32_t(RoundHalfEven(double(scale) * 15));
    const int32_t margin = int32_t(RoundHalfEven(double(scale) * 4));
    int64_t cols, rows;
    GridFor(cell, margin, PicWidth, PicHeight, BoardWidth, BoardHeight, cols, rows);
    const int64_t count = cols * rows;
    g = {Clamp32(count), scale, Clamp32(rows), Clamp32(cols), margin, cell};
    if (count <= MaxCount) break;
    // Every grid has at least 3 x 3 pieces, so a MaxCount below 9 is never met: stop once a cell
    // is larger than the board (the grid is 3 x 3 from there on), or at scale 64.
    if (cell > std::max(BoardWidth, BoardHeight) || scale >= 64.0f) break;
  }
  return g;
}

int32_t ScaleForPieceCount(int32_t MinCount, int32_t MaxCount, int32_t PicWidth, int32_t BoardHeight,
                           int32_t BoardWidth, int32_t PicHeight, float& Scale, int32_t& Rows, int32_t& Cols,
                           int32_t& Margin, int32_t& Cell) {
  const TPieceGrid g = ScaleForPieceCount(MinCount, MaxCount, PicWidth, PicHeight, BoardWidth, BoardHeight);
  Scale = g.Scale;
  Rows = g.Rows;
  Cols = g.Cols;
  Margin = g.Margin;
  Cell = g.Cell;
  return g.Count;
}

TPictureSize CutNeed(int32_t BoardWidth, int32_t BoardHeight) {
  constexpr int32_t kCell = 256;  // larger than any template cell (a byte)
  return {std::max(BoardWidth + kCell, 1024 + kCell), std::max(BoardHeight + kCell, 768 + kCell)};
}

// ---- creator ----

TJigsawSpriteCreator::TJigsawSpriteCreator(const TBitmap32& Picture)
    : TJigsawSpriteCreator(TBitmap32(Picture), TPictureSize{Picture.Width(), Picture.Height()}) {}

TJigsawSpriteCreator::TJigsawSpriteCreator(TBitmap32&& Picture)
    : TJigsawSpriteCreator(std::move(Picture), TPictureSize{Picture.Width(), Picture.Height()}) {}

TJigsawSpriteCreator::TJigsawSpriteCreator(TBitmap32&& Picture, TPictureSize Size)
    : FSourcePicture(std::move(Picture)), FPictureSize(Size) {
  FSourcePicture.SetDrawMode(dmOpaque);
  FReady = true;
}

TJigsawSpriteCreator::TJigsawSpriteCreator(TPictureSize Size) : FPictureSize(Size), FSizeOnly(true) {
  FReady = true;
}

TJigsawSpriteCreator::TJigsawSpriteCreator(const TSavedCut& SavedGame)
    : FFromSavedGame(true), FSavedGame(&SavedGame), FLevel(SavedGame.Level) {
  FReady = true;
}

void TJigsawSpriteCreator::SetScale(float v) {
  // Beyond 1024 a single cell is wider than any picture; such values only come from damaged files.
  if (v > 0 && std::isfinite(v) && v <= 1024.0f) FScale = v;
}

void TJigsawSpriteCreator::Build() {
  if (FFromSavedGame) {
    const TBitmap32& p = FSavedGame->Picture;
    FPictureSize = FSavedGame->PictureSize.Width > 0 ? FSavedGame->PictureSize : TPictureSize{p.Width(), p.Height()};
  }
  PrepareSolution();
  CutPieces();
}

const TBitmap32& TJigsawSpriteCreator::Source() const {
  // A restore reads the saved game's picture where it is; the stretches copy only what they need.
  return FFromSavedGame ? FSavedGame->Picture : FSourcePicture;
}

void TJigsawSpriteCreator::PrepareSolution() {
  if (!FReady) return;
  FGridCell = int32_t(RoundHalfEven(double(FScale) * 15));
  FGridMargin = int32_t(RoundHalfEven(double(FScale) * 4));
  int64_t cols, rows;
  if (FFromSavedGame) {
    cols = FSavedGame->PiecesX;
    rows = FSavedGame->PiecesY;
    if (cols < 0 || rows < 0) throw EPieceTemplateError("The saved game's piece grid is not valid.");
  } else {
    GridFor(FGridCell, FGridMargin, FPictureSize.Width, FPictureSize.Height, FBoardWidth, FBoardHeight, cols, rows);
  }
  const int64_t sw = std::max<int64_t>(0, cols * FGridCell - 2 * int64_t(FGridMargin));
  const int64_t sh = std::max<int64_t>(0, rows * FGridCell - 2 * int64_t(FGridMargin));
  if (sw > kMaxBitmapSide || sh > kMaxBitmapSide || cols * rows > INT32_MAX)
    throw EPieceTemplateError("The solution picture would be too large.");
  FGridCols = int32_t(cols);
  FGridRows = int32_t(rows);
  FGridTotal = int32_t(cols * rows);
  FSolutionRect = Rect(0, 0, int32_t(sw), int32_t(sh));
  FBuilt = FToBuild = 0;

  if (FSizeOnly) return;  // planning needs the grid alone
  FSolution.StretchFrom(Source(), int32_t(sw), int32_t(sh));
  // Near-black is lifted to a dark grey; the solution is an opaque picture.
  TColor32* p = FSolution.Bits();
  for (size_t i = 0, n = size_t(sw) * size_t(sh); i < n; ++i) {
    const TColor32 c = p[i];
    p[i] = (RedOf(c) < 30 && GreenOf(c) < 30 && BlueOf(c) < 30) ? 0xFF101010u : (c | 0xFF000000u);
  }
}

void TJigsawSpriteCreator::CheckSavedGrid() const {
  // The stored records are indexed by the grid chosen here, so they must describe exactly it.
  const int32_t cols = Cols(), rows = Rows();
  const TSavedCut& s = *FSavedGame;
  if (s.PiecesX != cols || s.PiecesY != rows || int64_t(s.Pieces.size()) < int64_t(cols) * rows)
    throw EPieceTemplateError("The saved game does not match the picture's piece grid.");
}

void TJigsawSpriteCreator::SetDepths(TPieceRec& rec) const {
  auto tpl = [&](uint8_t code) { return code ? &FTemplates.Template(code - 1) : nullptr; };
  const TQVPieceTemplate *top = tpl(rec.TopCode), *right = tpl(rec.RightCode), *bottom = tpl(rec.BottomCode),
                         *left = tpl(rec.LeftCode);
  rec.TopDepth = top ? uint8_t(top->Height) : 0;
  rec.RightDepth = right ? uint8_t(right->Width) : 0;
  rec.BottomDepth = bottom ? uint8_t(bottom->Height) : 0;
  rec.LeftDepth = left ? uint8_t(left->Width) : 0;
}

void TJigsawSpriteCreator::MakeSprites(TPieceRec& rec, const TBitmap32& image) const {
  const int turns = FNoPieceRotation ? 1 : 4;
  for (int j = 0; j < 4; ++j) {
    rec.Sprites[size_t(j)].clear();
    rec.SpriteSizes[size_t(j)] = 0;
    rec.Shadows[size_t(j)].clear();
  }
  rec.LazyTurns = 0;
  rec.Width = image.Width();
  rec.Height = image.Height();
  // Only the turn the piece shows is coded; the engine makes the others when they are first
  // shown. Without rotation every piece shows the unturned sprite, whatever its record says.
  const int shown = FNoPieceRotation ? 0 : rec.Rotation & 3;
  // One scratch buffer per thread for the turned pixels, reused from piece to piece.
  thread_local std::vector<TColor32> turned;
  for (int j = 0; j < turns; ++j) {
    const bool code = j == shown;
    // Joined pieces get the shadows of every turn at once, as they always have.
    const bool shadow = rec.State == 1 || j == rec.Rotation;
    if (!code) rec.LazyTurns = uint8_t(rec.LazyTurns | 1u << j);
    if (!code && !shadow) continue;
    const TColor32* px = image.Bits();
    int32_t w = image.Width(), h = image.Height();
    if (j > 0) {
      TurnPixels(image.Bits(), w, h, j, turned);
      px = turned.data();
      if (j != 2) std::swap(w, h);
    }
    const size_t pixels = size_t(w) * size_t(h);
    if (code) {
      std::vector<uint8_t>& sprite = rec.Sprites[size_t(j)];
      sprite = TRLE::EncodeBytes(px, pixels * sizeof(TColor32));
      rec.SpriteSizes[size_t(j)] = int32_t(sprite.size());
    }
    if (shadow) {
      rec.PixelCount = int32_t(pixels);
      rec.Shadows[size_t(j)] = MakeShadow(px, w, h);
    }
  }
}

void TJigsawSpriteCreator::CutPieces() {
  if (FSizeOnly) throw EPieceTemplateError(kEmptyPicture);
  FTemplates.SetLevel(uint8_t(FLevel));
  FTemplates.ChooseSizeFrom(Source(), FPictureSize.Width, FPictureSize.Height);
  if (FTemplates.ChosenSize() < 0) throw EPieceTemplateError(kEmptyPicture);
  if (FFromSavedGame)
    CheckSavedGrid();
  else
    FTemplates.DealShapes();

  const int32_t cols = Cols(), rows = Rows();
  FToBuild = rows * cols;
  FBuilt = 0;
  FPieces.assign(size_t(rows), std::vector<TPieceRec>(size_t(cols)));

  // Every random draw, in order, before any pixel work.
  for (int32_t k = 0; k < FToBuild; ++k) {
    TPieceRec& rec = FPieces[size_t(k / cols)][size_t(k % cols)];
    if (FFromSavedGame) {
      static_cast<TJigsawArrayData&>(rec) = FSavedGame->Pieces[size_t(k)];
      if (rec.Rotation > 3 || rec.StartRotation > 3 || rec.State > 1)
        throw EPieceTemplateError("The saved game holds a piece that is not valid.");
      continue;
    }
    const TQVPuzzlePieceItem& item = FTemplates.Piece(k);
    rec.Rotation = FNoPieceRotation ? 0 : uint8_t(Random(4));
    rec.StartRotation = rec.Rotation;
    rec.State = 0;
    const TPoint size = FTemplates.PieceSize(item.TopTemplate, item.RightTemplate, item.BottomTemplate, item.LeftTemplate);
    rec.X = Random(FBoardRect.Width() - size.X / 2);  // 0 when the board is narrower than half a piece
    rec.Y = Random(FBoardRect.Height() - size.Y / 2);
    rec.HomeX = item.X;
    rec.HomeY = item.Y;
    rec.StartX = rec.X;
    rec.StartY = rec.Y;
    rec.LeftCode = CodeOf(item.LeftTemplate);
    rec.TopCode = CodeOf(item.TopTemplate);
    rec.RightCode = CodeOf(item.RightTemplate);
    rec.BottomCode = CodeOf(item.BottomTemplate);
  }

  const TBitmap32& work = FTemplates.WorkPicture();
  ParallelFor(
      FToBuild, FThreadCount,
      [&](int32_t k) {
        TPieceRec& rec = FPieces[size_t(k / cols)][size_t(k % cols)];
        if (FFromSavedGame) {
          TBitmap32 image;
          FTemplates.BuildPieceBitmap(work, image, rec.TopCode - 1, rec.RightCode - 1, rec.BottomCode - 1,
                                      rec.LeftCode - 1, rec.HomeX, rec.HomeY);
          MakeSprites(rec, image);
        } else {
          TQVPuzzlePieceItem& item = FTemplates.Piece(k);
          FTemplates.BuildPieceBitmap(work, item.Bitmap, item.TopTemplate, item.RightTemplate, item.BottomTemplate,
                                      item.LeftTemplate, item.X, item.Y);
          MakeSprites(rec, item.Bitmap);
          item.Bitmap = TBitmap32();  // its sprites hold it now
        }
        SetDepths(rec);
      },
      [&](int32_t done) {
        FBuilt = done;
        if (OnProgress) OnProgress(this, FBuilt, FToBuild);
      });
}

void TJigsawSpriteCreator::PlanEdges() {
  PrepareSolution();
  // The home positions need a cell size, so the collection chooses one for the picture first.
  FTemplates.SetLevel(uint8_t(FLevel));
  FTemplates.ChooseSizeFor(FPictureSize.Width, FPictureSize.Height);
  if (FTemplates.ChosenSize() < 0) throw EPieceTemplateError(kEmptyPicture);
  const int32_t CW = FTemplates.Width() / FTemplates.Cols(), CH = FTemplates.Height() / FTemplates.Rows();

  // The plan covers the solution grid; its last row and column have flat outer edges.
  const int32_t rows = FGridRows, cols = FGridCols;
  const int32_t count = FTemplates.TemplateCount();
  auto any = [&](bool vertical) {
    for (int32_t i = 0; i < count; ++i)
      if (FTemplates.Template(i).Vertical == vertical) return true;
    return false;
  };
  if (rows > 1 && !any(false)) throw EPieceTemplateError("The piece library has no horizontal templates.");
  if (cols > 1 && !any(true)) throw EPieceTemplateError("The piece library has no vertical templates.");
  auto draw = [&](bool vertical) {
    for (;;) {
      const int32_t t = Random(count);
      if (FTemplates.Template(t).Vertical == vertical) return t;
    }
  };

  FPieces.assign(size_t(rows), std::vector<TPieceRec>(size_t(cols)));
  auto half = [&](uint8_t code, bool width) {
    if (!code) return 0;
    const TQVPieceTemplate& t = FTemplates.Template(code - 1);
    return (width ? t.Width : t.Height) / 2;
  };
  for (int32_t r = 0; r < rows; ++r) {
    int32_t x = 0;
    for (int32_t c = 0; c < cols; ++c) {
      TPieceRec& rec = FPieces[size_t(r)][size_t(c)];
      rec.Rotation = FNoPieceRotation ? 0 : uint8_t(Random(4));
      rec.StartRotation = rec.Rotation;
      rec.State = 0;
      rec.X = Random(FBoardWidth - 50);
      rec.Y = Random(FBoardHeight - 50);
      rec.StartX = rec.X;
      rec.StartY = rec.Y;
      if (r < rows - 1) {
        rec.BottomCode = CodeOf(draw(false));
        FPieces[size_t(r + 1)][size_t(c)].TopCode = rec.BottomCode;
      }
      if (c < cols - 1) {
        rec.RightCode = CodeOf(draw(true));
        FPieces[size_t(r)][size_t(c + 1)].LeftCode = rec.RightCode;
      }
      rec.HomeX = x;
      rec.HomeY = CH * r - half(rec.TopCode, false);
      rec.Width = CW + half(rec.LeftCode, true) + half(rec.RightCode, true);
      rec.Height = CH + half(rec.TopCode, false) + half(rec.BottomCode, false);
      x += CW + half(rec.LeftCode, true) - half(rec.RightCode, true);
      SetDepths(rec);
    }
  }
}
