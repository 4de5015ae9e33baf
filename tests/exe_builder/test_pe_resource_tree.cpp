// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "app/all_layers.h"
#include "exe_builder/pe_fixtures.h"
#include "exe_builder/pe_resource_tree.h"
#include "platform/core/errors.h"

namespace {
struct ReadTree {
  MemoryStream m;
  PeResourceSection section;
  std::unique_ptr<PeResourceTree> tree;
  explicit ReadTree(const Bytes& exe) : m(exe) {
    EXPECT_TRUE(findResourceSection(m, section));
    tree = std::make_unique<PeResourceTree>(m, section.pointerToRawData,
                                      int64_t(section.pointerToRawData) + section.sizeOfRawData, "game.exe");
  }
};
}  // namespace

TEST(PeResourceTree, FindsTheResourceSectionOfBothLayouts) {
  for (const char* exe : {"pe32.exe", "pe64.exe"}) {
    SCOPED_TRACE(exe);
    const Bytes b = readPeFixture(exe);
    const PeLayout l = readPeLayout(b);
    MemoryStream m(b);
    PeResourceSection s;
    ASSERT_TRUE(findResourceSection(m, s));
    EXPECT_EQ(s.headerOffset, int64_t(l.rsrcHeader));
    EXPECT_EQ(s.virtualAddress, l.rsrcVa);
    EXPECT_EQ(s.pointerToRawData, l.rsrcRaw);
    EXPECT_EQ(s.sizeOfRawData, l.rsrcRawSize);
  }
}

// A section that ends exactly where the resources begin does not hold them (its end is past its
// last byte); one that reaches a byte further would, and then the resources are not at its start.
TEST(PeResourceTree, ASectionEndingWhereTheResourcesStartIsNotTheirs) {
  for (const char* exe : {"pe32.exe", "pe64.exe"}) {
    SCOPED_TRACE(exe);
    Bytes b = readPeFixture(exe);
    const PeLayout l = readPeLayout(b);
    ASSERT_LT(l.textHeader, l.rsrcHeader) << "the first section is looked at first";
    const uint32_t textVA = u32At(b, l.textHeader + 12);
    ASSERT_LT(textVA, l.rsrcVa);
    setU32(b, l.textHeader + 16, l.rsrcVa - textVA);  // its raw size: right up to the resources
    {
      MemoryStream m(b);
      PeResourceSection s;
      ASSERT_TRUE(findResourceSection(m, s));
      EXPECT_EQ(s.headerOffset, int64_t(l.rsrcHeader));
      EXPECT_EQ(s.virtualAddress, l.rsrcVa);
    }
    setU32(b, l.textHeader + 16, l.rsrcVa - textVA + 1);
    MemoryStream m(b);
    PeResourceSection s;
    EXPECT_THROW(findResourceSection(m, s), Error);
  }
}

// Only the icon images are collected, each with the name and language it was found under; the
// group icon and the data resource are passed over, and so is every entry without icon data.
TEST(PeResourceTree, CollectsTheIconImagesWithTheirIDsAndLanguages) {
  for (const char* exe : {"pe32.exe", "pe64.exe"}) {
    SCOPED_TRACE(exe);
    const Bytes b = readPeFixture(exe);
    ReadTree t(b);
    const PeResourceTree& tree = *t.tree;
    ASSERT_EQ(tree.dataList.size(), 3u);
    const uint32_t sizes[] = {3240, 1384, 744};
    for (uint32_t i = 0; i < 3; ++i) {
      const PeResourceData& d = *tree.dataList[i];
      EXPECT_EQ(d.iconId, i + 1);
      EXPECT_EQ(d.language, 0x409u);
      EXPECT_EQ(d.size, sizes[i]);
      EXPECT_EQ(d.depth, 7);
      EXPECT_GE(d.dataRva, t.section.virtualAddress);
    }
    ASSERT_EQ(tree.root->numberOfIdEntries, 3);  // icon images, data, group icon
    ASSERT_EQ(tree.root->children.size(), 1u);   // only the icon images found data
    const auto& type = static_cast<const PeResourceEntry&>(*tree.root->children[0]);
    EXPECT_EQ(type.nameOrId, kRtIcon);
    ASSERT_EQ(type.children.size(), 1u);
    EXPECT_EQ(type.children[0]->children.size(), 3u);  // the three names
  }
}

TEST(PeResourceTree, DropsEntriesWhoseSubtreeHasNoData) {
  Bytes b = readPeFixture("pe32.exe");
  const PeLayout l = readPeLayout(b);
  setU16(b, l.rsrcRaw + rsrc::kLangDir2 + 14, 0);  // icon 2 has no languages
  ReadTree t(b);
  ASSERT_EQ(t.tree->dataList.size(), 2u);
  EXPECT_EQ(t.tree->dataList[0]->iconId, 1u);
  EXPECT_EQ(t.tree->dataList[1]->iconId, 3u);
  const PeResourceNode& names = *t.tree->root->children[0]->children[0];
  ASSERT_EQ(names.children.size(), 2u);
  EXPECT_EQ(static_cast<const PeResourceEntry&>(*names.children[1]).nameOrId, 3u);
}

// A name given as a string (top bit set) is what the resource is found under; the search by
// number then cannot match it, but the first icon still can.
TEST(PeResourceTree, NamedIconKeepsItsNameField) {
  Bytes b = readPeFixture("pe64.exe");
  const PeLayout l = readPeLayout(b);
  setU32(b, l.rsrcRaw + rsrc::kNameEntry1, 0x80000140);
  ReadTree t(b);
  ASSERT_EQ(t.tree->dataList.size(), 3u);
  EXPECT_EQ(t.tree->dataList[0]->iconId, 0x80000140u);
}
