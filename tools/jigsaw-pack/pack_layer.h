// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The layers below this one, visible in it by their plain names.
namespace jig {
namespace core {}
namespace desktop {}
namespace codecs {}
namespace scores {}
namespace sound {}
namespace scripts {}
namespace pieces {}
namespace banners {}
namespace package {}
namespace engine {}
namespace exe {}
namespace sdlsound {}
namespace templategen {}
namespace pack {
using namespace jig::core;
using namespace jig::desktop;
using namespace jig::codecs;
using namespace jig::scores;
using namespace jig::sound;
using namespace jig::scripts;
using namespace jig::pieces;
using namespace jig::banners;
using namespace jig::package;
using namespace jig::engine;
using namespace jig::exe;
using namespace jig::sdlsound;
using namespace jig::templategen;
}  // namespace pack
}  // namespace jig
