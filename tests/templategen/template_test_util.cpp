// SPDX-License-Identifier: GPL-2.0-or-later
#include "templategen/template_test_util.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "app/all_layers.h"
#include "platform/core/streams.h"
#include "pieces/large_levels.h"
#include "template_generator.h"

TemplateLibrary loadGenerated(uint32_t seed) {
  MemoryStream s(generateTemplateLibrary(seed));
  TemplateLibrary c;
  c.readFrom(s);
  return c;
}

const TemplateLibrary& defaultLibrary() {
  // Built on the first call and shared by reference from then on; sizesUnderTest takes a copy
  // before adding to it.
  static const TemplateLibrary kC = loadGenerated(kDefaultTemplateSeed);
  return kC;
}

const std::vector<CellSize>& largeLevelCells() {
  static const std::vector<CellSize> kCells = [] {
    std::vector<CellSize> cells = {{uint8_t(kMinLargeCell), uint8_t(kMinLargeCell)},
                                   {uint8_t(kMaxLargeCell), uint8_t(kMaxLargeCell)}};
    // The cells the large levels give a 4000 x 3000 photo, a 5120 x 2880 one and a portrait.
    for (const auto& [w, h] : {std::pair{4000, 3000}, std::pair{5120, 2880}, std::pair{3000, 4000}})
      for (uint8_t level = kFirstLargeLevel; level <= kLastLevel; ++level) {
        const LargeGrid g = largeGridFor(level, w, h);
        const CellSize c{uint8_t(g.cellWidth), uint8_t(g.cellHeight)};
        // Different photos and levels can land on the same cell. Keeping one of each also keeps
        // the names from cellName distinct, which parameterised tests need within one
        // instantiation.
        if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
      }
    return cells;
  }();
  return kCells;
}

const TemplateLibrary& sizesUnderTest() {
  static const TemplateLibrary kC = [] {
    TemplateLibrary lib = defaultLibrary();
    std::vector<CellSize> sizes = lib.sizes();
    for (const CellSize& cell : largeLevelCells()) {
      // Drawn as a large level's cut draws them, then filed under a size index of their own.
      const GeneratedLibrary drawn = generateTemplatesForCell(cell.cellWidth, cell.cellHeight,
                                                              kLargeTemplatesPerOrientation, largeTemplateSeed());
      for (const GeneratedTemplate& g : drawn.templates) {
        EdgeTemplate t;
        t.width = g.width;
        t.height = g.height;
        t.masks = {g.mask0, g.mask1};
        t.vertical = g.vertical;
        // The cell joins sizes only after its templates are made, so the present count is the
        // index it will get: after fifteen shipped sizes, the first large cell files its templates
        // under 15.
        t.sizeIndex = uint8_t(sizes.size());
        lib.addTemplate(std::move(t));
      }
      sizes.push_back(cell);
    }
    lib.setSizes(sizes);
    return lib;
  }();
  return kC;
}

std::string cellName(const ::testing::TestParamInfo<int>& p) {
  const CellSize c = sizesUnderTest().sizes()[size_t(p.param)];
  return "Cell" + std::to_string(c.cellWidth) + "x" + std::to_string(c.cellHeight);
}

Bitmap32 drawOnCanvas(const EdgeTemplate& t, int mask) {
  Bitmap32 canvas(t.width + 2 * kCanvasBorder, t.height + 2 * kCanvasBorder, kCanvasFill);
  t.drawMask(kCanvasBorder, kCanvasBorder, canvas, mask == 0 ? 0 : 2);
  return canvas;
}

std::vector<uint8_t> opaqueMap(const EdgeTemplate& t, int mask) {
  const Bitmap32 canvas = drawOnCanvas(t, mask);
  std::vector<uint8_t> map(size_t(t.width) * t.height);
  for (int32_t y = 0; y < t.height; ++y)
    for (int32_t x = 0; x < t.width; ++x)
      map[size_t(y) * t.width + size_t(x)] = alphaOf(canvas.pixel(x + kCanvasBorder, y + kCanvasBorder)) == 255;
  return map;
}

