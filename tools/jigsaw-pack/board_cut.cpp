// SPDX-License-Identifier: GPL-2.0-or-later
#include "board_cut.h"

#include <cstdio>

#include "commands/subcommand.h"
#include "pack_layer.h"
#include "pieces/large_levels.h"
#include "pieces/template_library.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/random.h"
#include "platform/core/search_dirs.h"
#include "platform/core/streams.h"
#include "template_generator.h"

namespace jig::pack {

// Turns a picture file and a set of options into a finished cut, and a finished cut into a saved
// game. cutForEngine checks the options, decodes the picture, loads the templates, sets board,
// level and scale, and only then seeds the random generator and builds. The result can go to
// savedGameOf, which copies its grid, scale and pieces. parseBoardSize turns command-line text
// into the two board dimensions.
std::unique_ptr<PieceCutter> cutForEngine(const BoardCutOptions& o) {
  if (o.level > kLastLevel) throw Error("The level must be 0 to 9.");
  if (o.boardWidth < 1 || o.boardHeight < 1) throw Error("The board must be at least 1 x 1.");
  // Kept apart from the bitmap, which may be decoded smaller than the picture really is. The
  // cutter and the scale calculation below both need the full dimensions.
  PictureSize size;
  Bitmap32 picture;
  namingFile(o.picture, [&] {
    const std::vector<uint8_t> bytes = readWholeFile(o.picture);
    size = readPictureSize(bytes.data(), bytes.size());
    picture = decodePictureCovering(bytes.data(), bytes.size(), size, cutNeedForLevel(o.level, o.boardWidth, o.boardHeight));
  });
  auto creator = std::make_unique<PieceCutter>(std::move(picture), size);

  // A library named by the caller wins, then an installed all.qvjc, and only when neither exists
  // is one generated. The generated one has no file, so it is read outside namingFile.
  std::string library = o.templates;
  if (library.empty()) library = findDataFile("all.qvjc", executablePath());
  if (library.empty()) {
    MemoryStream s(generateTemplateLibrary());
    creator->templates().readFrom(s);
  } else {
    namingFile(library, [&] {
      MemoryStream s(readWholeFile(library));
      creator->templates().readFrom(s);
    });
  }

  creator->setBoardWidth(o.boardWidth);
  creator->setBoardHeight(o.boardHeight);
  creator->setBoardRect(Rect{0, 0, o.boardWidth, o.boardHeight});
  creator->setLevel(o.level);
  const PieceCountRange range = countRangeForLevel(o.level);
  const PieceGrid grid =
      scaleForPieceCount(range.minCount, range.maxCount, size.width, size.height, o.boardWidth, o.boardHeight);
  creator->setScale(grid.scale);
  creator->setNoPieceRotation(o.noPieceRotation);
  // Seeding comes directly before build. A random draw placed between the two would change the cut
  // that a given seed produces.
  if (o.seedFromClock)
    seedRandomFromClock();
  else
    setRandomSeed(o.seed);
  creator->build();
  return creator;
}

// The grid, scale and pieces are read from the cut, so it must already be built. The level is
// taken from the caller and should be the one used for cutting.
SavedGame savedGameOf(const PieceCutter& cut, uint8_t level, const std::string& exeName, uint32_t pictureId) {
  SavedGame file;
  file.piecesX = cut.cols();
  file.piecesY = cut.rows();
  file.scale = cut.scale();
  file.exeName = exeName;
  file.pictureId = pictureId;
  file.level = level;
  file.largeCut = cut.templates().largeCut();
  file.setPieces(cut.pieces());
  return file;
}

void parseBoardSize(const std::string& text, int32_t& width, int32_t& height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  // Exactly three conversions must succeed: "800x600" gives 3, "800x" gives 2, and "800x600a"
  // gives 4 because the last %c catches the trailing letter. The outputs are assigned only after
  // all checks, so a throw leaves them untouched.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 1 || h < 1 ||
      w > 16384 || h > 16384)
    throw Error("The board size must be WxH, for example 800x600.");
  width = w;
  height = h;
}

}  // namespace jig::pack
