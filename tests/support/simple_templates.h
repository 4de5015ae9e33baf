// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/all_layers.h"
#include "pieces/template_library.h"

// Codes a mask of width x height pixels from a classification of each pixel: 0 outside the
// piece (transparent), 1 inside (unchanged), 2 inside on the outline (shaded dark). The codes
// cover every row exactly, so no run spills over the next pixel.
std::vector<uint8_t> codeMask(int32_t width, int32_t height, const std::function<int(int32_t x, int32_t row)>& kind);

// A plain library of square-tab templates, for tests, benchmarks, fuzz seeds and tools when no
// drawn library is at hand: per size, `perOrientation` horizontal and as many vertical templates
// about three quarters of the cell deep, their tabs alternating in direction.
void addSimpleTemplates(TemplateLibrary& lib, const std::vector<CellSize>& sizes, int perOrientation = 2);
std::vector<uint8_t> simpleLibraryBytes(const std::vector<CellSize>& sizes, int perOrientation = 2);

// The cell sizes of a typical library, in library order.
std::vector<CellSize> typicalLibrarySizes();
