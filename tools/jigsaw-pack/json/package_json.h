// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// JSON views of a package and of an executable's extra pictures block, for `inspect`.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pack_layer.h"
#include "package/replacement_pictures.h"
#include "package_walk.h"

namespace jig::pack {

// {"kind":"package","preview":{…},"records":[{"tag":T,"size":S}…],"pictures":[…],"sounds":[…],
//  "title":…,"window_style":…,"levels":[…],"menu":[…], …}. The records are those of the inflated
// body in stream order; a walk stopped by damage ends with {"error":…,"offset":…}. When the
// package does not load, error is set and the view holds what could be read (at least the
// records), or nothing when the body does not inflate.
nlohmann::json describePackage(const std::vector<uint8_t>& package, std::string& error);

// {"pictures":[{"id":…,"type":…,"format":…,"size":…}]}
nlohmann::json extraBlockJson(const ReplacementPictures& images);

}  // namespace jig::pack
