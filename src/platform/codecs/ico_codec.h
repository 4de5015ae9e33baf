// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"

namespace jig::codecs {

// One image of a Windows icon file, as its directory entry describes it.
struct IcoEntry {
  int width = 0;   // pixels; a stored 0 means 256
  int height = 0;  // pixels; a stored 0 means 256
  int colorCount = 0;
  int planes = 0;
  int bitCount = 0;
  std::vector<uint8_t> data;  // the image bytes: a header-without-file-header bitmap or a PNG file
};

// The directory and the image bytes, checked against the file: reserved 0, type 1, at least one
// entry, every entry's bytes nonempty, behind the directory and inside the file.
std::vector<IcoEntry> readIcoEntries(const uint8_t* data, size_t size);

// The largest image by the directory's sizes (the deeper one when two are as large), decoded from
// its bitmap with the AND mask or from its PNG file.
Bitmap32 decodeIco(const uint8_t* data, size_t size, int64_t maxPixels = kMaxPicturePixels);

// One entry per bitmap, each at most 256 x 256: a 256 x 256 picture as PNG, the others as 32-bit
// bitmaps with an AND mask that is set where alpha is 0.
std::vector<uint8_t> encodeIco(const std::vector<Bitmap32>& images);

}  // namespace jig::codecs
