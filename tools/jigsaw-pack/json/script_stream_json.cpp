// SPDX-License-Identifier: GPL-2.0-or-later
#include "script_stream_json.h"

#include <string>

#include "commands/subcommand.h"

namespace {
std::string HexOf(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}
}  // namespace

nlohmann::json ScriptParameterJson(const TScriptParameter& parameter) {
  nlohmann::json items = nlohmann::json::array();
  for (int32_t i = 0; i < parameter.Count(); ++i) {
    const TScriptParamItem& item = parameter.Items(i);
    items.push_back({{"kind", item.Kind}, {"data_hex", HexOf(item.Data)}});
  }
  return {{"kind", "scripts"}, {"items", std::move(items)}};
}

nlohmann::json ScriptItemJson(const TScriptItem& script) {
  return {{"kind", "script"}, {"id", script.ID()}, {"parameter", ScriptParameterJson(script.Parameter())}};
}

nlohmann::json ActionJson(const TActionItem& action) {
  nlohmann::json scripts = nlohmann::json::array();
  for (int32_t i = 0; i < action.ScriptCount(); ++i) scripts.push_back(ScriptItemJson(action.Scripts(i)));
  return {{"kind", "action"},
          {"id", action.ID()},
          {"caption", JsonText(action.Caption())},
          {"scripts", std::move(scripts)}};
}

nlohmann::json ActionGroupJson(const TActionGroup& group) {
  nlohmann::json actions = nlohmann::json::array();
  for (int32_t i = 0; i < group.ActionCount(); ++i) actions.push_back(ActionJson(group.Actions(i)));
  return {{"kind", "action-group"}, {"caption", JsonText(group.Caption())}, {"actions", std::move(actions)}};
}

nlohmann::json SoundFormatsJson(const TSoundIDFormatAssoc& table) {
  nlohmann::json entries = nlohmann::json::array();
  for (int32_t i = 0; i < table.Count(); ++i) {
    const TSoundIDFormatRec* e = table.Items(i);
    entries.push_back({{"sound_id", e->SoundID}, {"format", e->FormatCode}});
  }
  return {{"kind", "sound-formats"}, {"entries", std::move(entries)}};
}
