// SPDX-License-Identifier: GPL-2.0-or-later
#include "pieces/template_library.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "pieces/parallel_for.h"
#include "platform/core/rounding.h"
#include "platform/core/random.h"
#include "platform/core/stream_io.h"

namespace {
const char* const kNoSize = "The piece library has no size for this difficulty level.";
const char* const kNoHorizontal = "The piece library has no horizontal templates for the chosen size.";
const char* const kNoVertical = "The piece library has no vertical templates for the chosen size.";

constexpr TColor32 kEdgeLine = 0xFF010101;

uint16_t Round16(double v) { return uint16_t(RoundHalfEven(v)); }
}  // namespace

TPieceBevel BevelForCellWidth(int32_t cellWidth) {
  if (cellWidth > 100) return {4, 0};
  if (cellWidth >= 50) return {3, 50};
  return {2, 30};
}

TCountRange CountRangeForLevel(uint8_t level) {
  switch (level) {
    case 0: return {5, 25};
    case 1: return {25, 50};
    case 2: return {50, 100};
    case 3: return {100, 150};
    case 4: return {150, 200};
    case 5: return {200, 65535};
    default: return {0, 0};
  }
}

// ---- library stream ----

void TQVJigsawPieceCollection::LoadFromStream(TStream& Stream) {
  const uint32_t packedSize = ReadDWord(Stream);
  TMemoryStream packed;
  packed.CopyFrom(Stream, packedSize);  // refused before allocating when the stream is shorter
  TMemoryStream data;
  DecompressStream(packed, data);
  // A library always holds at least its size count, so nothing inflated means a damaged stream.
  if (data.Size() == 0) throw EReadError("The piece library's compressed data is damaged.");

  std::vector<TQVCellSize> sizes(ReadByte(data));
  const std::vector<uint8_t> sizeBytes = ReadBytes(data, int64_t(sizes.size()) * 2);
  for (size_t i = 0; i < sizes.size(); ++i) sizes[i] = {sizeBytes[2 * i], sizeBytes[2 * i + 1]};

  const uint16_t count = ReadUWord(data);
  // Every template takes at least 7 bytes, so the count is checked before reserving.
  if (int64_t(count) * 7 > data.Remaining()) throw EReadError();
  std::vector<TQVPieceTemplate> templates(count);
  for (TQVPieceTemplate& t : templates) {
    t.Width = ReadByte(data);
    t.Height = ReadByte(data);
    for (auto& mask : t.Masks) {
      const uint16_t len = ReadUWord(data);
      mask = ReadBytes(data, len);
    }
    const uint8_t attr = ReadByte(data);
    t.Vertical = (attr & 0x80) != 0;
    t.SizeIndex = attr & 0x7F;
    if (t.Width == 0 || t.Height == 0) throw EPieceTemplateError("The piece library has a template of no size.");
    if (t.SizeIndex >= sizes.size())
      throw EPieceTemplateError("The piece library has a template for a size it does not list.");
  }

  FSizes = std::move(sizes);
  FTemplates.insert(FTemplates.end(), std::make_move_iterator(templates.begin()),
                    std::make_move_iterator(templates.end()));
}

void TQVJigsawPieceCollection::LoadFromFile(const std::string& FileName) {
  TFileStream f(FileName, fmOpenRead);
  LoadFromStream(f);
}

void TQVJigsawPieceCollection::SaveToStream(TStream& Stream) const {
  if (FSizes.size() > 255) throw EWriteError("A piece library holds at most 255 sizes.");
  if (FTemplates.size() > 65535) throw EWriteError("A piece library holds at most 65535 templates.");
  TMemoryStream data;
  WriteByte(data, uint8_t(FSizes.size()));
  for (const TQVCellSize& s : FSizes) {
    WriteByte(data, s.CellWidth);
    WriteByte(data, s.CellHeight);
  }
  WriteUWord(data, uint16_t(FTemplates.size()));
  for (const TQVPieceTemplate& t : FTemplates) {
    if (t.Width == 0 || t.Width > 255 || t.Height == 0 || t.Height > 255 || t.SizeIndex > 127)
      throw EWriteError("A piece template does not fit the library format.");
    WriteByte(data, uint8_t(t.Width));
    WriteByte(data, uint8_t(t.Height));
    for (const auto& mask : t.Masks) {
      if (mask.size() > 65535) throw EWriteError("A piece template's mask is too long for the library format.");
      WriteUWord(data, uint16_t(mask.size()));
      data.WriteBuffer(mask.data(), int64_t(mask.size()));
    }
    WriteByte(data, uint8_t((t.Vertical ? 0x80 : 0) | t.SizeIndex));
  }
  TMemoryStream packed;
  CompressStream(data, packed);
  WriteDWord(Stream, uint32_t(packed.Size()));
  Stream.WriteBuffer(packed.Memory(), packed.Size());
}

