// SPDX-License-Identifier: GPL-2.0-or-later
// jigsaw-pack scores add FILE --level L --name NAME --time T
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "pack_layer.h"
#include "platform/core/errors.h"
#include "scores/high_score_file.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

namespace {
struct AddScoreOptions {
  std::string file;
  int64_t level = -1;
  std::string name;
  int64_t time = -1;
};

void addScoreToFile(const AddScoreOptions& o) {
  if (o.level < 0 || o.level > kLastScoreLevel || !hasScoreTable(int(o.level)))
    throw Error(translate("jigsaw-pack", "--level must be 0 (Easy), 1 (Normal), 2 (Hard), 3 (Very Easy) or 6 to 9 (500 to 5000 pieces)"));
  if (o.time < 0 || o.time > std::numeric_limits<int32_t>::max())
    throw Error(translate("jigsaw-pack", "--time must be 0 to 2147483647 seconds"));
  // Merged under the file's lock, as the game saves, so entries of a game or another tool that
  // writes at the same moment stay. A damaged or foreign file is an error and stays as it is.
  mergeIntoHighScoreFile(o.file, {{o.name, static_cast<int32_t>(o.time), static_cast<uint8_t>(o.level)}},
                         HighScoreTable(), false);
}

SubcommandRegistration reg("scores", JIG_TRANSLATE_NOOP("jigsaw-pack", "Edits a high score file"), [](CLI::App& sub) {
  sub.require_subcommand(1);
  auto o = std::make_shared<AddScoreOptions>();
  CLI::App* add = sub.add_subcommand("add", translate("jigsaw-pack", "Adds one entry to a high score file, creating it when absent"));
  add->add_option("FILE", o->file, translate("jigsaw-pack", "the high score file"))->required();
  add->add_option("--level", o->level, translate("jigsaw-pack", "0 Easy, 1 Normal, 2 Hard, 3 Very Easy, 6..9 the large levels"))->required();
  add->add_option("--name", o->name, translate("jigsaw-pack", "the player's name"))->required();
  add->add_option("--time", o->time, translate("jigsaw-pack", "the time in seconds"))->required();
  add->callback([o] { addScoreToFile(*o); });
});
}  // namespace

}  // namespace jig::pack
