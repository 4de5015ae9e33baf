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
static PackCommand reg("solve", "Cut a picture, solve it on a headless board and write the last frame (PNG)",
                       [](CLI::App& sub) {
  struct Args {
    TEngineCutOptions cut;
    std::string board = "800x600";
    std::string output;
    int level = 1;
  };
  auto a = std::make_shared<Args>();
  StdinAllowed(sub.add_option("picture", a->cut.Picture, "picture to cut (- for standard input)"))
      ->required();
  sub.add_option("--level", a->level, "template level, 0 to 5")->check(CLI::Range(0, 5));
  sub.add_option("--seed", a->cut.Seed, "seed of the cut");
  sub.add_option("--board", a->board, "playing area, WxH");
  StdinAllowed(sub.add_option("--library", a->cut.Templates,
                              "piece-template library (default: the installed all.qvjc)"));
  StdoutAllowed(sub.add_option("-o,--output", a->output, "PNG file to write (- for standard output)"))
      ->required();
  sub.callback([a] {
    a->cut.Level = uint8_t(a->level);
    ParseBoardSize(a->board, a->cut.BoardWidth, a->cut.BoardHeight);
    THeadlessImage image(a->cut.BoardWidth, a->cut.BoardHeight);
    THeadlessApplication app;
    auto creator = CutForEngine(a->cut);
    TSpriteDraw engine(&image, TSpriteDrawParam{}, *creator, app);
    creator.reset();
    int32_t wins = 0;
    engine.OnWin = [&](TObject*) { ++wins; };
    engine.Redraw(true);
    engine.SolveAll(0);
    // Every step moves each piece up to 15 pixels, so the board's diagonal bounds the steps.
    const int64_t limit = int64_t(a->cut.BoardWidth + a->cut.BoardHeight) * 2 + 100;
    int64_t ticks = 0;
    while (engine.AutoSolving() && ticks < limit && app.FireNext()) ++ticks;
    if (engine.AutoSolving()) throw Exception("The solve did not finish.");
    if (wins != 1) throw Exception("The solve ended without a win.");
    const std::vector<uint8_t> png = EncodePng(image.Bitmap());
    AtomicWriteFile(a->output, png.data(), png.size(), 0644, stWriteThrough);
    PrintJson({{"pieces", engine.PiecesTotal()},
               {"pieces_x", engine.PiecesX()},
               {"pieces_y", engine.PiecesY()},
               {"steps", ticks},
               {"width", image.Bitmap().Width()},
               {"height", image.Bitmap().Height()},
               {"output", a->output}});
  });
});
