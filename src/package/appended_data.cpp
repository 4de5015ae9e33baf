// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/appended_data.h"

#include <algorithm>
#include <limits>

#include "package/package_layer.h"
#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/stream_io.h"

namespace jig::package {

namespace {
constexpr int64_t kMaxU32 = std::numeric_limits<uint32_t>::max();

uint32_t readU32At(ByteStream& f, int64_t pos) {
  f.setPosition(pos);
  return readU32(f);
}

// E of a sound extra trailer at the end of a file of size bytes: the magic is there and the E
// bytes it announces fit before it.
bool findExtra(ByteStream& f, int64_t size, uint32_t& extraSize) {
  extraSize = 0;
  if (size < kExtraTrailerSize || readU32At(f, size - 4) != kExtraTrailerMagic) return false;
  const uint32_t e = readU32At(f, size - 8);
  if (e > size - kExtraTrailerSize) return false;
  extraSize = e;
  return true;
}

struct PackageTrailer {
  uint32_t offset = 0;
  uint32_t size = 0;
};

// A sound package trailer ending at end: the magic is there, and the package region lies wholly
// in front of the trailer (so it cannot reach into the trailer, the extra block or past the file).
bool findPackage(ByteStream& f, int64_t end, PackageTrailer& t) {
  if (end < kPackageTrailerSize || readU32At(f, end - 4) != kPackageTrailerMagic) return false;
  t.offset = readU32At(f, end - 8);
  t.size = readU32At(f, end - 12);
  return int64_t(t.offset) + int64_t(t.size) <= end - kPackageTrailerSize;
}

// The package trailer of the file, which ends before the extra block when there is one, else at
// the end. The extra block is found by its trailer, so an empty one (E = 0) still leads to the
// package. Without a package, extraSize is 0 too.
bool locatePackage(ByteStream& f, PackageTrailer& t, uint32_t& extraSize) {
  const int64_t size = f.size();
  const int64_t end = findExtra(f, size, extraSize) ? size - kExtraTrailerSize - extraSize : size;
  if (findPackage(f, end, t)) return true;
  extraSize = 0;
  return false;
}

void copyRange(ByteStream& source, int64_t from, int64_t count, MemoryStream& target) {
  target.clear();
  source.setPosition(from);
  target.copyFrom(source, count);
  target.setPosition(0);
}

bool readPackageAt(ByteStream& file, int64_t end, MemoryStream& package) {
  package.clear();
  PackageTrailer t;
  if (!findPackage(file, end, t)) return false;
  copyRange(file, t.offset, t.size, package);
  return true;
}

// A file with a package has the first PackageOffset bytes as stub; any other is its own stub.
// Nothing here loops: a second extra trailer before the first one is simply not a package trailer.
int64_t locateStubSize(ByteStream& f) {
  PackageTrailer t;
  uint32_t extraSize = 0;
  return locatePackage(f, t, extraSize) ? int64_t(t.offset) : f.size();
}
}  // namespace

bool readExtraBlock(ByteStream& file, MemoryStream& extra, uint32_t& extraSize) {
  extra.clear();
  const int64_t size = file.size();
  if (!findExtra(file, size, extraSize)) {
    file.seek(0, SeekOrigin::End);
    return false;
  }
  const int64_t first = size - kExtraTrailerSize - extraSize;
  copyRange(file, first, extraSize, extra);
  file.setPosition(first);
  return true;
}

bool readPackage(ByteStream& file, MemoryStream& package, uint32_t extraSize) {
  const int64_t size = file.size();
  const int64_t end = extraSize == 0 ? size : size - kExtraTrailerSize - int64_t(extraSize);
  return readPackageAt(file, end, package);
}

bool readAppendedData(ByteStream& file, MemoryStream& package, MemoryStream& extra) {
  uint32_t extraSize = 0;
  // Positioned at the first extra byte, or at the end: where the package trailer ends.
  readExtraBlock(file, extra, extraSize);
  if (readPackageAt(file, file.position(), package)) return true;
  extra.clear();
  return false;
}

bool readAppendedData(const std::string& fileName, MemoryStream& package, MemoryStream& extra) {
  FileStream f(fileName, FileMode::OpenRead);
  return readAppendedData(f, package, extra);
}

void stripAppendedData(ByteStream& source, MemoryStream& stub) {
  copyRange(source, 0, locateStubSize(source), stub);
}

void stripAppendedData(const std::string& sourceFileName, MemoryStream& stub) {
  FileStream f(sourceFileName, FileMode::OpenRead);
  stripAppendedData(f, stub);
}

bool writeExecutable(ByteStream& source, ByteStream& target, ByteStream& package, ByteStream& extra) {
  const int64_t packageSize = package.size();
  if (packageSize == 0) return false;
  const int64_t stubSize = locateStubSize(source);
  if (stubSize > kMaxU32 || packageSize > kMaxU32)
    throw WriteError("The executable or its package is too large for the package trailer");
  source.setPosition(0);
  target.copyFrom(source, stubSize);
  package.setPosition(0);
  target.copyFrom(package, packageSize);
  writeU32(target, static_cast<uint32_t>(packageSize));
  writeU32(target, static_cast<uint32_t>(stubSize));
  writeU32(target, kPackageTrailerMagic);
  extra.setPosition(0);
  target.copyRest(extra);
  return true;
}

bool writeExecutable(const std::string& sourceFileName, const std::string& targetFileName, ByteStream& package,
                     ByteStream& extra, NonRegularTargetPolicy special) {
  MemoryStream out;
  bool written = false;
  if (package.size() != 0) {  // an empty package leaves an empty target without opening the source
    FileStream source(sourceFileName, FileMode::OpenRead);
    written = writeExecutable(source, out, package, extra);
  }
  atomicWriteFile(targetFileName, out.memory(), static_cast<size_t>(out.size()), 0755, special);
  return written;
}

void writeExtraTrailer(ByteStream& target, uint32_t extraSize) {
  writeU32(target, extraSize);
  writeU32(target, kExtraTrailerMagic);
}

bool inspectAppendedData(ByteStream& file, AppendedDataInfo& info) {
  info = AppendedDataInfo{};
  PackageTrailer t;
  if (!locatePackage(file, t, info.extraSize)) {
    info.stubSize = static_cast<uint32_t>(std::min(file.size(), kMaxU32));
    return false;
  }
  info.hasPackage = true;
  info.stubSize = t.offset;
  info.packageOffset = t.offset;
  info.packageSize = t.size;
  return true;
}

}  // namespace jig::package
