// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace jig::core {

// An advisory lock (flock) that writers of one file take in turn: held on the file ".NAME.lock"
// beside the file a chain of links ends at, so every spelling of the name shares one lock. Opened
// read-only where it cannot be written, since flock needs no more; another user of the same
// folder can therefore take it too. Waits up to timeoutMs for another holder, then throws
// FileCreateError, so a hung writer cannot hang the next one for good.
class FileLock {
 public:
  explicit FileLock(const std::string& fileName, int timeoutMs = 10000);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  const std::string& lockFileName() const { return m_lockName; }

 private:
  int m_handle = -1;
  std::string m_lockName;
};

}  // namespace jig::core
