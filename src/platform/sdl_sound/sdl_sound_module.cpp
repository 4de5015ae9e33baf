// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/sdl_sound_module.h"

extern "C" __attribute__((visibility("default"))) ISoundDevice* JigCreateSdlSoundDevice(TSdlSoundOptions* options) {
  return new TSdlSoundDevice(std::move(*options));
}
