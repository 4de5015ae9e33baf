// SPDX-License-Identifier: GPL-2.0-or-later
#include <memory>
#include <string>

#include "board_cut.h"
#include "subcommand.h"
#include "json/saved_game_json.h"

// savegame PICTURE [--level L] [--seed S] [--board WxH] [--exe-name NAME] [--picture-id N] -o OUT:
// a fresh cut of the picture written as a version-6 saved game.
static SubcommandRegistration reg("savegame", "Cut a picture and write the cut as a saved game (.jsw)", [](CLI::App& sub) {
  struct SaveGameArgs {
    BoardCutOptions cut;
    std::string board = "800x600";
    std::string exeName;
    uint32_t pictureId = 1;
    std::string output;
    int level = 1;
  };
  auto a = std::make_shared<SaveGameArgs>();
  stdinAllowed(sub.add_option("picture", a->cut.picture, "picture to cut (- for standard input)"))
      ->required();
  sub.add_option("--level", a->level, "template level, 0 to 5")->check(CLI::Range(0, 5));
  sub.add_option("--seed", a->cut.seed, "seed of the cut");
  sub.add_option("--board", a->board, "playing area, WxH");
  stdinAllowed(sub.add_option("--library", a->cut.templates,
                              "piece-template library (default: the installed all.qvjc)"));
  sub.add_option("--exe-name", a->exeName, "path of the program stored in the file");
  sub.add_option("--picture-id", a->pictureId, "identifier of the picture in its package");
  stdoutAllowed(sub.add_option("-o,--output", a->output, "saved game to write (- for standard output)"))
      ->required();
  sub.callback([a] {
    a->cut.level = uint8_t(a->level);
    parseBoardSize(a->board, a->cut.boardWidth, a->cut.boardHeight);
    const auto creator = cutForEngine(a->cut);
    savedGameOf(*creator, a->cut.level, a->exeName, a->pictureId).saveToFile(a->output);
    SavedGame written;
    written.loadFromFile(a->output);
    printJson(savedGameJson(written));
  });
});
