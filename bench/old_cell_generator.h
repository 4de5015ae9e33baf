// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "templategen/template_generator.h"

namespace old_cellgen {
// The templates of one cell as the generator drew them before the corner fix.
jig::templategen::GeneratedLibrary generateTemplatesForCell(uint8_t cellWidth, uint8_t cellHeight, int perOrientation,
                                                            uint32_t seed, unsigned threads = 0);
}  // namespace old_cellgen
