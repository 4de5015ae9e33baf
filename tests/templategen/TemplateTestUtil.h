#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pieces/uQVJigsawCreator.h"
#include "platform/uBitmap32.h"

// The library of a seed, read back by the game's own loader.
TQVJigsawPieceCollection LoadGenerated(uint32_t seed);

// The shipped library, generated once per test program.
const TQVJigsawPieceCollection& DefaultLibrary();

constexpr TColor32 kCanvasFill = 0xFF808080;  // opaque grey: every change of the mask shows
constexpr int32_t kCanvasBorder = 3;

// A canvas with kCanvasBorder pixels of grey round the strip; the mask drawn at the border.
TBitmap32 DrawOnCanvas(const TQVPieceTemplate& t, int mask);

// Which strip pixels a mask leaves opaque (the piece's own pixels), row-major.
std::vector<uint8_t> OpaqueMap(const TQVPieceTemplate& t, int mask);

// Walks a mask's codes by the coding table without drawing. Empty when every row advances the
// cursor by exactly width pixels, writes nothing at or past width and every byte is used;
// otherwise the first fault found.
std::string LintMask(const std::vector<uint8_t>& mask, int32_t width, int32_t height);
