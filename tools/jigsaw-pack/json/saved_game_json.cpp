// SPDX-License-Identifier: GPL-2.0-or-later
#include "saved_game_json.h"

#include "commands/subcommand.h"
#include "pack_layer.h"

namespace jig::pack {

// Copies a saved game into one JSON object, building the piece array first and moving it in beside
// the game's own fields. Pieces keep the order of pieceData, so their place in the array is what
// identifies them. Numbers go out as stored: a rotation of 3 quarter turns prints as 3, not 270.
// Only the executable's name needs jsonText(), since its bytes may not be UTF-8.
nlohmann::json savedGameJson(const SavedGame& file) {
  nlohmann::json pieces = nlohmann::json::array();
  for (const StoredPieceRecord& d : file.pieceData)
    pieces.push_back({{"left", d.leftCode},      {"top", d.topCode},
                      {"right", d.rightCode},    {"bottom", d.bottomCode},
                      {"x", d.x},                {"y", d.y},
                      {"home_x", d.homeX},       {"home_y", d.homeY},
                      {"start_x", d.startX},     {"start_y", d.startY},
                      {"width", d.width},        {"height", d.height},
                      {"rotation", d.quarterTurns},  {"start_rotation", d.startRotation},
                      {"state", d.state}});
  return {{"kind", "saved-game"},       {"version", file.version},      {"pieces_x", file.piecesX},
          {"pieces_y", file.piecesY},    {"scale", file.scale},          {"ticks", file.ticks},
          {"exe_name", jsonText(file.exeName)}, {"picture_id", file.pictureId}, {"level", file.level},
          {"cheat_count", file.cheatCount}, {"pieces", std::move(pieces)}};
}

}  // namespace jig::pack
