// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A fresh cut of a picture file as a round makes it, for `cut`, `savegame` and `solve`.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/saved_game.h"
#include "pieces/piece_cutter.h"

struct TEngineCutOptions {
  std::string Picture;    // any picture format the codecs read
  std::string Templates;  // a piece-template library; empty: the one beside the tool, else generated
  uint8_t Level = 1;      // the template collection's level, 0 to 5
  uint32_t Seed = 1;
  bool SeedFromClock = false;  // a different cut every run; Seed is ignored
  bool NoPieceRotation = false;
  int32_t BoardWidth = 800;
  int32_t BoardHeight = 600;
};

// Cuts as a round does: the scale from the level's piece-count range, pieces scattered over the
// whole board. Throws on a picture or library that cannot be read.
std::unique_ptr<TJigsawSpriteCreator> CutForEngine(const TEngineCutOptions& Options);

// The cut as a saved game of the current version.
TJigsawFile SavedGameOf(const TJigsawSpriteCreator& Cut, uint8_t Level, const std::string& ExeName, uint32_t PictureID);

// "WxH" into width and height; throws on anything else.
void ParseBoardSize(const std::string& Text, int32_t& Width, int32_t& Height);
