// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"

namespace jig::codecs {

// PNG through libpng, from and to memory.
//
// Decoding expands every colour type and depth to 8-bit ARGB: palette and tRNS give alpha, grey
// becomes RGB, 16-bit samples are scaled down; gamma and colour-space chunks are not applied. A
// file that ends before its IEND chunk is an error.
Bitmap32 decodePng(const uint8_t* data, size_t size, int64_t maxPixels = kMaxPicturePixels);

// 8-bit RGB when every pixel is opaque, else 8-bit RGBA (not premultiplied); not interlaced.
std::vector<uint8_t> encodePng(const Bitmap32& bmp);

}  // namespace jig::codecs
