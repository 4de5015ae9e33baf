// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "app/all_layers.h"
#include "platform/core/bitmap32.h"

// A photo-like opaque picture: gradients and noise, never a transparent pixel. The same seed
// always gives the same pixels, so cuts and codecs see the same picture on every run.
Bitmap32 photoPicture(int32_t width, int32_t height, uint32_t seed = 1);
