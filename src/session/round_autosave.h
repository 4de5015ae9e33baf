// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/timer.h"
#include "session/session_layer.h"

namespace jig::session {

// Writes and removes one file on a thread of its own, so that the GUI thread only hands bytes
// over. Only the latest request waiting counts: a write that a newer write or a removal
// replaces before it started is never made. Requests are carried out in the order given.
class AutosaveWriter {
 public:
  AutosaveWriter();
  ~AutosaveWriter();  // carries out what is waiting, then ends the thread
  AutosaveWriter(const AutosaveWriter&) = delete;
  AutosaveWriter& operator=(const AutosaveWriter&) = delete;

  void write(std::string fileName, std::vector<uint8_t> bytes);
  void remove(std::string fileName);
  // Returns once every request given so far has been carried out.
  void flush();

 private:
  struct Job {
    std::string fileName;
    std::vector<uint8_t> bytes;
    bool remove = false;
  };
  void run();
  void post(Job job);
  void carryOut(const Job& job);

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::optional<Job> m_waiting;
  bool m_busy = false;
  bool m_stop = false;
  bool m_failing = false;  // the writer thread's own: the last request failed
  std::thread m_thread;  // last: it starts once the rest is there
};

// What the autosave may write now.
struct AutosaveSnapshot {
  std::vector<uint8_t> bytes;  // empty: nothing worth saving
  // The round is still moving (a drag, a solve running): the state written now is not its last.
  bool stillChanging = false;
};

// When a running round is written: at once after a change, then at most once an interval while
// changes go on; a change made during the interval is written when it ends. Nothing here reads a
// clock: one timer measures the interval, so a fake timer shows the whole logic.
class RoundAutosave {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using Snapshot = std::function<AutosaveSnapshot()>;

  // Post runs a call after the current event has returned; Snapshot serializes the round.
  RoundAutosave(TimerFactory& timers, Post post, Snapshot snapshot, int intervalMs = kDefaultIntervalMs);
  ~RoundAutosave();
  RoundAutosave(const RoundAutosave&) = delete;
  RoundAutosave& operator=(const RoundAutosave&) = delete;

  static constexpr int kDefaultIntervalMs = 10000;
  // The interval the game uses: the default, or for tests JIG_AUTOSAVE_INTERVAL_MS (50 ms to
  // 10 minutes).
  static int intervalFromEnvironment();

  // The file written to; empty: nothing is written or removed.
  void setFileName(std::string fileName) { m_fileName = std::move(fileName); }
  const std::string& fileName() const { return m_fileName; }
  // While off, changes are not noted (a round is asked about before it may be overwritten).
  void setEnabled(bool on);
  bool enabled() const { return m_enabled; }
  int interval() const { return m_intervalMs; }

  // The round changed (a move, a turn, a command, a clock tick).
  void changed();
  // The game is ending: the round as it is now, written before this returns.
  void saveNow();
  // The round is over or was declined: the file goes (after any write still on its way).
  void discard();
  // Every write and removal asked for so far has been made.
  void flush() { m_writer.flush(); }
  uint32_t writeCount() const { return m_writes; }

 private:
  void write();
  void intervalEnded();

  std::unique_ptr<Timer> m_timer;  // runs while an interval after a write lasts
  Post m_post;
  Snapshot m_snapshot;
  int m_intervalMs;
  std::string m_fileName;
  bool m_enabled = false;
  bool m_dirty = false;
  bool m_writePosted = false;
  uint32_t m_writes = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  AutosaveWriter m_writer;
};

}  // namespace jig::session
