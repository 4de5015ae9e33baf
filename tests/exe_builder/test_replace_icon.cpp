// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "exe_builder/pe_fixtures.h"
#include "exe_builder/pe_resource_tree.h"
#include "platform/core/errors.h"

namespace {
const char* const kExes[] = {"pe32.exe", "pe64.exe"};

// Runs ReplaceIcon on a copy of exe with the icon bytes, and returns the message it raised
// ("" when it succeeded).
std::string ReplaceMessage(const std::string& file, const Bytes& ico, uint32_t id) {
  TMemoryStream icon(ico);
  try {
    ReplaceIcon(file, icon, id);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

unsigned FileMode(const std::string& f) {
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
  const std::vector<Bytes> appImages = IcoImages(ReadPeFixture("app.ico"));
  const Bytes swap = ReadPeFixture("swap.ico");
  for (const char* exeName : kExes) {
    const Bytes original = ReadPeFixture(exeName);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(exeName) + ": " + c.name);
      TempDir dir;
      const std::string f = dir.File("game.exe");
      WriteFileBytes(f, original);
      ::chmod(f.c_str(), 0755);
      TMemoryStream icon(swap);
      const TIconReplacement r = ReplaceIcon(f, icon, c.id);
      EXPECT_EQ(r.IconID, c.wantID);
      ASSERT_EQ(r.Size, c.wantSize);

      const Bytes& before = appImages.at(c.wantID - 1);
      ASSERT_EQ(before.size(), r.Size);
      const auto at = std::search(original.begin(), original.end(), before.begin(), before.end());
      ASSERT_NE(at, original.end());
      EXPECT_EQ(at - original.begin(), r.Offset);

      const Bytes after = ReadFileBytes(f);
      ASSERT_EQ(after.size(), original.size());
      Bytes want = original;
      const std::vector<Bytes> swapImages = IcoImages(swap);
      const auto image = std::find_if(swapImages.begin(), swapImages.end(),
                                      [&](const Bytes& b) { return b.size() == r.Size; });
      ASSERT_NE(image, swapImages.end());
      ASSERT_NE(*image, before);  // the replacement is a different picture
      std::copy(image->begin(), image->end(), want.begin() + r.Offset);
      EXPECT_TRUE(after == want);
      EXPECT_EQ(FileMode(f), 0755u);
    }
  }
}

TEST(ReplaceIcon, KeepsTheFilesPermissionsAndReadsTheIconFromItsStart) {
  TempDir dir;
  const std::string f = dir.File("game.exe");
  WriteFileBytes(f, ReadPeFixture("pe32.exe"));
  ::chmod(f.c_str(), 0640);
  TMemoryStream icon(ReadPeFixture("swap.ico"));
  icon.Seek(0, TSeekOrigin::soEnd);
  EXPECT_EQ(ReplaceIcon(f, icon, 1).Size, 3240u);
  EXPECT_EQ(FileMode(f), 0640u);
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
    const std::string f = dir.File("game.exe");
    WriteFileBytes(f, ReadPeFixture("pe64.exe"));
    Bytes ico = ReadPeFixture("swap.ico");
    SetU16(ico, 0, c.reserved);
    SetU16(ico, 2, c.type);
    EXPECT_EQ(ReplaceMessage(f, ico, 1), c.accepted ? "" : "No matching icon.");
  }
}

TEST(ReplaceIcon, MissingFileRaisesTheFileError) {
  TempDir dir;
  TMemoryStream icon(ReadPeFixture("swap.ico"));
  EXPECT_THROW(ReplaceIcon(dir.File("absent.exe"), icon, 1), EFOpenError);
}

