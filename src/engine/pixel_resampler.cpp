// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/pixel_resampler.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_layer.h"

namespace jig::engine {

namespace {
// Resizes an ARGB picture in two passes, first along the rows and then down the columns. For each
// axis a table lists the source pixels behind every target pixel with their weights, so shrinking
// and enlarging run through the same loops. The float buffer between the passes holds alpha and
// colour multiplied by alpha; the second pass divides the alpha out again.
struct Tap {
  int32_t index;
  float weight;
};

// For each target pixel along one axis, the source pixels it takes and their weights (summing to 1).
void axisTaps(int32_t srcN, int32_t dstN, std::vector<int32_t>& first, std::vector<Tap>& taps) {
  // The taps of target pixel i run from first[i] up to first[i + 1]; the extra last entry closes
  // the final pixel.
  first.assign(size_t(dstN) + 1, 0);
  taps.clear();
  const double r = double(srcN) / dstN;  // source pixels per target pixel
  for (int32_t i = 0; i < dstN; ++i) {
    first[size_t(i)] = int32_t(taps.size());
    if (r > 1.0) {
      // From 5 pixels to 2, r is 2.5: target 0 covers 0 to 2.5 and takes sources 0, 1 and 2 with
      // weights 0.4, 0.4 and 0.2.
      const double a = i * r, b = (i + 1) * r;
      for (auto j = int32_t(std::floor(a)); j < std::min(srcN, int32_t(std::ceil(b))); ++j) {
        const double w = std::min(b, double(j + 1)) - std::max(a, double(j));
        if (w > 1e-9) taps.push_back(Tap{j, float(w / r)});
      }
    } else {
      // Pixel centres are matched. From 2 pixels to 4, target 0 gives c = -0.25, so both taps
      // clamp to source 0 with weights 0.25 and 0.75.
      const double c = (i + 0.5) * r - 0.5;
      const auto j = int32_t(std::floor(c));
      const auto f = float(c - j);
      taps.push_back(Tap{std::clamp(j, 0, srcN - 1), 1.0f - f});
      taps.push_back(Tap{std::clamp(j + 1, 0, srcN - 1), f});
    }
  }
  first[size_t(dstN)] = int32_t(taps.size());
}

inline uint8_t toByte(float v) { return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); }
}  // namespace

void resamplePixels(const Argb32* src, int32_t srcW, int32_t srcH, Argb32* dst, int32_t dstW, int32_t dstH,
                    ResampleOptions options) {
  if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return;
  // Scratch kept per thread: a zoom step resamples thousands of small pictures.
  thread_local std::vector<int32_t> firstX, firstY;
  thread_local std::vector<Tap> tapsX, tapsY;
  thread_local std::vector<float> across;
  axisTaps(srcW, dstW, firstX, tapsX);
  axisTaps(srcH, dstH, firstY, tapsY);

  // Rows across first, premultiplied, into DstW x SrcH.
  across.resize(size_t(dstW) * size_t(srcH) * 4);
  for (int32_t y = 0; y < srcH; ++y) {
    const Argb32* row = src + size_t(y) * size_t(srcW);
    float* out = across.data() + size_t(y) * size_t(dstW) * 4;
    for (int32_t x = 0; x < dstW; ++x) {
      float a = 0, r = 0, g = 0, b = 0;
      for (int32_t t = firstX[size_t(x)]; t < firstX[size_t(x) + 1]; ++t) {
        const Argb32 p = row[tapsX[size_t(t)].index];
        const float pa = float(p >> 24) * tapsX[size_t(t)].weight;
        a += pa;
        r += pa * float((p >> 16) & 0xFF);
        g += pa * float((p >> 8) & 0xFF);
        b += pa * float(p & 0xFF);
      }
      out[x * 4 + 0] = a;
      out[x * 4 + 1] = r;
      out[x * 4 + 2] = g;
      out[x * 4 + 3] = b;
    }
  }
  // The smaller enlargement of the two axes counts, and never less than 1, so a picture shrunk
  // along either axis keeps its alpha ramp.
  const float sharpen = options.sharpRims ? float(std::max(1.0, std::min(double(dstW) / srcW, double(dstH) / srcH))) : 1.0f;
  for (int32_t y = 0; y < dstH; ++y) {
    Argb32* out = dst + size_t(y) * size_t(dstW);
    for (int32_t x = 0; x < dstW; ++x) {
      float a = 0, r = 0, g = 0, b = 0;
      for (int32_t t = firstY[size_t(y)]; t < firstY[size_t(y) + 1]; ++t) {
        const float* p = across.data() + (size_t(tapsY[size_t(t)].index) * size_t(dstW) + size_t(x)) * 4;
        const float w = tapsY[size_t(t)].weight;
        a += p[0] * w;
        r += p[1] * w;
        g += p[2] * w;
        b += p[3] * w;
      }
      if (a <= 0.001f) {
        out[x] = 0;
        continue;
      }
      float shownA = a;
      // The ramp turns about half alpha: with sharpen at 2, 191.25 becomes 255, 63.75 becomes 0
      // and 127.5 stays.
      if (sharpen > 1.0f) shownA = std::clamp((a - 127.5f) * sharpen + 127.5f, 0.0f, 255.0f);
      const uint8_t ab = toByte(shownA);
      // The colour sums were built with the unsharpened alpha, so they are divided by a and not by
      // shownA.
      out[x] = ab == 0 ? 0 : color32(toByte(r / a), toByte(g / a), toByte(b / a), ab);
    }
  }
}

}  // namespace jig::engine
