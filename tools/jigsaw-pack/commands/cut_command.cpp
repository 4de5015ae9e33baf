// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "board_cut.h"
#include "cut_options.h"
#include "json/saved_game_json.h"
#include "pack_layer.h"
#include "pieces/piece_cutter.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/file_contents.h"
#include "platform/core/random.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

namespace {
// Cuts a picture, draws the pieces on one PNG sheet and prints the grid, the size of the coded
// sprites and the cutting time as JSON. The command's callback resolves the parsed options, cuts,
// draws and writes the sheet, then writes a saved game from the same cut if one is asked for. The
// report comes last, so an exception in an earlier step leaves none. sheet() lays the pieces out,
// and takes the bitmaps it draws from sprite() and shadow().
constexpr Argb32 kSheetBackground = 0xFF808080;
constexpr int32_t kGap = 6;
constexpr int32_t kShadowOffset = 4;

// The unturned sprite of a piece, from the turn the cut coded.
Bitmap32 sprite(const Piece& rec) {
  Bitmap32 b(rec.width, rec.height);
  std::vector<Argb32> px;
  // The copy runs only if the decoded pixels fill the bitmap exactly, since a longer run would
  // write past its end. Otherwise the bitmap keeps its initial content.
  if (turnPixelsOf(rec, 0, px) && px.size() == size_t(rec.width) * size_t(rec.height))
    std::copy(px.begin(), px.end(), b.pixels());
  b.setDrawMode(DrawMode::Blend);
  return b;
}

// Takes the stored shadow of the unturned piece, or makes one from the sprite if none is stored.
// The result has the sprite's size, so sheet() can place both by the same corner.
Bitmap32 shadow(const Piece& rec, const Bitmap32& sprite) {
  const std::vector<Argb32> px = rec.shadows[0].empty() ? makeShadow(sprite) : rec.shadows[0];
  Bitmap32 b(sprite.width(), sprite.height());
  std::copy(px.begin(), px.end(), b.pixels());
  b.setDrawMode(DrawMode::Blend);
  b.setMasterAlpha(220);
  return b;
}

Bitmap32 sheet(const PieceCutter& c, bool assembled) {
  const PieceRows& pieces = c.pieces();
  // The largest width and height are found separately and may come from different pieces: 120x80
  // and 90x110 give a cell of 120x110.
  int32_t cellW = 0, cellH = 0;
  for (const auto& row : pieces)
    for (const Piece& rec : row) {
      cellW = std::max(cellW, rec.width);
      cellH = std::max(cellH, rec.height);
    }
  if (assembled) {
    // Home positions; seams and bevels show where the pieces meet.
    Bitmap32 sheet(c.templates().width() + 2 * kGap, c.templates().height() + 2 * kGap, kSheetBackground);
    for (const auto& row : pieces)
      for (const Piece& rec : row) sheet.draw(kGap + rec.homeX, kGap + rec.homeY, sprite(rec));
    return sheet;
  }
  const int32_t cols = c.cols(), rows = c.rows();
  // A step holds the largest piece, its shadow's offset and the gap. With cells 100 wide the step
  // is 110: column 2 starts at 6 + 220 = 226, its shadow ends by 330 and column 3 starts at 336,
  // which leaves the 6 pixels of the gap.
  const int32_t stepX = cellW + kShadowOffset + kGap, stepY = cellH + kShadowOffset + kGap;
  Bitmap32 sheet(cols * stepX + kGap, rows * stepY + kGap, kSheetBackground);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t k = 0; k < cols; ++k) {
      const Piece& rec = pieces[size_t(r)][size_t(k)];
      const Bitmap32 pieceSprite = sprite(rec);
      const int32_t x = kGap + k * stepX, y = kGap + r * stepY;
      // The shadow goes first so that the piece covers it and only the offset part shows at the
      // right and below.
      sheet.draw(x + kShadowOffset, y + kShadowOffset, shadow(rec, pieceSprite));
      sheet.draw(x, y, pieceSprite);
    }
  return sheet;
}
}  // namespace

