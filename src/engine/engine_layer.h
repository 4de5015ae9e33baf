// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"
#include "platform/desktop/desktop_layer.h"
#include "pieces/pieces_layer.h"

namespace jig::engine {
using namespace desktop;
using namespace pieces;
}  // namespace jig::engine
