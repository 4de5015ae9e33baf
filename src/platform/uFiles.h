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
