// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_quit_on_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "platform/qt/qt_error_guard.h"

static_assert(SIGTERM == 15 && SIGINT == 2 && SIGHUP == 1);

namespace {
// The write end for the handler; -1 while no instance exists.
volatile sig_atomic_t gWriteFd = -1;
struct sigaction gOld[3];

void OnSignal(int sig) {
  const int saved = errno;
  const int fd = gWriteFd;
  if (fd >= 0) {
    const unsigned char b = static_cast<unsigned char>(sig);
    // A full pipe already holds a signal the loop has yet to read; dropping this one is fine.
    [[maybe_unused]] const ssize_t n = ::write(fd, &b, 1);
  }
  errno = saved;
}
}  // namespace

TQtQuitOnSignals::TQtQuitOnSignals(std::function<void(int)> OnSignalCall, QObject* parent)
    : QObject(parent), FOnSignal(std::move(OnSignalCall)) {
  if (gWriteFd >= 0 || ::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  gWriteFd = FPipe[1];
  FNotifier = std::make_unique<QSocketNotifier>(FPipe[0], QSocketNotifier::Read);
  connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { Received(); });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &sa, &gOld[i]);
  FInstalled = true;
}

TQtQuitOnSignals::~TQtQuitOnSignals() {
  RestoreHandlers();
  FNotifier.reset();
  if (FPipe[0] >= 0) {
    gWriteFd = -1;
    ::close(FPipe[0]);
    ::close(FPipe[1]);
  }
}

void TQtQuitOnSignals::RestoreHandlers() {
  if (!FInstalled) return;
  FInstalled = false;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &gOld[i], nullptr);
}

void TQtQuitOnSignals::Received() {
  unsigned char b = 0;
  int sig = 0;
  while (::read(FPipe[0], &b, 1) == 1) sig = b;
  if (sig == 0) return;
  RestoreHandlers();
  if (FOnSignal) QtGuarded([&] { FOnSignal(sig); });
}
