// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "pieces/template_library.h"
#include "platform/core/bitmap32.h"
#include "template_generator.h"

// The library of a seed, read back by the game's own loader.
TemplateLibrary loadGenerated(uint32_t seed);

// The shipped library, generated once per test program.
const TemplateLibrary& defaultLibrary();

// Cells the large levels draw their templates for: the smallest and largest they allow and those
// they give a few real photo sizes.
const std::vector<CellSize>& largeLevelCells();
// The shipped library's fifteen sizes, then the templates of largeLevelCells drawn as a large
// level draws them, under size indexes 15 and up: every shape test holds for both.
const TemplateLibrary& sizesUnderTest();
inline int shippedSizeCount() { return int(defaultLibrary().sizes().size()); }
inline int sizeUnderTestCount() { return int(sizesUnderTest().sizes().size()); }
// "Cell<w>x<h>" for a size index of sizesUnderTest.
std::string cellName(const ::testing::TestParamInfo<int>& p);

constexpr Argb32 kCanvasFill = 0xFF808080;  // opaque grey: every change of the mask shows
constexpr int32_t kCanvasBorder = 3;

// A canvas with kCanvasBorder pixels of grey round the strip; the mask drawn at the border.
Bitmap32 drawOnCanvas(const EdgeTemplate& t, int mask);

// Which strip pixels a mask leaves opaque (the piece's own pixels), row-major.
std::vector<uint8_t> opaqueMap(const EdgeTemplate& t, int mask);

// Walks a mask's codes by the coding table without drawing. Empty when every row advances the
// cursor by exactly width pixels, writes nothing at or past width and every byte is used;
// otherwise the first fault found.
std::string lintMask(const std::vector<uint8_t>& mask, int32_t width, int32_t height);

// A template's knob and shoulders as the decoded mask 0 shows them, in pixels. Rows count from
// the edge line outwards into the side the knob bulges into; widths are runs of the knob's
// pixels along the edge.
struct KnobMeasure {
  std::string fault;          // empty when the mask shows one knob on one side
  bool tabOfMask0 = false;    // the knob belongs to mask 0's piece
  int32_t length = 0;         // of the edge
  int32_t across = 0;         // the cell across the edge
  int32_t depth = 0;          // rows the knob reaches past the edge line
  int32_t bulb = 0;           // widest run
  int32_t neck = 0;           // narrowest run between the widest one and the edge line
  double centre = 0;          // middle of the widest run, along the edge
  int32_t shoulder = 0;       // largest offset of the edge from its middle line beside the knob
};
KnobMeasure measureKnob(const EdgeTemplate& t, const CellSize& cell, int straightEnds);
// The measures every knob keeps, a pixel of slack for the measure's rounding: a bulb about a
// third of the side wide on a neck about half as wide, reaching a quarter to a third of the cell
// past the edge line, between 38 % and 62 % of the edge, shoulders bending by a few percent of
// the cell. Empty when m keeps them all, otherwise those it misses.
std::string knobMisses(const KnobMeasure& m);
// Templates of one size and orientation bulge both ways, their knobs spread along the edge (at
// least half as many places as templates), and any two differ by more than a thin sliver along
// the outline. Empty when Group does all that, otherwise what it misses.
std::string groupMisses(const std::vector<EdgeTemplate>& group, const CellSize& cell, int straightEnds);

// A library of the one cell of Drawn, chosen for a picture of 3 x 2 cells; the indexes of its
// horizontal and vertical templates.
struct CellLibrary {
  TemplateLibrary lib;
  CellSize cell;
  std::vector<int32_t> horizontal, vertical;
};
CellLibrary cellLibrary(const std::vector<EdgeTemplate>& templates, CellSize cell);
CellLibrary cellLibrary(const GeneratedLibrary& drawn);

// The four pieces round the inner corner of 2 x 2 cells, with horizontal template h on both
// sides of it and vertical v above and below, so the pair meets in all four cells: the pixels of
// the cells in no piece, in more than one, and those of a piece outside the cells.
struct CornerCount {
  int holes = 0, doubles = 0, outside = 0;
  bool exact() const { return holes == 0 && doubles == 0 && outside == 0; }
};
CornerCount countRoundCorner(const CellLibrary& c, int32_t h, int32_t v);
