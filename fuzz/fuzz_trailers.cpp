// SPDX-License-Identifier: GPL-2.0-or-later
// The appended-data locator on arbitrary bytes: the readers, the inspector and the stripper agree,
// never read outside the file, and what they find writes back to an executable that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "package/appended_data.h"

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int64_t n = static_cast<int64_t>(size);
  TMemoryStream file(data, n);
  TMemoryStream package, extra;
  const bool found = ReadAppendedData(file, package, extra);
  TAppendedInfo info;
  Check(InspectAppendedData(file, info) == found);
  TMemoryStream stub;
  StripAppendedData(file, stub);
  if (!found) {
    Check(package.Size() == 0 && extra.Size() == 0);
    Check(stub.Size() == n);
  } else {
    Check(package.Size() == info.PackageSize && extra.Size() == info.ExtraSize);
    Check(int64_t(info.PackageOffset) + info.PackageSize + 12 + (info.ExtraSize ? info.ExtraSize + 8 : 0) <= n);
    Check(stub.Size() == info.PackageOffset);
    Check(info.PackageSize == 0 || std::memcmp(package.Memory(), data + info.PackageOffset, info.PackageSize) == 0);
  }
  Check(stub.Size() == 0 || std::memcmp(stub.Memory(), data, static_cast<size_t>(stub.Size())) == 0);

  // The single steps, with an extra size taken from the input whether it is sound or not.
  uint32_t extraSize = 0;
  ReadExtraBlock(file, extra, extraSize);
  Check(extra.Size() == extraSize && extra.Size() <= n);
  uint32_t anySize = 0;
  if (size >= 4) std::memcpy(&anySize, data, 4);
  ReadPackage(file, package, anySize);
  Check(package.Size() <= n);

  if (found && info.PackageSize > 0) {
    ReadAppendedData(file, package, extra);
    const int64_t extraBytes = extra.Size();
    extra.Seek(0, TSeekOrigin::soEnd);
    WriteExtraTrailer(extra, static_cast<uint32_t>(extraBytes));
    TMemoryStream exe;
    Check(WriteExecutable(file, exe, package, extra));
    TMemoryStream package2, extra2, stub2;
    Check(ReadAppendedData(exe, package2, extra2));
    Check(package2.Bytes() == package.Bytes());
    Check(extra2.Size() == extraBytes);
    StripAppendedData(exe, stub2);
    Check(stub2.Bytes() == stub.Bytes());
  }
  return 0;
}
