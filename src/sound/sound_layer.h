// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The layers below this one, visible in it by their plain names.
namespace jig {
namespace core {}
namespace desktop {}
namespace sound {
using namespace jig::core;
using namespace jig::desktop;
}  // namespace sound
}  // namespace jig
