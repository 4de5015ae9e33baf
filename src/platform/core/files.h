// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jig::core {

// What a writer does with a target name that exists and is neither a regular file nor a link to
// one.
enum class NonRegularTargetPolicy : uint8_t {
  Refuse,        // refused with FileCreateError: a file the program keeps must be a regular file
  WriteThrough,  // a character device or a FIFO the user named (-o /dev/null, -o /dev/stdout)
                   // is written to directly; a folder, block device or socket is still refused
};

// Writes data so that a crash, a kill or a full disk midway leaves the old file intact: a
// temporary file ".NAME.XXXXXX" beside the target, then a rename over it.
// - A symlink is followed and the file it ends at is replaced; the link itself stays.
// - A replaced file keeps its mode, and its owner and group where the process may set them. A
//   file the process may not write is refused, as opening it for writing would be.
// - A new file gets mode less the umask.
// - Temporary files of the same target left by a killed writer are removed first; those of a
//   writer still at work are not (each writer holds a lock on its own).
// Throws FileCreateError (the target cannot be created or is refused) or WriteError.
void atomicWriteFile(const std::string& fileName, const void* data, size_t size, unsigned mode = 0644,
                     NonRegularTargetPolicy special = NonRegularTargetPolicy::Refuse);

// The name a chain of symlinks ends at (the name itself when it is no link, or does not exist).
// Throws FileCreateError for a loop.
std::string resolveLinks(const std::string& fileName);
// The temporary-file prefix of a file name in its folder, ".NAME" cut short so that
// ".NAME.XXXXXX" still fits the file-name length limit.
std::string hiddenPrefix(const std::string& name, size_t suffixLength);

// The whole file; throws FileOpenError or ReadError. maxSize guards against reading a huge file.
// A regular file is read, and so is a pipe or a socket (standard input given as /dev/stdin),
// without ever holding more than maxSize bytes. A FIFO in the file system, a device or a folder
// is refused at once instead of waiting on it.
std::vector<uint8_t> readWholeFile(const std::string& fileName, uint64_t maxSize = uint64_t(1) << 30);

bool fileExists(const std::string& fileName);
// Whether the name stands for anything (of any kind), following links.
bool pathExists(const std::string& fileName);
std::string extractFilePath(const std::string& fileName);  // folder with its trailing '/'
std::string extractFileName(const std::string& fileName);
// The running program's own file (the executable that may carry a package).
std::string executablePath();

// Folders where the game's installed data (the template library, the demo, its help) is looked
// for, in order: the executable's own folder, ../share/jigsaw/ beside it, then jigsaw/ in each
// XDG data folder ($XDG_DATA_HOME or ~/.local/share, then $XDG_DATA_DIRS or
// /usr/local/share:/usr/share). Nothing depends on where the build was configured, so an install
// under any prefix finds its own data first. Each folder ends with '/'; relative XDG entries are
// ignored, as the XDG rules ask.
std::vector<std::string> dataSearchDirs(const std::string& exePath);
// Folders a module is looked for in, in order: the executable's own folder (the build tree),
// the install's module folder relative to the executable, then the module folder of the install
// the program was built for and that of its Debian package (for a puzzle written to any folder
// by an installed game).
std::vector<std::string> moduleSearchDirs(const std::string& exePath);
// The first regular file of that name in dataSearchDirs, or empty.
std::string findDataFile(const std::string& name, const std::string& exePath);
// Which file a name stands for, whatever its spelling (links, "./", hard links).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// Follows links; false when the name does not exist.
bool fileIdentityOf(const std::string& fileName, FileIdentity& identity);

}  // namespace jig::core
