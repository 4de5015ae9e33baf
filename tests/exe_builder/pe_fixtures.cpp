// SPDX-License-Identifier: GPL-2.0-or-later
#include "exe_builder/pe_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include "app/all_layers.h"

// Reads and patches little-endian fields of the PE and icon fixtures, so tests can find headers
// and images by offset. The integer helpers use at(), so an offset past the end throws
// std::out_of_range.
std::string peFixture(const std::string& name) { return sourceDir() + "/tests/fixtures/pe/" + name; }

Bytes readPeFixture(const std::string& name) { return readFileBytes(peFixture(name)); }

uint16_t u16At(const Bytes& b, size_t off) {
  return static_cast<uint16_t>(b.at(off) | (b.at(off + 1) << 8));
}
uint32_t u32At(const Bytes& b, size_t off) { return u16At(b, off) | (uint32_t(u16At(b, off + 2)) << 16); }
void setU16(Bytes& b, size_t off, uint16_t v) {
  b.at(off) = static_cast<uint8_t>(v);
  b.at(off + 1) = static_cast<uint8_t>(v >> 8);
}
void setU32(Bytes& b, size_t off, uint32_t v) {
  setU16(b, off, static_cast<uint16_t>(v));
  setU16(b, off + 2, static_cast<uint16_t>(v >> 16));
}

PeLayout readPeLayout(const Bytes& exe) {
  PeLayout l;
  l.pe = u32At(exe, 60);
  l.optional = l.pe + 24;
  // Data directories start 112 bytes into a PE32+ optional header (magic 0x20B), 96 into a PE32
  // one; 16 more skips two 8-byte entries.
  l.resourceDir = l.optional + (u16At(exe, l.optional) == 0x20B ? 112 : 96) + 16;
  l.sectionTable = l.optional + u16At(exe, l.pe + 4 + 16);
  l.textHeader = l.sectionTable;
  const unsigned sections = u16At(exe, l.pe + 4 + 2);
  for (unsigned i = 0; i < sections; ++i) {
    const size_t h = l.sectionTable + 40 * i;
    // Six bytes include the terminating zero, so .rsrc2 does not match; without a match the rsrc
    // fields stay 0.
    if (std::memcmp(exe.data() + h, ".rsrc", 6) == 0) {
      l.rsrcHeader = h;
      l.rsrcVa = u32At(exe, h + 12);
      l.rsrcRawSize = u32At(exe, h + 16);
      l.rsrcRaw = u32At(exe, h + 20);
    }
  }
  return l;
}

std::vector<Bytes> icoImages(const Bytes& ico) {
  std::vector<Bytes> images;
  for (unsigned i = 0; i < u16At(ico, 4); ++i) {
    // A 6-byte header precedes the 16-byte entries, so entry 1 starts at 22.
    const size_t e = 6 + 16 * i;
    const size_t size = u32At(ico, e + 8), off = u32At(ico, e + 12);
    images.emplace_back(ico.begin() + off, ico.begin() + off + size);
  }
  return images;
}
