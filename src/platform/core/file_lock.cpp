// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/write_target.h"

namespace jig::core {

FileLock::FileLock(const std::string& fileName, int timeoutMs) {
  // Beside the file the links end at, in the folder that was checked: a link to nothing is
  // refused here as by the writer, rather than making a lock file where the link points.
  const WriteTarget target(fileName, "Cannot lock file");
  const std::string lockName = hiddenPrefix(target.name(), 5) + ".lock";
  m_lockName = extractFilePath(target.path()) + lockName;
  auto failed = [&](const std::string& reason) {
    if (m_handle >= 0) ::close(m_handle);
    throw FileCreateError("Cannot lock file \"" + fileName + "\". " + reason);
  };
  // O_NOFOLLOW: a link planted under the lock's name is not followed to create a file elsewhere.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  m_handle = ::openat(target.folder(), lockName.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  if (m_handle < 0 && (errno == EACCES || errno == EROFS))
    m_handle = ::openat(target.folder(), lockName.c_str(), O_RDONLY | kFlags);
  if (m_handle < 0) failed(std::strerror(errno));
  struct stat st {};
  if (::fstat(m_handle, &st) != 0 || !S_ISREG(st.st_mode)) failed("Its lock file is not a regular file");
  for (int waited = 0;; waited += 10) {
    if (::flock(m_handle, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) failed(std::strerror(errno));
    if (waited >= timeoutMs) failed("Another program holds it");
    ::usleep(10000);
  }
}

FileLock::~FileLock() {
  if (m_handle >= 0) ::close(m_handle);
}

}  // namespace jig::core
