// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "exe_builder/pe_fixtures.h"
#include "exe_builder/pe_resource_tree.h"
#include "platform/core/errors.h"

namespace {
struct TReadTree {
  TMemoryStream M;
  TResSection Section;
  std::unique_ptr<TResTree> Tree;
  explicit TReadTree(const Bytes& exe) : M(exe) {
    EXPECT_TRUE(FindResourceSection(M, Section));
    Tree = std::make_unique<TResTree>(M, Section.PointerToRawData,
                                      int64_t(Section.PointerToRawData) + Section.SizeOfRawData, "game.exe");
  }
};
}  // namespace

TEST(ResTree, FindsTheResourceSectionOfBothLayouts) {
  for (const char* exe : {"pe32.exe", "pe64.exe"}) {
    SCOPED_TRACE(exe);
    const Bytes b = ReadPeFixture(exe);
    const TPeLayout l = ReadPeLayout(b);
    TMemoryStream m(b);
    TResSection s;
    ASSERT_TRUE(FindResourceSection(m, s));
    EXPECT_EQ(s.HeaderOffset, int64_t(l.RsrcHeader));
    EXPECT_EQ(s.VirtualAddress, l.RsrcVA);
    EXPECT_EQ(s.PointerToRawData, l.RsrcRaw);
    EXPECT_EQ(s.SizeOfRawData, l.RsrcRawSize);
  }
}

// A section that ends exactly where the resources begin does not hold them (its end is past its
// last byte); one that reaches a byte further would, and then the resources are not at its start.
TEST(ResTree, ASectionEndingWhereTheResourcesStartIsNotTheirs) {
  for (const char* exe : {"pe32.exe", "pe64.exe"}) {
    SCOPED_TRACE(exe);
    Bytes b = ReadPeFixture(exe);
    const TPeLayout l = ReadPeLayout(b);
    ASSERT_LT(l.TextHeader, l.RsrcHeader) << "the first section is looked at first";
    const uint32_t textVA = GetU32(b, l.TextHeader + 12);
    ASSERT_LT(textVA, l.RsrcVA);
    SetU32(b, l.TextHeader + 16, l.RsrcVA - textVA);  // its raw size: right up to the resources
    {
      TMemoryStream m(b);
      TResSection s;
      ASSERT_TRUE(FindResourceSection(m, s));
      EXPECT_EQ(s.HeaderOffset, int64_t(l.RsrcHeader));
      EXPECT_EQ(s.VirtualAddress, l.RsrcVA);
    }
    SetU32(b, l.TextHeader + 16, l.RsrcVA - textVA + 1);
    TMemoryStream m(b);
    TResSection s;
    EXPECT_THROW(FindResourceSection(m, s), Exception);
  }
}

// Only the icon images are collected, each with the name and language it was found under; the
// group icon and the data resource are passed over, and so is every entry without icon data.
TEST(ResTree, CollectsTheIconImagesWithTheirIDsAndLanguages) {
  for (const char* exe : {"pe32.exe", "pe64.exe"}) {
    SCOPED_TRACE(exe);
    const Bytes b = ReadPeFixture(exe);
    TReadTree t(b);
    const TResTree& tree = *t.Tree;
    ASSERT_EQ(tree.DataList.size(), 3u);
    const uint32_t sizes[] = {3240, 1384, 744};
    for (uint32_t i = 0; i < 3; ++i) {
      const TResData& d = *tree.DataList[i];
      EXPECT_EQ(d.IconID, i + 1);
      EXPECT_EQ(d.Language, 0x409u);
      EXPECT_EQ(d.Size, sizes[i]);
      EXPECT_EQ(d.Depth, 7);
      EXPECT_GE(d.DataRVA, t.Section.VirtualAddress);
    }
    ASSERT_EQ(tree.Root->NumberOfIdEntries, 3);  // icon images, data, group icon
    ASSERT_EQ(tree.Root->Children.size(), 1u);   // only the icon images found data
    const auto& type = static_cast<const TResEnt&>(*tree.Root->Children[0]);
    EXPECT_EQ(type.NameOrID, RT_ICON);
    ASSERT_EQ(type.Children.size(), 1u);
    EXPECT_EQ(type.Children[0]->Children.size(), 3u);  // the three names
  }
}

TEST(ResTree, DropsEntriesWhoseSubtreeHasNoData) {
  Bytes b = ReadPeFixture("pe32.exe");
  const TPeLayout l = ReadPeLayout(b);
  SetU16(b, l.RsrcRaw + rsrc::LangDir2 + 14, 0);  // icon 2 has no languages
  TReadTree t(b);
  ASSERT_EQ(t.Tree->DataList.size(), 2u);
  EXPECT_EQ(t.Tree->DataList[0]->IconID, 1u);
  EXPECT_EQ(t.Tree->DataList[1]->IconID, 3u);
  const TRes& names = *t.Tree->Root->Children[0]->Children[0];
  ASSERT_EQ(names.Children.size(), 2u);
  EXPECT_EQ(static_cast<const TResEnt&>(*names.Children[1]).NameOrID, 3u);
}

// A name given as a string (top bit set) is what the resource is found under; the search by
// number then cannot match it, but the first icon still can.
TEST(ResTree, NamedIconKeepsItsNameField) {
  Bytes b = ReadPeFixture("pe64.exe");
  const TPeLayout l = ReadPeLayout(b);
  SetU32(b, l.RsrcRaw + rsrc::NameEntry1, 0x80000140);
  TReadTree t(b);
  ASSERT_EQ(t.Tree->DataList.size(), 3u);
  EXPECT_EQ(t.Tree->DataList[0]->IconID, 0x80000140u);
}
