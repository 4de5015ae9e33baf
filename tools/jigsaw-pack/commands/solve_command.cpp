// SPDX-License-Identifier: GPL-2.0-or-later
#include <memory>
#include <string>

#include "board_cut.h"
#include "cut_options.h"
#include "engine/headless_host.h"
#include "engine/puzzle_board.h"
#include "pack_layer.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

// solve PICTURE [--level L] [--seed S] [--board WxH] -o FRAME.png: cuts the picture, lets the
// engine solve every piece on a board without a screen, and writes the last frame.
static SubcommandRegistration reg("solve", JIG_TRANSLATE_NOOP("jigsaw-pack", "Cut a picture, solve it on a headless board and write the last frame (PNG)"),
                       [](CLI::App& sub) {
  struct SolveArgs {
    CutArguments cut;
    std::string output;
  };
  auto a = std::make_shared<SolveArgs>();
  addCutOptions(sub, a->cut);
  addLibraryOption(sub, a->cut);
  stdoutAllowed(sub.add_option("-o,--output", a->output, translate("jigsaw-pack", "PNG file to write (- for standard output)")))
      ->required();
  sub.callback([a] {
    const BoardCutOptions options = a->cut.resolved();
    HeadlessPlayArea image(options.boardWidth, options.boardHeight);
    HeadlessHostServices app;
    auto creator = cutForEngine(options);
    PuzzleBoard engine(&image, BoardBackground{}, *creator, app);
    creator.reset();
    int32_t wins = 0;
    engine.onWin = [&](EventSender*) { ++wins; };
    engine.redraw(true);
    engine.solveAll(0);
    // Every step moves each piece up to 15 pixels, so the board's diagonal bounds the steps.
    const int64_t limit = int64_t(options.boardWidth + options.boardHeight) * 2 + 100;
    int64_t ticks = 0;
    while (engine.autoSolving() && ticks < limit && app.fireNext()) ++ticks;
    if (engine.autoSolving()) throw Error(translate("jigsaw-pack", "The solve did not finish."));
    if (wins != 1) throw Error(translate("jigsaw-pack", "The solve ended without a win."));
    const std::vector<uint8_t> png = encodePng(image.bitmap());
    atomicWriteFile(a->output, png.data(), png.size(), 0644, NonRegularTargetPolicy::WriteThrough);
    printJson({{"pieces", engine.piecesTotal()},
               {"pieces_x", engine.piecesX()},
               {"pieces_y", engine.piecesY()},
               {"steps", ticks},
               {"width", image.bitmap().width()},
               {"height", image.bitmap().height()},
               {"output", a->output}});
  });
});

}  // namespace jig::pack
