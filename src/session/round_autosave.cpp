// SPDX-License-Identifier: GPL-2.0-or-later
#include "session/round_autosave.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "session/session_layer.h"

namespace jig::session {

// ---- writer ----

AutosaveWriter::AutosaveWriter() : m_thread([this] { run(); }) {}

// Setting m_stop doesn't drop a waiting job: run() leaves its loop only once the slot is empty, so
// join() returns after the last request is done.
AutosaveWriter::~AutosaveWriter() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void AutosaveWriter::post(Job job) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waiting = std::move(job);
  }
  m_wake.notify_all();
}

void AutosaveWriter::write(std::string fileName, std::vector<uint8_t> bytes) {
  post(Job{std::move(fileName), std::move(bytes), false});
}

void AutosaveWriter::remove(std::string fileName) { post(Job{std::move(fileName), {}, true}); }

void AutosaveWriter::flush() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Both conditions are needed: a job being carried out has already left m_waiting, and only
  // m_busy still shows it.
  m_idle.wait(lock, [this] { return !m_waiting && !m_busy; });
}

void AutosaveWriter::run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || m_waiting; });
    if (!m_waiting) return;  // stopping, and nothing left to do
    Job job = std::move(*m_waiting);
    m_waiting.reset();
    m_busy = true;
    // The disk work runs without the lock, so post() can fill the slot again meanwhile instead of
    // waiting for it.
    lock.unlock();
    carryOut(job);
    lock.lock();
    m_busy = false;
    m_idle.notify_all();
  }
}

void AutosaveWriter::carryOut(const Job& job) {
  std::string why;
  if (job.remove) {
    // A file that is already gone counts as removed, as when a round is discarded before its first
    // write.
    if (::unlink(job.fileName.c_str()) != 0 && errno != ENOENT) why = std::strerror(errno);
  } else {
    try {
      atomicWriteFile(job.fileName, job.bytes.data(), job.bytes.size(), 0600);
    } catch (const Error& e) {
      why = e.message();
    }
  }
  // One line for a failure, not one every interval while the disk stays full.
  if (!why.empty() && !m_failing)
    std::fprintf(stderr, "jigsaw: the round could not be saved into %s: %s\n", job.fileName.c_str(), why.c_str());
  // A success clears the flag, so a later failure is reported again.
  m_failing = !why.empty();
}

// ---- timing ----

RoundAutosave::RoundAutosave(TimerFactory& timers, Post post, Snapshot snapshot, int intervalMs)
    : m_timer(timers.createTimer()), m_post(std::move(post)), m_snapshot(std::move(snapshot)), m_intervalMs(intervalMs) {
  m_timer->setInterval(m_intervalMs);
  m_timer->onTimer = [this] { intervalEnded(); };
}

RoundAutosave::~RoundAutosave() {
  *m_alive = false;
  m_timer->setEnabled(false);
}

int RoundAutosave::intervalFromEnvironment() {
  const char* v = std::getenv("JIG_AUTOSAVE_INTERVAL_MS");
  if (!v || !*v) return kDefaultIntervalMs;
  char* end = nullptr;
  const long ms = std::strtol(v, &end, 10);
  // Values out of range fall back to the default instead of being clamped, and trailing text such
  // as "500ms" is refused too.
  if (*end != '\0' || ms < 50 || ms > 600000) return kDefaultIntervalMs;
  return int(ms);
}

void RoundAutosave::setEnabled(bool on) {
  m_enabled = on;
  if (on) return;
  m_dirty = false;
  m_timer->setEnabled(false);
}

void RoundAutosave::changed() {
  if (!m_enabled || m_fileName.empty()) return;
  m_dirty = true;
  if (m_timer->enabled() || m_writePosted) return;  // the end of the interval writes it
  // After the event that made the change has returned, so that the change is complete.
  m_writePosted = true;
  m_post([this, alive = std::weak_ptr<bool>(m_alive)] {
    // The weak pointer expires with this object, so a call that outlives it returns before
    // touching any member.
    if (alive.expired()) return;
    m_writePosted = false;
    if (m_dirty && m_enabled) write();
  });
}

// With 10000 ms, a change at 0 s is written at once and changes at 3 s and 7 s share one write at
// 10 s. If nothing more changes, the end at 20 s stops the timer, and the next change is again
// written without waiting.
void RoundAutosave::intervalEnded() {
  if (m_dirty && m_enabled)
    write();
  else
    m_timer->setEnabled(false);
}

void RoundAutosave::write() {
  AutosaveSnapshot s = m_snapshot ? m_snapshot() : AutosaveSnapshot{};
  // A round still moving stays dirty, so the end of the next interval writes it again even if
  // changed() isn't called.
  m_dirty = s.stillChanging;
  if (s.bytes.empty()) return;
  m_writer.write(m_fileName, std::move(s.bytes));
  ++m_writes;
  // The next write waits for the interval to end.
  m_timer->setEnabled(false);
  m_timer->setEnabled(true);
}

// The snapshot is taken whether or not a change is pending, and the flush also waits for a write
// queued earlier when there are no new bytes.
void RoundAutosave::saveNow() {
  if (!m_enabled || m_fileName.empty()) return;
  AutosaveSnapshot s = m_snapshot ? m_snapshot() : AutosaveSnapshot{};
  m_dirty = false;
  if (!s.bytes.empty()) {
    m_writer.write(m_fileName, std::move(s.bytes));
    ++m_writes;
  }
  m_writer.flush();
}

// This works while autosaving is off as well. A write posted by changed() may still run
// afterwards, but it finds m_dirty false and does nothing.
void RoundAutosave::discard() {
  m_dirty = false;
  m_timer->setEnabled(false);
  if (!m_fileName.empty()) m_writer.remove(m_fileName);
}

}  // namespace jig::session
