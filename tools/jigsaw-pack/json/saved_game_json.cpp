// SPDX-License-Identifier: GPL-2.0-or-later
#include "saved_game_json.h"

#include "commands/subcommand.h"

nlohmann::json SavedGameJson(const TJigsawFile& file) {
  nlohmann::json pieces = nlohmann::json::array();
  for (const TJigsawArrayData& d : file.PieceData)
    pieces.push_back({{"left", d.LeftCode},      {"top", d.TopCode},
                      {"right", d.RightCode},    {"bottom", d.BottomCode},
                      {"x", d.X},                {"y", d.Y},
                      {"home_x", d.HomeX},       {"home_y", d.HomeY},
                      {"start_x", d.StartX},     {"start_y", d.StartY},
                      {"width", d.Width},        {"height", d.Height},
                      {"rotation", d.Rotation},  {"start_rotation", d.StartRotation},
                      {"state", d.State}});
  return {{"kind", "saved-game"},       {"version", file.Version},      {"pieces_x", file.PiecesX},
          {"pieces_y", file.PiecesY},    {"scale", file.Scale},          {"ticks", file.Ticks},
          {"exe_name", JsonText(file.ExeName)}, {"picture_id", file.PictureID}, {"level", file.Level},
          {"cheat_count", file.CheatCount}, {"pieces", std::move(pieces)}};
}
