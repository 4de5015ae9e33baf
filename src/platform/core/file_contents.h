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

// The temporary-file prefix of a file name in its folder, ".NAME" cut short so that
// ".NAME.XXXXXX" still fits the file-name length limit.
std::string hiddenPrefix(const std::string& name, size_t suffixLength);

// The whole file; throws FileOpenError or ReadError. maxSize guards against reading a huge file.
// A regular file is read, and so is a pipe or a socket (standard input given as /dev/stdin),
// without ever holding more than maxSize bytes. A FIFO in the file system, a device or a folder
// is refused at once instead of waiting on it.
std::vector<uint8_t> readWholeFile(const std::string& fileName, uint64_t maxSize = uint64_t(1) << 30);

}  // namespace jig::core
