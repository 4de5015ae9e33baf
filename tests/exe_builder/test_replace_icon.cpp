// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "app/all_layers.h"
#include "exe_builder/pe_fixtures.h"
#include "exe_builder/pe_resource_tree.h"
#include "platform/core/errors.h"

namespace {
const char* const kExes[] = {"pe32.exe", "pe64.exe"};

// Runs replaceIcon on a copy of exe with the icon bytes, and returns the message it raised
// ("" when it succeeded).
std::string replaceMessage(const std::string& file, const Bytes& ico, uint32_t id) {
  MemoryStream icon(ico);
  try {
    replaceIcon(file, icon, id);
  } catch (const Error& e) {
    return e.message();
  }
  return "";
}

unsigned fileMode(const std::string& f) {
  struct stat st {};
  EXPECT_EQ(::stat(f.c_str(), &st), 0);
  return st.st_mode & 0777;
}
}  // namespace

// The image bytes land exactly where the original image was (found independently as the bytes
// of the icon the fixture was built with) and nothing else in the file changes.
TEST(ReplaceIcon, OverwritesOnlyTheImageOfTheChosenIcon) {
  struct Case {
    const char* name;
    uint32_t id;
    uint32_t wantID;
    uint32_t wantSize;
  };
  const Case cases[] = {
      {"icon 1: 32x32, 24 bits", 1, 1, 3240},
      {"icon 2: 16x16, 8 bits", 2, 2, 1384},
      {"icon 3: 32x32, 4 bits", 3, 3, 744},
      {"0 takes the first icon", 0, 1, 3240},
  };
  const std::vector<Bytes> appImages = icoImages(readPeFixture("app.ico"));
  const Bytes swap = readPeFixture("swap.ico");
  for (const char* exeName : kExes) {
    const Bytes original = readPeFixture(exeName);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(exeName) + ": " + c.name);
      TempDir dir;
      const std::string f = dir.file("game.exe");
      writeFileBytes(f, original);
      ::chmod(f.c_str(), 0755);
      MemoryStream icon(swap);
      const IconReplacement r = replaceIcon(f, icon, c.id);
      EXPECT_EQ(r.iconId, c.wantID);
      ASSERT_EQ(r.size, c.wantSize);

      const Bytes& before = appImages.at(c.wantID - 1);
      ASSERT_EQ(before.size(), r.size);
      const auto at = std::search(original.begin(), original.end(), before.begin(), before.end());
      ASSERT_NE(at, original.end());
      EXPECT_EQ(at - original.begin(), r.offset);

      const Bytes after = readFileBytes(f);
      ASSERT_EQ(after.size(), original.size());
      Bytes want = original;
      const std::vector<Bytes> swapImages = icoImages(swap);
      const auto image = std::find_if(swapImages.begin(), swapImages.end(),
                                      [&](const Bytes& b) { return b.size() == r.size; });
      ASSERT_NE(image, swapImages.end());
      ASSERT_NE(*image, before);  // the replacement is a different picture
      std::copy(image->begin(), image->end(), want.begin() + r.offset);
      EXPECT_TRUE(after == want);
      EXPECT_EQ(fileMode(f), 0755u);
    }
  }
}

TEST(ReplaceIcon, KeepsTheFilesPermissionsAndReadsTheIconFromItsStart) {
  TempDir dir;
  const std::string f = dir.file("game.exe");
  writeFileBytes(f, readPeFixture("pe32.exe"));
  ::chmod(f.c_str(), 0640);
  MemoryStream icon(readPeFixture("swap.ico"));
  icon.seek(0, SeekOrigin::End);
  EXPECT_EQ(replaceIcon(f, icon, 1).size, 3240u);
  EXPECT_EQ(fileMode(f), 0640u);
}

