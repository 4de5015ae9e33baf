// SPDX-License-Identifier: GPL-2.0-or-later
// Loading the demo package into the project, against its floor in the same run: a raw read of the
// file plus one decode of every picture it carries. The package is the build's bin/demo.pkg
// beside the benchmark's folder.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "package/uExecData.h"
#include "platform/codecs/uJpeg.h"
#include "platform/uFiles.h"
#include "platform/uStreams.h"

namespace {

std::string DemoPackage() { return ExtractFilePath(ExecutablePath()) + "../bin/demo.pkg"; }

void BM_LoadDemoPackage(benchmark::State& state) {
  const std::string file = DemoPackage();
  if (!FileExists(file)) {
    state.SkipWithError("no demo.pkg");
    return;
  }
  for (auto _ : state) {
    TFileStream s(file, fmOpenRead);
    TJigsawProject2 project;
    project.LoadFromStream(s);
    benchmark::DoNotOptimize(project.FPictures.size());
  }
}
BENCHMARK(BM_LoadDemoPackage)->Unit(benchmark::kMillisecond);

void BM_Floor_ReadFileAndDecodeEachPicture(benchmark::State& state) {
  const std::string file = DemoPackage();
  if (!FileExists(file)) {
    state.SkipWithError("no demo.pkg");
    return;
  }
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
      const TBitmap32 b = DecodeJpeg(p.data(), p.size());
      benchmark::DoNotOptimize(b.Bits());
    }
  }
}
BENCHMARK(BM_Floor_ReadFileAndDecodeEachPicture)->Unit(benchmark::kMillisecond);

}  // namespace
