// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "app/all_layers.h"
#include "support/test_files.h"

// The checked-in executables and icons of tests/fixtures/pe (see make-fixtures.sh there).
std::string peFixture(const std::string& name);
Bytes readPeFixture(const std::string& name);

uint16_t u16At(const Bytes& b, size_t off);
uint32_t u32At(const Bytes& b, size_t off);
void setU16(Bytes& b, size_t off, uint16_t v);
void setU32(Bytes& b, size_t off, uint32_t v);

// Where the headers of a fixture lie, read plainly (the fixtures are sound).
struct PeLayout {
  size_t pe = 0;           // "PE\0\0"
  size_t optional = 0;     // optional header
  size_t resourceDir = 0;  // data directory 2: RVA, size
  size_t sectionTable = 0;
  size_t rsrcHeader = 0;  // the .rsrc section header
  uint32_t rsrcVa = 0, rsrcRawSize = 0, rsrcRaw = 0;
  size_t textHeader = 0;  // the first section header
};
PeLayout readPeLayout(const Bytes& exe);

// The resource directory of both fixture executables, as the linker lays it out (offsets from
// the start of the section): root, the icon-image type entry, the name directory of the icons
// and, per icon, its name entry, language directory, language entry and data entry.
namespace rsrc {
constexpr size_t kTypeEntryIcon = 0x10;
constexpr size_t kNameDirIcons = 0x28;
constexpr size_t kNameEntry1 = 0x38;
constexpr size_t kLangDir1 = 0x50;
constexpr size_t kLangEntry1 = 0x60;
constexpr size_t kLangDir2 = 0x68;
constexpr size_t kData1 = 0xF8;
constexpr size_t kData2 = 0x108;
constexpr size_t kData3 = 0x118;
}  // namespace rsrc

// Image bytes of the icon file's entries, in directory order.
std::vector<Bytes> icoImages(const Bytes& ico);
