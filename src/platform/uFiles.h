#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes data to a temporary file in the target's folder and renames it over the target, so a
// crash or a full disk midway leaves the old file intact. Throws EFCreateError or EWriteError.
void AtomicWriteFile(const std::string& fileName, const void* data, size_t size, unsigned mode = 0644);

// The whole file; throws EFOpenError or EReadError. maxSize guards against reading a huge file.
std::vector<uint8_t> ReadWholeFile(const std::string& fileName, uint64_t maxSize = uint64_t(1) << 30);

bool FileExists(const std::string& fileName);
std::string ExtractFilePath(const std::string& fileName);  // folder with its trailing '/'
std::string ExtractFileName(const std::string& fileName);
// The running program's own file (the executable that may carry a package).
std::string ExecutablePath();

// Folders where the game's installed data (the template library, the demo, its help) is looked
// for, in order: the executable's own folder, ../share/jigsaw/ beside it, then jigsaw/ in each
// XDG data folder ($XDG_DATA_HOME or ~/.local/share, then $XDG_DATA_DIRS or
// /usr/local/share:/usr/share). Nothing depends on where the build was configured, so an install
// under any prefix finds its own data first. Each folder ends with '/'; relative XDG entries are
// ignored, as the XDG rules ask.
std::vector<std::string> DataSearchDirs(const std::string& exePath);
// The first regular file of that name in DataSearchDirs, or empty.
std::string FindDataFile(const std::string& name, const std::string& exePath);
