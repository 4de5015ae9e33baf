// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up to the first frame, from outside: each run starts the program, times it until the
// program says (one byte on a pipe, JIG_FIRST_FRAME_FD) that its first board frame has been
// painted, then lets it end on its own and waits for it (not timed). Offscreen unless
// QT_QPA_PLATFORM is set; the baseline is an empty Qt main window started the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "platform/core/paths.h"

namespace {
std::string buildDir() { return extractFilePath(executablePath()) + "../"; }

// Seconds to the first frame, or a negative number when the program ended or hung first.
double firstFrame(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  // The round each run keeps goes to a folder of the run's own, not the player's.
  std::string data = (std::filesystem::temp_directory_path() / "jigbench.XXXXXX").string();
  if (!::mkdtemp(data.data())) data.clear();
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int w = ::dup(fds[1]);  // without close-on-exec
    ::setenv("JIG_FIRST_FRAME_FD", std::to_string(w).c_str(), 1);
    ::setenv("JIG_EXIT_AFTER_FIRST_FRAME", "1", 1);
    if (!data.empty()) ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1), ::dup2(null, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  double seconds = -1;
  pollfd p{fds[0], POLLIN, 0};
  char byte = 0;
  if (::poll(&p, 1, 30000) > 0 && ::read(fds[0], &byte, 1) == 1)
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(fds[0]);
  if (seconds < 0) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::error_code ec;
  if (!data.empty()) std::filesystem::remove_all(data, ec);
  return seconds;
}

void run(benchmark::State& state, const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
  if (::access(argv[0].c_str(), X_OK) != 0) {
    state.SkipWithError((argv[0] + " is not built").c_str());
    return;
  }
  for (auto _ : state) {
    const double s = firstFrame(argv, env);
    if (s < 0) {
      state.SkipWithError("no first frame within 30 s");
      return;
    }
    state.SetIterationTime(s);
  }
}

void BM_Baseline_EmptyQtWindow(benchmark::State& state) { run(state, {buildDir() + "bench/bench_empty_qt_window"}); }
// A package without a start page, its picture chooser answered at once: the board's first frame.
void BM_GameSkinnedPackage(benchmark::State& state) {
  run(state, {buildDir() + "bin/jigsaw", buildDir() + "bin/skinned.jigpkg"});
}
// The same with no sound device to be had: what opening the sound costs before the first frame.
void BM_GameSkinnedPackageSoundOff(benchmark::State& state) {
  run(state, {buildDir() + "bin/jigsaw", buildDir() + "bin/skinned.jigpkg"}, {"SDL_AUDIODRIVER=none"});
}
// The demo opens on an HTML start page (closed as soon as it shows), then the board.
void BM_GameDemoWithStartPage(benchmark::State& state) { run(state, {buildDir() + "bin/jigsaw-demo"}); }
void BM_GameDemoWithStartPageSoundOff(benchmark::State& state) {
  run(state, {buildDir() + "bin/jigsaw-demo"}, {"SDL_AUDIODRIVER=none"});
}
}  // namespace

BENCHMARK(BM_Baseline_EmptyQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_GameSkinnedPackage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_GameSkinnedPackageSoundOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_GameDemoWithStartPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GameDemoWithStartPageSoundOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
