// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores_json.h"

#include "commands/subcommand.h"
#include "pack_layer.h"

namespace jig::pack {

// Turns a high score table, and the layout figures of an executable, into JSON. The level loop
// asks hasScoreTable() before it reads any entries, so numbers without a table are passed over.
// The basic levels appear even when empty, while an empty large level is dropped, so readers
// should find a list by its "level", not by its index.
nlohmann::json highScoresJson(const HighScoreTable& scores) {
  nlohmann::json lists = nlohmann::json::array();
  for (int level = 0; level <= kLastScoreLevel; ++level) {
    // The four lists always; a large level's only when it has entries.
    if (!hasScoreTable(level) || (level >= kHighScoreLevelCount && scores.entries(level).empty())) continue;
    nlohmann::json entries = nlohmann::json::array();
    for (const HighScoreEntry& e : scores.entries(level))
      entries.push_back({{"name", jsonText(e.name)}, {"time", e.time}, {"level", e.level}});
    lists.push_back({{"level", level}, {"entries", std::move(entries)}});
  }
  return {{"kind", "high-scores"}, {"lists", std::move(lists)}};
}

nlohmann::json executableJson(const AppendedDataInfo& info) {
  return {{"kind", "executable"},
          {"stub_size", info.stubSize},
          {"package_offset", info.packageOffset},
          {"package_size", info.packageSize},
          {"extra_size", info.extraSize}};
}

}  // namespace jig::pack