TEST(ReplaceIcon, IconHeaderIsRefusedOnlyWhenBothFieldsAreWrong) {
  struct Case {
    const char* name;
    uint16_t reserved, type;
    bool accepted;
  };
  const Case cases[] = {
      {"reserved 0, type 1", 0, 1, true},
      {"reserved 5, type 1", 5, 1, true},
      {"reserved 0, type 2 (cursor)", 0, 2, true},
      {"reserved 5, type 2", 5, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string f = dir.file("game.exe");
    writeFileBytes(f, readPeFixture("pe64.exe"));
    Bytes ico = readPeFixture("swap.ico");
    setU16(ico, 0, c.reserved);
    setU16(ico, 2, c.type);
    EXPECT_EQ(replaceMessage(f, ico, 1), c.accepted ? "" : "No matching icon.");
  }
}

TEST(ReplaceIcon, MissingFileRaisesTheFileError) {
  TempDir dir;
  MemoryStream icon(readPeFixture("swap.ico"));
  EXPECT_THROW(replaceIcon(dir.file("absent.exe"), icon, 1), FileOpenError);
}

// Every damaged executable or icon fails with its message and leaves the file as it was. Each
// row is applied to the PE32 and the PE32+ fixture.
TEST(ReplaceIcon, DamagedInputFailsWithItsMessageAndChangesNothing) {
  using ExeDamage = void (*)(Bytes&, const PeLayout&);
  using IcoDamage = void (*)(Bytes&);
  struct Case {
    const char* name;
    ExeDamage exe;
    IcoDamage ico;
    uint32_t id;
    const char* message;
    bool withFile;  // the message ends with the file name
  };
  const char* const noSection = "No resource section exists in\n";
  const char* const damaged = "Damaged resource directory in\n";
  const char* const noIconIn = "No matching icon exists in\n";
  const char* const noIcon = "No matching icon.";
  const char* const copy = "Error while copying the icon.";
  const char* const notAtStart = "Resources not at start of Section!";
  auto none = [](Bytes&, const PeLayout&) {};
  auto icoAsIs = [](Bytes&) {};
  const Case cases[] = {
      // Headers.
      {"empty file", [](Bytes& b, const PeLayout&) { b.clear(); }, icoAsIs, 1, noSection, true},
      {"DOS header cut short", [](Bytes& b, const PeLayout&) { b.resize(63); }, icoAsIs, 1, noSection, true},
      {"no MZ", [](Bytes& b, const PeLayout&) { b[1] = 'X'; }, icoAsIs, 1, noSection, true},
      {"e_lfanew past the end", [](Bytes& b, const PeLayout&) { setU32(b, 60, uint32_t(b.size())); },
       icoAsIs, 1, noSection, true},
      {"e_lfanew at the 32-bit limit", [](Bytes& b, const PeLayout&) { setU32(b, 60, 0xFFFFFFFF); }, icoAsIs,
       1, noSection, true},
      {"e_lfanew leaves no room for the file header",
       [](Bytes& b, const PeLayout&) { setU32(b, 60, uint32_t(b.size() - 12)); }, icoAsIs, 1, noSection,
       true},
      {"PE signature wrong", [](Bytes& b, const PeLayout& l) { b[l.pe + 2] = 1; }, icoAsIs, 1, noSection,
       true},
      {"file header cut short", [](Bytes& b, const PeLayout& l) { b.resize(l.pe + 10); }, icoAsIs, 1,
       noSection, true},
      {"optional header cut short", [](Bytes& b, const PeLayout& l) { b.resize(l.optional + 100); }, icoAsIs,
       1, noSection, true},
      {"optional header size past the end",
       [](Bytes& b, const PeLayout& l) { setU16(b, l.pe + 20, 0xFFFF); }, icoAsIs, 1, noSection, true},
      {"optional header too short for the resource directory",
       [](Bytes& b, const PeLayout& l) { setU16(b, l.pe + 20, uint16_t(l.resourceDir - l.optional + 4)); },
       icoAsIs, 1, noSection, true},
      {"optional header magic unknown", [](Bytes& b, const PeLayout& l) { setU16(b, l.optional, 0x107); },
       icoAsIs, 1, noSection, true},
      {"only two data directories", [](Bytes& b, const PeLayout& l) { setU32(b, l.resourceDir - 20, 2); },
       icoAsIs, 1, noSection, true},
      {"resource address zero", [](Bytes& b, const PeLayout& l) { setU32(b, l.resourceDir, 0); }, icoAsIs, 1,
       noSection, true},
      {"resource size zero", [](Bytes& b, const PeLayout& l) { setU32(b, l.resourceDir + 4, 0); }, icoAsIs,
       1, noSection, true},
      {"section table past the end", [](Bytes& b, const PeLayout& l) { b.resize(l.sectionTable + 60); },
       icoAsIs, 1, noSection, true},
      {"section count past the end",
       [](Bytes& b, const PeLayout& l) {
         // The table moved to the zero padding at the end of the file: two empty headers fit.
         setU16(b, l.pe + 6, 0xFFFF);
         setU16(b, l.pe + 20, uint16_t(b.size() - 100 - l.optional));
         std::fill(b.end() - 100, b.end(), 0);
       },
       icoAsIs, 1, noSection, true},
      {"no sections", [](Bytes& b, const PeLayout& l) { setU16(b, l.pe + 6, 0); }, icoAsIs, 1, noSection,
       true},
      {"resources inside a section",
       [](Bytes& b, const PeLayout& l) { setU32(b, l.resourceDir, l.rsrcVa + 16); }, icoAsIs, 1, notAtStart,
       false},
      // The resource directory.
      {"section's raw data past the end",
       [](Bytes& b, const PeLayout& l) { setU32(b, l.rsrcHeader + 20, uint32_t(b.size() + 0x100)); },
       icoAsIs, 1, damaged, true},
      {"section's raw data at the 32-bit limit",
       [](Bytes& b, const PeLayout& l) { setU32(b, l.rsrcHeader + 20, 0xFFFFFFFF); }, icoAsIs, 1, damaged,
       true},
      {"section's raw size cuts the directory",
       [](Bytes& b, const PeLayout& l) { setU32(b, l.rsrcHeader + 16, 0x100); }, icoAsIs, 1, damaged, true},
      {"root entry count past the section",
       [](Bytes& b, const PeLayout& l) { setU16(b, l.rsrcRaw + 14, 0xFFFF); }, icoAsIs, 1, damaged, true},
      {"subdirectory offset past the section",
       [](Bytes& b, const PeLayout& l) { setU32(b, l.rsrcRaw + rsrc::kTypeEntryIcon + 4, 0xFFFFFFF0); },
       icoAsIs, 1, damaged, true},
      {"data entry offset past the section",
       [](Bytes& b, const PeLayout& l) { setU32(b, l.rsrcRaw + rsrc::kLangEntry1 + 4, l.rsrcRawSize - 8); },
       icoAsIs, 1, damaged, true},
      {"loop back to the root",
       [](Bytes& b, const PeLayout& l) { setU32(b, l.rsrcRaw + rsrc::kTypeEntryIcon + 4, 0x80000000); },
       icoAsIs, 1, damaged, true},
      {"loop back to a directory above",
       [](Bytes& b, const PeLayout& l) {
         setU32(b, l.rsrcRaw + rsrc::kLangEntry1 + 4, 0x80000000 | rsrc::kNameDirIcons);
       },
       icoAsIs, 1, damaged, true},
      {"nesting deeper than seven",
       [](Bytes& b, const PeLayout& l) {
         setU32(b, l.rsrcRaw + rsrc::kLangEntry1 + 4, 0x80000000 | rsrc::kLangDir2);
       },
       icoAsIs, 1, damaged, true},
      {"shared directories adding up past the section",
       [](Bytes& b, const PeLayout& l) {
         // 200 names each leading to the same 200 languages: 40000 data entries from 3 KB.
         const size_t base = l.rsrcRaw, names = base + 0x200, langs = base + 0x900;
         setU16(b, base + 12, 0);
         setU16(b, base + 14, 1);
         setU32(b, base + 0x10, 3);
         setU32(b, base + 0x14, 0x80000200);
         for (size_t dir : {names, langs}) {
           setU16(b, dir + 12, 0);
           setU16(b, dir + 14, 200);
           for (size_t i = 0; i < 200; ++i) {
             setU32(b, dir + 16 + 8 * i, dir == names ? uint32_t(i + 1) : 0x409);
             setU32(b, dir + 20 + 8 * i, dir == names ? 0x80000900 : uint32_t(rsrc::kData1));
           }
         }
       },
       icoAsIs, 1, damaged, true},
      // The chosen data entry.
      {"icon ID not in the file", none, icoAsIs, 9, noIconIn, true},
      {"zero size", [](Bytes& b, const PeLayout& l) { setU32(b, l.rsrcRaw + rsrc::kData1 + 4, 0); }, icoAsIs,
       1, noIconIn, true},
      {"zero data address", [](Bytes& b, const PeLayout& l) { setU32(b, l.rsrcRaw + rsrc::kData1, 0); },
       icoAsIs, 1, noIconIn, true},
      {"data address before the section",
       [](Bytes& b, const PeLayout& l) { setU32(b, l.rsrcRaw + rsrc::kData1, l.rsrcVa - 0x1000); }, icoAsIs,
       1, copy, false},
      {"data address at the 32-bit limit",
       [](Bytes& b, const PeLayout& l) { setU32(b, l.rsrcRaw + rsrc::kData1, 0xFFFFFFF0); }, icoAsIs, 1, copy,
       false},
      {"image runs past the section",
       [](Bytes& b, const PeLayout& l) {
         setU32(b, l.rsrcRaw + rsrc::kData1, l.rsrcVa + l.rsrcRawSize - 100);
       },
       icoAsIs, 1, copy, false},
      {"section larger than the file, image past its end",
       [](Bytes& b, const PeLayout& l) {
         setU32(b, l.rsrcHeader + 16, 0x10000000);
         setU32(b, l.rsrcRaw + rsrc::kData1, l.rsrcVa + uint32_t(b.size()) - l.rsrcRaw - 100);
       },
       icoAsIs, 1, copy, false},
      {"section at the top of the address space",
       [](Bytes& b, const PeLayout& l) {
         setU32(b, l.rsrcHeader + 12, 0xFFFFF000);
         setU32(b, l.resourceDir, 0xFFFFF000);
       },
       icoAsIs, 1, copy, false},
      // The icon file (resource 1 needs an image of 3240 bytes, the last of swap.ico).
      {"icon file empty", none, [](Bytes& i) { i.clear(); }, 1, noIcon, false},
      {"icon header cut short", none, [](Bytes& i) { i.resize(4); }, 1, noIcon, false},
      {"icon count zero", none, [](Bytes& i) { setU16(i, 4, 0); }, 1, noIcon, false},
      {"icon directory past its end", none, [](Bytes& i) { i.resize(6 + 16 * 2 + 8); }, 1, noIcon, false},
      {"icon without an image of that size", none, [](Bytes& i) { setU32(i, 6 + 32 + 8, 3241); }, 1, noIcon,
       false},
      {"icon image past its end", none, [](Bytes& i) { i.pop_back(); }, 1, copy, false},
      {"icon image offset at the 32-bit limit", none, [](Bytes& i) { setU32(i, 6 + 32 + 12, 0xFFFFFFFF); }, 1,
       copy, false},
  };
  const Bytes swap = readPeFixture("swap.ico");
  for (const char* exeName : kExes) {
    const Bytes original = readPeFixture(exeName);
    const PeLayout layout = readPeLayout(original);
    ASSERT_EQ(u32At(original, layout.rsrcRaw + rsrc::kLangEntry1 + 4), rsrc::kData1)
        << "fixture layout changed";
    ASSERT_EQ(u32At(original, layout.rsrcRaw + rsrc::kData1 + 4), 3240u) << "fixture layout changed";
    ASSERT_EQ(u32At(swap, 6 + 32 + 8), 3240u) << "fixture layout changed";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(exeName) + ": " + c.name);
      Bytes exe = original, ico = swap;
      c.exe(exe, layout);
      c.ico(ico);
      TempDir dir;
      const std::string f = dir.file("game.exe");
      writeFileBytes(f, exe);
      EXPECT_EQ(replaceMessage(f, ico, c.id), c.message + (c.withFile ? f : std::string()));
      EXPECT_TRUE(readFileBytes(f) == exe);
    }
  }
}

TEST(ReplaceIcon, ExecutableWithoutResources) {
  TempDir dir;
  const std::string f = dir.file("plain.exe");
  const Bytes exe = readPeFixture("pe32-nores.exe");
  writeFileBytes(f, exe);
  EXPECT_EQ(replaceMessage(f, readPeFixture("swap.ico"), 1), "No resource section exists in\n" + f);
  EXPECT_TRUE(readFileBytes(f) == exe);
}
