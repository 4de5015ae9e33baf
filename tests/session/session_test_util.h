// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Packages, executables and a started main window for the session tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "package/puzzle_project.h"
#include "session/game_session.h"
#include "support/fakes/fake_window_system.h"
#include "support/test_files.h"

// A JPEG of W x H with a gradient and a tint per Seed, so pictures differ.
Bytes testJpeg(int32_t w, int32_t h, uint32_t seed = 0);

// Adds a puzzle picture (a JPEG of W x H) and returns it.
ProjectPicture& addTestPicture(PuzzleProject& p, const std::string& name, int32_t w = 120, int32_t h = 90,
                         uint32_t seed = 0);

// A package written with the project API: Pictures puzzle pictures, a project-wide range of 0 to
// 24 pieces (no per-picture ranges), the plain template library; Edit changes the project before
// it is written.
Bytes makePackage(int pictures = 1, const std::function<void(PuzzleProject&)>& edit = {});

// Reads a package, lets Edit change it, and writes it again carrying its templates as they are
// (so damage Edit does to a picture is not caught by the writer).
Bytes repack(const Bytes& package, const std::function<void(PuzzleProject&)>& edit);

// Adds a script with ID (and an optional text or integer parameter) to an action list.
void addScript(ScriptAction& action, int32_t id);
void addTextScript(ScriptAction& action, int32_t id, const std::string& text);

std::unique_ptr<ScriptArguments> intParam(int32_t v);
std::unique_ptr<ScriptArguments> textParam(const std::string& s);

// Scripts the dialogs of a clean, ranked win, each closed with its first button; the name
// entry is given Name.
void expectRankedWin(FakeWindowSystem& ws, const std::string& name = "Zoe");

// A test's game folder with its executable, the fake window system and the main window.
class SessionRig {
 public:
  SessionRig();
  ~SessionRig();

  // The executable with Package appended (no package: a bare stub).
  void writeExe(const Bytes& package = {});
  // A package file in the folder, named as the first argument (plus Extra arguments).
  std::string writePackageFile(const Bytes& package, const std::vector<std::string>& extra = {},
                               const std::string& name = "puzzle.jig");
  // Constructs the main window (the start-up runs), with players that record into SoundLog or
  // with the players given.
  GameSession& start();
  GameSession& start(std::unique_ptr<SessionSoundPlayers> players);
  // Destroys the main window (the teardown runs).
  void stop();

  PuzzleBoard& engine();
  // Puts every piece but the one at (Row, Col) where it belongs, joined; that one lies loose
  // Offset pixels off its place.
  void solveAllBut(int32_t row, int32_t col, int32_t offset = 3);
  // Drags the loose piece at (Row, Col) by a pixel so that it snaps; false when no pixel of it
  // could be grabbed.
  bool dropPiece(int32_t row, int32_t col);
  // Solves the board through the engine's own drop handling, then lets the posted win sequence run.
  void winByDrop();
  std::string highScoreFile() const { return dir.file("highscorefile.dat"); }

  TempDir dir;
  FakeWindowSystem ws;
  std::vector<std::string> soundLog;
  std::unique_ptr<GameSession> main;
};
