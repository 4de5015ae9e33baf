// SPDX-License-Identifier: GPL-2.0-or-later
#include <memory>
#include <string>

#include "board_cut.h"
#include "subcommand.h"
#include "engine/headless_host.h"
#include "engine/puzzle_board.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"

// solve PICTURE [--level L] [--seed S] [--board WxH] -o FRAME.png: cuts the picture, lets the
// engine solve every piece on a board without a screen, and writes the last frame.
static SubcommandRegistration reg("solve", "Cut a picture, solve it on a headless board and write the last frame (PNG)",
                       [](CLI::App& sub) {
  struct SolveArgs {
    BoardCutOptions cut;
    std::string board = "800x600";
    std::string output;
    int level = 1;
  };
  auto a = std::make_shared<SolveArgs>();
  stdinAllowed(sub.add_option("picture", a->cut.picture, "picture to cut (- for standard input)"))
      ->required();
  sub.add_option("--level", a->level, "template level, 0 to 5")->check(CLI::Range(0, 5));
  sub.add_option("--seed", a->cut.seed, "seed of the cut");
  sub.add_option("--board", a->board, "playing area, WxH");
  stdinAllowed(sub.add_option("--library", a->cut.templates,
                              "piece-template library (default: the installed all.qvjc)"));
  stdoutAllowed(sub.add_option("-o,--output", a->output, "PNG file to write (- for standard output)"))
      ->required();
  sub.callback([a] {
    a->cut.level = uint8_t(a->level);
    parseBoardSize(a->board, a->cut.boardWidth, a->cut.boardHeight);
    HeadlessPlayArea image(a->cut.boardWidth, a->cut.boardHeight);
    HeadlessHostServices app;
    auto creator = cutForEngine(a->cut);
    PuzzleBoard engine(&image, BoardBackground{}, *creator, app);
    creator.reset();
    int32_t wins = 0;
    engine.onWin = [&](EventSender*) { ++wins; };
    engine.redraw(true);
    engine.solveAll(0);
    // Every step moves each piece up to 15 pixels, so the board's diagonal bounds the steps.
    const int64_t limit = int64_t(a->cut.boardWidth + a->cut.boardHeight) * 2 + 100;
    int64_t ticks = 0;
    while (engine.autoSolving() && ticks < limit && app.fireNext()) ++ticks;
    if (engine.autoSolving()) throw Error("The solve did not finish.");
    if (wins != 1) throw Error("The solve ended without a win.");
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
