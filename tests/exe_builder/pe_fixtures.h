// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "support/test_files.h"

// The checked-in executables and icons of tests/fixtures/pe (see make-fixtures.sh there).
std::string PeFixture(const std::string& name);
Bytes ReadPeFixture(const std::string& name);

uint16_t GetU16(const Bytes& b, size_t off);
uint32_t GetU32(const Bytes& b, size_t off);
void SetU16(Bytes& b, size_t off, uint16_t v);
void SetU32(Bytes& b, size_t off, uint32_t v);

// Where the headers of a fixture lie, read plainly (the fixtures are sound).
struct TPeLayout {
  size_t Pe = 0;           // "PE\0\0"
  size_t Optional = 0;     // optional header
  size_t ResourceDir = 0;  // data directory 2: RVA, size
  size_t SectionTable = 0;
  size_t RsrcHeader = 0;  // the .rsrc section header
  uint32_t RsrcVA = 0, RsrcRawSize = 0, RsrcRaw = 0;
  size_t TextHeader = 0;  // the first section header
};
TPeLayout ReadPeLayout(const Bytes& exe);

// The resource directory of both fixture executables, as the linker lays it out (offsets from
// the start of the section): root, the icon-image type entry, the name directory of the icons
// and, per icon, its name entry, language directory, language entry and data entry.
namespace rsrc {
constexpr size_t TypeEntryIcon = 0x10;
constexpr size_t NameDirIcons = 0x28;
constexpr size_t NameEntry1 = 0x38;
constexpr size_t LangDir1 = 0x50;
constexpr size_t LangEntry1 = 0x60;
constexpr size_t LangDir2 = 0x68;
constexpr size_t Data1 = 0xF8;
constexpr size_t Data2 = 0x108;
constexpr size_t Data3 = 0x118;
}  // namespace rsrc

// Image bytes of the icon file's entries, in directory order.
std::vector<Bytes> IcoImages(const Bytes& ico);
