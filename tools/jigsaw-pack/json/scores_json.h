// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// JSON views of a high score table and of the data appended to an executable, for `inspect`.

#include <nlohmann/json.hpp>

#include "pack_layer.h"
#include "package/appended_data.h"
#include "scores/high_score_table.h"

namespace jig::pack {

// {"kind":"high-scores","lists":[{"level":L,"entries":[{"name":…,"time":T,"level":L}]}]}: the four
// lists, levels 0 to 3 in that order, each with all its entries (not only the ten shown).
nlohmann::json highScoresJson(const HighScoreTable& scores);
// {"kind":"executable","stub_size":S,"package_offset":O,"package_size":P,"extra_size":E}
nlohmann::json executableJson(const AppendedDataInfo& info);

}  // namespace jig::pack
