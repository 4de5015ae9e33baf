// SPDX-License-Identifier: GPL-2.0-or-later
// `inspect FILE`: one JSON object describing the file, whose kind is found from its content;
// `inspect --as FORMAT FILE` decodes a raw stream of a named format.

#include <memory>

#include "subcommand.h"
#include "json/package_json.h"
#include "json/saved_game_json.h"
#include "json/scores_json.h"
#include "json/script_stream_json.h"
#include "package/appended_data.h"
#include "package/replacement_pictures.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/streams.h"

namespace {

nlohmann::json DecodeAs(const std::string& format, TMemoryStream& s) {
  if (format == "scripts") {
    TScriptParameter p;
    p.LoadFromStream(s);
    return ScriptParameterJson(p);
  }
  if (format == "script") {
    TScriptItem item(nullptr);
    item.LoadFromStream(s);
    return ScriptItemJson(item);
  }
  if (format == "action") {
    TActionItem action(nullptr);
    action.LoadFromStream(s);
    return ActionJson(action);
  }
  if (format == "action-group") {
    TActionGroup group(nullptr);
    group.LoadFromStream(s);
    return ActionGroupJson(group);
  }
  if (format == "sound-formats") {
    TSoundIDFormatAssoc table;
    table.LoadFromStream(s);
    return SoundFormatsJson(table);
  }
  throw Exception("unknown stream format \"" + format + "\"");
}

nlohmann::json Inspect(TMemoryStream& s) {
  if (THighScore::LooksLikeHighScoreFile(s.Memory(), static_cast<size_t>(s.Size()))) {
    THighScore scores;
    scores.LoadFromStream(s);
    return HighScoresJson(scores);
  }
  if (LooksLikeSavedGame(s.Memory(), static_cast<size_t>(s.Size()))) {
    TJigsawFile game;
    game.LoadFromStream(s);
    return SavedGameJson(game);
  }
  TAppendedInfo info;
  if (InspectAppendedData(s, info) && info.HasPackage) {
    nlohmann::json j = ExecutableJson(info);
    // The trailer figures stand on their own: a package that does not load, or an extra block
    // without its start marker, is left out.
    TMemoryStream package;
    TMemoryStream extra;
    ReadAppendedData(s, package, extra);
    (void)s.TakeBytes();  // the file's other bytes are no longer needed
    std::string error;
    nlohmann::json view = DescribePackage(package.Bytes(), error);
    if (error.empty()) j["package"] = std::move(view);
    const std::vector<uint8_t>& block = extra.Bytes();
    if (block.size() >= 2 && (block[0] | (block[1] << 8)) == ExtImagesTag::Start) {
      TExtJigsawImages images;
      try {
        images.LoadFromStream(extra);
        j["extra"] = ExtraBlockJson(images);
      } catch (const Exception&) {
      }
    }
    return j;
  }
  if (LooksLikePackage(s.Bytes())) {
    std::string error;
    nlohmann::json view = DescribePackage(s.Bytes(), error);
    if (!error.empty()) {
      // What could be read still helps to find the damage.
      if (view.contains("records")) PrintJson(view);
      throw Exception(error);
    }
    return view;
  }
  throw Exception("not a file of any known kind");
}

}  // namespace

static PackCommand reg("inspect", "Describe a file as JSON (package, executable, high scores, raw streams)",
                       [](CLI::App& sub) {
                         auto file = std::make_shared<std::string>();
                         auto as = std::make_shared<std::string>();
                         StdinAllowed(
                             sub.add_option("FILE", *file, "the file to describe (- for standard input)"))
                             ->required();
                         sub.add_option("--as", *as, "decode a raw stream: scripts, script, action, action-group, sound-formats")
                             ->check(CLI::IsMember({"scripts", "script", "action", "action-group", "sound-formats"}));
                         sub.callback([file, as] {
                           TMemoryStream s(ReadWholeFile(*file));
                           PrintJson(as->empty() ? Inspect(s) : DecodeAs(*as, s));
                         });
                       });
