// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "package/package_layer.h"
#include "platform/core/file_contents.h"
#include "platform/core/streams.h"

namespace jig::package {

// Data appended behind an executable image (the stub), front to back:
//   stub | package (P bytes) | u32 P | u32 PackageOffset | u32 250577
//        [| extra block (E bytes) | u32 E | u32 100100]
// Both blocks are opaque here. The package is found through PackageOffset, not by its position.
//
// Damaged or hostile trailers: a trailer whose sizes or offset point outside the file, whose
// package region overlaps its own trailer or the extra block, or a file too short to hold the
// trailer it claims, is treated as "no package": the readers return false with their streams
// empty, and stripAppendedData takes the whole file as the stub. Nothing here reads outside the
// file or allocates more than the file holds. Only I/O failures of the file itself raise.

constexpr uint32_t kPackageTrailerMagic = 250577;  // D1 D2 03 00
constexpr uint32_t kExtraTrailerMagic = 100100;    // 04 87 01 00
constexpr int64_t kPackageTrailerSize = 12;
constexpr int64_t kExtraTrailerSize = 8;

// The extra block: fills extra with its bytes (without the trailer) and extraSize with E, and
// leaves file at the first extra byte. Without a (sound) extra trailer: extraSize 0, extra empty,
// file at its end, false.
bool readExtraBlock(ByteStream& file, MemoryStream& extra, uint32_t& extraSize);
// The package, looking for its trailer at the end or, when extraSize is not 0, just before the
// extra block. False, with package empty, when there is no sound package trailer there. (An
// empty extra block, E = 0, hides the package from this step alone; readAppendedData finds it.)
bool readPackage(ByteStream& file, MemoryStream& package, uint32_t extraSize);
// Both steps. True when a package was found; false leaves both streams empty (an extra block
// without a package is not produced by any writer and is dropped). Streams end at position 0.
bool readAppendedData(ByteStream& file, MemoryStream& package, MemoryStream& extra);
bool readAppendedData(const std::string& fileName, MemoryStream& package, MemoryStream& extra);

// The stub: the first PackageOffset bytes when a package is found, else the whole file. A file
// whose extra trailer is preceded by another extra trailer has no package and is its own stub.
void stripAppendedData(ByteStream& source, MemoryStream& stub);
void stripAppendedData(const std::string& sourceFileName, MemoryStream& stub);

// Writes to target, which starts empty (PackageOffset is the stub's length), the stub of source,
// all of package with its trailer, then all of extra unchanged (the caller's extra stream already
// ends with its own trailer). An empty package writes nothing and returns false. Raises
// WriteError when the stub or the package is too large for a 32-bit trailer.
bool writeExecutable(ByteStream& source, ByteStream& target, ByteStream& package, ByteStream& extra);
// The same into a file, atomically (atomicWriteFile: mode 0755 for a new target, a replaced one
// keeps its own), so a failure midway keeps the old target. An empty package leaves an empty target and returns false.
bool writeExecutable(const std::string& sourceFileName, const std::string& targetFileName, ByteStream& package,
                     ByteStream& extra, NonRegularTargetPolicy special = NonRegularTargetPolicy::Refuse);

// Appends the 8-byte extra trailer for an extra block of extraSize bytes.
void writeExtraTrailer(ByteStream& target, uint32_t extraSize);

// What the locator sees, without copying anything. Without a package: StubSize is the whole file
// and the other fields are 0.
struct AppendedDataInfo {
  bool hasPackage = false;
  uint32_t stubSize = 0;  // saturates at 0xFFFFFFFF for a bare file larger than that
  uint32_t packageOffset = 0;
  uint32_t packageSize = 0;
  uint32_t extraSize = 0;
};
bool inspectAppendedData(ByteStream& file, AppendedDataInfo& info);

}  // namespace jig::package
