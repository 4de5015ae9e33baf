// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/sdl_sound_module.h"
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

// Moves the options out of the caller's struct, so the caller must not rely on their contents
// afterwards.
extern "C" __attribute__((visibility("default"))) SoundDevice* JigCreateSdlSoundDevice(SdlSoundOptions* options) {
  return new SdlSoundDevice(std::move(*options));
}

}  // namespace jig::sdlsound
