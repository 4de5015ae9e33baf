// SPDX-License-Identifier: GPL-2.0-or-later
// The module another user plants: the loader's tests must never run any of its code. Its
// constructor leaves a mark in the file JIG_PROBE_MARKER names, as soon as it is mapped.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {
__attribute__((constructor)) void markPlantedCodeRan() {
  const char* marker = std::getenv("JIG_PROBE_MARKER");
  if (!marker) return;
  const int fd = ::open(marker, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!::write(fd, "ran\n", 4);
  ::close(fd);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int probeValue() { return 666; }
