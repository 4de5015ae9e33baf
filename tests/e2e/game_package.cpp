// SPDX-License-Identifier: GPL-2.0-or-later
#include "game_package.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/all_layers.h"
#include "package/puzzle_project.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/errors.h"
#include "support/simple_templates.h"

namespace {
// Builds a complete game package in memory from a set of options, for tests that need a game to
// run. Pictures come from files or are generated, and together with settings, an optional icon and
// music they fill a PuzzleProject. A menu is then added whose entries carry the action numbers
// defined here, and the project is written to a memory stream whose bytes are returned. The
// project works from a template library on disk, so a temporary one is made when the options name
// none, and it is deleted only after the project has been written.
constexpr int32_t kOpenGame = 1, kSaveGame = 2, kExit = 3, kHelp = 4, kAbout = 5, kShowPicture = 6,
                  kAutoSolve = 7, kOnePieceSolve = 10, kHighScores = 12, kPlayPicture = 14, kNewGame = 15,
                  kAutoSolveNoConfirm = 19, kDifficulty = 23, kPause = 24;

std::vector<uint8_t> readAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // Only a file that cannot be opened throws; an empty one gives an empty vector.
  if (!in) throw Error("Cannot open " + file);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Soft diagonal bands with a tint per picture, so pieces differ and the picture shows in a shot.
std::vector<uint8_t> generatedJpeg(int32_t w, int32_t h, int seed) {
  Bitmap32 b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Bands are 24 pixels wide along x + y, so pixels with sums 0 to 23 get 0 and those with 24
      // to 47 get 1.
      const int band = ((x + y) / 24) % 2;
      // max(1, ...) avoids a division by zero for a picture one pixel wide or high. Red and green
      // run from 0 to 255 across the picture. Blue is 60 or 120 for seed 0, 150 or 210 for seed 1,
      // and 240 or 44 for seed 2, where 300 wraps round.
      b.setPixel(x, y, color32(uint8_t(x * 255 / std::max(1, w - 1)), uint8_t(y * 255 / std::max(1, h - 1)),
                               uint8_t((seed * 90 + 60 + band * 60) % 256)));
    }
  return encodeJpeg(b);
}

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string n = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last extension goes: "pics/cat.v2.jpg" becomes "cat.v2".
  const size_t dot = n.find_last_of('.');
  return dot == std::string::npos ? n : n.substr(0, dot);
}
}  // namespace

