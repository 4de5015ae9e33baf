// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A fresh cut of a picture file as a round makes it, for `cut`, `savegame` and `solve`.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/saved_game.h"
#include "pack_layer.h"
#include "pieces/piece_cutter.h"

namespace jig::pack {

struct BoardCutOptions {
  std::string picture;    // any picture format the codecs read
  std::string templates;  // a piece-template library; empty: the one beside the tool, else generated
  uint8_t level = 1;      // the template collection's level, 0 to 9
  uint32_t seed = 1;
  bool seedFromClock = false;  // a different cut every run; Seed is ignored
  bool noPieceRotation = false;
  int32_t boardWidth = 800;
  int32_t boardHeight = 600;
};

// Cuts as a round does: the scale from the level's piece-count range, pieces scattered over the
// whole board. Throws on a picture or library that cannot be read.
std::unique_ptr<PieceCutter> cutForEngine(const BoardCutOptions& options);

// The cut as a saved game of the current version.
SavedGame savedGameOf(const PieceCutter& cut, uint8_t level, const std::string& exeName, uint32_t pictureId);

// "WxH" into width and height; throws on anything else.
void parseBoardSize(const std::string& text, int32_t& width, int32_t& height);

}  // namespace jig::pack
