// SPDX-License-Identifier: GPL-2.0-or-later
// Cutting, sprite coding and shadows, each next to a memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pieces/uRLE.h"
#include "pieces/uSimpleTemplates.h"
#include "pieces/uSprCreator2.h"
#include "platform/uFiles.h"
#include "platform/uRandom.h"
#include "platform/uStreams.h"

namespace {
// The build's generated library when it is there, else simple templates of the typical sizes.
const std::vector<uint8_t>& LibraryBytes() {
  static const std::vector<uint8_t> bytes = [] {
    const std::string built = ExtractFilePath(ExecutablePath()) + "../bin/all.qvjc";
    if (FileExists(built)) return ReadWholeFile(built);
    return SimpleLibraryBytes(TypicalLibrarySizes(), 6);
  }();
  return bytes;
}

// Gradients with noise, like a photograph as far as the coder and the resampler can tell.
const TBitmap32& Photo() {
  static const TBitmap32 photo = [] {
    TBitmap32 b(1024, 768);
    uint32_t s = 1;
    for (int32_t y = 0; y < 768; ++y)
      for (int32_t x = 0; x < 1024; ++x) {
        s = s * 1664525u + 1013904223u;
        const uint32_t n = (s >> 24) & 31;
        b.SetPixel(x, y, Color32(uint8_t(x / 5 + n), uint8_t(y / 4 + n), uint8_t((x + y) / 10 + n)));
      }
    return b;
  }();
  return photo;
}

std::unique_ptr<TJigsawSpriteCreator> Cut(int level, int threads) {
  auto c = std::make_unique<TJigsawSpriteCreator>(Photo());
  TMemoryStream lib(LibraryBytes());
  c->Templates().LoadFromStream(lib);
  const TCountRange range = CountRangeForLevel(uint8_t(level));
  c->SetScale(ScaleForPieceCount(range.MinCount, range.MaxCount, 1024, 768, 1024, 768).Scale);
  c->SetBoardWidth(1024);
  c->SetBoardHeight(768);
  c->SetBoardRect(Rect(0, 0, 1024, 768));
  c->SetLevel(uint16_t(level));
  c->SetThreadCount(threads);
  SetRandSeed(42);
  c->Build();
  return c;
}

int64_t SpriteBytes(const TJigsawSpriteCreator& c) {
  int64_t n = 0;
  for (const auto& row : c.Pieces())
    for (const TPieceRec& rec : row)
      for (int32_t s : rec.SpriteSizes) n += s;
  return n;
}

void BM_Cut(benchmark::State& state) {
  const int level = int(state.range(0)), threads = int(state.range(1));
  int64_t pieces = 0, bytes = 0;
  for (auto _ : state) {
    auto c = Cut(level, threads);
    pieces = c->Cols() * c->Rows();
    bytes = SpriteBytes(*c);
    benchmark::DoNotOptimize(c->Pieces().data());
  }
  state.counters["pieces"] = double(pieces);
  state.counters["sprite_bytes"] = double(bytes);
  state.counters["per_piece"] = benchmark::Counter(double(pieces), benchmark::Counter::kIsIterationInvariantRate |
                                                                       benchmark::Counter::kInvert);
}
// Levels 2 and 5 with rotation and shadows, on one thread and on every core.
BENCHMARK(BM_Cut)->ArgNames({"level", "threads"})->Args({2, 1})->Args({2, 0})->Args({5, 1})->Args({5, 0})->Unit(benchmark::kMillisecond);

void BM_MemcpyCutSpriteBytes(benchmark::State& state) {
  const auto c = Cut(int(state.range(0)), 0);
  const size_t n = size_t(SpriteBytes(*c));
  std::vector<uint8_t> a(n, 1), b(n);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_MemcpyCutSpriteBytes)->ArgName("level")->Arg(2)->Arg(5)->Unit(benchmark::kMicrosecond);

// The pixels of every piece of a level-2 cut, back to back: about a third transparent.
const std::vector<TColor32>& PiecePixels() {
  static const std::vector<TColor32> px = [] {
    const auto c = Cut(2, 0);
    std::vector<TColor32> all;
    // The unturned sprites decoded: the pieces' images (their bitmaps are freed once coded).
    for (const auto& row : c->Pieces())
      for (const TPieceRec& p : row) {
        const size_t n = size_t(p.Width) * size_t(p.Height);
        const size_t at = all.size();
        all.resize(at + n);
        TRLE::Decode(p.Sprites[0].data(), p.Sprites[0].size(), all.data() + at, n * sizeof(TColor32));
      }
    return all;
  }();
  return px;
}

void BM_RLEEncode(benchmark::State& state) {
  const auto& px = PiecePixels();
  for (auto _ : state) benchmark::DoNotOptimize(TRLE::EncodeBytes(px.data(), px.size() * 4));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size() * 4));
}
BENCHMARK(BM_RLEEncode)->Unit(benchmark::kMicrosecond);

void BM_RLEDecode(benchmark::State& state) {
  const auto& px = PiecePixels();
  const std::vector<uint8_t> coded = TRLE::EncodeBytes(px.data(), px.size() * 4);
  std::vector<TColor32> out(px.size());
  for (auto _ : state) {
    TRLE::Decode(coded.data(), coded.size(), out.data(), out.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(px.size() * 4));
  state.counters["coded_ratio"] = double(coded.size()) / double(px.size() * 4);
}
BENCHMARK(BM_RLEDecode)->Unit(benchmark::kMicrosecond);

void BM_MemcpyPiecePixels(benchmark::State& state) {
  const auto& px = PiecePixels();
  std::vector<TColor32> out(px.size());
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
  std::vector<TColor32> img(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) img[size_t(y) * w + size_t(x)] = ((x / 37 + y / 41) % 3) ? 0xFF808080 : 0;
  for (auto _ : state) benchmark::DoNotOptimize(MakeShadow(img.data(), w, h));
  state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_MakeShadowPerMegapixel)->Unit(benchmark::kMillisecond);
}  // namespace