// ---- grid ----

uint16_t TQVJigsawPieceCollection::Width() const { return FChosenSize < 0 ? 0 : uint16_t(FGridWidth); }
uint16_t TQVJigsawPieceCollection::Height() const { return FChosenSize < 0 ? 0 : uint16_t(FGridHeight); }

uint16_t TQVJigsawPieceCollection::Cols() const {
  if (FChosenSize < 0) return 0;
  return Round16(double(Width()) / FSizes[size_t(FChosenSize)].CellWidth);
}

uint16_t TQVJigsawPieceCollection::Rows() const {
  if (FChosenSize < 0) return 0;
  return Round16(double(Height()) / FSizes[size_t(FChosenSize)].CellHeight);
}

bool TQVJigsawPieceCollection::HasTemplates(bool vertical, int32_t sizeIndex) const {
  return std::any_of(FTemplates.begin(), FTemplates.end(),
                     [&](const TQVPieceTemplate& t) { return t.Vertical == vertical && t.SizeIndex == sizeIndex; });
}

void TQVJigsawPieceCollection::ChooseSize() { ChooseSizeFrom(FPicture, FPicture.Width(), FPicture.Height()); }

void TQVJigsawPieceCollection::ChooseSizeFrom(const TBitmap32& Source, int32_t Width, int32_t Height) {
  Choose(Width, Height);
  if (FChosenSize < 0) {
    FWorkPicture.SetSize(0, 0);
  } else if (FChosenExact && Source.Width() == FGridWidth && Source.Height() == FGridHeight) {
    FWorkPicture = Source;
  } else {
    FWorkPicture.StretchFrom(Source, FGridWidth, FGridHeight);
  }
}

void TQVJigsawPieceCollection::ChooseSizeFor(int32_t pictureWidth, int32_t pictureHeight) {
  Choose(pictureWidth, pictureHeight);
  FWorkPicture.SetSize(0, 0);
}

void TQVJigsawPieceCollection::Choose(int32_t pictureWidth, int32_t pictureHeight) {
  FChosenSize = -1;
  FChosenExact = false;
  FGridWidth = FGridHeight = 0;

  uint16_t W = uint16_t(pictureWidth), H = uint16_t(pictureHeight);
  while (W > FMaxWidth || H > FMaxHeight) {
    W = Round16(W * 0.975);
    H = Round16(H * 0.975);
  }
  const TCountRange range = CountRangeForLevel(FLevel);
  if (W + H == 0) return;

  int32_t chosen = -1, bestW = 0, bestH = 0;
  uint16_t best = 0;
  // The fallback below (640 x 480, else doubling) can cycle for ever; a repeated size, or a
  // doubling that would leave four times the largest picture, ends the search.
  std::set<std::pair<uint16_t, uint16_t>> tried;
  for (;;) {
    best = 65535;
    float scale = 1.0f, step = -0.025f;
    const int64_t area = int64_t(W) * H;
    while (scale < 2.0f && best > 0) {
      const uint16_t TW = Round16(double(W) * scale), TH = Round16(double(H) * scale);
      for (size_t i = 0; i < FSizes.size(); ++i) {
        const TQVCellSize s = FSizes[i];
        if (s.CellWidth == 0 || s.CellHeight == 0) continue;
        const uint16_t C = Round16(double(TW) / s.CellWidth), R = Round16(double(TH) / s.CellHeight);
        const auto N = uint16_t(uint32_t(C) * R);
        if (N < range.MinCount || N > range.MaxCount) continue;
        if (C == 0 || R == 0) continue;  // a grid without pieces is never a choice
        const int64_t D = std::llabs(int64_t(TW) * TH - area);
        if (D < best) {
          chosen = int32_t(i);
          bestW = C * s.CellWidth;
          bestH = R * s.CellHeight;
          best = uint16_t(std::llabs(int64_t(bestW) * bestH - area) & 0xFFFF);
        }
      }
      scale = scale + step;
      if (RoundHalfEven(double(scale) * 10) < 3 && step < 0) {
        step = 0.025f;
        scale = 1.0f;
      }
    }
    if (chosen >= 0) break;

    tried.insert({W, H});
    if (W > 640 && H > 480) {
      W = 640;
      H = 480;
    } else {
      if (int32_t(W) * 2 > 4 * FMaxWidth || int32_t(H) * 2 > 4 * FMaxHeight) throw EPieceTemplateError(kNoSize);
      W = uint16_t(W * 2);
      H = uint16_t(H * 2);
    }
    if (tried.count({W, H})) throw EPieceTemplateError(kNoSize);
  }

  FChosenSize = chosen;
  FGridWidth = bestW;
  FGridHeight = bestH;
  FChosenExact = best == 0 && bestW == pictureWidth && bestH == pictureHeight;
}