std::string lintMask(const std::vector<uint8_t>& m, int32_t width, int32_t height) {
  size_t p = 0;
  auto where = [&](int32_t row, int64_t c) {
    return " (row " + std::to_string(row) + ", pixel " + std::to_string(c) + ", byte " + std::to_string(p) + ")";
  };
  for (int32_t row = 0; row < height; ++row) {
    int64_t c = 0;
    bool clearedAhead = false;  // the last code was a transparent run, which set pixel c too
    while (c < width) {
      if (p >= m.size()) return "mask ends early" + where(row, c);
      const uint8_t b = m[p++];
      // Only another transparent run or a rim code sets that pixel again.
      const bool rewrites = b >= 193 || (b >= 1 && b <= 64 && p < m.size() && m[p] == 209);
      if (clearedAhead && !rewrites) return "a transparent run clears a pixel of the piece" + where(row, c);
      clearedAhead = b >= 193;
      int64_t n = 0, last = 0;  // pixels advanced, last pixel written
      // From 193 up, a transparent run; from 65 to 192, a run of 1 to 64 pixels with one alpha
      // byte each; up to 64, a length followed by a sub-code, where 0 skips, 208 writes one pixel
      // more than it advances and 209 carries a byte per pixel. In a strip 5 wide, 195, 2, 209 and
      // two alpha bytes make a row: the first run advances to 3 and clears pixel 3 too, then the
      // second writes 3 and 4.
      if (b >= 193) {
        n = b - 192;
        last = c + n;  // the transparent run sets one pixel more than it advances
      } else if (b >= 65) {
        n = b >= 129 ? b - 128 : b - 64;
        last = c + n - 1;
        p += size_t(n);
      } else {
        if (p >= m.size()) return "sub-code missing" + where(row, c);
        const uint8_t s = m[p++];
        n = b;
        if (n == 0) return "empty run" + where(row, c);
        if (s == 0) {
          last = -1;
        } else if (s == 209) {
          last = c + n - 1;
          p += size_t(n);
        } else if (s == 208) {
          last = c + n;
        } else {
          return "unknown sub-code " + std::to_string(s) + where(row, c);
        }
      }
      // The alpha bytes are stepped over unread, so a run that goes beyond the vector is noticed
      // here, before the next m[p].
      if (p > m.size()) return "alpha bytes run past the mask" + where(row, c);
      if (last >= width) return "writes past the strip" + where(row, c);
      c += n;
    }
    if (c != width) return "row covers " + std::to_string(c) + " pixels" + where(row, c);
  }
  if (p != m.size()) return std::to_string(m.size() - p) + " bytes left over";
  return "";
}

// Works on the map of mask 0 in four steps: the side the knob bulges into, the rows it reaches,
// its widest and narrowest runs, and the bend of the edge beside it. With knobs on both sides or
// none it returns early, leaving the later measures at zero.
KnobMeasure measureKnob(const EdgeTemplate& t, const CellSize& cell, int straightEnds) {
  KnobMeasure m;
  const std::vector<uint8_t> own0 = opaqueMap(t, 0);
  const int32_t length = t.vertical ? t.height : t.width, depth = t.vertical ? t.width : t.height;
  const int32_t mid = depth / 2;
  m.length = length;
  m.across = t.vertical ? cell.cellWidth : cell.cellHeight;
  // Mask 0 is side A: below a horizontal edge, left of a vertical one. Row j >= 0 counts from
  // the edge line into side B (intoB) or into side A.
  auto ownA = [&](int32_t u, int32_t j, bool intoB) {
    // The edge line lies between rows mid - 1 and mid. With a depth of 20, j = 0 is row 9 going
    // into B and row 10 going into A; a vertical strip mirrors these to columns 10 and 9, as its
    // side A is on the left. j must stay below mid to remain inside the map.
    const int32_t w = intoB ? mid - 1 - j : mid + j;  // rows of a horizontal strip from the top
    const int32_t x = t.vertical ? depth - 1 - w : u, y = t.vertical ? u : w;
    return own0[size_t(y) * size_t(t.width) + size_t(x)] != 0;
  };
  // The shoulders stay within a few percent of the cell; past that only a knob differs from a
  // straight cut.
  const int32_t beyond = int32_t(0.06 * m.across) + 2;
  int tabA = 0, tabB = 0;
  for (int32_t j = beyond; j < mid; ++j)
    for (int32_t u = 0; u < length; ++u) {
      // A mask 0 pixel in side B is part of its own knob; one missing from side A is where the
      // other piece's knob enters.
      tabA += ownA(u, j, true);
      tabB += !ownA(u, j, false);
    }
  if ((tabA > 0) == (tabB > 0)) {
    m.fault = tabA ? "knobs on both sides" : "no knob";
    return m;
  }
  m.tabOfMask0 = tabA > 0;
  auto knob = [&](int32_t u, int32_t j) { return m.tabOfMask0 ? ownA(u, j, true) : !ownA(u, j, false); };

  while (m.depth < mid && [&] {
    for (int32_t u = 0; u < length; ++u)
      if (knob(u, m.depth)) return true;
    return false;
  }())
    ++m.depth;
  // From the top row down, the run that overlaps the one above: widening over the bulb,
  // narrowing to the neck, and widening again at the foot until it is wider than the bulb.
  int32_t lo = 0, hi = length;
  bool belowBulb = false;
  m.neck = length;
  for (int32_t j = m.depth - 1; j >= 0; --j) {
    int32_t bestLo = -1, bestHi = -1;
    for (int32_t u = 0; u < length;) {
      if (!knob(u, j)) {
        ++u;
        continue;
      }
      int32_t e = u;
      while (e < length && knob(e, j)) ++e;
      // Runs are half-open and must share a column with the run above, which keeps the scan on the
      // knob when a shoulder shows in the same row. For the top row lo and hi span the whole edge,
      // so the longest run wins.
      if (e > lo && u < hi && e - u > bestHi - bestLo) bestLo = u, bestHi = e;
      u = e;
    }
    if (bestLo < 0) break;
    const int32_t width = bestHi - bestLo;
    // Row widths of 10, 24, 30, 30, 22, 16, 18 and 34 from the top give a bulb of 30 and a neck of
    // 16, and the 34 ends the scan. With >= the centre comes from the lowest of equally wide rows.
    if (!belowBulb && width >= m.bulb) {
      m.bulb = width;
      m.centre = (bestLo + bestHi) / 2.0;
    } else {
      if (width > m.bulb) break;
      belowBulb = true;
      m.neck = std::min(m.neck, width);
    }
    lo = bestLo;
    hi = bestHi;
  }
  if (!belowBulb) m.fault = "no neck below the bulb";
  // The edge beside the knob: mask 0's pixels per column against the middle line.
  // Clear of the knob's feet, which stand a little wider than its bulb.
  const double clear = m.bulb / 2.0 + 0.04 * length;
  for (int32_t u = straightEnds; u < length - straightEnds; ++u) {
    if (std::abs(u + 0.5 - m.centre) < clear) continue;
    int32_t count = 0;
    // Where the edge is straight, mask 0 owns mid of the 2 * mid pixels in a column, so the
    // difference is the offset: with mid 40, a count of 43 means three pixels into B.
    for (int32_t j = 0; j < mid; ++j) count += ownA(u, j, true) + ownA(u, j, false);
    m.shoulder = std::max(m.shoulder, std::abs(count - mid));
  }
  return m;
}

