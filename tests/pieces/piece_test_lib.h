// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "app/all_layers.h"
#include "pieces/template_library.h"
#include "platform/core/bitmap32.h"
#include "support/photo_picture.h"
#include "support/simple_templates.h"
#include "support/test_files.h"

// A library of simple square-tab templates for the given cell sizes.
TemplateLibrary simpleLibrary(const std::vector<CellSize>& sizes, int perOrientation = 2);
// The same library without the templates of one orientation.
TemplateLibrary oneOrientationLibrary(const std::vector<CellSize>& sizes, bool vertical);
// The stream of simpleLibrary(typicalLibrarySizes(), 4), made once.
const Bytes& typicalLibraryBytes();
// A library stream (u32 length + zlib) around an inflated payload.
Bytes packedLibrary(const Bytes& payload);
// The rotation of an image by j quarter turns clockwise.
Bitmap32 turned(const Bitmap32& image, int j);
