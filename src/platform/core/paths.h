// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace jig::core {

bool fileExists(const std::string& fileName);
// Whether the name stands for anything (of any kind), following links.
bool pathExists(const std::string& fileName);
std::string extractFilePath(const std::string& fileName);  // folder with its trailing '/'
std::string extractFileName(const std::string& fileName);
// The running program's own file (the executable that may carry a package).
std::string executablePath();

// The name a chain of symlinks ends at (the name itself when it is no link, or does not exist).
// Throws FileCreateError for a loop.
std::string resolveLinks(const std::string& fileName);
// Which file a name stands for, whatever its spelling (links, "./", hard links).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// Follows links; false when the name does not exist.
bool fileIdentityOf(const std::string& fileName, FileIdentity& identity);

}  // namespace jig::core
