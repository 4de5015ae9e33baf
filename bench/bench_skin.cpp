// SPDX-License-Identifier: GPL-2.0-or-later
#include <benchmark/benchmark.h>

#include "app/all_layers.h"
#include "session/skin_items.h"

// The shape of a skinned window from its picture: a skin of the demo's size with rounded corners
// and, for the worst case, a picture striped every other pixel.

namespace {

Bitmap32 roundedSkin(int32_t w, int32_t h, int32_t radius) {
  Bitmap32 b(w, h, 0xFF8A5A30);
  for (int32_t y = 0; y < radius; ++y)
    for (int32_t x = 0; x < radius; ++x) {
      const int32_t dx = radius - x, dy = radius - y;
      if (dx * dx + dy * dy <= radius * radius) continue;
      b.setPixel(x, y, kBlack32), b.setPixel(w - 1 - x, y, kBlack32);
      b.setPixel(x, h - 1 - y, kBlack32), b.setPixel(w - 1 - x, h - 1 - y, kBlack32);
    }
  return b;
}

void BM_RegionOfARoundedSkin(benchmark::State& state) {
  const Bitmap32 skin = roundedSkin(820, 640, 28);
  size_t rects = 0;
  for (auto _ : state) {
    const std::vector<Rect> region = makeWindowRegion(skin, kBlack32);
    rects = region.size();
    benchmark::DoNotOptimize(region.data());
  }
  state.counters["rects"] = double(rects);
}
BENCHMARK(BM_RegionOfARoundedSkin)->Unit(benchmark::kMicrosecond);

void BM_RegionOfAStripedPicture(benchmark::State& state) {
  Bitmap32 b(1024, 768, 0xFF808080);
  for (int32_t y = 0; y < b.height(); ++y)
    for (int32_t x = y & 1; x < b.width(); x += 2) b.setPixel(x, y, kBlack32);
  size_t rects = 0;
  for (auto _ : state) {
    const std::vector<Rect> region = makeWindowRegion(b, kBlack32);
    rects = region.size();
    benchmark::DoNotOptimize(region.data());
  }
  state.counters["rects"] = double(rects);
}
BENCHMARK(BM_RegionOfAStripedPicture)->Unit(benchmark::kMillisecond);

}  // namespace
