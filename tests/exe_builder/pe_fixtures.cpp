// SPDX-License-Identifier: GPL-2.0-or-later
#include "exe_builder/pe_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

std::string PeFixture(const std::string& name) { return SourceDir() + "/tests/fixtures/pe/" + name; }

Bytes ReadPeFixture(const std::string& name) { return ReadFileBytes(PeFixture(name)); }

uint16_t GetU16(const Bytes& b, size_t off) {
  return static_cast<uint16_t>(b.at(off) | (b.at(off + 1) << 8));
}
uint32_t GetU32(const Bytes& b, size_t off) { return GetU16(b, off) | (uint32_t(GetU16(b, off + 2)) << 16); }
void SetU16(Bytes& b, size_t off, uint16_t v) {
  b.at(off) = static_cast<uint8_t>(v);
  b.at(off + 1) = static_cast<uint8_t>(v >> 8);
}
void SetU32(Bytes& b, size_t off, uint32_t v) {
  SetU16(b, off, static_cast<uint16_t>(v));
  SetU16(b, off + 2, static_cast<uint16_t>(v >> 16));
}

TPeLayout ReadPeLayout(const Bytes& exe) {
  TPeLayout l;
  l.Pe = GetU32(exe, 60);
  l.Optional = l.Pe + 24;
  l.ResourceDir = l.Optional + (GetU16(exe, l.Optional) == 0x20B ? 112 : 96) + 16;
  l.SectionTable = l.Optional + GetU16(exe, l.Pe + 4 + 16);
  l.TextHeader = l.SectionTable;
  const unsigned sections = GetU16(exe, l.Pe + 4 + 2);
  for (unsigned i = 0; i < sections; ++i) {
    const size_t h = l.SectionTable + 40 * i;
    if (std::memcmp(exe.data() + h, ".rsrc", 6) == 0) {
      l.RsrcHeader = h;
      l.RsrcVA = GetU32(exe, h + 12);
      l.RsrcRawSize = GetU32(exe, h + 16);
      l.RsrcRaw = GetU32(exe, h + 20);
    }
  }
  return l;
}

std::vector<Bytes> IcoImages(const Bytes& ico) {
  std::vector<Bytes> images;
  for (unsigned i = 0; i < GetU16(ico, 4); ++i) {
    const size_t e = 6 + 16 * i;
    const size_t size = GetU32(ico, e + 8), off = GetU32(ico, e + 12);
    images.emplace_back(ico.begin() + off, ico.begin() + off + size);
  }
  return images;
}
