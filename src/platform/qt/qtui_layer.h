// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The layers below this one, visible in it by their plain names.
namespace jig {
namespace core {}
namespace desktop {}
namespace codecs {}
namespace qtui {
using namespace jig::core;
using namespace jig::desktop;
using namespace jig::codecs;
}  // namespace qtui
}  // namespace jig
