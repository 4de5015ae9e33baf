// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The layers below this one, visible in it by their plain names.
namespace jig {
namespace core {}
namespace codecs {}
namespace package {}
namespace exe {
using namespace jig::core;
using namespace jig::codecs;
using namespace jig::package;
}  // namespace exe
}  // namespace jig
