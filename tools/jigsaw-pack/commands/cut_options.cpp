// SPDX-License-Identifier: GPL-2.0-or-later
#include "cut_options.h"

#include "pack_layer.h"
#include "platform/core/translation.h"
#include "pieces/large_levels.h"
#include "subcommand.h"

namespace jig::pack {

// Binds the shared options to a CutArguments and turns the parsed values into the options of a
// cut. addCutOptions() has to run before resolved(), because it stores the option whose count
// tells whether --seed was given; a given seed switches the clock off.
BoardCutOptions CutArguments::resolved() const {
  BoardCutOptions o = options;
  parseBoardSize(board, o.boardWidth, o.boardHeight);
  o.level = uint8_t(level);
  o.seedFromClock = seedFromClock && seedOption->count() == 0;
  return o;
}

void addCutOptions(CLI::App& sub, CutArguments& args, const CutOptionSet& set) {
  // The parser writes a bound variable only when its option is given, so values stored here serve
  // as the defaults.
  args.level = set.level;
  args.board = set.board;
  args.seedFromClock = set.seedFromClock;
  stdinAllowed(sub.add_option("picture", args.options.picture, translate("jigsaw-pack", set.pictureHelp)))->required();
  sub.add_option("--level", args.level, translate("jigsaw-pack", set.levelHelp))->check(CLI::Range(0, int(kLastLevel)));
  // Help lists options in the order they are added, hence the two possible places for this call.
  const auto addBoard = [&] { sub.add_option("--board", args.board, translate("jigsaw-pack", set.boardHelp)); };
  if (set.boardBeforeSeed) addBoard();
  args.seedOption = sub.add_option("--seed", args.options.seed, translate("jigsaw-pack", set.seedHelp));
  if (!set.boardBeforeSeed) addBoard();
}

void addLibraryOption(CLI::App& sub, CutArguments& args) {
  stdinAllowed(sub.add_option("--library", args.options.templates,
                              translate("jigsaw-pack", "piece-template library (default: the installed all.qvjc)")));
}

}  // namespace jig::pack
