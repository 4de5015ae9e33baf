// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// The script identifiers every clickable thing of a package carries; ExecuteScript of the main
// window gives each its meaning.
constexpr int32_t sidClose = -1;
constexpr int32_t sidNone = 0;
constexpr int32_t sidOpenGame = 1;
constexpr int32_t sidSaveGame = 2;
constexpr int32_t sidExit = 3;
constexpr int32_t sidHelp = 4;
constexpr int32_t sidAbout = 5;
constexpr int32_t sidShowPicture = 6;
constexpr int32_t sidAutoSolve = 7;
constexpr int32_t sidSound = 8;
constexpr int32_t sidSelectSkin = 9;
constexpr int32_t sidOnePieceSolve = 10;
constexpr int32_t sidOpenHidden = 11;
constexpr int32_t sidHighScores = 12;
constexpr int32_t sidShowHTML = 13;
constexpr int32_t sidPlayPicture = 14;
constexpr int32_t sidNewGame = 15;
constexpr int32_t sidExitNoConfirm = 16;
constexpr int32_t sidOpenDocument = 17;
constexpr int32_t sidPlayAgainPrompt = 18;
constexpr int32_t sidAutoSolveNoConfirm = 19;
constexpr int32_t sidTimer = 20;
constexpr int32_t sidSavePicture = 21;
constexpr int32_t sidMakeExecutable = 22;
constexpr int32_t sidDifficulty = 23;
constexpr int32_t sidPause = 24;
constexpr int32_t sidSelectAll = 25;
constexpr int32_t sidDeselectAll = 26;
