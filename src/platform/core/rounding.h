// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

namespace jig::core {

// Round to the nearest integer, ties to even, whatever the floating-point environment says.
// Exact for every double of magnitude below 2^52; floats promote to double without loss.
inline int64_t roundHalfEven(double x) {
  const double f = std::floor(x);
  const double d = x - f;
  if (d > 0.5) return static_cast<int64_t>(f) + 1;
  if (d < 0.5) return static_cast<int64_t>(f);
  const auto i = static_cast<int64_t>(f);
  return (i % 2 == 0) ? i : i + 1;
}

}  // namespace jig::core
