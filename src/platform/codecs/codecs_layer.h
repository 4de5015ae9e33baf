// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The layers below this one, visible in it by their plain names.
namespace jig {
namespace core {}
namespace codecs {
using namespace jig::core;
}  // namespace codecs
}  // namespace jig
