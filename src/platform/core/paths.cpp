// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/core/errors.h"

namespace jig::core {

namespace {

// Splits names at their last slash and asks the system what a name stands for: whether it exists,
// where its links lead, and which device and inode lie behind it. Failed lookups come back as
// false, an empty string or the name reached so far; only a chain of links that is too long
// throws.
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on symlinks in one path

}  // namespace

bool fileExists(const std::string& fileName) {
  struct stat st {};
  return ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool pathExists(const std::string& fileName) {
  struct stat st {};
  return ::stat(fileName.c_str(), &st) == 0;
}

std::string extractFilePath(const std::string& fileName) {
  const auto slash = fileName.find_last_of('/');
  // Without a slash the folder is "./", so folder plus name still reaches the same file.
  return slash == std::string::npos ? std::string("./") : fileName.substr(0, slash + 1);
}

std::string extractFileName(const std::string& fileName) {
  const auto slash = fileName.find_last_of('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string executablePath() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  // readlink writes no terminator, so the string's length comes from n.
  if (n <= 0) return std::string();
  return std::string(buf.data(), static_cast<size_t>(n));
}

std::string resolveLinks(const std::string& fileName) {
  std::string path = fileName;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    // A missing name also ends the chain, so a dangling link yields its absent target's name.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return path;
    const std::string link(buf.data(), static_cast<size_t>(n));
    // A relative target counts from the link's own folder: "/a/b" pointing to "../c" becomes
    // "/a/../c".
    path = link[0] == '/' ? link : extractFilePath(path) + link;
  }
  throw FileCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(ELOOP));
}

bool fileIdentityOf(const std::string& fileName, FileIdentity& identity) {
  struct stat st {};
  if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0) return false;
  identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

}  // namespace jig::core
