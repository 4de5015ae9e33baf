// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The layers below this one, visible in it by their plain names.
namespace jig {
namespace core {}
namespace desktop {}
namespace scripts {}
namespace codecs {}
namespace banners {
using namespace jig::core;
using namespace jig::desktop;
using namespace jig::scripts;
using namespace jig::codecs;
}  // namespace banners
}  // namespace jig
