// SPDX-License-Identifier: GPL-2.0-or-later
#include "script_stream_json.h"

#include <string>

#include "commands/subcommand.h"
#include "pack_layer.h"

namespace jig::pack {

namespace {
// Builds JSON views that nest like the script data: a group holds actions, an action holds script
// calls, and a call holds its arguments, each level calling the function for the one below.
// Argument data is not interpreted but printed as hex, so any bytes survive. The sound format
// table has a separate, flat view.
std::string hexOf(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // High half first, always two digits: 0x0a becomes "0a". The text is thus exactly twice as
    // long as the data, and empty data gives an empty string.
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}
}  // namespace

// menuJson() takes only "items" out of this object, so renaming that key would break the menu view
// too.
nlohmann::json scriptParameterJson(const ScriptArguments& parameter) {
  nlohmann::json items = nlohmann::json::array();
  for (int32_t i = 0; i < parameter.count(); ++i) {
    const ScriptArgument& item = parameter.at(i);
    items.push_back({{"kind", item.kind}, {"data_hex", hexOf(item.data)}});
  }
  return {{"kind", "scripts"}, {"items", std::move(items)}};
}

nlohmann::json scriptItemJson(const ScriptCall& script) {
  return {{"kind", "script"}, {"id", script.id()}, {"parameter", scriptParameterJson(script.arguments())}};
}

nlohmann::json actionJson(const ScriptAction& action) {
  nlohmann::json scripts = nlohmann::json::array();
  for (int32_t i = 0; i < action.scriptCount(); ++i) scripts.push_back(scriptItemJson(action.scripts(i)));
  return {{"kind", "action"},
          {"id", action.id()},
          {"caption", jsonText(action.caption())},
          {"scripts", std::move(scripts)}};
}

nlohmann::json actionGroupJson(const ScriptActionList& group) {
  nlohmann::json actions = nlohmann::json::array();
  for (int32_t i = 0; i < group.actionCount(); ++i) actions.push_back(actionJson(group.actions(i)));
  return {{"kind", "action-group"}, {"caption", jsonText(group.caption())}, {"actions", std::move(actions)}};
}

// The format stays a bare number here, while the package view prints names through formatJson().
nlohmann::json soundFormatsJson(const SoundFormatTable& table) {
  nlohmann::json entries = nlohmann::json::array();
  for (int32_t i = 0; i < table.count(); ++i) {
    const SoundFormatEntry* e = table.at(i);
    entries.push_back({{"sound_id", e->soundId}, {"format", e->formatCode}});
  }
  return {{"kind", "sound-formats"}, {"entries", std::move(entries)}};
}

}  // namespace jig::pack