// ---- dealing ----

const TQVPieceTemplate* TQVJigsawPieceCollection::EdgeTemplate(int32_t index) const {
  if (index == -1) return nullptr;
  if (index < 0 || index >= TemplateCount()) throw EPieceTemplateError("The piece template index is out of range.");
  return &FTemplates[size_t(index)];
}

int32_t TQVJigsawPieceCollection::DrawTemplate(bool vertical) {
  // Uniform among the matching templates; the caller has made sure there is one.
  for (;;) {
    const int32_t t = Random(TemplateCount());
    const TQVPieceTemplate& tpl = FTemplates[size_t(t)];
    if (tpl.Vertical == vertical && tpl.SizeIndex == FChosenSize) return t;
  }
}

void TQVJigsawPieceCollection::DealShapes() {
  if (FChosenSize < 0) throw EPieceTemplateError("No piece size has been chosen for the picture.");
  const int32_t cols = Cols(), rows = Rows();
  if (rows > 1 && !HasTemplates(false, FChosenSize)) throw EPieceTemplateError(kNoHorizontal);
  if (cols > 1 && !HasTemplates(true, FChosenSize)) throw EPieceTemplateError(kNoVertical);

  FPieces.clear();
  FPieces.resize(size_t(rows) * size_t(cols));
  const int32_t CW = Width() / cols, CH = Height() / rows;
  for (int32_t r = 0; r < rows; ++r) {
    int32_t x = 0;
    for (int32_t k = 0; k < cols; ++k) {
      const size_t i = size_t(r) * size_t(cols) + size_t(k);
      TQVPuzzlePieceItem& item = FPieces[i];
      if (r == rows - 1) {
        item.BottomTemplate = -1;
      } else {
        item.BottomTemplate = DrawTemplate(false);
        FPieces[i + size_t(cols)].TopTemplate = item.BottomTemplate;
      }
      if (k == cols - 1) {
        item.RightTemplate = -1;
      } else {
        item.RightTemplate = DrawTemplate(true);
        FPieces[i + 1].LeftTemplate = item.RightTemplate;
      }
      const int32_t y = CH * r - (item.TopTemplate != -1 ? Template(item.TopTemplate).Height / 2 : 0);
      item.X = x;
      item.Y = y;
      x += CW + (item.LeftTemplate != -1 ? Template(item.LeftTemplate).Width / 2 : 0) -
           (item.RightTemplate != -1 ? Template(item.RightTemplate).Width / 2 : 0);
    }
  }
}

void TQVJigsawPieceCollection::AssignShapes(int32_t threads) {
  DealShapes();
  ParallelFor(PieceCount(), threads, [this](int32_t i) {
    TQVPuzzlePieceItem& item = FPieces[size_t(i)];
    BuildPieceBitmap(FWorkPicture, item.Bitmap, item.TopTemplate, item.RightTemplate, item.BottomTemplate,
                     item.LeftTemplate, item.X, item.Y);
  });
}

// ---- composing ----

TPoint TQVJigsawPieceCollection::PieceSize(int32_t Top, int32_t Right, int32_t Bottom, int32_t Left) const {
  if (FChosenSize < 0 || Cols() == 0 || Rows() == 0) return {0, 0};
  const TQVPieceTemplate *top = EdgeTemplate(Top), *right = EdgeTemplate(Right), *bottom = EdgeTemplate(Bottom),
                         *left = EdgeTemplate(Left);
  const int32_t CW = Width() / Cols(), CH = Height() / Rows();
  return {CW + (left ? left->Width / 2 : 0) + (right ? right->Width / 2 : 0),
          CH + (top ? top->Height / 2 : 0) + (bottom ? bottom->Height / 2 : 0)};
}

