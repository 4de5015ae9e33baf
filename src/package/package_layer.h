// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The layers below this one, visible in it by their plain names.
namespace jig {
namespace core {}
namespace desktop {}
namespace codecs {}
namespace scripts {}
namespace sound {}
namespace pieces {}
namespace banners {}
namespace package {
using namespace jig::core;
using namespace jig::desktop;
using namespace jig::codecs;
using namespace jig::scripts;
using namespace jig::sound;
using namespace jig::pieces;
using namespace jig::banners;
}  // namespace package
}  // namespace jig
