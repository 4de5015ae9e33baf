// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The SDL sound device lives in the module "jigsaw-sound" with the mixer, the synthesiser and the
// decoders it links, loaded when a game first opens its sound device: a start-up loads none of
// them, and a game without sounds never does.

#include <memory>

#include "platform/sdl_sound/sdl_sound_device.h"
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

// The device from the module; throws SoundError, naming the module and why, when it cannot be
// loaded (the game then plays on in silence).
std::unique_ptr<SoundDevice> createSdlSoundDeviceFromModule(SdlSoundOptions options);
// The same device with its meter, for a tool; throws SoundError without saying anything.
std::unique_ptr<MeteredSoundDevice> createMeteredSdlSoundDeviceFromModule(SdlSoundOptions options);

// The module's entry: a new device the caller owns.
extern "C" SoundDevice* JigCreateSdlSoundDevice(SdlSoundOptions* options);

}  // namespace jig::sdlsound
