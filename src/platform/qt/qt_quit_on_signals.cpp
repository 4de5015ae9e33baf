// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_quit_on_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// Carries a signal from its handler to a callback on the event loop through a non-blocking pipe.
// The constructor opens the pipe, publishes its write end in gWriteFd and only then installs the
// handlers, which write one byte each. The notifier wakes received(), which empties the pipe, puts
// the old handlers back and makes the call.
static_assert(SIGTERM == 15 && SIGINT == 2 && SIGHUP == 1);

namespace {
// The write end for the handler; -1 while no instance exists.
volatile sig_atomic_t gWriteFd = -1;
struct sigaction gOld[3];

void onSignal(int sig) {
  // write() may change errno, which the interrupted code may be about to read.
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

QtQuitOnSignals::QtQuitOnSignals(std::function<void(int)> onSignalCall, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignalCall)) {
  // A second instance, or one whose pipe fails, stays idle and never calls back.
  if (gWriteFd >= 0 || ::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  gWriteFd = m_pipe[1];
  m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
  connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { received(); });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &sa, &gOld[i]);
  m_installed = true;
}

QtQuitOnSignals::~QtQuitOnSignals() {
  // The handlers go before the pipe, or a late signal would write to a closed descriptor.
  restoreHandlers();
  m_notifier.reset();
  // An idle instance must not clear the gWriteFd of the working one.
  if (m_pipe[0] >= 0) {
    gWriteFd = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
  }
}

void QtQuitOnSignals::restoreHandlers() {
  if (!m_installed) return;
  m_installed = false;
  for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &gOld[i], nullptr);
}

void QtQuitOnSignals::received() {
  unsigned char b = 0;
  int sig = 0;
  while (::read(m_pipe[0], &b, 1) == 1) sig = b;
  if (sig == 0) return;
  restoreHandlers();
  if (m_onSignal) qtGuarded([&] { m_onSignal(sig); });
}

}  // namespace jig::qtui
