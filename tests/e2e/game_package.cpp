// SPDX-License-Identifier: GPL-2.0-or-later
#include "game_package.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "package/puzzle_project.h"
#include "support/simple_templates.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"

namespace {
constexpr int32_t kOpenGame = 1, kSaveGame = 2, kExit = 3, kHelp = 4, kAbout = 5, kShowPicture = 6,
                  kAutoSolve = 7, kOnePieceSolve = 10, kHighScores = 12, kPlayPicture = 14, kNewGame = 15,
                  kAutoSolveNoConfirm = 19, kDifficulty = 23, kPause = 24;

std::vector<uint8_t> ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Exception("Cannot open " + file);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Soft diagonal bands with a tint per picture, so pieces differ and the picture shows in a shot.
std::vector<uint8_t> GeneratedJpeg(int32_t w, int32_t h, int seed) {
  TBitmap32 b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int band = ((x + y) / 24) % 2;
      b.SetPixel(x, y, Color32(uint8_t(x * 255 / std::max(1, w - 1)), uint8_t(y * 255 / std::max(1, h - 1)),
                               uint8_t((seed * 90 + 60 + band * 60) % 256)));
    }
  return EncodeJpeg(b);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string n = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = n.find_last_of('.');
  return dot == std::string::npos ? n : n.substr(0, dot);
}
}  // namespace

std::vector<uint8_t> MakeGamePackage(const TGamePackageOptions& o) {
  // The project chooses its templates from a library file; without one the plain library serves.
  std::string lib = o.LibraryFile;
  bool ownLib = false;
  if (lib.empty()) {
    char name[] = "/tmp/jig-gui-templates-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) throw Exception("Cannot create a temporary file");
    ::close(fd);
    lib = name;
    ownLib = true;
    const std::vector<uint8_t> bytes = SimpleLibraryBytes(TypicalLibrarySizes());
    std::ofstream out(lib, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  TJigsawProject2 p;
  p.SetTemplateLibraryPath(lib);
  auto add = [&](const std::string& name, const std::vector<uint8_t>& jpeg) {
    TBMPData& pic = p.AddPicture(kPictureKindPuzzle);
    pic.Data.WriteBuffer(jpeg.data(), int64_t(jpeg.size()));
    pic.Data.SetPosition(0);
    pic.Name = name;
  };
  if (o.PictureFiles.empty())
    for (int i = 0; i < o.GeneratedPictures; ++i)
      add("picture " + std::to_string(i + 1), GeneratedJpeg(o.PictureWidth, o.PictureHeight, i));
  for (const std::string& f : o.PictureFiles) add(BaseName(f), ReadAll(f));

  p.FPictureLevels.clear();
  p.FNumPiecesMin = o.MinPieces;
  p.FNumPiecesMax = o.MaxPieces;
  p.FPictureOrder = o.PictureOrder;
  p.FWindowStyle = o.WindowStyle;
  p.FTitle.Title = o.Title;
  p.FNoPieceRotation = o.NoPieceRotation ? 1 : 0;
  if (!o.IconFile.empty()) {
    const std::vector<uint8_t> ico = ReadAll(o.IconFile);
    p.FIcon.WriteBuffer(ico.data(), int64_t(ico.size()));
  }

  if (!o.MusicFile.empty()) {
    constexpr uint32_t kMusicID = 7001;
    constexpr uint8_t kWavFormat = 1;
    const std::vector<uint8_t> wav = ReadAll(o.MusicFile);
    auto sound = std::make_unique<TWaveData>();
    sound->ID = kMusicID;
    sound->Name = "music";
    sound->Data.WriteBuffer(wav.data(), int64_t(wav.size()));
    p.FSounds.push_back(std::move(sound));
    p.FSoundFormats.Add(kMusicID, kWavFormat);
    if (p.FEventSounds.empty()) p.FEventSounds.resize(1);
    p.FEventSounds[0].SoundIDs = {kMusicID};
  }

  TMenuExRec& game = p.NewMenuItem("Game", "&Game", p.FMenuTree, 0, -1, 0, 1);
  p.NewMenuItem("NewGame", "&New Game", game.Children, 0, kNewGame, game.ID, 1);
  p.NewMenuItem("OpenGame", "&Open Game...", game.Children, 0, kOpenGame, game.ID, 1);
  p.NewMenuItem("SaveGame", "&Save Game...", game.Children, 0, kSaveGame, game.ID, 1);
  p.NewMenuItem("Sep", "-", game.Children, 0, -1, game.ID, 1);
  p.NewMenuItem("Exit", "E&xit", game.Children, 0, kExit, game.ID, 1);
  TMenuExRec& solve = p.NewMenuItem("Solve", "&Solve", p.FMenuTree, 0, -1, 0, 1);
  p.NewMenuItem("OnePiece", "Solve &One Piece", solve.Children, 0, kOnePieceSolve, solve.ID, 1);
  p.NewMenuItem("SolveAll", "Solve &All", solve.Children, 0, kAutoSolveNoConfirm, solve.ID, 1);
  p.NewMenuItem("ShowPicture", "Show &Picture", p.FMenuTree, 0, kShowPicture, 0, 1);
  p.NewMenuItem("Pause", "P&ause", p.FMenuTree, 0, kPause, 0, 1);
  p.NewMenuItem("HighScores", "&High Scores", p.FMenuTree, 0, kHighScores, 0, 1);
  p.NewMenuItem("Difficulty", "&Difficulty", p.FMenuTree, 0, kDifficulty, 0, 1);
  p.NewMenuItem("About", "A&bout", p.FMenuTree, 0, kAbout, 0, 1);
  TMenuExRec& play = p.NewMenuItem("Play", "P&lay", p.FMenuTree, 0, -1, 0, 1);
  for (int32_t i = 0; i < 2; ++i) {
    TMenuExRec& item = p.NewMenuItem("Picture" + std::to_string(i + 1), "Picture &" + std::to_string(i + 1),
                                     play.Children, 0, kPlayPicture, play.ID, 1);
    item.Action->Parameter().Add(spkInteger, 4, &i);
  }
  p.NewMenuItem("Help", "H&elp", p.FMenuTree, 0, kHelp, 0, 1);
  p.NewMenuItem("PopupPicture", "Show Picture", p.FMenuTree, 1, kShowPicture, 0, 1);
  p.NewMenuItem("PopupSolve", "Solve All", p.FMenuTree, 1, kAutoSolve, 0, 1);
  p.NewMenuItem("PopupNewGame", "New Game", p.FMenuTree, 1, kNewGame, 0, 1);

  TMemoryStream s;
  p.SaveToStream(s);
  if (ownLib) std::remove(lib.c_str());
  return s.Bytes();
}
