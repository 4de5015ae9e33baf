// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"
#include "platform/desktop/desktop_layer.h"
#include "platform/codecs/codecs_layer.h"

namespace jig::qtui {
using namespace desktop;
using namespace codecs;
}  // namespace jig::qtui
