// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores_json.h"

#include "commands/subcommand.h"

nlohmann::json HighScoresJson(const THighScore& scores) {
  nlohmann::json lists = nlohmann::json::array();
  for (int level = 0; level < HighScoreLevelCount; ++level) {
    nlohmann::json entries = nlohmann::json::array();
    for (const THighScoreData& e : scores.List(level))
      entries.push_back({{"name", JsonText(e.Name)}, {"time", e.Time}, {"level", e.Level}});
    lists.push_back({{"level", level}, {"entries", std::move(entries)}});
  }
  return {{"kind", "high-scores"}, {"lists", std::move(lists)}};
}

nlohmann::json ExecutableJson(const TAppendedInfo& info) {
  return {{"kind", "executable"},
          {"stub_size", info.StubSize},
          {"package_offset", info.PackageOffset},
          {"package_size", info.PackageSize},
          {"extra_size", info.ExtraSize}};
}