std::string knobMisses(const KnobMeasure& m) {
  if (!m.fault.empty()) return m.fault;
  std::string misses;
  auto check = [&](bool ok, const char* what) {
    if (!ok) misses += std::string(misses.empty() ? "" : ", ") + what;
  };
  check(m.bulb >= 0.28 * m.length - 1 && m.bulb <= 0.38 * m.length + 1, "bulb");
  // The neck is held against the bulb, whose own rounding is allowed for first: a bulb of 32
  // admits necks from 12 to 22.
  check(m.neck >= 0.40 * (m.bulb - 1) - 1 && m.neck <= 0.65 * (m.bulb + 1) + 1, "neck");
  check(m.depth >= 0.25 * m.across - 1 && m.depth <= 0.34 * m.across + 1, "depth");
  check(m.centre / m.length > 0.38 && m.centre / m.length < 0.62, "centre");
  // Even a small cell must bend by at least one pixel. At 120 pixels across, this check and the
  // next admit 2 to 8.
  check(m.shoulder + 0.5 >= std::max(1.0, 0.015 * m.across), "the shoulders are ruler-straight");
  check(m.shoulder <= 0.06 * m.across + 1, "shoulder");
  if (misses.empty()) return "";
  return misses + " (bulb " + std::to_string(m.bulb) + ", neck " + std::to_string(m.neck) + ", depth " +
         std::to_string(m.depth) + ", centre " + std::to_string(m.centre) + ", shoulder " + std::to_string(m.shoulder) +
         " of " + std::to_string(m.length) + " x " + std::to_string(m.across) + ")";
}

// The templates must share one width and height, as their maps are compared index by index and
// area is taken from the last. An empty group counts as a miss, having knobs in neither direction.
std::string groupMisses(const std::vector<EdgeTemplate>& group, const CellSize& cell, int straightEnds) {
  std::vector<std::vector<uint8_t>> maps;
  int tabs = 0, blanks = 0, area = 0;
  std::set<int32_t> centres;
  for (const EdgeTemplate& t : group) {
    maps.push_back(opaqueMap(t, 0));
    area = t.width * t.height;
    const KnobMeasure m = measureKnob(t, cell, straightEnds);
    (m.tabOfMask0 ? tabs : blanks) += 1;
    centres.insert(int32_t(m.centre));
  }
  std::string misses;
  if (tabs == 0 || blanks == 0) misses += "all knobs bulge one way; ";
  // Centres were cut to whole pixels, so knobs less than a pixel apart can share a place; eight
  // templates need four places.
  if (centres.size() < maps.size() / 2) misses += "knobs in only " + std::to_string(centres.size()) + " places; ";
  for (size_t a = 0; a < maps.size(); ++a)
    for (size_t b = a + 1; b < maps.size(); ++b) {
      int differ = 0;
      for (size_t k = 0; k < maps[a].size(); ++k) differ += maps[a][k] != maps[b][k];
      // For a strip of 60 x 40 pixels, a pair that differs in 24 pixels or fewer is reported.
      if (differ <= area / 100)
        misses += "templates " + std::to_string(a) + " and " + std::to_string(b) + " of the group differ in " +
                  std::to_string(differ) + " pixels; ";
    }
  return misses;
}

