// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "pieces/template_library.h"
#include "support/simple_templates.h"
#include "platform/core/bitmap32.h"
#include "support/test_files.h"

// A library of simple square-tab templates for the given cell sizes.
TQVJigsawPieceCollection simpleLibrary(const std::vector<TQVCellSize>& sizes, int perOrientation = 2);
// The same library without the templates of one orientation.
TQVJigsawPieceCollection oneOrientationLibrary(const std::vector<TQVCellSize>& sizes, bool vertical);
// The stream of SimpleLibrary(TypicalLibrarySizes(), 4), made once.
const Bytes& typicalLibraryBytes();
// A photo-like opaque picture: gradients and noise, never a transparent pixel.
TBitmap32 photoPicture(int32_t width, int32_t height, uint32_t seed = 1);
// A library stream (u32 length + zlib) around an inflated payload.
Bytes packedLibrary(const Bytes& payload);
// The rotation of an image by j quarter turns clockwise.
TBitmap32 turned(const TBitmap32& image, int j);
