// SPDX-License-Identifier: GPL-2.0-or-later
// Levels 6 to 9 from full-resolution photos: the decode, the cut on one thread and on every core,
// and the peak memory of a round to its first frame, each next to today's level-5 round of the
// same photo (decoded at the reduced size it needs) in the same run.
#include <benchmark/benchmark.h>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/all_layers.h"
#include "bench_support.h"
#include "old_cell_generator.h"
#include "engine/headless_host.h"
#include "engine/puzzle_board.h"
#include "pieces/large_levels.h"
#include "pieces/piece_cutter.h"
#include "session/game_session.h"
#include "platform/codecs/jpeg_codec.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/random.h"
#include "templategen/template_generator.h"
#include "support/simple_templates.h"

namespace {
constexpr int32_t kBoardW = 1920, kBoardH = 1080;


// Gradients with noise, like a photograph as far as the coder, the resampler and JPEG can tell.
Bitmap32 makePhoto(int32_t w, int32_t h) {
  Bitmap32 b(w, h);
  uint32_t s = 1;
  for (int32_t y = 0; y < h; ++y) {
    Argb32* row = b.scanLine(y);
    for (int32_t x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      const uint32_t n = (s >> 24) & 31;
      row[x] = color32(uint8_t(x * 200 / w + n), uint8_t(y * 220 / h + n), uint8_t((x + y) / 20 + n));
    }
  }
  return b;
}

const std::vector<uint8_t>& jpegOf(int32_t w, int32_t h) {
  static std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> cache;
  auto& bytes = cache[{w, h}];
  if (bytes.empty()) bytes = encodeJpeg(makePhoto(w, h), 90);
  return bytes;
}

const Bitmap32& decoded(int32_t w, int32_t h) {
  static std::map<std::pair<int32_t, int32_t>, Bitmap32> cache;
  auto it = cache.find({w, h});
  if (it == cache.end()) {
    const auto& j = jpegOf(w, h);
    it = cache.emplace(std::make_pair(w, h), decodeJpeg(j.data(), j.size())).first;
  }
  return it->second;
}

// Today's round decodes no more of the photo than a level 0..5 cut uses.
Bitmap32 decodeForLevel(int level, int32_t w, int32_t h) {
  const auto& j = jpegOf(w, h);
  return decodeJpegScaled(j.data(), j.size(), cutNeedForLevel(level, kBoardW, kBoardH));
}

// PlayArea, when given, gets the round's own area (0 x 0: the board) and the pieces scatter over
// it, as a round of the game does.
std::unique_ptr<PieceCutter> cutOf(int level, int threads, Bitmap32&& picture, PictureSize size,
                                   Point* playArea = nullptr) {
  auto c = std::make_unique<PieceCutter>(std::move(picture), size);
  MemoryStream lib(libraryBytes());
  c->templates().readFrom(lib);
  const PieceCountRange range = countRangeForLevel(uint8_t(level));
  c->setScale(scaleForPieceCount(range.minCount, range.maxCount, size.width, size.height, kBoardW, kBoardH).scale);
  c->setBoardWidth(kBoardW);
  c->setBoardHeight(kBoardH);
  c->setBoardRect(Rect{0, 0, kBoardW, kBoardH});
  c->setLevel(uint16_t(level));
  c->setThreadCount(threads);
  if (playArea)
    c->scatterArea = [&](Point assembled) {
      *playArea = GameSession::playAreaFor(level, assembled, kBoardW, kBoardH);
      return playArea->x > 0 ? Rect{0, 0, playArea->x, playArea->y} : c->boardRect();
    };
  setRandomSeed(42);
  c->build();
  c->scatterArea = nullptr;
  return c;
}

// ---- memory ----

// Peak resident memory of a round of a 5120 x 2880 JPEG photo from its bytes to the first frame
// on a 1920 x 1080 board: decode, cut on every core, the engine and its first full redraw. In a
// child process whose high-water mark is reset first; level 5 is today's round of the same photo.
// With "area" 1 the round is the game's: the pieces scatter over the level's play area, and the
// first frame shows all of it fitted in the board (pieces resampled to the fitted scale).
// Registered first: a child inherits the heap the runs before it left, and would count fewer pages
// if it could reuse theirs.
void BM_RoundPeakMemory(benchmark::State& state) {
  const int level = int(state.range(0));
  const bool onArea = state.range(1) != 0;
  jpegOf(5120, 2880);
  std::array<int64_t, 3> figures{};  // peak, pieces, sprite and shadow bytes
  for (auto _ : state) {
    const bool measured = measureInChild(figures, [&](int64_t base, std::array<int64_t, 3>& out) {
      Bitmap32 picture = decodeForLevel(level, 5120, 2880);
      Point playArea{0, 0};
      auto c = cutOf(level, 0, std::move(picture), PictureSize{5120, 2880}, onArea ? &playArea : nullptr);
      out[1] = int64_t(c->cols()) * c->rows();
      for (const auto& row : c->pieces())
        for (const Piece& p : row) {
          for (int32_t s : p.spriteSizes) out[2] += s;
          for (const auto& s : p.shadows) out[2] += int64_t(s.size() * sizeof(Argb32));
        }
      HeadlessPlayArea area(kBoardW, kBoardH);
      HeadlessHostServices app;
      // The round keeps its picture (the session holds it for the next cut), so the cutter's
      // copy stays.
      PuzzleBoard board(&area, BoardBackground{}, std::move(*c), app);
      if (playArea.x > 0) board.setPlayArea(BoardBackground{}, playArea.x, playArea.y);
      board.redraw(true);
      out[0] = peakResident() - base;
    });
    if (!measured) {
      state.SkipWithError("the child could not measure its memory");
      break;
    }
  }
  const double mb = 1024.0 * 1024.0;
  state.counters["peak_MB"] = double(figures[0]) / mb;
  state.counters["pieces"] = double(figures[1]);
  state.counters["piece_bytes_MB"] = double(figures[2]) / mb;
}
BENCHMARK(BM_RoundPeakMemory)
    ->ArgNames({"level", "area"})
    ->Args({5, 0})
    ->Args({9, 0})
    ->Args({9, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---- decode ----

// The whole 4000 x 3000 photo (levels 6..9) against the reduced decode of levels 0..5.
void BM_DecodePhoto(benchmark::State& state) {
  const int level = int(state.range(0));
  jpegOf(4000, 3000);
  int64_t pixels = 0;
  for (auto _ : state) {
    const Bitmap32 b = decodeForLevel(level, 4000, 3000);
    pixels = int64_t(b.width()) * b.height();
    benchmark::DoNotOptimize(b.pixels());
  }
  state.counters["megapixels"] = double(pixels) / 1e6;
}
BENCHMARK(BM_DecodePhoto)->ArgName("level")->Arg(5)->Arg(8)->Unit(benchmark::kMillisecond);

// ---- cut ----

// The cut of the decoded 4000 x 3000 photo: level 5 as today (from its reduced decode) and the
// large levels from the whole photo. The picture's copy is made outside the timing.
void BM_CutPhoto(benchmark::State& state) {
  const int level = int(state.range(0)), threads = int(state.range(1));
  const Bitmap32 source = isLargeLevel(level) ? decoded(4000, 3000) : decodeForLevel(level, 4000, 3000);
  int64_t pieces = 0;
  int32_t cell = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Bitmap32 copy = source;
    state.ResumeTiming();
    auto c = cutOf(level, threads, std::move(copy), PictureSize{4000, 3000});
    pieces = int64_t(c->cols()) * c->rows();
    cell = c->templates().width() / std::max<int32_t>(c->cols(), 1);
    state.PauseTiming();
    c.reset();  // freeing 5000 pieces is not the cut's time
    state.ResumeTiming();
  }
  state.counters["pieces"] = double(pieces);
  state.counters["cell"] = double(cell);
}
BENCHMARK(BM_CutPhoto)
    ->ArgNames({"level", "threads"})
    ->Args({5, 1})
    ->Args({5, 0})
    ->Args({6, 1})
    ->Args({7, 1})
    ->Args({8, 1})
    ->Args({8, 0})
    ->Args({9, 1})
    ->Args({9, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

namespace {
// The part of a large level's cut that draws its templates, on one thread, by cell size.
void BM_DrawCellTemplates(benchmark::State& state) {
  const auto cell = uint8_t(state.range(0));
  for (auto _ : state) {
    const GeneratedLibrary lib = generateTemplatesForCell(cell, cell, kLargeTemplatesPerOrientation, largeTemplateSeed(), 1);
    benchmark::DoNotOptimize(lib.templates.data());
  }
}
BENCHMARK(BM_DrawCellTemplates)->ArgName("cell")->Arg(48)->Arg(76)->Arg(153)->Unit(benchmark::kMillisecond);

// The same before every corner was made to fit (the baseline).
void BM_DrawCellTemplatesBeforeCornerFix(benchmark::State& state) {
  const auto cell = uint8_t(state.range(0));
  for (auto _ : state) {
    const GeneratedLibrary lib =
        old_cellgen::generateTemplatesForCell(cell, cell, kLargeTemplatesPerOrientation, largeTemplateSeed(), 1);
    benchmark::DoNotOptimize(lib.templates.data());
  }
}
BENCHMARK(BM_DrawCellTemplatesBeforeCornerFix)
    ->ArgName("cell")
    ->Arg(48)
    ->Arg(76)
    ->Arg(153)
    ->Unit(benchmark::kMillisecond);
}  // namespace
