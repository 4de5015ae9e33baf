// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"
#include "platform/codecs/codecs_layer.h"

namespace jig::pieces {
using namespace codecs;
}  // namespace jig::pieces
