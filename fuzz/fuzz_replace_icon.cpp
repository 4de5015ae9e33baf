// SPDX-License-Identifier: GPL-2.0-or-later
// Icon replacement on arbitrary bytes. The first input byte chooses: bit 0 clear, the rest is the
// executable and a fixed icon supplies images of the fixtures' sizes; bit 0 set, the rest is the
// icon file and a small built-in executable (PE32, or PE32+ with bit 1) takes it. Bits 2-3 are
// the icon ID. Either way nothing outside the two buffers is touched, a success changes only
// the reported image bytes, and a failure changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "exe_builder/pe_resource_tree.h"
#include "platform/core/errors.h"

namespace {
using Bytes = std::vector<uint8_t>;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, uint16_t(v));
  Put16(b, at + 2, uint16_t(v >> 16));
}

// One icon file with images of 8 bytes and of the fixtures' three sizes.
Bytes GoodIcon() {
  const uint32_t sizes[] = {8, 744, 1384, 3240};
  Bytes b(6 + 16 * 4);
  Put16(b, 2, 1);
  Put16(b, 4, 4);
  for (int i = 0; i < 4; ++i) {
    Put32(b, 6 + 16 * i + 8, sizes[i]);
    Put32(b, 6 + 16 * i + 12, uint32_t(b.size()));
    b.resize(b.size() + sizes[i], uint8_t(0xA0 + i));
  }
  return b;
}

// The smallest executable with one icon image of 744 bytes (the size of a 32 x 32, 4-bit image).
Bytes GoodExe(bool plus) {
  constexpr uint32_t raw = 0x200, va = 0x1000, imageSize = 744;
  Bytes b(raw + 0x400);
  b[0] = 'M', b[1] = 'Z';
  Put32(b, 60, 64);
  std::memcpy(&b[64], "PE\0\0", 4);
  Put16(b, 68, plus ? 0x8664 : 0x14C);
  Put16(b, 70, 1);
  const uint16_t optSize = plus ? 240 : 224;
  Put16(b, 84, optSize);
  const size_t opt = 88;
  Put16(b, opt, plus ? 0x20B : 0x10B);
  Put32(b, opt + (plus ? 108 : 92), 16);
  Put32(b, opt + (plus ? 128 : 112), va);
  Put32(b, opt + (plus ? 132 : 116), 0x58 + imageSize);
  const size_t sh = opt + optSize;
  std::memcpy(&b[sh], ".rsrc", 5);
  Put32(b, sh + 8, 0x58 + imageSize);
  Put32(b, sh + 12, va);
  Put32(b, sh + 16, 0x400);
  Put32(b, sh + 20, raw);
  // Root, name and language directories of one entry each, then the data entry and the image.
  const uint32_t dirs[][2] = {{3, 0x80000018}, {1, 0x80000030}, {0x409, 0x48}};
  for (int d = 0; d < 3; ++d) {
    Put16(b, raw + 0x18 * d + 14, 1);
    Put32(b, raw + 0x18 * d + 16, dirs[d][0]);
    Put32(b, raw + 0x18 * d + 20, dirs[d][1]);
  }
  Put32(b, raw + 0x48, va + 0x58);
  Put32(b, raw + 0x4C, imageSize);
  std::memset(&b[raw + 0x58], 0x5A, imageSize);
  return b;
}

const Bytes& Icon() {
  static const Bytes b = GoodIcon();
  return b;
}
const Bytes& Exe(bool plus) {
  static const Bytes pe32 = GoodExe(false), pe64 = GoodExe(true);
  return plus ? pe64 : pe32;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const Bytes input(data + 1, data + size);
  const bool iconFromInput = mode & 1;
  const Bytes& exe = iconFromInput ? Exe(mode & 2) : input;
  const Bytes& ico = iconFromInput ? input : Icon();
  TMemoryStream M(exe), I(ico);
  try {
    const TIconReplacement r = ReplaceIconImage(M, I, (mode >> 2) & 3, "fuzz.exe");
    Check(M.Size() == int64_t(exe.size()) && r.Size > 0);
    Check(r.Offset >= 0 && r.Offset + int64_t(r.Size) <= M.Size());
    const size_t at = size_t(r.Offset);
    Check(std::memcmp(M.Memory(), exe.data(), at) == 0);
    Check(std::memcmp(M.Memory() + at + r.Size, exe.data() + at + r.Size, exe.size() - at - r.Size) == 0);
  } catch (const Exception&) {
    Check(M.Bytes() == exe);
  }
  return 0;
}
