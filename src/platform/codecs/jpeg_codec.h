// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"

namespace jig::codecs {

// JPEG through libjpeg, from and to memory.
//
// Decoding gives opaque pixels from grey, YCbCr/RGB and CMYK/YCCK files; CMYK is taken as
// Adobe writes it (inverted), which is what CMYK JPEG files in the wild are. The header's size is
// checked before any pixel memory is taken. A file that ends before its end-of-image marker is an
// error (libjpeg would pad it with grey); so is a file with more than 500 scans.
Bitmap32 decodeJpeg(const uint8_t* data, size_t size, int64_t maxPixels = kMaxPicturePixels);

// The same decode at the smallest of libjpeg's scales (1/8 to 8/8) whose picture still has at
// least Need's width and height (each capped at the picture's own), so a large photo never
// exists at full size in memory. A Need of 0 x 0 is the full size.
Bitmap32 decodeJpegScaled(const uint8_t* data, size_t size, PictureSize need,
                           int64_t maxPixels = kMaxPicturePixels);

// The size decodeJpeg gives, from the header alone, with the same size checks; no pixel memory.
PictureSize readJpegSize(const uint8_t* data, size_t size, int64_t maxPixels = kMaxPicturePixels);

// Baseline YCbCr at the given quality (1 to 100), libjpeg's defaults otherwise; alpha is dropped.
std::vector<uint8_t> encodeJpeg(const Bitmap32& bmp, int quality = 90);

}  // namespace jig::codecs
