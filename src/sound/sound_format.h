// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// The format a player is told before it is given a clip's bytes.
enum SoundFormat : uint8_t {
  sfUnknown = 0,
  sfWAV = 1,
  sfMIDI = 2,
  sfMP3 = 3,
  sfWMA = 4,
};
