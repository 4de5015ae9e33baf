// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"
#include "engine/engine_layer.h"
#include "exe_builder/exe_layer.h"

namespace jig::session {
using namespace engine;
using namespace exe;
}  // namespace jig::session
