// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/write_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/paths.h"

namespace jig::core {

namespace {
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on symlinks in one path

int openFolder(int base, const std::string& path) {
  return ::openat(base, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}
// The last part of a name; "." for a name that ends in '/', which stands for its folder.
std::string nameIn(const std::string& fileName) {
  const std::string name = extractFileName(fileName);
  return name.empty() ? std::string(".") : name;
}
}  // namespace

WriteTarget::WriteTarget(const std::string& fileName, const std::string& failure) {
  auto fail = [&](const std::string& why) {
    if (m_folder >= 0) ::close(m_folder);
    throw FileCreateError(failure + " \"" + fileName + "\". " + why);
  };
  if (fileName.empty()) fail(std::strerror(ENOENT));
  m_path = fileName;
  m_name = nameIn(fileName);
  m_folder = openFolder(AT_FDCWD, extractFilePath(fileName));
  if (m_folder < 0) fail(std::strerror(errno));
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    if (::fstatat(m_folder, m_name.c_str(), &m_status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) fail(std::strerror(errno));
      if (hop > 0) fail("It is a link to \"" + m_path + "\", which does not exist");
      return;
    }
    if (!S_ISLNK(m_status.st_mode)) {
      m_exists = true;
      return;
    }
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlinkat(m_folder, m_name.c_str(), buf.data(), buf.size() - 1);
    if (n < 0 && errno == EINVAL) continue;  // no link any more: looked at again
    if (n <= 0) fail(std::strerror(n < 0 ? errno : ENOENT));
    const std::string link(buf.data(), static_cast<size_t>(n));
    // The next folder is opened from the one the link sits in, not from its name: a folder
    // renamed or swapped meanwhile cannot redirect the rest of the chain.
    if (link.find('/') != std::string::npos) {
      const int next = openFolder(m_folder, extractFilePath(link));
      if (next < 0) {
        if (errno == ENOENT) fail("It is a link to \"" + link + "\", which does not exist");
        fail(std::strerror(errno));
      }
      ::close(m_folder);
      m_folder = next;
    }
    m_path = link[0] == '/' ? link : extractFilePath(m_path) + link;
    m_name = nameIn(link);
  }
  fail(std::strerror(ELOOP));
}

WriteTarget::~WriteTarget() {
  if (m_folder >= 0) ::close(m_folder);
}

}  // namespace jig::core
