// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A small puzzle package for the GUI tests: pictures, the menus a player uses, and the plain
// piece-template library, written with the project API.

#include <cstdint>
#include <string>
#include <vector>

struct TGamePackageOptions {
  std::vector<std::string> PictureFiles;  // JPEG files; empty: generated pictures
  int GeneratedPictures = 2;
  int32_t PictureWidth = 240;   // of generated pictures
  int32_t PictureHeight = 180;
  int32_t MinPieces = 0;        // the project-wide range
  int32_t MaxPieces = 24;
  uint8_t PictureOrder = 1;     // 1: in list order (no chooser for the first round)
  int16_t WindowStyle = 20;     // a normal window, theme "OfficeXP"
  std::string Title = "Tovimar Jigsaw";
  std::string IconFile;         // an .ico file, optional
  bool NoPieceRotation = false;
  std::string LibraryFile;      // the template library to choose from; empty: a plain one
  std::string MusicFile;        // a WAV file played as the music of every round, optional
};

std::vector<uint8_t> MakeGamePackage(const TGamePackageOptions& Options);

// Handles of the menu entries, as the session numbers them: the order they are built in.
// The toolbar: Game (New Game, Open Game..., Save Game..., -, Exit), Solve (Solve One Piece,
// Solve All), Show Picture, Pause, High Scores, Difficulty, About, Play (Picture 1, Picture 2),
// Help. The popup: Show Picture, Solve All, New Game.
