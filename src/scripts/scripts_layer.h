// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"
#include "platform/desktop/desktop_layer.h"
#include "scores/scores_layer.h"

namespace jig::scripts {
using namespace desktop;
using namespace scores;
}  // namespace jig::scripts
