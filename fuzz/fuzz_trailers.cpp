// SPDX-License-Identifier: GPL-2.0-or-later
// The appended-data locator on arbitrary bytes: the readers, the inspector and the stripper agree,
// never read outside the file, and what they find writes back to an executable that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/all_layers.h"
#include "package/appended_data.h"

namespace {
void check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int64_t n = static_cast<int64_t>(size);
  MemoryStream file(data, n);
  MemoryStream package, extra;
  const bool found = readAppendedData(file, package, extra);
  AppendedDataInfo info;
  check(inspectAppendedData(file, info) == found);
  MemoryStream stub;
  stripAppendedData(file, stub);
  if (!found) {
    check(package.size() == 0 && extra.size() == 0);
    check(stub.size() == n);
  } else {
    check(package.size() == info.packageSize && extra.size() == info.extraSize);
    check(int64_t(info.packageOffset) + info.packageSize + 12 + (info.extraSize ? info.extraSize + 8 : 0) <= n);
    check(stub.size() == info.packageOffset);
    check(info.packageSize == 0 || std::memcmp(package.memory(), data + info.packageOffset, info.packageSize) == 0);
  }
  check(stub.size() == 0 || std::memcmp(stub.memory(), data, static_cast<size_t>(stub.size())) == 0);

  // The single steps, with an extra size taken from the input whether it is sound or not.
  uint32_t extraSize = 0;
  readExtraBlock(file, extra, extraSize);
  check(extra.size() == extraSize && extra.size() <= n);
  uint32_t anySize = 0;
  if (size >= 4) std::memcpy(&anySize, data, 4);
  readPackage(file, package, anySize);
  check(package.size() <= n);

  if (found && info.packageSize > 0) {
    readAppendedData(file, package, extra);
    const int64_t extraBytes = extra.size();
    extra.seek(0, SeekOrigin::End);
    writeExtraTrailer(extra, static_cast<uint32_t>(extraBytes));
    MemoryStream exe;
    check(writeExecutable(file, exe, package, extra));
    MemoryStream package2, extra2, stub2;
    check(readAppendedData(exe, package2, extra2));
    check(package2.bytes() == package.bytes());
    check(extra2.size() == extraBytes);
    stripAppendedData(exe, stub2);
    check(stub2.bytes() == stub.bytes());
  }
  return 0;
}
