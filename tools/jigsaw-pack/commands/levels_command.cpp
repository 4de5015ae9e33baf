// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdio>
#include <memory>
#include <string>

#include "subcommand.h"
#include "pieces/template_library.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/files.h"

namespace {
bool ParseSize(const std::string& text, int32_t& w, int32_t& h) {
  char x = 0, rest = 0;
  return std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) == 3 && (x == 'x' || x == 'X') && w > 0 && h > 0;
}
}  // namespace

// levels (PICTURE | --size WxH) [--library FILE]: the grid every level gives a picture.
static PackCommand reg("levels", "Show the piece grid of every difficulty level for a picture", [](CLI::App& sub) {
  auto picture = std::make_shared<std::string>();
  auto size = std::make_shared<std::string>();
  auto library = std::make_shared<std::string>();
  auto* pictureOpt = StdinAllowed(
      sub.add_option("picture", *picture, "picture file (JPEG, PNG, GIF, BMP, ICO; - for standard input)"));
  auto* sizeOpt = sub.add_option("--size", *size, "picture size WxH instead of a picture");
  pictureOpt->excludes(sizeOpt);
  StdinAllowed(
      sub.add_option("--library", *library, "piece-template library (default: the installed all.qvjc)"));
  sub.callback([picture, size, library, pictureOpt, sizeOpt] {
    int32_t w = 0, h = 0;
    if (sizeOpt->count()) {
      if (!ParseSize(*size, w, h)) throw Exception("--size wants WIDTHxHEIGHT, both above 0");
    } else if (pictureOpt->count()) {
      NamingFile(*picture, [&] {
        const std::vector<uint8_t> bytes = ReadWholeFile(*picture);
        const TBitmap32 bmp = DecodePicture(bytes.data(), bytes.size());
        w = bmp.Width();
        h = bmp.Height();
      });
    } else {
      throw Exception("levels needs a picture or --size");
    }
    TQVJigsawPieceCollection lib;
    std::string libraryFile = *library;
    if (libraryFile.empty()) libraryFile = FindDataFile("all.qvjc", ExecutablePath());
    if (libraryFile.empty()) libraryFile = ExtractFilePath(ExecutablePath()) + "all.qvjc";  // named in the error
    NamingFile(libraryFile, [&] { lib.LoadFromFile(libraryFile); });

    nlohmann::json levels = nlohmann::json::array();
    for (int level = 0; level <= 5; ++level) {
      nlohmann::json entry = {{"level", level}};
      lib.SetLevel(uint8_t(level));
      try {
        lib.ChooseSizeFor(w, h);
        if (lib.ChosenSize() < 0) throw EPieceTemplateError("The picture is empty.");
        const TQVCellSize cell = lib.Sizes()[size_t(lib.ChosenSize())];
        entry["cell_width"] = cell.CellWidth;
        entry["cell_height"] = cell.CellHeight;
        entry["cols"] = lib.Cols();
        entry["rows"] = lib.Rows();
        entry["work_width"] = lib.Width();
        entry["work_height"] = lib.Height();
      } catch (const EPieceTemplateError& e) {
        entry["error"] = JsonText(e.Message());
      }
      levels.push_back(entry);
    }
    PrintJson({{"kind", "levels"}, {"width", w}, {"height", h}, {"levels", levels}});
  });
});
