// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace jig::core {

// "hh:mm:ss" with at least two digits each; hours are not limited to two digits.
std::string formatClockText(int32_t seconds);

}  // namespace jig::core