CellLibrary cellLibrary(const std::vector<EdgeTemplate>& templates, CellSize cell) {
  CellLibrary c;
  c.cell = cell;
  c.lib.setSizes({cell});
  for (EdgeTemplate t : templates) {
    // Whatever index the template had in its own library, the single size here is 0. Its place is
    // noted before it is added, when the template count equals the index it is about to get.
    t.sizeIndex = 0;
    (t.vertical ? c.vertical : c.horizontal).push_back(c.lib.templateCount());
    c.lib.addTemplate(std::move(t));
  }
  Bitmap32 picture(3 * cell.cellWidth, 2 * cell.cellHeight);
  for (int32_t y = 0; y < picture.height(); ++y)
    for (int32_t x = 0; x < picture.width(); ++x)
      picture.setPixel(x, y, color32(uint8_t(x * 7), uint8_t(y * 5), uint8_t(x + y)));
  c.lib.setPicture(picture);
  c.lib.setLevel(0);  // 6 pieces: inside the easiest level's range
  c.lib.chooseSize();
  return c;
}

CellLibrary cellLibrary(const GeneratedLibrary& drawn) {
  std::vector<EdgeTemplate> templates;
  for (const GeneratedTemplate& g : drawn.templates) {
    EdgeTemplate t;
    t.width = g.width;
    t.height = g.height;
    t.masks = {g.mask0, g.mask1};
    t.vertical = g.vertical;
    templates.push_back(std::move(t));
  }
  // Just the first size is used, and at(0) throws if there is none.
  return cellLibrary(templates, {drawn.sizes.at(0).cellWidth, drawn.sizes.at(0).cellHeight});
}

CornerCount countRoundCorner(const CellLibrary& c, int32_t h, int32_t v) {
  const TemplateLibrary& lib = c.lib;
  const int32_t cw = c.cell.cellWidth, ch = c.cell.cellHeight;
  // A strip straddles its edge line, so a piece with a template on its left or top starts half a
  // strip before its cell: with cells 100 wide and a vertical strip 60 wide, the right-hand pieces
  // start at x = 70. This needs h from c.horizontal and v from c.vertical.
  const int32_t l = lib.templateAt(v).width / 2, t = lib.templateAt(h).height / 2;
  struct Piece {
    int32_t top, right, bottom, left, x, y;
  };
  // A side with -1 has no template. The right-hand pieces have none on their right although the
  // picture goes on for a third column, so that column must stay empty.
  const Piece pieces[] = {
      {-1, v, h, -1, 0, 0},
      {-1, -1, h, v, cw - l, 0},
      {h, v, -1, -1, 0, ch - t},
      {h, -1, -1, v, cw - l, ch - t},
  };
  CornerCount n;
  std::vector<int> count(size_t(3 * cw) * size_t(2 * ch), 0);
  for (const Piece& p : pieces) {
    Bitmap32 bmp;
    lib.buildPieceBitmap(lib.workPicture(), bmp, p.top, p.right, p.bottom, p.left, p.x, p.y);
    for (int32_t y = 0; y < bmp.height(); ++y) {
      const Argb32* line = bmp.scanLine(y);
      for (int32_t x = 0; x < bmp.width(); ++x)
        if (line[x] >= 0xFF000000u) {  // opaque
          const int32_t px = p.x + x, py = p.y + y;
          // Checked before indexing, since a negative px would otherwise land in the row above.
          if (px < 0 || py < 0 || px >= 3 * cw || py >= 2 * ch) {
            ++n.outside;
            continue;
          }
          ++count[size_t(py) * size_t(3 * cw) + size_t(px)];
        }
    }
  }
  for (int32_t y = 0; y < 2 * ch; ++y)
    for (int32_t x = 0; x < 3 * cw; ++x) {
      const int k = count[size_t(y) * size_t(3 * cw) + size_t(x)];
      // Any cover in the third column is outside the 2 x 2 cells. Within them, a pixel is right
      // when its count is exactly 1, and one shared by three pieces still adds a single double.
      if (x >= 2 * cw) {
        n.outside += k != 0;
      } else {
        n.holes += k == 0;
        n.doubles += k > 1;
      }
    }
  return n;
}
