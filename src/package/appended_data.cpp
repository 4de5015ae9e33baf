// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/appended_data.h"

#include <algorithm>
#include <limits>

#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/stream_io.h"

namespace {
constexpr int64_t kMaxU32 = std::numeric_limits<uint32_t>::max();

uint32_t ReadU32At(TStream& f, int64_t pos) {
  f.SetPosition(pos);
  return ReadDWord(f);
}

// E of a sound extra trailer at the end of a file of size bytes: the magic is there and the E
// bytes it announces fit before it.
bool FindExtra(TStream& f, int64_t size, uint32_t& extraSize) {
  extraSize = 0;
  if (size < ExtraTrailerSize || ReadU32At(f, size - 4) != ExtraTrailerMagic) return false;
  const uint32_t e = ReadU32At(f, size - 8);
  if (e > size - ExtraTrailerSize) return false;
  extraSize = e;
  return true;
}

struct TPackageTrailer {
  uint32_t Offset = 0;
  uint32_t Size = 0;
};

// A sound package trailer ending at end: the magic is there, and the package region lies wholly
// in front of the trailer (so it cannot reach into the trailer, the extra block or past the file).
bool FindPackage(TStream& f, int64_t end, TPackageTrailer& t) {
  if (end < PackageTrailerSize || ReadU32At(f, end - 4) != PackageTrailerMagic) return false;
  t.Offset = ReadU32At(f, end - 8);
  t.Size = ReadU32At(f, end - 12);
  return int64_t(t.Offset) + int64_t(t.Size) <= end - PackageTrailerSize;
}

// The package trailer of the file, which ends before the extra block when there is one, else at
// the end. The extra block is found by its trailer, so an empty one (E = 0) still leads to the
// package. Without a package, extraSize is 0 too.
bool LocatePackage(TStream& f, TPackageTrailer& t, uint32_t& extraSize) {
  const int64_t size = f.Size();
  const int64_t end = FindExtra(f, size, extraSize) ? size - ExtraTrailerSize - extraSize : size;
  if (FindPackage(f, end, t)) return true;
  extraSize = 0;
  return false;
}

void CopyRange(TStream& source, int64_t from, int64_t count, TMemoryStream& target) {
  target.Clear();
  source.SetPosition(from);
  target.CopyFrom(source, count);
  target.SetPosition(0);
}

bool ReadPackageAt(TStream& file, int64_t end, TMemoryStream& package) {
  package.Clear();
  TPackageTrailer t;
  if (!FindPackage(file, end, t)) return false;
  CopyRange(file, t.Offset, t.Size, package);
  return true;
}

// A file with a package has the first PackageOffset bytes as stub; any other is its own stub.
// Nothing here loops: a second extra trailer before the first one is simply not a package trailer.
int64_t LocateStubSize(TStream& f) {
  TPackageTrailer t;
  uint32_t extraSize = 0;
  return LocatePackage(f, t, extraSize) ? int64_t(t.Offset) : f.Size();
}
}  // namespace

bool ReadExtraBlock(TStream& file, TMemoryStream& extra, uint32_t& extraSize) {
  extra.Clear();
  const int64_t size = file.Size();
  if (!FindExtra(file, size, extraSize)) {
    file.Seek(0, TSeekOrigin::soEnd);
    return false;
  }
  const int64_t first = size - ExtraTrailerSize - extraSize;
  CopyRange(file, first, extraSize, extra);
  file.SetPosition(first);
  return true;
}

bool ReadPackage(TStream& file, TMemoryStream& package, uint32_t extraSize) {
  const int64_t size = file.Size();
  const int64_t end = extraSize == 0 ? size : size - ExtraTrailerSize - int64_t(extraSize);
  return ReadPackageAt(file, end, package);
}

bool ReadAppendedData(TStream& file, TMemoryStream& package, TMemoryStream& extra) {
  uint32_t extraSize = 0;
  // Positioned at the first extra byte, or at the end: where the package trailer ends.
  ReadExtraBlock(file, extra, extraSize);
  if (ReadPackageAt(file, file.Position(), package)) return true;
  extra.Clear();
  return false;
}

bool ReadAppendedData(const std::string& fileName, TMemoryStream& package, TMemoryStream& extra) {
  TFileStream f(fileName, fmOpenRead);
  return ReadAppendedData(f, package, extra);
}

void StripAppendedData(TStream& source, TMemoryStream& stub) {
  CopyRange(source, 0, LocateStubSize(source), stub);
}

void StripAppendedData(const std::string& sourceFileName, TMemoryStream& stub) {
  TFileStream f(sourceFileName, fmOpenRead);
  StripAppendedData(f, stub);
}

bool WriteExecutable(TStream& source, TStream& target, TStream& package, TStream& extra) {
  const int64_t packageSize = package.Size();
  if (packageSize == 0) return false;
  const int64_t stubSize = LocateStubSize(source);
  if (stubSize > kMaxU32 || packageSize > kMaxU32)
    throw EWriteError("The executable or its package is too large for the package trailer");
  source.SetPosition(0);
  target.CopyFrom(source, stubSize);
  package.SetPosition(0);
  target.CopyFrom(package, packageSize);
  WriteDWord(target, static_cast<uint32_t>(packageSize));
  WriteDWord(target, static_cast<uint32_t>(stubSize));
  WriteDWord(target, PackageTrailerMagic);
  extra.SetPosition(0);
  target.CopyRest(extra);
  return true;
}

bool WriteExecutable(const std::string& sourceFileName, const std::string& targetFileName, TStream& package,
                     TStream& extra, TSpecialTarget special) {
  TMemoryStream out;
  bool written = false;
  if (package.Size() != 0) {  // an empty package leaves an empty target without opening the source
    TFileStream source(sourceFileName, fmOpenRead);
    written = WriteExecutable(source, out, package, extra);
  }
  AtomicWriteFile(targetFileName, out.Memory(), static_cast<size_t>(out.Size()), 0755, special);
  return written;
}

void WriteExtraTrailer(TStream& target, uint32_t extraSize) {
  WriteDWord(target, extraSize);
  WriteDWord(target, ExtraTrailerMagic);
}

bool InspectAppendedData(TStream& file, TAppendedInfo& info) {
  info = TAppendedInfo{};
  TPackageTrailer t;
  if (!LocatePackage(file, t, info.ExtraSize)) {
    info.StubSize = static_cast<uint32_t>(std::min(file.Size(), kMaxU32));
    return false;
  }
  info.HasPackage = true;
  info.StubSize = t.Offset;
  info.PackageOffset = t.Offset;
  info.PackageSize = t.Size;
  return true;
}
