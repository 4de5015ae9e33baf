// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include "scripts/scripts_layer.h"

namespace jig::scripts {

// The script identifiers every clickable thing of a package carries; executeScript of the main
// window gives each its meaning.
namespace script_id {
constexpr int32_t kClose = -1;
constexpr int32_t kNone = 0;
constexpr int32_t kOpenGame = 1;
constexpr int32_t kSaveGame = 2;
constexpr int32_t kExit = 3;
constexpr int32_t kHelp = 4;
constexpr int32_t kAbout = 5;
constexpr int32_t kShowPicture = 6;
constexpr int32_t kAutoSolve = 7;
constexpr int32_t kSound = 8;
constexpr int32_t kSelectSkin = 9;
constexpr int32_t kOnePieceSolve = 10;
constexpr int32_t kOpenHidden = 11;
constexpr int32_t kHighScores = 12;
constexpr int32_t kShowHtml = 13;
constexpr int32_t kPlayPicture = 14;
constexpr int32_t kNewGame = 15;
constexpr int32_t kExitNoConfirm = 16;
constexpr int32_t kOpenDocument = 17;
constexpr int32_t kPlayAgainPrompt = 18;
constexpr int32_t kAutoSolveNoConfirm = 19;
constexpr int32_t kTimer = 20;
constexpr int32_t kSavePicture = 21;
constexpr int32_t kMakeExecutable = 22;
constexpr int32_t kDifficulty = 23;
constexpr int32_t kPause = 24;
constexpr int32_t kSelectAll = 25;
constexpr int32_t kDeselectAll = 26;
// Play comforts, numbered apart so that no package written for the table above meets them.
constexpr int32_t kUndo = 100;
constexpr int32_t kRedo = 101;
constexpr int32_t kGatherEdges = 102;
constexpr int32_t kSpreadPieces = 103;
}  // namespace script_id

}  // namespace jig::scripts
