// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"

namespace jig::codecs {

// Windows bitmaps.
//
// Read: the file header followed by a core (12-byte), info (40), 52- or 56-byte info, V4 (108) or
// V5 (124) header; 1, 4 and 8 bits through the palette, 16 bits (555, or bit fields such as 565),
// 24 bits, 32 bits (BI_RGB or bit fields); RLE8 and RLE4 with their escapes; bottom-up and top-down.
// Choices where readers differ:
// - 32-bit BI_RGB: the fourth byte is alpha, unless it is 0 in every pixel; then the picture is
//   opaque (most writers leave it 0). Bit fields with an alpha mask keep their alpha as stored.
// - Palette entries are opaque; indices past the palette give opaque black. A palette that runs
//   into the pixel data is cut short at the pixel data offset.
// - RLE pixels that the data never writes (delta skips, early end of line or bitmap) are
//   transparent (0x00000000); runs past the end of a row are clipped.
// - The pixel data must be complete, row padding included; a shorter file is an error.
Bitmap32 decodeBmp(const uint8_t* data, size_t size, int64_t maxPixels = kMaxPicturePixels);

// The header-without-file-header form. With icoMaskHalf (the form inside icon files) the height
// counts the colour rows and the AND mask rows together; the mask (1 bit per pixel, rows padded to
// 32 bits) follows the colour rows and makes its set pixels transparent (0x00000000). A 32-bit
// image whose alpha is not 0 everywhere uses its alpha and ignores the mask; only BI_RGB and bit
// fields are allowed then.
Bitmap32 decodeDib(const uint8_t* data, size_t size, bool icoMaskHalf, int64_t maxPixels = kMaxPicturePixels);

// A bottom-up BI_RGB file with a 40-byte info header; bits is 24 (alpha dropped) or 32 (alpha in
// the fourth byte). A 32-bit picture that is transparent everywhere reads back opaque.
std::vector<uint8_t> encodeBmp(const Bitmap32& bmp, int bits = 24);

// The icon-file form of a 32-bit picture: info header with the doubled height, BGRA rows bottom-up,
// then the AND mask with a set bit wherever alpha is 0.
std::vector<uint8_t> encodeIcoDib(const Bitmap32& bmp);

}  // namespace jig::codecs
