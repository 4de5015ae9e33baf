// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// JSON views of the script streams and the sound-format table, for `inspect`.

#include <nlohmann/json.hpp>

#include "pack_layer.h"
#include "scripts/script_actions.h"
#include "sound/sound_format_table.h"

namespace jig::pack {

// {"kind":"scripts","items":[{"kind":K,"data_hex":"…"}]}
nlohmann::json scriptParameterJson(const ScriptArguments& parameter);
// {"kind":"script","id":N,"parameter":{…scriptParameterJson…}}
nlohmann::json scriptItemJson(const ScriptCall& script);
// {"kind":"action","id":N,"caption":"…","scripts":[…scriptItemJson…]}
nlohmann::json actionJson(const ScriptAction& action);
// {"kind":"action-group","caption":"…","actions":[…actionJson…]}
nlohmann::json actionGroupJson(const ScriptActionList& group);
// {"kind":"sound-formats","entries":[{"sound_id":N,"format":C}]}
nlohmann::json soundFormatsJson(const SoundFormatTable& table);

}  // namespace jig::pack
