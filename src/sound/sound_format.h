// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include "sound/sound_layer.h"

namespace jig::sound {

// The format a player is told before it is given a clip's bytes.
enum class SoundFormat : uint8_t {
  Unknown = 0,
  Wav = 1,
  Midi = 2,
  Mp3 = 3,
  Wma = 4,
};

}  // namespace jig::sound
