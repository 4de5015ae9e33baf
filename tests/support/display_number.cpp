// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/display_number.h"

#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include "app/all_layers.h"

// Gathers bytes until a newline, a poll timeout or error, or a read that yields nothing, closes
// the descriptor, then parses the leading number; no digits or a negative value gives -1.
int readDisplayNumber(int fd) {
  std::string number;
  pollfd pfd{fd, POLLIN, 0};
  while (number.find('\n') == std::string::npos && ::poll(&pfd, 1, 10000) > 0) {
    char c[16];
    const ssize_t n = ::read(fd, c, sizeof c);
    if (n <= 0) break;
    number.append(c, size_t(n));
  }
  ::close(fd);
  char* end = nullptr;
  const long display = std::strtol(number.c_str(), &end, 10);
  if (end == number.c_str() || display < 0) return -1;
  return int(display);
}
