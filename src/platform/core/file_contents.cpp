// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/file_contents.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "platform/core/errors.h"
#include "platform/core/paths.h"
#include "platform/core/streams.h"
#include "platform/core/write_target.h"

namespace jig::core {

namespace {

constexpr size_t kTempSuffix = 7;  // ".XXXXXX"
constexpr long kPipeFsMagic = 0x50495045;

std::string reason() { return std::strerror(errno); }

[[noreturn]] void createFailed(const std::string& fileName, const std::string& reason) {
  throw FileCreateError("Cannot create file \"" + fileName + "\". " + reason);
}

[[noreturn]] void writeFailed(const std::string& fileName, const std::string& reason) {
  throw WriteError("Cannot write file \"" + fileName + "\". " + reason);
}

// The process's umask, read without changing it (umask(2) can only be read by setting it, which
// would race with other threads creating files).
mode_t processUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
  return 022;
}

bool writeAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the rest of a directory entry after the prefix is ".XXXXXX" as mkstemp fills it.
bool isTempSuffix(const char* rest) {
  if (rest[0] != '.') return false;
  for (size_t i = 1; i < kTempSuffix; ++i) {
    const char c = rest[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return rest[kTempSuffix] == '\0';
}

// Removes the temporary files a killed writer of this target left behind. A writer at work holds
// an exclusive lock on its temporary file for as long as the name exists, so a file that can be
// locked here, and still is the file under that name, has no writer any more.
void removeStaleTemporaries(int folder, const std::string& prefix) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listed < 0 ? nullptr : ::fdopendir(listed);
  if (!dir) {
    if (listed >= 0) ::close(listed);
    return;
  }
  while (const dirent* e = ::readdir(dir)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0 || !isTempSuffix(e->d_name + prefix.size()))
      continue;
    const int fd = ::openat(folder, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(held, named))
      ::unlinkat(folder, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// A new temporary file "PREFIX.XXXXXX" in the folder, locked, or -1 with errno set.
int createTemporary(int folder, const std::string& prefix, std::string& tmp) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string name = prefix + ".";
    for (size_t i = 1; i < kTempSuffix; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Between the creation and flock a cleaner may have taken the file for stale and removed
    // it; then the name is gone and another is drawn.
    struct stat held {}, named {};
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 &&
        ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(held, named)) {
      tmp = name;
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

void syncFolder(int folder) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename itself reaches the disk; a failure here loses nothing already there
  ::close(fd);
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "Is a directory";
  if (S_ISBLK(mode)) return "It is a block device, not a regular file";
  if (S_ISSOCK(mode)) return "It is a socket, not a regular file";
  if (S_ISCHR(mode)) return "It is a device, not a regular file";
  if (S_ISFIFO(mode)) return "It is a FIFO, not a regular file";
  return "It is not a regular file";
}

// A character device or FIFO the user named as the output: written to in place. O_NONBLOCK makes
// a FIFO without a reader an error at once rather than a wait.
void writeThrough(const std::string& fileName, const std::string& target, const void* data, size_t size) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) createFailed(fileName, errno == ENXIO ? std::string("Nothing is reading from it") : reason());
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    ::close(fd);
    createFailed(fileName, kindOf(st.st_mode));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (!writeAll(fd, data, size)) {
    const std::string why = reason();
    ::close(fd);
    writeFailed(fileName, why);
  }
  if (::close(fd) != 0 && errno != EINTR) writeFailed(fileName, reason());
}

}  // namespace

std::string hiddenPrefix(const std::string& name, size_t suffixLength) {
  const size_t room = NAME_MAX > suffixLength + 2 ? NAME_MAX - suffixLength - 1 : 1;
  return "." + name.substr(0, room);
}

void atomicWriteFile(const std::string& fileName, const void* data, size_t size, unsigned mode,
                     NonRegularTargetPolicy special) {
  if (fileName.empty()) createFailed(fileName, std::strerror(ENOENT));
  struct stat old {};
  // The kernel follows the links (also /proc's, such as /dev/stdout, whose text is no path).
  const bool exists = ::stat(fileName.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    if (special == NonRegularTargetPolicy::WriteThrough && (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode)))
      return writeThrough(fileName, fileName, data, size);
    createFailed(fileName, kindOf(old.st_mode));
  }
  // From here on the folder is held open and every step is taken relative to it, so a link or
  // folder swapped between two steps cannot move the write elsewhere.
  const WriteTarget target(fileName);
  const int folder = target.folder();
  const char* name = target.name().c_str();
  if (exists && !target.exists()) createFailed(fileName, "It cannot be replaced through its links");
  old = target.status();
  if (target.exists() && !S_ISREG(old.st_mode)) createFailed(fileName, kindOf(old.st_mode));
  // Replacing a file is refused where writing into it would be: root may, others only their own
  // or writable files.
  if (target.exists() && ::faccessat(folder, name, W_OK, AT_EACCESS) != 0) createFailed(fileName, reason());

