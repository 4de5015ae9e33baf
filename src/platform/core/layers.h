// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Every layer's namespace, from the bottom up. A layer names what lies below it plainly: its
// <layer>_layer.h imports the layers it uses directly, and those bring their own along.
namespace jig {
namespace core {}
namespace desktop {}
namespace codecs {}
namespace sdlsound {}
namespace qtui {}
namespace scores {}
namespace sound {}
namespace scripts {}
namespace pieces {}
namespace banners {}
namespace package {}
namespace engine {}
namespace exe {}
namespace session {}
namespace app {}
namespace templategen {}
namespace pack {}
}  // namespace jig
