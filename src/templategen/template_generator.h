// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>
#include "templategen_layer.h"

namespace jig::templategen {

// The seed of the library the build ships. Any seed gives an equally valid library; this one
// is kept so that every build writes the same bytes.
constexpr uint32_t kDefaultTemplateSeed = 0x6A1C5E37u;

struct GeneratedCellSize {
  uint8_t cellWidth = 0;
  uint8_t cellHeight = 0;
};

struct GeneratedTemplate {
  uint8_t width = 0;   // strip size in pixels
  uint8_t height = 0;
  std::vector<uint8_t> mask0;  // below a horizontal edge, left of a vertical one
  std::vector<uint8_t> mask1;  // the other side
  bool vertical = false;
  uint8_t sizeIndex = 0;
};

struct GeneratedLibrary {
  std::vector<GeneratedCellSize> sizes;
  std::vector<GeneratedTemplate> templates;
};

// Fifteen cell sizes, 4, 6 or 8 horizontal and as many vertical templates each, 176 in all,
// drawn on threads threads (0: one per core, up to 16). Any count gives the same library.
GeneratedLibrary generateTemplates(uint32_t seed, unsigned threads = 0);

// The library stream: u32 length N, then N bytes of zlib data at the default level.
// The smallest cell the generator draws edges for: the knob, its outline and the bevels need
// this much room.
constexpr uint8_t kMinGeneratedCell = 24;

// The templates of one cell size (size index 0), perOrientation horizontal and as many vertical
// (an even count, 2..127), drawn by the same rules as the shipped library from a seed mixed with
// the cell: the same arguments always give the same templates, on any number of threads.
GeneratedLibrary generateTemplatesForCell(uint8_t cellWidth, uint8_t cellHeight, int perOrientation, uint32_t seed,
                                          unsigned threads = 0);

// What the checked draws of a cell fall back on, for the tests: every slot's fallback in either
// direction, horizontal ones first. Misses counts those that are a last resort rather than a fit
// (none, for every cell a large level can have).
GeneratedLibrary fallbackTemplatesForCell(uint8_t cellWidth, uint8_t cellHeight, int perOrientation);
int fallbackMisses(uint8_t cellWidth, uint8_t cellHeight, int perOrientation);

std::vector<uint8_t> encodeTemplateLibrary(const GeneratedLibrary& library);

std::vector<uint8_t> generateTemplateLibrary(uint32_t seed = kDefaultTemplateSeed, unsigned threads = 0);

}  // namespace jig::templategen
