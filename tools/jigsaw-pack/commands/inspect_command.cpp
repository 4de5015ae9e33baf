// SPDX-License-Identifier: GPL-2.0-or-later
// `inspect FILE`: one JSON object describing the file, whose kind is found from its content;
// `inspect --as FORMAT FILE` decodes a raw stream of a named format.

#include <memory>

#include "json/package_json.h"
#include "json/saved_game_json.h"
#include "json/scores_json.h"
#include "json/script_stream_json.h"
#include "pack_layer.h"
#include "package/appended_data.h"
#include "package/replacement_pictures.h"
#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/streams.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

namespace {

// Reads the file into one memory stream and turns it into JSON, by a named format or by probing.
// inspect() tries high scores, saved game, executable with a package and bare package in that
// order, and the first match decides how the stream is read. decodeAs() skips the probing, as raw
// streams are told apart only by the name given. Both throw if nothing fits, and otherwise the
// callback prints what they return.
nlohmann::json decodeAs(const std::string& format, MemoryStream& s) {
  if (format == "scripts") {
    ScriptArguments p;
    p.readFrom(s);
    return scriptParameterJson(p);
  }
  if (format == "script") {
    ScriptCall item(nullptr);
    item.readFrom(s);
    return scriptItemJson(item);
  }
  if (format == "action") {
    ScriptAction action(nullptr);
    action.readFrom(s);
    return actionJson(action);
  }
  if (format == "action-group") {
    ScriptActionList group(nullptr);
    group.readFrom(s);
    return actionGroupJson(group);
  }
  if (format == "sound-formats") {
    SoundFormatTable table;
    table.readFrom(s);
    return soundFormatsJson(table);
  }
  // The command's own check admits just the names handled above, so a new format has to be added
  // there and in the help text as well as here.
  throw Error(withArgs(translate("jigsaw-pack", "unknown stream format \"%1\""), {format}));
}

nlohmann::json inspect(MemoryStream& s) {
  if (HighScoreTable::looksLikeHighScoreFile(s.memory(), static_cast<size_t>(s.size()))) {
    HighScoreTable scores;
    scores.readFrom(s);
    return highScoresJson(scores);
  }
  if (looksLikeSavedGame(s.memory(), static_cast<size_t>(s.size()))) {
    SavedGame game;
    try {
      game.readFrom(s);
    } catch (const SavedGameError& e) {
      // The reader's own error type is turned into the general one, with its reason kept in the
      // message.
      throw Error(withArgs(translate("jigsaw-pack", "a damaged saved game: %1"), {e.reason()}));
    }
    return savedGameJson(game);
  }
  AppendedDataInfo info;
  // Appended data without a package does not count as a match here; the stream goes on to the test
  // for a bare package.
  if (inspectAppendedData(s, info) && info.hasPackage) {
    nlohmann::json j = executableJson(info);
    // The trailer figures stand on their own: a package that does not load, or an extra block
    // without its start marker, is left out.
    MemoryStream package;
    MemoryStream extra;
    // Package and extra block are copied out before the stream gives up its bytes, so this order
    // must stay. The trailer figures are already in the JSON by then.
    readAppendedData(s, package, extra);
    (void)s.takeBytes();  // the file's other bytes are no longer needed
    std::string error;
    // A package that cannot be described is reported through the error text, which has to be
    // checked before the view is used.
    nlohmann::json view = describePackage(package.bytes(), error);
    if (error.empty()) j["package"] = std::move(view);
    const std::vector<uint8_t>& block = extra.bytes();
    // The start marker is stored low byte first: bytes 34 12 in hex read as 0x1234. The size is
    // tested first so that a block shorter than two bytes is not indexed.
    if (block.size() >= 2 && (block[0] | (block[1] << 8)) == ext_images_tag::kStart) {
      ReplacementPictures images;
      // The "extra" entry is set only after the whole block has been read, so a failure leaves it
      // out and the rest of the description stands.
      try {
        images.readFrom(extra);
        j["extra"] = extraBlockJson(images);
      } catch (const Error&) {
      }
    }
    return j;
  }
  if (looksLikePackage(s.bytes())) {
    // With a damaged package the command can both print a partial description and fail, so output
    // alone does not mean success.
    std::string error;
    nlohmann::json view = describePackage(s.bytes(), error);
    if (!error.empty()) {
      // What could be read still helps to find the damage.
      if (view.contains("records")) printJson(view);
      throw Error(error);
    }
    return view;
  }
  throw Error(translate("jigsaw-pack", "not a file of any known kind"));
}

}  // namespace

static SubcommandRegistration reg("inspect", JIG_TRANSLATE_NOOP("jigsaw-pack", "Describe a file as JSON (package, executable, high scores, raw streams)"),
                       [](CLI::App& sub) {
                         auto file = std::make_shared<std::string>();
                         auto as = std::make_shared<std::string>();
                         stdinAllowed(
                             sub.add_option("FILE", *file, translate("jigsaw-pack", "the file to describe (- for standard input)")))
                             ->required();
                         sub.add_option("--as", *as, translate("jigsaw-pack", "decode a raw stream: scripts, script, action, action-group, sound-formats"))
                             ->check(CLI::IsMember({"scripts", "script", "action", "action-group", "sound-formats"}));
                         sub.callback([file, as] {
                           namingFile(*file, [&] {
                             MemoryStream s(readWholeFile(*file));
                             printJson(as->empty() ? inspect(s) : decodeAs(*as, s));
                           });
                         });
                       });

}  // namespace jig::pack
