// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/simple_templates.h"

#include <algorithm>

#include "app/all_layers.h"
#include "platform/core/streams.h"

namespace {
constexpr uint8_t kOutlineAlpha = 150;

void putRun(std::vector<uint8_t>& out, int kind, int32_t k) {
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

int32_t even(int32_t v) { return std::clamp(v & ~1, 2, 254); }

// Tab geometry of template t across a strip `length` long and `depth` deep (depth across the edge).
struct KnobTab {
  int32_t from, to;  // along the edge
  int32_t reach;     // into the neighbour
  bool towardFirst;  // the second piece's tab reaches into the first
};

KnobTab tabFor(int t, int32_t length, int32_t depth) {
  const int32_t centre = length / 2 + ((t / 2) % 3 - 1) * length / 10;
  const int32_t halfWidth = std::max(1, length / 8);
  return {std::max(0, centre - halfWidth), std::min(length, centre + halfWidth), std::max(1, depth / 2 * 2 / 3),
          t % 2 == 0};
}

// 1 when (along, across) belongs to the first piece (upper or left), else 0.
int owner(const KnobTab& tab, int32_t along, int32_t across, int32_t depth) {
  const int32_t half = depth / 2;
  bool first = across < half;
  if (along >= tab.from && along < tab.to) {
    if (tab.towardFirst && across >= half - tab.reach && across < half) first = false;
    if (!tab.towardFirst && across >= half && across < half + tab.reach) first = true;
  }
  return first ? 1 : 0;
}

// Mask for the first or the second piece, with an outline on its pixels next to the other's.
std::vector<uint8_t> maskFor(const KnobTab& tab, int32_t length, int32_t depth, bool vertical, bool forFirst) {
  auto own = [&](int32_t along, int32_t across) {
    if (along < 0 || along >= length || across < 0 || across >= depth) return true;  // outside the strip: no edge
    return (owner(tab, along, across, depth) == 1) == forFirst;
  };
  const int32_t w = vertical ? depth : length, h = vertical ? length : depth;
  return codeMask(w, h, [&](int32_t x, int32_t row) {
    const int32_t along = vertical ? row : x, across = vertical ? x : row;
    if (!own(along, across)) return 0;
    const bool edge = !own(along - 1, across) || !own(along + 1, across) || !own(along, across - 1) ||
                      !own(along, across + 1);
    return edge ? 2 : 1;
  });
}
}  // namespace

std::vector<uint8_t> codeMask(int32_t width, int32_t height, const std::function<int(int32_t, int32_t)>& kind) {
  std::vector<uint8_t> out;
  for (int32_t row = 0; row < height; ++row) {
    int32_t x = 0;
    while (x < width) {
      const int k = kind(x, row);
      int32_t e = x + 1;
      while (e < width && kind(e, row) == k) ++e;
      putRun(out, k, e - x);
      x = e;
    }
  }
  return out;
}

void addSimpleTemplates(TemplateLibrary& lib, const std::vector<CellSize>& sizes, int perOrientation) {
  std::vector<CellSize> all = lib.sizes();
  for (const CellSize& s : sizes) {
    const auto index = uint8_t(all.size());
    all.push_back(s);
    for (int t = 0; t < perOrientation; ++t) {
      EdgeTemplate h;  // across the bottom edge of a cell: mask 0 for the piece below
      h.width = s.cellWidth;
      h.height = uint16_t(even(s.cellHeight * 3 / 4));
      const KnobTab ht = tabFor(t, h.width, h.height);
      h.masks[0] = maskFor(ht, h.width, h.height, false, false);
      h.masks[1] = maskFor(ht, h.width, h.height, false, true);
      h.sizeIndex = index;
      lib.addTemplate(std::move(h));
    }
    for (int t = 0; t < perOrientation; ++t) {
      EdgeTemplate v;  // across the right edge of a cell: mask 0 for the piece on the left
      v.vertical = true;
      v.width = uint16_t(even(s.cellWidth * 3 / 4));
      v.height = s.cellHeight;
      const KnobTab vt = tabFor(t + 1, v.height, v.width);
      v.masks[0] = maskFor(vt, v.height, v.width, true, true);
      v.masks[1] = maskFor(vt, v.height, v.width, true, false);
      v.sizeIndex = index;
      lib.addTemplate(std::move(v));
    }
  }
  lib.setSizes(std::move(all));
}

std::vector<uint8_t> simpleLibraryBytes(const std::vector<CellSize>& sizes, int perOrientation) {
  TemplateLibrary lib;
  addSimpleTemplates(lib, sizes, perOrientation);
  MemoryStream s;
  lib.writeTo(s);
  return s.takeBytes();
}

std::vector<CellSize> typicalLibrarySizes() {
  return {{180, 180}, {146, 154}, {90, 90},   {80, 76},   {68, 70},   {38, 38},   {114, 120}, {86, 86},
          {72, 70},   {128, 120}, {116, 116}, {160, 150}, {62, 60},   {50, 48},   {114, 110}};
}
