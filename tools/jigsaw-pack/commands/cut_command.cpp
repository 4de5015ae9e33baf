// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "board_cut.h"
#include "subcommand.h"
#include "json/saved_game_json.h"
#include "pieces/piece_cutter.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/files.h"
#include "platform/core/random.h"

namespace {
constexpr Argb32 kSheetBackground = 0xFF808080;
constexpr int32_t kGap = 6;
constexpr int32_t kShadowOffset = 4;

// The unturned sprite of a piece, from the turn the cut coded.
Bitmap32 sprite(const Piece& rec) {
  Bitmap32 b(rec.width, rec.height);
  std::vector<Argb32> px;
  if (turnPixelsOf(rec, 0, px) && px.size() == size_t(rec.width) * size_t(rec.height))
    std::copy(px.begin(), px.end(), b.bits());
  b.setDrawMode(DrawMode::Blend);
  return b;
}

Bitmap32 shadow(const Piece& rec, const Bitmap32& sprite) {
  const std::vector<Argb32> px = rec.shadows[0].empty() ? makeShadow(sprite) : rec.shadows[0];
  Bitmap32 b(sprite.width(), sprite.height());
  std::copy(px.begin(), px.end(), b.bits());
  b.setDrawMode(DrawMode::Blend);
  b.setMasterAlpha(220);
  return b;
}

Bitmap32 sheet(const PieceCutter& c, bool assembled) {
  const PieceRows& pieces = c.pieces();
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
  const int32_t stepX = cellW + kShadowOffset + kGap, stepY = cellH + kShadowOffset + kGap;
  Bitmap32 sheet(cols * stepX + kGap, rows * stepY + kGap, kSheetBackground);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t k = 0; k < cols; ++k) {
      const Piece& rec = pieces[size_t(r)][size_t(k)];
      const Bitmap32 pieceSprite = sprite(rec);
      const int32_t x = kGap + k * stepX, y = kGap + r * stepY;
      sheet.draw(x + kShadowOffset, y + kShadowOffset, shadow(rec, pieceSprite));
      sheet.draw(x, y, pieceSprite);
    }
  return sheet;
}
}  // namespace

// cut PICTURE [--level L] [--board WxH] [--seed S] [--no-rotation] [--assembled] [--library FILE]
//     -o SHEET.png: cuts a picture as a round does and draws the pieces on a sheet.
static SubcommandRegistration reg("cut", "Cut a picture into pieces and draw them on a PNG sheet", [](CLI::App& sub) {
  struct CutArgs {
    BoardCutOptions cut;
    std::string board = "1024x768", output, saveGame, exeName;
    int level = 2;
    uint32_t pictureId = 1;
    bool assembled = false;
  };
  auto a = std::make_shared<CutArgs>();
  stdinAllowed(sub.add_option("picture", a->cut.picture,
                              "picture file (JPEG, PNG, GIF, BMP, ICO; - for standard input)"))
      ->required();
  sub.add_option("--level", a->level, "difficulty level 0..5")->check(CLI::Range(0, 5));
  sub.add_option("--board", a->board, "playing-area size WxH (default 1024x768)");
  auto* seedOpt = sub.add_option("--seed", a->cut.seed, "seed of the random cut (default: from the clock)");
  sub.add_flag("--no-rotation", a->cut.noPieceRotation, "cut without turned pieces");
  sub.add_flag("--assembled", a->assembled, "draw the pieces at their home positions, without shadows");
  stdinAllowed(sub.add_option("--library", a->cut.templates,
                              "piece-template library (default: the installed all.qvjc)"));
  sub.add_option("--save-game", a->saveGame, "also write the cut as a saved game (.jsw)");
  sub.add_option("--exe-name", a->exeName, "program path stored in the saved game");
  sub.add_option("--picture-id", a->pictureId, "picture identifier stored in the saved game");
  stdoutAllowed(sub.add_option("-o,--output", a->output, "PNG sheet to write (- for standard output)"))
      ->required();
  sub.callback([a, seedOpt] {
    parseBoardSize(a->board, a->cut.boardWidth, a->cut.boardHeight);
    a->cut.level = uint8_t(a->level);
    a->cut.seedFromClock = seedOpt->count() == 0;

    const auto start = std::chrono::steady_clock::now();
    const auto c = cutForEngine(a->cut);
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    int64_t spriteBytes = 0;
    for (const auto& row : c->pieces())
      for (const Piece& rec : row)
        for (int32_t s : rec.spriteSizes) spriteBytes += s;
    const std::vector<uint8_t> png = encodePng(sheet(*c, a->assembled));
    atomicWriteFile(a->output, png.data(), png.size(), 0644, NonRegularTargetPolicy::WriteThrough);
    if (!a->saveGame.empty()) {
      savedGameOf(*c, a->cut.level, a->exeName, a->pictureId).saveToFile(a->saveGame);
    }
    printJson({{"cols", c->cols()},
               {"rows", c->rows()},
               {"pieces", c->cols() * c->rows()},
               {"sprite_bytes", spriteBytes},
               {"milliseconds", int64_t(ms + 0.5)}});
  });
});
