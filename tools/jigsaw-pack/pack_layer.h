// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"
#include "engine/engine_layer.h"
#include "exe_builder/exe_layer.h"
#include "platform/sdl_sound/sdlsound_layer.h"
#include "templategen_layer.h"

namespace jig::pack {
using namespace engine;
using namespace exe;
using namespace sdlsound;
using namespace templategen;
}  // namespace jig::pack
