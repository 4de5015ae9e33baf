// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdio>

#include "platform/core/loadable_modules.h"
#include "platform/sdl_sound/sdl_sound_module.h"
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

std::unique_ptr<SoundDevice> createSdlSoundDeviceFromModule(SdlSoundOptions options) {
  std::string error;
  auto create = reinterpret_cast<decltype(&JigCreateSdlSoundDevice)>(
      loadModuleEntry("jigsaw-sound", "JigCreateSdlSoundDevice", error));
  if (!create) {
    // Once: the players never ask a device that failed again.
    std::fprintf(stderr, "jigsaw: no sound: %s\n", error.c_str());
    throw SoundError(error);
  }
  return std::unique_ptr<SoundDevice>(create(&options));
}

}  // namespace jig::sdlsound
