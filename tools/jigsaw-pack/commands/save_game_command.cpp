// SPDX-License-Identifier: GPL-2.0-or-later
#include <memory>
#include <string>

#include "board_cut.h"
#include "cut_options.h"
#include "json/saved_game_json.h"
#include "pack_layer.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

// savegame PICTURE [--level L] [--seed S] [--board WxH] [--exe-name NAME] [--picture-id N] -o OUT:
// a fresh cut of the picture written as a version-6 saved game.
static SubcommandRegistration reg("savegame", JIG_TRANSLATE_NOOP("jigsaw-pack", "Cut a picture and write the cut as a saved game (.jsw)"), [](CLI::App& sub) {
  struct SaveGameArgs {
    CutArguments cut;
    std::string exeName;
    uint32_t pictureId = 1;
    std::string output;
  };
  auto a = std::make_shared<SaveGameArgs>();
  addCutOptions(sub, a->cut);
  addLibraryOption(sub, a->cut);
  sub.add_option("--exe-name", a->exeName, translate("jigsaw-pack", "path of the program stored in the file"));
  sub.add_option("--picture-id", a->pictureId, translate("jigsaw-pack", "identifier of the picture in its package"));
  stdoutAllowed(sub.add_option("-o,--output", a->output, translate("jigsaw-pack", "saved game to write (- for standard output)")))
      ->required();
  sub.callback([a] {
    const BoardCutOptions options = a->cut.resolved();
    const auto creator = cutForEngine(options);
    savedGameOf(*creator, options.level, a->exeName, a->pictureId).saveToFile(a->output);
    SavedGame written;
    written.loadFromFile(a->output);
    printJson(savedGameJson(written));
  });
});

}  // namespace jig::pack
