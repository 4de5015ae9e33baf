// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Packages, executables and a started main window for the session tests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "package/puzzle_project.h"
#include "support/fakes/fake_window_system.h"
#include "session/game_session.h"
#include "support/test_files.h"

// A JPEG of W x H with a gradient and a tint per Seed, so pictures differ.
Bytes TestJpeg(int32_t W, int32_t H, uint32_t Seed = 0);

// Adds a puzzle picture (a JPEG of W x H) and returns it.
TBMPData& AddTestPicture(TJigsawProject2& p, const std::string& Name, int32_t W = 120, int32_t H = 90,
                         uint32_t Seed = 0);

// A package written with the project API: Pictures puzzle pictures, a project-wide range of 0 to
// 24 pieces (no per-picture ranges), the plain template library; Edit changes the project before
// it is written.
Bytes MakePackage(int Pictures = 1, const std::function<void(TJigsawProject2&)>& Edit = {});

// Reads a package, lets Edit change it, and writes it again carrying its templates as they are
// (so damage Edit does to a picture is not caught by the writer).
Bytes Repack(const Bytes& Package, const std::function<void(TJigsawProject2&)>& Edit);

// Adds a script with ID (and an optional text or integer parameter) to an action list.
void AddScript(TActionItem& Action, int32_t ID);
void AddTextScript(TActionItem& Action, int32_t ID, const std::string& Text);

std::unique_ptr<TScriptParameter> IntParam(int32_t V);
std::unique_ptr<TScriptParameter> TextParam(const std::string& S);

// A test's game folder with its executable, the fake window system and the main window.
class SessionRig {
 public:
  SessionRig();
  ~SessionRig();

  // The executable with Package appended (no package: a bare stub).
  void WriteExe(const Bytes& Package = {});
  // A package file in the folder, named as the first argument (plus Extra arguments).
  std::string WritePackageFile(const Bytes& Package, const std::vector<std::string>& Extra = {},
                               const std::string& Name = "puzzle.jig");
  // Constructs the main window (the start-up runs), with players that record into SoundLog or
  // with the players given.
  TfrmMain& Start();
  TfrmMain& Start(std::unique_ptr<ISessionSoundPlayers> Players);
  // Destroys the main window (the teardown runs).
  void Stop();

  TSpriteDraw& Engine();
  // Puts every piece but the one at (Row, Col) where it belongs, joined; that one lies loose
  // Offset pixels off its place.
  void SolveAllBut(int32_t Row, int32_t Col, int32_t Offset = 3);
  // Drags the loose piece at (Row, Col) by a pixel so that it snaps; false when no pixel of it
  // could be grabbed.
  bool DropPiece(int32_t Row, int32_t Col);
  // Solves the board through the engine's own drop handling, then lets the posted win sequence run.
  void WinByDrop();
  std::string HighScoreFile() const { return Dir.File("highscorefile.dat"); }

  TempDir Dir;
  TFakeWindowSystem WS;
  std::vector<std::string> SoundLog;
  std::unique_ptr<TfrmMain> Main;
};
