// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"
#include "package/package_layer.h"

namespace jig::exe {
using namespace package;
}  // namespace jig::exe
