// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A small puzzle package for the GUI tests: pictures, the menus a player uses, and the plain
// piece-template library, written with the project API.

#include <cstdint>
#include <string>
#include <vector>

struct GamePackageOptions {
  std::vector<std::string> pictureFiles;  // JPEG files; empty: generated pictures
  int generatedPictures = 2;
  int32_t pictureWidth = 240;   // of generated pictures
  int32_t pictureHeight = 180;
  int32_t minPieces = 0;        // the project-wide range
  int32_t maxPieces = 24;
  uint8_t pictureOrder = 1;     // 1: in list order (no chooser for the first round)
  int16_t windowStyle = 20;     // a normal window, theme "OfficeXP"
  std::string title = "Tovimar Jigsaw";
  std::string iconFile;         // an .ico file, optional
  bool noPieceRotation = false;
  std::string libraryFile;      // the template library to choose from; empty: a plain one
  std::string musicFile;        // a WAV file played as the music of every round, optional
};

std::vector<uint8_t> makeGamePackage(const GamePackageOptions& options);

// Handles of the menu entries, as the session numbers them: the order they are built in.
// The toolbar: Game (New Game, Open Game..., Save Game..., -, Exit), Solve (Solve One Piece,
// Solve All), Show Picture, Pause, High Scores, Difficulty, About, Play (Picture 1, Picture 2),
// Help. The popup: Show Picture, Solve All, New Game.
