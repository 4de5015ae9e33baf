// SPDX-License-Identifier: GPL-2.0-or-later
// Cutting, sprite coding and shadows, each next to a memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "bench_support.h"
#include "pieces/piece_cutter.h"
#include "pieces/sprite_rle.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"
#include "support/simple_templates.h"

namespace {

// Gradients with noise, like a photograph as far as the coder and the resampler can tell.
Bitmap32 makePhoto() {
  Bitmap32 b(1024, 768);
  uint32_t s = 1;
  for (int32_t y = 0; y < 768; ++y)
    for (int32_t x = 0; x < 1024; ++x) {
      s = s * 1664525u + 1013904223u;
      const uint32_t n = (s >> 24) & 31;
      b.setPixel(x, y, color32(uint8_t(x / 5 + n), uint8_t(y / 4 + n), uint8_t((x + y) / 10 + n)));
    }
  return b;
}

const Bitmap32& photo() {
  static const Bitmap32 kPhoto = makePhoto();
  return kPhoto;
}

std::unique_ptr<PieceCutter> cut(int level, int threads, Bitmap32 picture = photo()) {
  auto c = std::make_unique<PieceCutter>(std::move(picture));
  MemoryStream lib(libraryBytes());
  c->templates().readFrom(lib);
  const PieceCountRange range = countRangeForLevel(uint8_t(level));
  c->setScale(scaleForPieceCount(range.minCount, range.maxCount, 1024, 768, 1024, 768).scale);
  c->setBoardWidth(1024);
  c->setBoardHeight(768);
  c->setBoardRect(Rect{0, 0, 1024, 768});
  c->setLevel(uint16_t(level));
  c->setThreadCount(threads);
  setRandomSeed(42);
  c->build();
  return c;
}

int64_t spriteBytes(const PieceCutter& c) {
  int64_t n = 0;
  for (const auto& row : c.pieces())
    for (const Piece& rec : row)
      for (int32_t s : rec.spriteSizes) n += s;
  return n;
}

// What the pieces hold: their coded sprites and the shadows made so far.
int64_t shadowBytes(const PieceCutter& c) {
  int64_t n = 0;
  for (const auto& row : c.pieces())
    for (const Piece& rec : row)
      for (const auto& s : rec.shadows) n += int64_t(s.size() * sizeof(Argb32));
  return n;
}

// Peak resident memory of a cut of the 1024 x 768 photo against the decoded photo alone, both
// above what the process held before, measured in a child process whose high-water mark is reset
// first. Registered before the others: a child inherits the heap the runs before it left, and
// would count fewer pages if it could reuse theirs.
void BM_CutPeakMemory(benchmark::State& state) {
  const int level = int(state.range(0)), threads = int(state.range(1));
  std::array<int64_t, 4> figures{};  // picture, peak, sprites, shadows
  for (auto _ : state) {
    const bool measured = measureInChild(figures, [&](int64_t base, std::array<int64_t, 4>& out) {
      Bitmap32 picture = makePhoto();
      out[0] = peakResident() - base;
      const auto c = cut(level, threads, std::move(picture));
      out[1] = peakResident() - base;
      out[2] = spriteBytes(*c);
      out[3] = shadowBytes(*c);
    });
    if (!measured) {
      state.SkipWithError("the child could not measure its memory");
      break;
    }
  }
  const double mb = 1024.0 * 1024.0;
  state.counters["picture_MB"] = double(figures[0]) / mb;
  state.counters["peak_MB"] = double(figures[1]) / mb;
  state.counters["sprites_MB"] = double(figures[2]) / mb;
  state.counters["shadows_MB"] = double(figures[3]) / mb;
  // The goal: the pieces' own bytes and at most one copy of the picture.
  state.counters["peak_over_goal"] = double(figures[1]) / double(figures[0] + figures[2] + figures[3]);
}
BENCHMARK(BM_CutPeakMemory)
    ->ArgNames({"level", "threads"})
    ->Args({5, 1})
    ->Args({5, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_Cut(benchmark::State& state) {
  const int level = int(state.range(0)), threads = int(state.range(1));
  int64_t pieces = 0, bytes = 0;
  for (auto _ : state) {
    auto c = cut(level, threads);
    pieces = c->cols() * c->rows();
    bytes = spriteBytes(*c);
    benchmark::DoNotOptimize(c->pieces().data());
  }
  state.counters["pieces"] = double(pieces);
  state.counters["sprite_bytes"] = double(bytes);
  state.counters["per_piece"] = benchmark::Counter(double(pieces), benchmark::Counter::kIsIterationInvariantRate |
                                                                       benchmark::Counter::kInvert);
}
// Levels 2 and 5 with rotation and shadows, on one thread and on every core.
BENCHMARK(BM_Cut)->ArgNames({"level", "threads"})->Args({2, 1})->Args({2, 0})->Args({5, 1})->Args({5, 0})->Unit(benchmark::kMillisecond);

void BM_MemcpyCutSpriteBytes(benchmark::State& state) {
  const auto c = cut(int(state.range(0)), 0);
  const size_t n = size_t(spriteBytes(*c));
  std::vector<uint8_t> a(n, 1), b(n);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_MemcpyCutSpriteBytes)->ArgName("level")->Arg(2)->Arg(5)->Unit(benchmark::kMicrosecond);

// The pixels of every piece of a level-2 cut, back to back: about a third transparent.
const std::vector<Argb32>& piecePixels() {
  static const std::vector<Argb32> kPx = [] {
    const auto c = cut(2, 0);
    std::vector<Argb32> all;
    // The unturned pieces: their images (their bitmaps are freed once coded).
    std::vector<Argb32> px;
    for (const auto& row : c->pieces())
      for (const Piece& p : row) {
        turnPixelsOf(p, 0, px);
        all.insert(all.end(), px.begin(), px.end());
      }
    return all;
  }();
  return kPx;
}

void BM_RLEEncode(benchmark::State& state) {
  const auto& px = piecePixels();
  for (auto _ : state) benchmark::DoNotOptimize(SpriteRunLength::encodeBytes(px.data(), px.size() * 4));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size() * 4));
}
BENCHMARK(BM_RLEEncode)->Unit(benchmark::kMicrosecond);

void BM_RLEDecode(benchmark::State& state) {
  const auto& px = piecePixels();
  const std::vector<uint8_t> coded = SpriteRunLength::encodeBytes(px.data(), px.size() * 4);
  std::vector<Argb32> out(px.size());
  for (auto _ : state) {
    SpriteRunLength::decode(coded.data(), coded.size(), out.data(), out.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size() * 4));
  state.counters["coded_ratio"] = double(coded.size()) / double(px.size() * 4);
}
BENCHMARK(BM_RLEDecode)->Unit(benchmark::kMicrosecond);

void BM_MemcpyPiecePixels(benchmark::State& state) {
  const auto& px = piecePixels();
  std::vector<Argb32> out(px.size());
  for (auto _ : state) {
    std::memcpy(out.data(), px.data(), px.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size() * 4));
}
BENCHMARK(BM_MemcpyPiecePixels)->Unit(benchmark::kMicrosecond);

// One megapixel of piece-like alpha.
void BM_MakeShadowPerMegapixel(benchmark::State& state) {
  const int32_t w = 1024, h = 1024;
  std::vector<Argb32> img(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) img[size_t(y) * w + size_t(x)] = ((x / 37 + y / 41) % 3) ? 0xFF808080 : 0;
  for (auto _ : state) benchmark::DoNotOptimize(makeShadow(img.data(), w, h));
  state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_MakeShadowPerMegapixel)->Unit(benchmark::kMillisecond);
}  // namespace