// cut PICTURE [--level L] [--board WxH] [--seed S] [--no-rotation] [--assembled] [--library FILE]
//     -o SHEET.png: cuts a picture as a round does and draws the pieces on a sheet.
static SubcommandRegistration reg("cut", JIG_TRANSLATE_NOOP("jigsaw-pack", "Cut a picture into pieces and draw them on a PNG sheet"), [](CLI::App& sub) {
  struct CutArgs {
    CutArguments cut;
    std::string output, saveGame, exeName;
    uint32_t pictureId = 1;
    bool assembled = false;
  };
  // The options are bound to these fields and filled in when the command line is parsed, after
  // this function has returned. The callback's copy of the pointer keeps them alive until then.
  auto a = std::make_shared<CutArgs>();
  addCutOptions(sub, a->cut,
                {.pictureHelp = JIG_TRANSLATE_NOOP("jigsaw-pack", "picture file (JPEG, PNG, GIF, BMP, ICO; - for standard input)"),
                 .levelHelp = JIG_TRANSLATE_NOOP("jigsaw-pack", "difficulty level 0..9"),
                 .seedHelp = JIG_TRANSLATE_NOOP("jigsaw-pack", "seed of the random cut (default: from the clock)"),
                 .boardHelp = JIG_TRANSLATE_NOOP("jigsaw-pack", "playing-area size WxH (default 1024x768)"),
                 .level = 2,
                 .board = "1024x768",
                 .boardBeforeSeed = true,
                 .seedFromClock = true});
  sub.add_flag("--no-rotation", a->cut.options.noPieceRotation, translate("jigsaw-pack", "cut without turned pieces"));
  sub.add_flag("--assembled", a->assembled, translate("jigsaw-pack", "draw the pieces at their home positions, without shadows"));
  addLibraryOption(sub, a->cut);
  sub.add_option("--save-game", a->saveGame, translate("jigsaw-pack", "also write the cut as a saved game (.jsw)"));
  sub.add_option("--exe-name", a->exeName, translate("jigsaw-pack", "program path stored in the saved game"));
  sub.add_option("--picture-id", a->pictureId, translate("jigsaw-pack", "picture identifier stored in the saved game"));
  stdoutAllowed(sub.add_option("-o,--output", a->output, translate("jigsaw-pack", "PNG sheet to write (- for standard output)")))
      ->required();
  sub.callback([a] {
    const BoardCutOptions options = a->cut.resolved();

    // Only the cut is timed, not the drawing or encoding. A steady clock is not moved by changes
    // of the system time.
    const auto start = std::chrono::steady_clock::now();
    const auto c = cutForEngine(options);
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    int64_t spriteBytes = 0;
    for (const auto& row : c->pieces())
      for (const Piece& rec : row)
        for (int32_t s : rec.spriteSizes) spriteBytes += s;
    // The sheet is encoded in memory before the output is opened, so a failure while drawing or
    // encoding leaves an existing file as it was.
    const std::vector<uint8_t> png = encodePng(sheet(*c, a->assembled));
    atomicWriteFile(a->output, png.data(), png.size(), 0644, NonRegularTargetPolicy::WriteThrough);
    // Uses the cut already made rather than a second one, which could differ from the sheet when
    // the seed comes from the clock.
    if (!a->saveGame.empty()) {
      savedGameOf(*c, options.level, a->exeName, a->pictureId).saveToFile(a->saveGame);
    }
    // Adding 0.5 before the cast rounds the time to the nearest millisecond: 12.6 becomes 13.1 and
    // prints as 13, 12.4 becomes 12.9 and prints as 12.
    printJson({{"cols", c->cols()},
               {"rows", c->rows()},
               {"pieces", c->cols() * c->rows()},
               {"sprite_bytes", spriteBytes},
               {"milliseconds", int64_t(ms + 0.5)}});
  });
});

}  // namespace jig::pack
