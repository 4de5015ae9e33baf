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

#include "app/all_layers.h"
#include "exe_builder/pe_resource_tree.h"
#include "platform/core/errors.h"

namespace {
using Bytes = std::vector<uint8_t>;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  put16(b, at, uint16_t(v));
  put16(b, at + 2, uint16_t(v >> 16));
}

// One icon file with images of 8 bytes and of the fixtures' three sizes.
Bytes goodIcon() {
  const uint32_t sizes[] = {8, 744, 1384, 3240};
  Bytes b(6 + 16 * 4);
  put16(b, 2, 1);
  put16(b, 4, 4);
  for (int i = 0; i < 4; ++i) {
    put32(b, 6 + 16 * i + 8, sizes[i]);
    put32(b, 6 + 16 * i + 12, uint32_t(b.size()));
    b.resize(b.size() + sizes[i], uint8_t(0xA0 + i));
  }
  return b;
}

// The smallest executable with one icon image of 744 bytes (the size of a 32 x 32, 4-bit image).
Bytes goodExe(bool plus) {
  constexpr uint32_t kRaw = 0x200, kVa = 0x1000, kImageSize = 744;
  Bytes b(kRaw + 0x400);
  b[0] = 'M', b[1] = 'Z';
  put32(b, 60, 64);
  std::memcpy(&b[64], "PE\0\0", 4);
  put16(b, 68, plus ? 0x8664 : 0x14C);
  put16(b, 70, 1);
  const uint16_t optSize = plus ? 240 : 224;
  put16(b, 84, optSize);
  const size_t opt = 88;
  put16(b, opt, plus ? 0x20B : 0x10B);
  put32(b, opt + (plus ? 108 : 92), 16);
  put32(b, opt + (plus ? 128 : 112), kVa);
  put32(b, opt + (plus ? 132 : 116), 0x58 + kImageSize);
  const size_t sh = opt + optSize;
  std::memcpy(&b[sh], ".rsrc", 5);
  put32(b, sh + 8, 0x58 + kImageSize);
  put32(b, sh + 12, kVa);
  put32(b, sh + 16, 0x400);
  put32(b, sh + 20, kRaw);
  // Root, name and language directories of one entry each, then the data entry and the image.
  const uint32_t dirs[][2] = {{3, 0x80000018}, {1, 0x80000030}, {0x409, 0x48}};
  for (int d = 0; d < 3; ++d) {
    put16(b, kRaw + 0x18 * d + 14, 1);
    put32(b, kRaw + 0x18 * d + 16, dirs[d][0]);
    put32(b, kRaw + 0x18 * d + 20, dirs[d][1]);
  }
  put32(b, kRaw + 0x48, kVa + 0x58);
  put32(b, kRaw + 0x4C, kImageSize);
  std::memset(&b[kRaw + 0x58], 0x5A, kImageSize);
  return b;
}

const Bytes& icon() {
  static const Bytes kB = goodIcon();
  return kB;
}
const Bytes& exe(bool plus) {
  static const Bytes kPe32 = goodExe(false), kPe64 = goodExe(true);
  return plus ? kPe64 : kPe32;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const Bytes input(data + 1, data + size);
  const bool iconFromInput = mode & 1;
  const Bytes& target = iconFromInput ? exe(mode & 2) : input;
  const Bytes& ico = iconFromInput ? input : icon();
  MemoryStream m(target), i(ico);
  try {
    const IconReplacement r = replaceIconImage(m, i, (mode >> 2) & 3, "fuzz.exe");
    check(m.size() == int64_t(target.size()) && r.size > 0);
    check(r.offset >= 0 && r.offset + int64_t(r.size) <= m.size());
    const size_t at = size_t(r.offset);
    check(std::memcmp(m.memory(), target.data(), at) == 0);
    check(std::memcmp(m.memory() + at + r.size, target.data() + at + r.size, target.size() - at - r.size) == 0);
  } catch (const Error&) {
    check(m.bytes() == target);
  }
  return 0;
}
