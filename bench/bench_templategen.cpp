// SPDX-License-Identifier: GPL-2.0-or-later
// The template library's generator against the one it replaced, in one run: drawing the whole
// library, and cutting a 1024 x 768 photo with each library at levels 2 and 5.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "old_template_generator.h"
#include "pieces/piece_cutter.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/file_contents.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"
#include "template_generator.h"

namespace {

std::vector<uint8_t> generate(bool old, unsigned threads = 0) {
  return old ? old_templategen::generateTemplateLibrary(kDefaultTemplateSeed)
             : generateTemplateLibrary(kDefaultTemplateSeed, threads);
}

// The old generator ran on one thread; the new one on one, and on every core as the build runs it.
void BM_GenerateLibrary(benchmark::State& state) {
  const bool old = state.range(0) == 0;
  const unsigned threads = unsigned(state.range(1));
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> lib = generate(old, threads);
    bytes = lib.size();
    benchmark::DoNotOptimize(lib.data());
  }
  state.SetLabel(old ? "old" : "new");
  state.counters["library_bytes"] = double(bytes);
}
BENCHMARK(BM_GenerateLibrary)
    ->ArgNames({"new", "threads"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A demo photo stretched to 1024 x 768, the largest picture a round cuts unshrunk.
const Bitmap32& photo() {
  static const Bitmap32 kPhoto = [] {
    const std::vector<uint8_t> jpeg = readWholeFile(std::string(JIG_DEMO_PICTURES) + "/dune.jpg");
    const Bitmap32 decoded = decodePicture(jpeg.data(), jpeg.size());
    Bitmap32 b;
    b.stretchFrom(decoded, 1024, 768);
    return b;
  }();
  return kPhoto;
}

const std::vector<uint8_t>& library(bool old) {
  if (old) {
    static const std::vector<uint8_t> kLib = generate(true);
    return kLib;
  }
  static const std::vector<uint8_t> kLib = generate(false);
  return kLib;
}

// What every round pays before it cuts: reading the library.
void BM_LoadLibrary(benchmark::State& state) {
  const bool old = state.range(0) == 0;
  for (auto _ : state) {
    TemplateLibrary c;
    MemoryStream lib(library(old));
    c.readFrom(lib);
    benchmark::DoNotOptimize(c.templateCount());
  }
  state.SetLabel(old ? "old library" : "new library");
}
BENCHMARK(BM_LoadLibrary)->ArgName("new")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Cut(benchmark::State& state) {
  const bool old = state.range(0) == 0;
  const int level = int(state.range(1));
  int64_t pieces = 0;
  for (auto _ : state) {
    auto c = std::make_unique<PieceCutter>(photo());
    MemoryStream lib(library(old));
    c->templates().readFrom(lib);
    const PieceCountRange range = countRangeForLevel(uint8_t(level));
    c->setScale(scaleForPieceCount(range.minCount, range.maxCount, 1024, 768, 1024, 768).scale);
    c->setBoardWidth(1024);
    c->setBoardHeight(768);
    c->setBoardRect(Rect{0, 0, 1024, 768});
    c->setLevel(uint16_t(level));
    c->setThreadCount(1);
    setRandomSeed(42);
    c->build();
    pieces = c->cols() * c->rows();
    benchmark::DoNotOptimize(c->pieces().data());
  }
  state.SetLabel(old ? "old library" : "new library");
  state.counters["pieces"] = double(pieces);
}
// One thread, so the two libraries meet the same machine.
BENCHMARK(BM_Cut)->ArgNames({"new", "level"})->Args({0, 2})->Args({1, 2})->Args({0, 5})->Args({1, 5})->Unit(benchmark::kMillisecond);

}  // namespace
