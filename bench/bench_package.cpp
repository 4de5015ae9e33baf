// SPDX-License-Identifier: GPL-2.0-or-later
// Loading a package into the project, against its floor in the same run: a raw read of the
// file plus one decode of every picture it carries. Beside them, the part of the load no reader
// can avoid: inflating the body, and the package taken from the end of the demo executable as
// the game takes it. The packages are the build's bin/demo.pkg and bin/skinned.pkg beside the
// benchmark's folder.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "package/appended_data.h"
#include "package/puzzle_project.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/files.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

namespace {

std::string BinFile(const char* name) { return ExtractFilePath(ExecutablePath()) + "../bin/" + name; }

bool Present(benchmark::State& state, const std::string& file) {
  if (FileExists(file)) return true;
  state.SkipWithError(("no " + file).c_str());
  return false;
}

void BM_LoadPackage(benchmark::State& state, const char* name) {
  const std::string file = BinFile(name);
  if (!Present(state, file)) return;
  for (auto _ : state) {
    TFileStream s(file, fmOpenRead);
    TJigsawProject2 project;
    project.LoadFromStream(s);
    benchmark::DoNotOptimize(project.FPictures.size());
  }
}
BENCHMARK_CAPTURE(BM_LoadPackage, demo, "demo.pkg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadPackage, skinned, "skinned.pkg")->Unit(benchmark::kMillisecond);

void BM_Floor_ReadFileAndDecodeEachPicture(benchmark::State& state, const char* name) {
  const std::string file = BinFile(name);
  if (!Present(state, file)) return;
  // The pictures' bytes, taken out once beforehand.
  std::vector<std::vector<uint8_t>> pictures;
  {
    TFileStream s(file, fmOpenRead);
    TJigsawProject2 project;
    project.LoadFromStream(s);
    for (const auto& p : project.FPictures) pictures.push_back(p->Data.Bytes());
  }
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = ReadWholeFile(file);
    benchmark::DoNotOptimize(bytes.data());
    for (const auto& p : pictures) {
      const TBitmap32 b = DecodePicture(p.data(), p.size());
      benchmark::DoNotOptimize(b.Bits());
    }
  }
}
BENCHMARK_CAPTURE(BM_Floor_ReadFileAndDecodeEachPicture, demo, "demo.pkg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor_ReadFileAndDecodeEachPicture, skinned, "skinned.pkg")->Unit(benchmark::kMillisecond);

// The body is one zlib stream behind the preamble and its preview: every load inflates it whole.
void BM_Floor_InflateBody(benchmark::State& state, const char* name) {
  const std::string file = BinFile(name);
  if (!Present(state, file)) return;
  const std::vector<uint8_t> bytes = ReadWholeFile(file);
  TMemoryStream head(bytes.data(), 8);
  ReadDWord(head);
  const size_t bodyStart = 8 + ReadDWord(head);
  for (auto _ : state) {
    TMemoryStream body;
    DecompressBytes(bytes.data() + bodyStart, bytes.size() - bodyStart, body, InflateCap());
    benchmark::DoNotOptimize(body.Memory());
  }
}
BENCHMARK_CAPTURE(BM_Floor_InflateBody, demo, "demo.pkg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Floor_InflateBody, skinned, "skinned.pkg")->Unit(benchmark::kMillisecond);

// What the game does with its own executable: the appended package found and read, then loaded.
void BM_LoadFromDemoExecutable(benchmark::State& state) {
  const std::string exe = BinFile("jigsaw-demo");
  if (!Present(state, exe)) return;
  for (auto _ : state) {
    TMemoryStream package;
    TMemoryStream extra;
    if (!ReadAppendedData(exe, package, extra)) {
      state.SkipWithError("no package appended");
      return;
    }
    package.SetPosition(0);
    TJigsawProject2 project;
    project.LoadFromStream(package);
    benchmark::DoNotOptimize(project.FPictures.size());
  }
}
BENCHMARK(BM_LoadFromDemoExecutable)->Unit(benchmark::kMillisecond);

}  // namespace
