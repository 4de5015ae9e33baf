// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the cutting benchmarks share: the template library they cut with, and the peak memory of a
// piece of work, measured in a child process whose high-water mark is reset first, so neither the
// benchmark's own heap nor the runs before it count.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "support/simple_templates.h"

// The build's generated library when it is there, else simple templates of the typical sizes.
inline const std::vector<uint8_t>& libraryBytes() {
  static const std::vector<uint8_t> kBytes = [] {
    const std::string built = extractFilePath(executablePath()) + "../bin/all.qvjc";
    if (fileExists(built)) return readWholeFile(built);
    return simpleLibraryBytes(typicalLibrarySizes(), 6);
  }();
  return kBytes;
}

// The high-water mark of this process's resident memory, in bytes.
inline int64_t peakResident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return int64_t(std::stoll(line.substr(6))) * 1024;
  return -1;
}

// Runs Work(base, figures) in a child: Base is the child's resident memory once reset, Figures
// what the work reports (its first entry -1 when it could not measure). False when no child
// could run or report.
template <size_t N, typename Work>
bool measureInChild(std::array<int64_t, N>& figures, Work work) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    malloc_trim(0);
    std::array<int64_t, N> out{};
    out[0] = -1;
    std::ofstream("/proc/self/clear_refs") << "5";
    work(peakResident(), out);
    const ssize_t written = write(fds[1], out.data(), sizeof out);
    _exit(written == ssize_t(sizeof out) ? 0 : 1);
  }
  close(fds[1]);
  const ssize_t got = read(fds[0], figures.data(), sizeof figures);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got == ssize_t(sizeof figures) && figures[0] >= 0;
}
