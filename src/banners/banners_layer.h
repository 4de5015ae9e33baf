// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"
#include "scripts/scripts_layer.h"
#include "platform/codecs/codecs_layer.h"

namespace jig::banners {
using namespace scripts;
using namespace codecs;
}  // namespace jig::banners