  const std::string prefix = hiddenPrefix(target.name(), kTempSuffix);
  removeStaleTemporaries(folder, prefix);
  std::string tmp;
  const int fd = createTemporary(folder, prefix, tmp);
  if (fd < 0) createFailed(fileName, reason());
  auto fail = [&](const std::string& reason) {
    ::unlinkat(folder, tmp.c_str(), 0);
    ::close(fd);
    writeFailed(fileName, reason);
  };
  if (!writeAll(fd, data, size)) fail(reason());
  if (target.exists()) {
    // Owner first: changing it clears set-id bits, which the mode then puts back. Without the
    // right to give a file away the group alone may still be kept.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    if (::fchmod(fd, old.st_mode & 07777) != 0) fail(reason());
  } else if (::fchmod(fd, static_cast<mode_t>(mode) & 07777 & ~processUmask()) != 0) {
    fail(reason());
  }
  if (::fsync(fd) != 0) fail(reason());
  // What the name is may have changed while the data was written; a folder or device that took
  // its place is not replaced either. A link that took it would be replaced, not followed.
  struct stat now {};
  if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(now.st_mode)) {
    ::unlinkat(folder, tmp.c_str(), 0);
    ::close(fd);
    createFailed(fileName, kindOf(now.st_mode));
  }
  // The lock is held until the name is gone, so no cleaner takes the file for stale.
  if (::renameat(folder, tmp.c_str(), folder, name) != 0) fail(reason());
  if (::close(fd) != 0 && errno != EINTR) writeFailed(fileName, reason());
  syncFolder(folder);
}

std::vector<uint8_t> readWholeFile(const std::string& fileName, uint64_t maxSize) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw FileOpenError("Cannot open file \"" + fileName + "\". " + reason());
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw FileOpenError("Cannot open file \"" + fileName + "\". " + reason());
  bool stream = S_ISSOCK(st.st_mode);
  if (S_ISFIFO(st.st_mode)) {
    // A pipe (standard input as /dev/stdin) has a writer and ends; a FIFO in the file system
    // may have none and never end.
    struct statfs fs {};
    stream = ::fstatfs(fd, &fs) == 0 && fs.f_type == kPipeFsMagic;
  }
  if (!S_ISREG(st.st_mode) && !stream)
    throw FileOpenError("Cannot open file \"" + fileName + "\". " + kindOf(st.st_mode));
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maxSize)
    throw ReadError("File \"" + fileName + "\" is too large (more than " + std::to_string(maxSize) + " bytes)");
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

  std::vector<uint8_t> data;
  data.reserve(S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0);
  // One byte past the limit tells a stream that holds too much from one that holds just enough.
  std::vector<uint8_t> chunk(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ReadError("Cannot read file \"" + fileName + "\". " + reason());
    if (n == 0) break;
    if (data.size() + static_cast<size_t>(n) > maxSize)
      throw ReadError("File \"" + fileName + "\" is too large (more than " + std::to_string(maxSize) + " bytes)");
    data.insert(data.end(), chunk.begin(), chunk.begin() + n);
  }
  return data;
}

}  // namespace jig::core
