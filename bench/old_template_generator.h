// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace old_templategen {
// The library stream the old generator wrote for a seed.
std::vector<uint8_t> generateTemplateLibrary(uint32_t seed);
}  // namespace old_templategen
