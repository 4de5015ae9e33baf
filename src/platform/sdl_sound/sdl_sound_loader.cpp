// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdio>

#include "platform/core/loadable_modules.h"
#include "platform/sdl_sound/sdl_sound_module.h"
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

namespace {
decltype(&JigCreateSdlSoundDevice) moduleEntry(std::string& error) {
  return reinterpret_cast<decltype(&JigCreateSdlSoundDevice)>(
      loadModuleEntry("jigsaw-sound", "JigCreateSdlSoundDevice", error));
}
}  // namespace

std::unique_ptr<SoundDevice> createSdlSoundDeviceFromModule(SdlSoundOptions options) {
  std::string error;
  auto create = moduleEntry(error);
  if (!create) {
    // Once: the players never ask a device that failed again.
    std::fprintf(stderr, "jigsaw: no sound: %s\n", error.c_str());
    throw SoundError(error);
  }
  return std::unique_ptr<SoundDevice>(create(&options));
}

std::unique_ptr<MeteredSoundDevice> createMeteredSdlSoundDeviceFromModule(SdlSoundOptions options) {
  std::string error;
  auto create = moduleEntry(error);
  if (!create) throw SoundError(error);
  // The module's devices are SdlSoundDevices, which are metered.
  return std::unique_ptr<MeteredSoundDevice>(static_cast<MeteredSoundDevice*>(create(&options)));
}

}  // namespace jig::sdlsound
