// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdio>
#include <memory>
#include <string>

#include "pack_layer.h"
#include "pieces/template_library.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/search_dirs.h"
#include "platform/core/translation.h"
#include "subcommand.h"

namespace jig::pack {

namespace {
// Prints the grid that each difficulty level gives for one picture size. The size comes from
// --size or from decoding the picture, then the template library is loaded once and switched from
// level to level. For each level setLevel() must come before chooseSizeFor(), whose results are
// then read back from the library. parseSize() reads a fourth item only to refuse trailing text,
// so "640x480" passes and "640x480a" does not.
bool parseSize(const std::string& text, int32_t& w, int32_t& h) {
  char x = 0, rest = 0;
  return std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') && w > 0 && h > 0;
}
}  // namespace

// levels (PICTURE | --size WxH) [--library FILE]: the grid every level (0..9) gives a picture.
static SubcommandRegistration reg("levels", JIG_TRANSLATE_NOOP("jigsaw-pack", "Show the piece grid of every difficulty level for a picture"), [](CLI::App& sub) {
  auto picture = std::make_shared<std::string>();
  auto size = std::make_shared<std::string>();
  auto library = std::make_shared<std::string>();
  // The option pointers are kept so that the callback can ask whether an option was given, which
  // an empty string would not tell.
  auto* pictureOpt = stdinAllowed(
      sub.add_option("picture", *picture, translate("jigsaw-pack", "picture file (JPEG, PNG, GIF, BMP, ICO; - for standard input)")));
  auto* sizeOpt = sub.add_option("--size", *size, translate("jigsaw-pack", "picture size WxH instead of a picture"));
  // Giving both is refused by the parser; giving neither is left to the callback.
  pictureOpt->excludes(sizeOpt);
  stdinAllowed(
      sub.add_option("--library", *library, translate("jigsaw-pack", "piece-template library (default: the installed all.qvjc)")));
  sub.callback([picture, size, library, pictureOpt, sizeOpt] {
    int32_t w = 0, h = 0;
    if (sizeOpt->count()) {
      if (!parseSize(*size, w, h)) throw Error(withArgs(translate("jigsaw-pack", "%1 wants WIDTHxHEIGHT, both above 0"), {"--size"}));
    } else if (pictureOpt->count()) {
      // The picture is decoded in full, though only its width and height are used, so a damaged
      // one fails here.
      namingFile(*picture, [&] {
        const std::vector<uint8_t> bytes = readWholeFile(*picture);
        const Bitmap32 bmp = decodePicture(bytes.data(), bytes.size());
        w = bmp.width();
        h = bmp.height();
      });
    } else {
      throw Error(translate("jigsaw-pack", "levels needs a picture or --size"));
    }
    TemplateLibrary lib;
    std::string libraryFile = *library;
    // A file given by --library is used as it is. The search runs only without one, and the path
    // beside the program is the last resort.
    if (libraryFile.empty()) libraryFile = findDataFile("all.qvjc", executablePath());
    if (libraryFile.empty()) libraryFile = extractFilePath(executablePath()) + "all.qvjc";  // named in the error
    namingFile(libraryFile, [&] { lib.loadFromFile(libraryFile); });

    nlohmann::json levels = nlohmann::json::array();
    for (int level = 0; level <= kLastLevel; ++level) {
      // The level is entered before anything can fail, so an entry with an error still tells which
      // level it belongs to.
      nlohmann::json entry = {{"level", level}};
      lib.setLevel(uint8_t(level));
      try {
        lib.chooseSizeFor(w, h);
        // A negative index means that no size was chosen. It must not reach the cast below, which
        // would turn it into a huge index; the exception is caught in this same loop and becomes
        // the level's error.
        if (lib.chosenSize() < 0) throw PieceTemplateError(translate("PieceCutter", "The picture is empty."));
        const CellSize cell = lib.sizes()[size_t(lib.chosenSize())];
        entry["cell_width"] = cell.cellWidth;
        entry["cell_height"] = cell.cellHeight;
        entry["cols"] = lib.cols();
        entry["rows"] = lib.rows();
        entry["work_width"] = lib.width();
        entry["work_height"] = lib.height();
        // Levels 6..9 cut the photo itself, scaled only when its cells would be out of bounds.
        if (isLargeLevel(level)) entry["scale"] = lib.largeGrid().scale;
      } catch (const PieceTemplateError& e) {
        // A level that does not suit the picture gets an error text in place of a grid, and the
        // loop goes on with the next level. Exceptions of other types end the command.
        entry["error"] = jsonText(e.message());
      }
      levels.push_back(entry);
    }
    printJson({{"kind", "levels"}, {"width", w}, {"height", h}, {"levels", levels}});
  });
});

}  // namespace jig::pack