std::vector<uint8_t> makeGamePackage(const GamePackageOptions& o) {
  // The project chooses its templates from a library file; without one the plain library serves.
  std::string lib = o.libraryFile;
  bool ownLib = false;
  if (lib.empty()) {
    // mkstemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/jig-gui-templates-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) throw Error("Cannot create a temporary file");
    ::close(fd);
    lib = name;
    ownLib = true;
    const std::vector<uint8_t> bytes = simpleLibraryBytes(typicalLibrarySizes());
    // The stream closes at the end of this block, so the library is complete on disk before its
    // path is given to the project.
    std::ofstream out(lib, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  PuzzleProject p;
  p.setTemplateLibraryPath(lib);
  auto add = [&](const std::string& name, const std::vector<uint8_t>& jpeg) {
    ProjectPicture& pic = p.addPicture(kPictureKindPuzzle);
    pic.data.writeExactly(jpeg.data(), int64_t(jpeg.size()));
    // Writing leaves the position at the end; the rewind lets the picture be read from its start.
    pic.data.setPosition(0);
    pic.name = name;
  };
  // Generated pictures are used only when no files are given; the two sources are never mixed.
  if (o.pictureFiles.empty())
    for (int i = 0; i < o.generatedPictures; ++i)
      add("picture " + std::to_string(i + 1), generatedJpeg(o.pictureWidth, o.pictureHeight, i));
  for (const std::string& f : o.pictureFiles) add(baseName(f), readAll(f));

  p.pictureLevels.clear();
  p.numPiecesMin = o.minPieces;
  p.numPiecesMax = o.maxPieces;
  p.pictureOrder = o.pictureOrder;
  p.windowStyle = o.windowStyle;
  p.title.title = o.title;
  p.noPieceRotation = o.noPieceRotation ? 1 : 0;
  if (!o.iconFile.empty()) {
    const std::vector<uint8_t> ico = readAll(o.iconFile);
    p.icon.writeExactly(ico.data(), int64_t(ico.size()));
  }

  if (!o.musicFile.empty()) {
    constexpr uint32_t kMusicID = 7001;
    constexpr uint8_t kWavFormat = 1;
    const std::vector<uint8_t> wav = readAll(o.musicFile);
    auto sound = std::make_unique<SoundClipData>();
    sound->id = kMusicID;
    sound->name = "music";
    sound->data.writeExactly(wav.data(), int64_t(wav.size()));
    p.sounds.push_back(std::move(sound));
    // The same id ties three records together: the clip itself, its format and the event that
    // plays it. They have to change together.
    p.soundFormats.append(kMusicID, kWavFormat);
    // Makes sure entry 0 exists before it is indexed below.
    if (p.eventSounds.empty()) p.eventSounds.resize(1);
    p.eventSounds[0].soundIDs = {kMusicID};
  }

  // The returned reference supplies the children list and parent id for the submenu. It is used
  // only until the next entry joins menuTree, an order worth keeping in case that addition moves
  // existing entries. Entries that merely hold others, and the separator, take -1 as their action.
  MenuEntry& game = p.addMenuEntry("Game", "&Game", p.menuTree, 0, -1, 0, 1);
  p.addMenuEntry("NewGame", "&New Game", game.children, 0, kNewGame, game.id, 1);
  p.addMenuEntry("OpenGame", "&Open Game...", game.children, 0, kOpenGame, game.id, 1);
  p.addMenuEntry("SaveGame", "&Save Game...", game.children, 0, kSaveGame, game.id, 1);
  p.addMenuEntry("Sep", "-", game.children, 0, -1, game.id, 1);
  p.addMenuEntry("Exit", "E&xit", game.children, 0, kExit, game.id, 1);
  MenuEntry& solve = p.addMenuEntry("Solve", "&Solve", p.menuTree, 0, -1, 0, 1);
  p.addMenuEntry("OnePiece", "Solve &One Piece", solve.children, 0, kOnePieceSolve, solve.id, 1);
  p.addMenuEntry("SolveAll", "Solve &All", solve.children, 0, kAutoSolveNoConfirm, solve.id, 1);
  p.addMenuEntry("ShowPicture", "Show &Picture", p.menuTree, 0, kShowPicture, 0, 1);
  p.addMenuEntry("Pause", "P&ause", p.menuTree, 0, kPause, 0, 1);
  p.addMenuEntry("HighScores", "&High Scores", p.menuTree, 0, kHighScores, 0, 1);
  p.addMenuEntry("Difficulty", "&Difficulty", p.menuTree, 0, kDifficulty, 0, 1);
  p.addMenuEntry("About", "A&bout", p.menuTree, 0, kAbout, 0, 1);
  MenuEntry& play = p.addMenuEntry("Play", "P&lay", p.menuTree, 0, -1, 0, 1);
  // Two entries are added whatever the number of pictures. Labels count from 1, but the four-byte
  // argument counts from 0, so "Picture 2" passes 1.
  for (int32_t i = 0; i < 2; ++i) {
    MenuEntry& item = p.addMenuEntry("Picture" + std::to_string(i + 1), "Picture &" + std::to_string(i + 1),
                                     play.children, 0, kPlayPicture, play.id, 1);
    item.action->arguments().append(argument_kind::kInteger, 4, &i);
  }
  p.addMenuEntry("Help", "H&elp", p.menuTree, 0, kHelp, 0, 1);
  // The entries from here on pass 1 where those above pass 0. Solve All uses kAutoSolve here,
  // unlike its namesake in the Solve menu, which uses kAutoSolveNoConfirm.
  p.addMenuEntry("PopupPicture", "Show Picture", p.menuTree, 1, kShowPicture, 0, 1);
  p.addMenuEntry("PopupSolve", "Solve All", p.menuTree, 1, kAutoSolve, 0, 1);
  p.addMenuEntry("PopupNewGame", "New Game", p.menuTree, 1, kNewGame, 0, 1);

  MemoryStream s;
  p.writeTo(s);
  // Removes only the library made here; one supplied by the caller is left in place.
  if (ownLib) std::remove(lib.c_str());
  return s.bytes();
}
