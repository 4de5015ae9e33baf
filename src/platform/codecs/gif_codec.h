// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/bitmap32.h"

namespace jig::codecs {

// The first frame of a GIF file, through giflib.
//
// The picture has the logical screen's size, transparent (0x00000000) where the frame does not
// cover it; the frame is clipped to the screen and the background colour is not used. A screen of
// zero width or height gives a picture of the frame's size instead. The transparent index of the
// graphic control extension before the frame gives 0x00000000 pixels; indices past the colour map
// give opaque black. A frame with neither a local nor a global colour map is an error, and so is
// LZW data that ends before the frame's last pixel.
Bitmap32 decodeGif(const uint8_t* data, size_t size, int64_t maxPixels = kMaxPicturePixels);

// decodeGif's picture resampled to Target as Bitmap32::stretchFrom does (nearest neighbour),
// without the whole picture ever being held; Target of 0 x 0 is decodeGif.
Bitmap32 decodeGifStretched(const uint8_t* data, size_t size, PictureSize target,
                             int64_t maxPixels = kMaxPicturePixels);

// The size decodeGif gives, from the screen and first frame descriptors, with the same size
// checks; no pixel memory.
PictureSize readGifSize(const uint8_t* data, size_t size, int64_t maxPixels = kMaxPicturePixels);

}  // namespace jig::codecs
