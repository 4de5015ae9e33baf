// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// JSON view of a saved game, for `inspect` and `savegame`.

#include <nlohmann/json.hpp>

#include "engine/saved_game.h"  // also LooksLikeSavedGame(data, size)
#include "pack_layer.h"

namespace jig::pack {

// {"kind":"saved-game","version":V,"pieces_x":X,"pieces_y":Y,"scale":S,"ticks":T,"exe_name":…,
//  "picture_id":P,"level":L,"cheat_count":C,"pieces":[{"left":…,"top":…,"right":…,"bottom":…,
//  "x":…,"y":…,"home_x":…,"home_y":…,"start_x":…,"start_y":…,"width":…,"height":…,"rotation":…,
//  "start_rotation":…,"state":…}]}: left, top, right and bottom are the edge codes; pieces in
// row-major order.
nlohmann::json savedGameJson(const SavedGame& file);

}  // namespace jig::pack
