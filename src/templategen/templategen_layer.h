// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"

namespace jig::templategen {
using namespace core;
}  // namespace jig::templategen
