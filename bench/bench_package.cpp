// SPDX-License-Identifier: GPL-2.0-or-later
// Loading a package into the project, against its floor in the same run: a raw read of the
// file plus one decode of every picture it carries. Beside them, the part of the load no reader
// can avoid: inflating the body, and the package taken from the end of the demo executable as
// the game takes it. The packages are the build's bin/demo.jigpkg and bin/skinned.jigpkg beside the
// benchmark's folder.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "package/appended_data.h"
#include "package/puzzle_project.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

namespace {

std::string binFile(const char* name) { return extractFilePath(executablePath()) + "../bin/" + name; }

bool present(benchmark::State& state, const std::string& file) {
  if (fileExists(file)) return true;
  state.SkipWithError(("no " + file).c_str());
  return false;
}

void BM_LoadPackage(benchmark::State& state, const char* name) {
  const std::string file = binFile(name);
  if (!present(state, file)) return;
  for (auto _ : state) {
    FileStream s(file, FileMode::OpenRead);
    PuzzleProject project;
    project.readFrom(s);
    benchmark::DoNotOptimize(project.pictures.size());
  }
}
BENCHMARK_CAPTURE(BM_LoadPackage, demo, "demo.jigpkg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadPackage, skinned, "skinned.jigpkg")->Unit(benchmark::kMillisecond);

void BM_Floor_ReadFileAndDecodeEachPicture(benchmark::State& state, const char* name) {
  const std::string file = binFile(name);
  if (!present(state, file)) return;
  // The pictures' bytes, taken out once beforehand.
  std::vector<std::vector<uint8_t>> pictures;
  {
    FileStream s(file, FileMode::OpenRead);
    PuzzleProject project;
    project.readFrom(s);
    for (const auto& p : project.pictures) pictures.push_back(p->data.bytes());
  }
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = readWholeFile(file);
    benchmark::DoNotOptimize(bytes.data());
    for (const auto& p : pictures) {
      const Bitmap32 b = decodePicture(p.data(), p.size());
      benchmark::DoNotOptimize(b.pixels());
    }
  }
}
BENCHMARK_CAPTURE(BM_Floor_ReadFileAndDecodeEachPicture, demo, "demo.jigpkg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor_ReadFileAndDecodeEachPicture, skinned, "skinned.jigpkg")->Unit(benchmark::kMillisecond);

// The body is one zlib stream behind the preamble and its preview: every load inflates it whole.
void BM_Floor_InflateBody(benchmark::State& state, const char* name) {
  const std::string file = binFile(name);
  if (!present(state, file)) return;
  const std::vector<uint8_t> bytes = readWholeFile(file);
  MemoryStream head(bytes.data(), 8);
  readU32(head);
  const size_t bodyStart = 8 + readU32(head);
  for (auto _ : state) {
    MemoryStream body;
    decompressBytes(bytes.data() + bodyStart, bytes.size() - bodyStart, body, inflateCap());
    benchmark::DoNotOptimize(body.memory());
  }
}
BENCHMARK_CAPTURE(BM_Floor_InflateBody, demo, "demo.jigpkg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor_InflateBody, skinned, "skinned.jigpkg")->Unit(benchmark::kMillisecond);

// What the game does with its own executable: the appended package found and read, then loaded.
void BM_LoadFromDemoExecutable(benchmark::State& state) {
  const std::string exe = binFile("jigsaw-demo");
  if (!present(state, exe)) return;
  for (auto _ : state) {
    MemoryStream package;
    MemoryStream extra;
    if (!readAppendedData(exe, package, extra)) {
      state.SkipWithError("no package appended");
      return;
    }
    package.setPosition(0);
    PuzzleProject project;
    project.readFrom(package);
    benchmark::DoNotOptimize(project.pictures.size());
  }
}
BENCHMARK(BM_LoadFromDemoExecutable)->Unit(benchmark::kMillisecond);

}  // namespace
