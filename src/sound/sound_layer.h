// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"
#include "platform/desktop/desktop_layer.h"

namespace jig::sound {
using namespace desktop;
}  // namespace jig::sound