// Every damaged executable or icon fails with its message and leaves the file as it was. Each
// row is applied to the PE32 and the PE32+ fixture.
TEST(ReplaceIcon, DamagedInputFailsWithItsMessageAndChangesNothing) {
  using ExeDamage = void (*)(Bytes&, const TPeLayout&);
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
  auto none = [](Bytes&, const TPeLayout&) {};
  auto icoAsIs = [](Bytes&) {};
  const Case cases[] = {
      // Headers.
      {"empty file", [](Bytes& b, const TPeLayout&) { b.clear(); }, icoAsIs, 1, noSection, true},
      {"DOS header cut short", [](Bytes& b, const TPeLayout&) { b.resize(63); }, icoAsIs, 1, noSection, true},
      {"no MZ", [](Bytes& b, const TPeLayout&) { b[1] = 'X'; }, icoAsIs, 1, noSection, true},
      {"e_lfanew past the end", [](Bytes& b, const TPeLayout&) { SetU32(b, 60, uint32_t(b.size())); },
       icoAsIs, 1, noSection, true},
      {"e_lfanew at the 32-bit limit", [](Bytes& b, const TPeLayout&) { SetU32(b, 60, 0xFFFFFFFF); }, icoAsIs,
       1, noSection, true},
      {"e_lfanew leaves no room for the file header",
       [](Bytes& b, const TPeLayout&) { SetU32(b, 60, uint32_t(b.size() - 12)); }, icoAsIs, 1, noSection,
       true},
      {"PE signature wrong", [](Bytes& b, const TPeLayout& l) { b[l.Pe + 2] = 1; }, icoAsIs, 1, noSection,
       true},
      {"file header cut short", [](Bytes& b, const TPeLayout& l) { b.resize(l.Pe + 10); }, icoAsIs, 1,
       noSection, true},
      {"optional header cut short", [](Bytes& b, const TPeLayout& l) { b.resize(l.Optional + 100); }, icoAsIs,
       1, noSection, true},
      {"optional header size past the end",
       [](Bytes& b, const TPeLayout& l) { SetU16(b, l.Pe + 20, 0xFFFF); }, icoAsIs, 1, noSection, true},
      {"optional header too short for the resource directory",
       [](Bytes& b, const TPeLayout& l) { SetU16(b, l.Pe + 20, uint16_t(l.ResourceDir - l.Optional + 4)); },
       icoAsIs, 1, noSection, true},
      {"optional header magic unknown", [](Bytes& b, const TPeLayout& l) { SetU16(b, l.Optional, 0x107); },
       icoAsIs, 1, noSection, true},
      {"only two data directories", [](Bytes& b, const TPeLayout& l) { SetU32(b, l.ResourceDir - 20, 2); },
       icoAsIs, 1, noSection, true},
      {"resource address zero", [](Bytes& b, const TPeLayout& l) { SetU32(b, l.ResourceDir, 0); }, icoAsIs, 1,
       noSection, true},
      {"resource size zero", [](Bytes& b, const TPeLayout& l) { SetU32(b, l.ResourceDir + 4, 0); }, icoAsIs,
       1, noSection, true},
      {"section table past the end", [](Bytes& b, const TPeLayout& l) { b.resize(l.SectionTable + 60); },
       icoAsIs, 1, noSection, true},
      {"section count past the end",
       [](Bytes& b, const TPeLayout& l) {
         // The table moved to the zero padding at the end of the file: two empty headers fit.
         SetU16(b, l.Pe + 6, 0xFFFF);
         SetU16(b, l.Pe + 20, uint16_t(b.size() - 100 - l.Optional));
         std::fill(b.end() - 100, b.end(), 0);
       },
       icoAsIs, 1, noSection, true},
      {"no sections", [](Bytes& b, const TPeLayout& l) { SetU16(b, l.Pe + 6, 0); }, icoAsIs, 1, noSection,
       true},
      {"resources inside a section",
       [](Bytes& b, const TPeLayout& l) { SetU32(b, l.ResourceDir, l.RsrcVA + 16); }, icoAsIs, 1, notAtStart,
       false},
      // The resource directory.
      {"section's raw data past the end",
       [](Bytes& b, const TPeLayout& l) { SetU32(b, l.RsrcHeader + 20, uint32_t(b.size() + 0x100)); },
       icoAsIs, 1, damaged, true},
      {"section's raw data at the 32-bit limit",
       [](Bytes& b, const TPeLayout& l) { SetU32(b, l.RsrcHeader + 20, 0xFFFFFFFF); }, icoAsIs, 1, damaged,
       true},
      {"section's raw size cuts the directory",
       [](Bytes& b, const TPeLayout& l) { SetU32(b, l.RsrcHeader + 16, 0x100); }, icoAsIs, 1, damaged, true},
      {"root entry count past the section",
       [](Bytes& b, const TPeLayout& l) { SetU16(b, l.RsrcRaw + 14, 0xFFFF); }, icoAsIs, 1, damaged, true},
      {"subdirectory offset past the section",
       [](Bytes& b, const TPeLayout& l) { SetU32(b, l.RsrcRaw + rsrc::TypeEntryIcon + 4, 0xFFFFFFF0); },
       icoAsIs, 1, damaged, true},
      {"data entry offset past the section",
       [](Bytes& b, const TPeLayout& l) { SetU32(b, l.RsrcRaw + rsrc::LangEntry1 + 4, l.RsrcRawSize - 8); },
       icoAsIs, 1, damaged, true},
      {"loop back to the root",
       [](Bytes& b, const TPeLayout& l) { SetU32(b, l.RsrcRaw + rsrc::TypeEntryIcon + 4, 0x80000000); },
       icoAsIs, 1, damaged, true},
      {"loop back to a directory above",
       [](Bytes& b, const TPeLayout& l) {
         SetU32(b, l.RsrcRaw + rsrc::LangEntry1 + 4, 0x80000000 | rsrc::NameDirIcons);
       },
       icoAsIs, 1, damaged, true},
      {"nesting deeper than seven",
       [](Bytes& b, const TPeLayout& l) {
         SetU32(b, l.RsrcRaw + rsrc::LangEntry1 + 4, 0x80000000 | rsrc::LangDir2);
       },
       icoAsIs, 1, damaged, true},
      {"shared directories adding up past the section",
       [](Bytes& b, const TPeLayout& l) {
         // 200 names each leading to the same 200 languages: 40000 data entries from 3 KB.
         const size_t base = l.RsrcRaw, names = base + 0x200, langs = base + 0x900;
         SetU16(b, base + 12, 0);
         SetU16(b, base + 14, 1);
         SetU32(b, base + 0x10, 3);
         SetU32(b, base + 0x14, 0x80000200);
         for (size_t dir : {names, langs}) {
           SetU16(b, dir + 12, 0);
           SetU16(b, dir + 14, 200);
           for (size_t i = 0; i < 200; ++i) {
             SetU32(b, dir + 16 + 8 * i, dir == names ? uint32_t(i + 1) : 0x409);
             SetU32(b, dir + 20 + 8 * i, dir == names ? 0x80000900 : uint32_t(rsrc::Data1));
           }
         }
       },
       icoAsIs, 1, damaged, true},
      // The chosen data entry.
      {"icon ID not in the file", none, icoAsIs, 9, noIconIn, true},
      {"zero size", [](Bytes& b, const TPeLayout& l) { SetU32(b, l.RsrcRaw + rsrc::Data1 + 4, 0); }, icoAsIs,
       1, noIconIn, true},
      {"zero data address", [](Bytes& b, const TPeLayout& l) { SetU32(b, l.RsrcRaw + rsrc::Data1, 0); },
       icoAsIs, 1, noIconIn, true},
      {"data address before the section",
       [](Bytes& b, const TPeLayout& l) { SetU32(b, l.RsrcRaw + rsrc::Data1, l.RsrcVA - 0x1000); }, icoAsIs,
       1, copy, false},
      {"data address at the 32-bit limit",
       [](Bytes& b, const TPeLayout& l) { SetU32(b, l.RsrcRaw + rsrc::Data1, 0xFFFFFFF0); }, icoAsIs, 1, copy,
       false},
      {"image runs past the section",
       [](Bytes& b, const TPeLayout& l) {
         SetU32(b, l.RsrcRaw + rsrc::Data1, l.RsrcVA + l.RsrcRawSize - 100);
       },
       icoAsIs, 1, copy, false},
      {"section larger than the file, image past its end",
       [](Bytes& b, const TPeLayout& l) {
         SetU32(b, l.RsrcHeader + 16, 0x10000000);
         SetU32(b, l.RsrcRaw + rsrc::Data1, l.RsrcVA + uint32_t(b.size()) - l.RsrcRaw - 100);
       },
       icoAsIs, 1, copy, false},
      {"section at the top of the address space",
       [](Bytes& b, const TPeLayout& l) {
         SetU32(b, l.RsrcHeader + 12, 0xFFFFF000);
         SetU32(b, l.ResourceDir, 0xFFFFF000);
       },
       icoAsIs, 1, copy, false},
      // The icon file (resource 1 needs an image of 3240 bytes, the last of swap.ico).
      {"icon file empty", none, [](Bytes& i) { i.clear(); }, 1, noIcon, false},
      {"icon header cut short", none, [](Bytes& i) { i.resize(4); }, 1, noIcon, false},
      {"icon count zero", none, [](Bytes& i) { SetU16(i, 4, 0); }, 1, noIcon, false},
      {"icon directory past its end", none, [](Bytes& i) { i.resize(6 + 16 * 2 + 8); }, 1, noIcon, false},
      {"icon without an image of that size", none, [](Bytes& i) { SetU32(i, 6 + 32 + 8, 3241); }, 1, noIcon,
       false},
      {"icon image past its end", none, [](Bytes& i) { i.pop_back(); }, 1, copy, false},
      {"icon image offset at the 32-bit limit", none, [](Bytes& i) { SetU32(i, 6 + 32 + 12, 0xFFFFFFFF); }, 1,
       copy, false},
  };
  const Bytes swap = ReadPeFixture("swap.ico");
  for (const char* exeName : kExes) {
    const Bytes original = ReadPeFixture(exeName);
    const TPeLayout layout = ReadPeLayout(original);
    ASSERT_EQ(GetU32(original, layout.RsrcRaw + rsrc::LangEntry1 + 4), rsrc::Data1)
        << "fixture layout changed";
    ASSERT_EQ(GetU32(original, layout.RsrcRaw + rsrc::Data1 + 4), 3240u) << "fixture layout changed";
    ASSERT_EQ(GetU32(swap, 6 + 32 + 8), 3240u) << "fixture layout changed";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(exeName) + ": " + c.name);
      Bytes exe = original, ico = swap;
      c.exe(exe, layout);
      c.ico(ico);
      TempDir dir;
      const std::string f = dir.File("game.exe");
      WriteFileBytes(f, exe);
      EXPECT_EQ(ReplaceMessage(f, ico, c.id), c.message + (c.withFile ? f : std::string()));
      EXPECT_TRUE(ReadFileBytes(f) == exe);
    }
  }
}

TEST(ReplaceIcon, ExecutableWithoutResources) {
  TempDir dir;
  const std::string f = dir.File("plain.exe");
  const Bytes exe = ReadPeFixture("pe32-nores.exe");
  WriteFileBytes(f, exe);
  EXPECT_EQ(ReplaceMessage(f, ReadPeFixture("swap.ico"), 1), "No resource section exists in\n" + f);
  EXPECT_TRUE(ReadFileBytes(f) == exe);
}
