// SPDX-License-Identifier: GPL-2.0-or-later
#include <benchmark/benchmark.h>

#include "session/skin_items.h"

// The shape of a skinned window from its picture: a skin of the demo's size with rounded corners
// and, for the worst case, a picture striped every other pixel.

namespace {

TBitmap32 RoundedSkin(int32_t W, int32_t H, int32_t Radius) {
  TBitmap32 b(W, H, 0xFF8A5A30);
  for (int32_t y = 0; y < Radius; ++y)
    for (int32_t x = 0; x < Radius; ++x) {
      const int32_t dx = Radius - x, dy = Radius - y;
      if (dx * dx + dy * dy <= Radius * Radius) continue;
      b.SetPixel(x, y, clBlack32), b.SetPixel(W - 1 - x, y, clBlack32);
      b.SetPixel(x, H - 1 - y, clBlack32), b.SetPixel(W - 1 - x, H - 1 - y, clBlack32);
    }
  return b;
}

void BM_RegionOfARoundedSkin(benchmark::State& state) {
  const TBitmap32 skin = RoundedSkin(820, 640, 28);
  size_t rects = 0;
  for (auto _ : state) {
    const std::vector<TRect> region = MakeWindowRegion(skin, clBlack32);
    rects = region.size();
    benchmark::DoNotOptimize(region.data());
  }
  state.counters["rects"] = double(rects);
}
BENCHMARK(BM_RegionOfARoundedSkin)->Unit(benchmark::kMicrosecond);

void BM_RegionOfAStripedPicture(benchmark::State& state) {
  TBitmap32 b(1024, 768, 0xFF808080);
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = y & 1; x < b.Width(); x += 2) b.SetPixel(x, y, clBlack32);
  size_t rects = 0;
  for (auto _ : state) {
    const std::vector<TRect> region = MakeWindowRegion(b, clBlack32);
    rects = region.size();
    benchmark::DoNotOptimize(region.data());
  }
  state.counters["rects"] = double(rects);
}
BENCHMARK(BM_RegionOfAStripedPicture)->Unit(benchmark::kMillisecond);

}  // namespace
