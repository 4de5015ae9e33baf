// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"
#include "sound/sound_layer.h"
#include "pieces/pieces_layer.h"
#include "banners/banners_layer.h"

namespace jig::package {
using namespace sound;
using namespace pieces;
using namespace banners;
}  // namespace jig::package
