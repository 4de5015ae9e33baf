// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "engine/engine_layer.h"
#include "platform/core/bitmap32.h"

namespace jig::engine {

// Pixels resampled to another size for a zoomed view: averaged over the area each target pixel
// covers when shrinking, interpolated linearly when enlarging, always in premultiplied colour so
// that transparent pixels lend no colour to their neighbours.
//
// SharpRims: when enlarging, the alpha ramp at a rim is steepened by the enlargement, so an
// edge a board pixel wide shows a device pixel wide instead of being smeared over two.
struct ResampleOptions {
  bool sharpRims = false;
};

// Src is straight-alpha ARGB of SrcW x SrcH; Dst gets DstW x DstH pixels, straight alpha.
void resamplePixels(const Argb32* src, int32_t srcW, int32_t srcH, Argb32* dst, int32_t dstW, int32_t dstH,
                    ResampleOptions options = {});

// A resampled image ready to blend: Width x Height straight-alpha pixels.
struct ScaledImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Argb32> pixels;
  bool empty() const { return pixels.empty(); }
  size_t bytes() const { return pixels.size() * sizeof(Argb32); }
};

}  // namespace jig::engine
