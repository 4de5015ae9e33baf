// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The options of the commands that cut a picture (`cut`, `savegame`, `solve`): the picture, its
// level, seed and board, and the template library.

#include <CLI/CLI.hpp>
#include <string>

#include "board_cut.h"
#include "pack_layer.h"
#include "platform/core/translation.h"

namespace jig::pack {

// How a command words and defaults the shared options; the defaults are those of `savegame` and
// `solve`.
struct CutOptionSet {
  const char* pictureHelp = JIG_TRANSLATE_NOOP("jigsaw-pack", "picture to cut (- for standard input)");
  const char* levelHelp = JIG_TRANSLATE_NOOP("jigsaw-pack", "template level, 0 to 9");
  const char* seedHelp = JIG_TRANSLATE_NOOP("jigsaw-pack", "seed of the cut");
  const char* boardHelp = JIG_TRANSLATE_NOOP("jigsaw-pack", "playing area, WxH");
  int level = 1;
  const char* board = "800x600";
  bool boardBeforeSeed = false;  // where --board stands in the help
  bool seedFromClock = false;    // without --seed a different cut every run, else seed 1
};

// What the shared options are parsed into.
struct CutArguments {
  BoardCutOptions options;  // picture, seed and library as given; a command may bind more of it
  std::string board;
  int level = 1;
  bool seedFromClock = false;
  const CLI::Option* seedOption = nullptr;

  // The cut the command line asks for. Throws on a board size that is not WxH.
  BoardCutOptions resolved() const;
};

// Adds the picture, --level, --seed and --board to the command, with the set's help texts and
// defaults. --library comes on its own call, so that a command can list options of its own
// before it.
void addCutOptions(CLI::App& sub, CutArguments& args, const CutOptionSet& set = {});
void addLibraryOption(CLI::App& sub, CutArguments& args);

}  // namespace jig::pack
