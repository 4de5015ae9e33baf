// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

// Where a desktop's General MIDI soundfonts are, in the order they are preferred: Debian's
// default-GM.sf2 alternative, then the TimGM6mb and FluidR3 files.
const std::vector<std::string>& systemSoundFonts();

// The soundfont found the way the desktop finds it: the first existing file named in
// EnvironmentValue (SDL_SOUNDFONTS; names separated by ':' or ';'), then the first existing file of
// Candidates. Empty when none exists. Names that do not exist are passed over, so a stale
// variable does not silence the music while a system soundfont is installed.
std::string findSoundFont(const char* environmentValue,
                          const std::vector<std::string>& candidates = systemSoundFonts());

}  // namespace jig::sdlsound