namespace {
// Copies src's rectangle at (x, y) of dest's size into dest at (0, 0); parts outside src stay.
void CopyFrom(TBitmap32& dest, const TBitmap32& src, int32_t x, int32_t y) {
  const int64_t sl = std::max<int64_t>(x, 0), st = std::max<int64_t>(y, 0);
  const int64_t sr = std::min<int64_t>(int64_t(x) + dest.Width(), src.Width());
  const int64_t sb = std::min<int64_t>(int64_t(y) + dest.Height(), src.Height());
  if (sl >= sr || st >= sb) return;
  for (int64_t sy = st; sy < sb; ++sy)
    std::memcpy(dest.ScanLine(int32_t(sy - y)) + (sl - x), src.ScanLine(int32_t(sy)) + sl,
                size_t(sr - sl) * sizeof(TColor32));
}
}  // namespace

void TQVJigsawPieceCollection::BuildPieceBitmap(const TBitmap32& Source, TBitmap32& Dest, int32_t Top,
                                                int32_t Right, int32_t Bottom, int32_t Left, int32_t X,
                                                int32_t Y) const {
  try {
    if (FChosenSize < 0 || Cols() == 0 || Rows() == 0)
      throw EPieceTemplateError("No piece size has been chosen for the picture.");
    const TQVPieceTemplate *top = EdgeTemplate(Top), *right = EdgeTemplate(Right), *bottom = EdgeTemplate(Bottom),
                           *left = EdgeTemplate(Left);
    const int32_t CW = Width() / Cols(), CH = Height() / Rows();
    const TPieceBevel bevel = BevelForCellWidth(FSizes[size_t(FChosenSize)].CellWidth);
    const int32_t n = bevel.Lines;

    const int32_t L = left ? left->Width / 2 : 0, T = top ? top->Height / 2 : 0;
    const int32_t Rw = right ? right->Width / 2 : 0, B = bottom ? bottom->Height / 2 : 0;
    const int32_t pw = CW + L + Rw, ph = CH + T + B;
    const int32_t CR = CW + L, CB = CH + T;  // first coordinates past the cell

    Dest.SetSize(pw, ph);
    Dest.SetDrawMode(dmBlend);
    Dest.SetCombineMode(cmBlend);
    CopyFrom(Dest, Source, X, Y);

    auto shade = [&](TColor32 rgb, int32_t i) { return (TColor32(bevel.Alpha(i)) << 24) | (rgb & 0xFFFFFF); };
    // Top, right, bottom, left; a flat side gets an edge line and its bevel, merged.
    if (top) {
      top->DrawMask(L, 0, Dest, 0);
    } else {
      Dest.SetCombineMode(cmMerge);
      Dest.HorzLineT(L, T, CR, kEdgeLine);
      for (int32_t i = 1; i <= n; ++i) Dest.HorzLineT(L + i, T + i, CR - i, shade(clWhite32, i));
      Dest.SetCombineMode(cmBlend);
    }
    if (right) {
      right->DrawMask(CR - Rw, T, Dest, 1);
    } else {
      Dest.SetCombineMode(cmMerge);
      Dest.VertLineT(CR - 1, T, CB, kEdgeLine);
      for (int32_t i = 1; i <= n; ++i) Dest.VertLineT(CR - 1 - i, T + i, CB - i, shade(clBlack32, i));
      Dest.SetCombineMode(cmBlend);
    }
    if (bottom) {
      bottom->DrawMask(L, CB - B, Dest, 2);
    } else {
      Dest.SetCombineMode(cmMerge);
      // The edge line stops at the cell's last column: one pixel further lies in the right-hand
      // strip, already drawn, and would give that pixel to both neighbours.
      Dest.HorzLineT(L, CB - 1, CR - 1, kEdgeLine);
      for (int32_t i = 1; i <= n; ++i) Dest.HorzLineT(L + i, CB - 1 - i, CR - i, shade(clBlack32, i));
      Dest.SetCombineMode(cmBlend);
    }
    if (left) {
      left->DrawMask(0, T, Dest, 3);
    } else {
      Dest.SetCombineMode(cmMerge);
      Dest.VertLineT(L, T, CB - 1, kEdgeLine);
      for (int32_t i = 1; i <= n; ++i) Dest.VertLineT(L + i, T + i, CB - 1 - i, shade(clWhite32, i));
      Dest.SetCombineMode(cmBlend);
    }

    // Corners outside both neighbouring strips.
    if (top && left) Dest.FillRect(0, 0, L, T, clTransparent32);
    if (top && right) Dest.FillRect(CR, 0, pw, T, clTransparent32);
    if (bottom && left) Dest.FillRect(0, CB, L, ph, clTransparent32);
    if (bottom && right) Dest.FillRect(CR, CB, pw, ph, clTransparent32);
  } catch (const Exception&) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", int(Top), int(Right), int(Bottom), int(Left));
    throw EPieceTemplateError(text);
  }
}
