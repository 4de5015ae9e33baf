// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/clock_text.h"

#include <cstdio>

namespace jig::core {

// Splits a count of seconds into clock fields: 3725 gives 01:02:05, and 360000 gives 100:00:00.
std::string formatClockText(int32_t seconds) {
  char buf[48];
  std::snprintf(buf, sizeof(buf), "%.2d:%.2d:%.2d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  return buf;
}

}  // namespace jig::core
