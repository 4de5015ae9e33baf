// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/simple_templates.h"

#include <algorithm>

#include "platform/core/streams.h"

namespace {
constexpr uint8_t kOutlineAlpha = 150;

void PutRun(std::vector<uint8_t>& out, int kind, int32_t k) {
  while (k > 0) {
    const int32_t n = std::min<int32_t>(k, 64);
    if (kind == 0) {
      // A transparent code clears one pixel more than it advances; the last pixel of the run is
      // cleared again by a one-pixel alpha-0 code, so the run ends exactly where it should.
      if (n >= 2) out.push_back(uint8_t(192 + n - 1));
      out.insert(out.end(), {1, 209, 0});
    } else if (kind == 1) {
      out.insert(out.end(), {uint8_t(n), 0});
    } else {
      out.push_back(uint8_t(128 + n));
      out.insert(out.end(), size_t(n), kOutlineAlpha);
    }
    k -= n;
  }
}

int32_t Even(int32_t v) { return std::clamp(v & ~1, 2, 254); }

// Tab geometry of template t across a strip `length` long and `depth` deep (depth across the edge).
struct TTab {
  int32_t from, to;  // along the edge
  int32_t reach;     // into the neighbour
  bool towardFirst;  // the second piece's tab reaches into the first
};

TTab TabFor(int t, int32_t length, int32_t depth) {
  const int32_t centre = length / 2 + ((t / 2) % 3 - 1) * length / 10;
  const int32_t halfWidth = std::max(1, length / 8);
  return {std::max(0, centre - halfWidth), std::min(length, centre + halfWidth), std::max(1, depth / 2 * 2 / 3),
          t % 2 == 0};
}

// 1 when (along, across) belongs to the first piece (upper or left), else 0.
int Owner(const TTab& tab, int32_t along, int32_t across, int32_t depth) {
  const int32_t half = depth / 2;
  bool first = across < half;
  if (along >= tab.from && along < tab.to) {
    if (tab.towardFirst && across >= half - tab.reach && across < half) first = false;
    if (!tab.towardFirst && across >= half && across < half + tab.reach) first = true;
  }
  return first ? 1 : 0;
}

// Mask for the first or the second piece, with an outline on its pixels next to the other's.
std::vector<uint8_t> MaskFor(const TTab& tab, int32_t length, int32_t depth, bool vertical, bool forFirst) {
  auto own = [&](int32_t along, int32_t across) {
    if (along < 0 || along >= length || across < 0 || across >= depth) return true;  // outside the strip: no edge
    return (Owner(tab, along, across, depth) == 1) == forFirst;
  };
  const int32_t w = vertical ? depth : length, h = vertical ? length : depth;
  return CodeMask(w, h, [&](int32_t x, int32_t row) {
    const int32_t along = vertical ? row : x, across = vertical ? x : row;
    if (!own(along, across)) return 0;
    const bool edge = !own(along - 1, across) || !own(along + 1, across) || !own(along, across - 1) ||
                      !own(along, across + 1);
    return edge ? 2 : 1;
  });
}
}  // namespace

std::vector<uint8_t> CodeMask(int32_t width, int32_t height, const std::function<int(int32_t, int32_t)>& kind) {
  std::vector<uint8_t> out;
  for (int32_t row = 0; row < height; ++row) {
    int32_t x = 0;
    while (x < width) {
      const int k = kind(x, row);
      int32_t e = x + 1;
      while (e < width && kind(e, row) == k) ++e;
      PutRun(out, k, e - x);
      x = e;
    }
  }
  return out;
}

void AddSimpleTemplates(TQVJigsawPieceCollection& lib, const std::vector<TQVCellSize>& sizes, int perOrientation) {
  std::vector<TQVCellSize> all = lib.Sizes();
  for (const TQVCellSize& s : sizes) {
    const auto index = uint8_t(all.size());
    all.push_back(s);
    for (int t = 0; t < perOrientation; ++t) {
      TQVPieceTemplate h;  // across the bottom edge of a cell: mask 0 for the piece below
      h.Width = s.CellWidth;
      h.Height = uint16_t(Even(s.CellHeight * 3 / 4));
      const TTab ht = TabFor(t, h.Width, h.Height);
      h.Masks[0] = MaskFor(ht, h.Width, h.Height, false, false);
      h.Masks[1] = MaskFor(ht, h.Width, h.Height, false, true);
      h.SizeIndex = index;
      lib.AddTemplate(std::move(h));
    }
    for (int t = 0; t < perOrientation; ++t) {
      TQVPieceTemplate v;  // across the right edge of a cell: mask 0 for the piece on the left
      v.Vertical = true;
      v.Width = uint16_t(Even(s.CellWidth * 3 / 4));
      v.Height = s.CellHeight;
      const TTab vt = TabFor(t + 1, v.Height, v.Width);
      v.Masks[0] = MaskFor(vt, v.Height, v.Width, true, true);
      v.Masks[1] = MaskFor(vt, v.Height, v.Width, true, false);
      v.SizeIndex = index;
      lib.AddTemplate(std::move(v));
    }
  }
  lib.SetSizes(std::move(all));
}

std::vector<uint8_t> SimpleLibraryBytes(const std::vector<TQVCellSize>& sizes, int perOrientation) {
  TQVJigsawPieceCollection lib;
  AddSimpleTemplates(lib, sizes, perOrientation);
  TMemoryStream s;
  lib.SaveToStream(s);
  return s.TakeBytes();
}

std::vector<TQVCellSize> TypicalLibrarySizes() {
  return {{180, 180}, {146, 154}, {90, 90},   {80, 76},   {68, 70},   {38, 38},   {114, 120}, {86, 86},
          {72, 70},   {128, 120}, {116, 116}, {160, 150}, {62, 60},   {50, 48},   {114, 110}};
}
