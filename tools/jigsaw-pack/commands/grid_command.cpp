// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdio>
#include <memory>
#include <string>

#include "pack_layer.h"
#include "pieces/piece_cutter.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

namespace {
// Prints the solution grid and piece scale that a range of piece counts gives for a picture on a
// playing area. The callback parses both sizes, checks the range and hands the numbers to
// scaleForPieceCount(). parseSize() asks for a fourth item only to detect trailing text: "800x600"
// yields three and passes, "800x600px" yields four and "800" one, and both are refused.
void parseSize(const std::string& text, const char* option, int32_t& w, int32_t& h) {
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w <= 0 || h <= 0)
    throw Error(withArgs(translate("jigsaw-pack", "%1 wants WIDTHxHEIGHT, both above 0"), {option}));
}
}  // namespace

// grid --picture WxH --board WxH --min N --max M: the piece scale a piece-count range gives.
static SubcommandRegistration reg("grid", JIG_TRANSLATE_NOOP("jigsaw-pack", "Show the solution grid and piece scale for a piece-count range"), [](CLI::App& sub) {
  // Each value is shared because parsing fills it in after this function has returned; the
  // callback copies the pointers, not the values.
  auto picture = std::make_shared<std::string>();
  auto board = std::make_shared<std::string>();
  auto minCount = std::make_shared<int32_t>(0);
  auto maxCount = std::make_shared<int32_t>(0);
  sub.add_option("--picture", *picture, translate("jigsaw-pack", "picture size WxH"))->required();
  sub.add_option("--board", *board, translate("jigsaw-pack", "playing-area size WxH"))->required();
  sub.add_option("--min", *minCount, translate("jigsaw-pack", "fewest pieces wanted"))->required();
  sub.add_option("--max", *maxCount, translate("jigsaw-pack", "most pieces wanted"))->required();
  sub.callback([=] {
    int32_t pw, ph, bw, bh;
    parseSize(*picture, "--picture", pw, ph);
    parseSize(*board, "--board", bw, bh);
    // Equal counts pass both checks, so --min 100 --max 100 asks for exactly 100 pieces.
    if (*minCount < 0 || *maxCount < 0) throw Error(translate("jigsaw-pack", "--min and --max want piece counts of 0 or more"));
    if (*minCount > *maxCount) throw Error(translate("jigsaw-pack", "--min wants no more pieces than --max"));
    const PieceGrid g = scaleForPieceCount(*minCount, *maxCount, pw, ph, bw, bh);
    // The solution size is the grid less one margin on each side: 10 columns of 50 with a margin
    // of 5 give 500 - 10 = 490. The factors are widened first so that the products cannot overflow
    // 32 bits.
    printJson({{"count", g.count},
               {"scale", g.scale},
               {"cols", g.cols},
               {"rows", g.rows},
               {"margin", g.margin},
               {"cell", g.cell},
               {"solution_width", int64_t(g.cols) * g.cell - 2 * int64_t(g.margin)},
               {"solution_height", int64_t(g.rows) * g.cell - 2 * int64_t(g.margin)}});
  });
});

}  // namespace jig::pack
