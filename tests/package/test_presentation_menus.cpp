// SPDX-License-Identifier: GPL-2.0-or-later
// The menus: the default tree, nesting, separators and missing actions, the old records, and the
// nesting bound.

#include <gtest/gtest.h>

#include "package/presentation_test_util.h"
#include "platform/core/errors.h"

namespace {

// One item of the stored menu list, children as given (their count first).
Bytes MenuItem(uint32_t id, uint32_t parent, const std::string& caption, int32_t code, const Bytes* script,
               const Bytes& children) {
  Bytes b;
  PutU32(b, id);
  PutU32(b, parent);
  b.push_back(0);  // InPopup
  PutBytes(b, Block("name" + std::to_string(id)));
  PutBytes(b, Block(caption));
  b.push_back(1);  // Visible
  PutU32(b, static_cast<uint32_t>(code));
  if (script) {
    PutU32(b, static_cast<uint32_t>(script->size()));
    PutBytes(b, *script);
  }
  PutU32(b, 0);  // Extra
  PutBytes(b, children);
  return b;
}

Bytes List(std::initializer_list<Bytes> items) {
  Bytes b;
  PutU32(b, static_cast<uint32_t>(items.size()));
  for (const Bytes& i : items) PutBytes(b, i);
  return b;
}

// A chain of depth items, each the only child of the one before, in the new form.
Bytes Chain(int depth) {
  Bytes list = List({});
  const Bytes noScript;
  for (int d = depth; d >= 1; --d)
    list = List({MenuItem(static_cast<uint32_t>(d), static_cast<uint32_t>(d - 1), "c", -1, &noScript, list)});
  return list;
}

Bytes TreeRecord(uint16_t tag, const Bytes& tree) {
  return Record(tag, static_cast<int32_t>(tree.size()), tree);
}

}  // namespace

TEST(PresentationMenus, DefaultTreeIsFileWithExitAndHelp) {
  TTestPresentation p;
  p.SetPresentationDefaults();
  ASSERT_EQ(p.FMenuTree.size(), 2u);
  const TMenuExRec& file = *p.FMenuTree[0];
  const TMenuExRec& help = *p.FMenuTree[1];
  EXPECT_EQ(file.Name, "&File");
  EXPECT_EQ(file.Caption, "&File");
  EXPECT_EQ(file.ParentID, 0u);
  EXPECT_EQ(file.InPopup, 0);
  EXPECT_EQ(file.Visible, 1);
  EXPECT_EQ(file.Action->ID(), 0);
  ASSERT_EQ(file.Children.size(), 1u);
  const TMenuExRec& exit = *file.Children[0];
  EXPECT_EQ(exit.Caption, "E&xit");
  EXPECT_EQ(exit.Action->ID(), 3);
  EXPECT_EQ(exit.ParentID, file.ID);
  EXPECT_EQ(help.Caption, "&Help");
  EXPECT_TRUE(help.Children.empty());
  EXPECT_NE(file.ID, 0u);
  EXPECT_NE(exit.ID, file.ID);
  EXPECT_NE(help.ID, exit.ID);
  EXPECT_EQ(p.FTitle.Title, "Tovimar Jigsaw");
  EXPECT_EQ(p.FIcon.Size(), 0);
  EXPECT_EQ(p.FSoundOn, 1);
  EXPECT_EQ(p.FPosition, 4);
}

TEST(PresentationMenus, DefaultsReplaceAnEarlierTree) {
  TTestPresentation p;
  p.SetPresentationDefaults();
  p.SetPresentationDefaults();
  EXPECT_EQ(p.FMenuTree.size(), 2u);
}

TEST(PresentationMenus, ThreeLevelsComeBackWithTheSameIDsParentsAndOrder) {
  TTestPresentation a;
  TMenuExRec& top = a.NewMenuItem("Top", "", a.FMenuTree, 0, -1, 0, 1);
  TMenuExRec& mid = a.NewMenuItem("Mid", "M", top.Children, 1, 9, top.ID, 0);
  a.NewMenuItem("Leaf1", "L1", mid.Children, 0, 12, mid.ID, 1).Action->AddTextParameter("file.txt");
  a.NewMenuItem("Leaf2", "-", mid.Children, 0, -1, mid.ID, 1);
  a.NewMenuItem("Second", "S", a.FMenuTree, 1, 5, 0, 1).Extra = 44;
  const Bytes first = WriteRecord(a, PresentationTag::MenuTree);

  TTestPresentation b;
  b.SetPresentationDefaults();  // reading replaces the default tree
  ReadRecords(b, first);
  ASSERT_EQ(b.FMenuTree.size(), 2u);
  const TMenuExRec& top2 = *b.FMenuTree[0];
  EXPECT_EQ(top2.ID, top.ID);
  EXPECT_EQ(top2.Caption, "");
  EXPECT_EQ(top2.Action->ID(), -1);
  const TMenuExRec& mid2 = *top2.Children.at(0);
  EXPECT_EQ(mid2.ParentID, top.ID);
  EXPECT_EQ(mid2.InPopup, 1);
  EXPECT_EQ(mid2.Visible, 0);
  ASSERT_EQ(mid2.Children.size(), 2u);
  EXPECT_EQ(mid2.Children[0]->Name, "Leaf1");
  EXPECT_EQ(mid2.Children[0]->ParentID, mid.ID);
  ASSERT_EQ(mid2.Children[0]->Action->Parameter().Count(), 1);
  EXPECT_EQ(mid2.Children[1]->Caption, "-");
  EXPECT_TRUE(mid2.Children[1]->Children.empty());
  EXPECT_EQ(b.FMenuTree[1]->Extra, 44u);
  EXPECT_EQ(Hex(WriteRecord(b, PresentationTag::MenuTree)), Hex(first));
}

TEST(PresentationMenus, ActionCodeIsTheScriptIDAndAnEmptyBlockLoadsNothing) {
  const Bytes noScript;
  const Bytes script = ScriptBytes(7, "x");
  const Bytes tree =
      List({MenuItem(1, 0, "a", 4, &noScript, List({})), MenuItem(2, 0, "b", 4, &script, List({}))});
  TTestPresentation p;
  ReadRecords(p, TreeRecord(PresentationTag::MenuTree, tree));
  ASSERT_EQ(p.FMenuTree.size(), 2u);
  EXPECT_EQ(p.FMenuTree[0]->Action->ID(), 4);
  EXPECT_EQ(p.FMenuTree[0]->Action->Parameter().Count(), 0);
  // The script stream's own ID wins over the action code read before it.
  EXPECT_EQ(p.FMenuTree[1]->Action->ID(), 7);
  EXPECT_EQ(p.FMenuTree[1]->Action->Parameter().Count(), 1);
  EXPECT_EQ(p.FMenuTree[1]->Action->Owner(), nullptr);
}

TEST(PresentationMenus, OldTreeHasNoActionBlocks) {
  const Bytes tree =
      List({MenuItem(1, 0, "File", 0, nullptr, List({MenuItem(2, 1, "Exit", 3, nullptr, List({}))}))});
  TTestPresentation p;
  p.SetPresentationDefaults();
  ReadRecords(p, TreeRecord(PresentationTag::OldMenuTree, tree));
  ASSERT_EQ(p.FMenuTree.size(), 1u);
  EXPECT_EQ(p.FMenuTree[0]->Caption, "File");
  ASSERT_EQ(p.FMenuTree[0]->Children.size(), 1u);
  EXPECT_EQ(p.FMenuTree[0]->Children[0]->Action->ID(), 3);
  // Written back in the new form.
  TTestPresentation q;
  ReadRecords(q, WriteRecord(p, PresentationTag::MenuTree));
  EXPECT_EQ(q.FMenuTree[0]->Children[0]->Caption, "Exit");
}

TEST(PresentationMenus, TreeWithDeclaredSizeBelowOneEmptiesTheTree) {
  TTestPresentation p;
  p.SetPresentationDefaults();
  Bytes b = Record(PresentationTag::MenuTree, 0, {});
  PutBytes(b, WriteRecord(TTestPresentation(), PresentationTag::WindowOptions));
  ReadRecords(p, b);
  EXPECT_TRUE(p.FMenuTree.empty());
}

TEST(PresentationMenus, NestingIsBounded) {
  {
    TTestPresentation p;
    ReadRecords(p, TreeRecord(PresentationTag::MenuTree, Chain(kMaxMenuDepth)));
    const TMenuExRec* item = p.FMenuTree.at(0).get();
    int depth = 1;
    while (!item->Children.empty()) {
      item = item->Children[0].get();
      ++depth;
    }
    EXPECT_EQ(depth, kMaxMenuDepth);
  }
  TTestPresentation p;
  p.SetPresentationDefaults();
  const Bytes tooDeep = TreeRecord(PresentationTag::MenuTree, Chain(kMaxMenuDepth + 1));
  TMemoryStream s(tooDeep);
  ReadUWord(s);
  EXPECT_THROW(p.ReadPresentationRecord(PresentationTag::MenuTree, s), EReadError);
  EXPECT_EQ(p.FMenuTree.size(), 2u);  // the tree before stays
}

TEST(PresentationMenus, OldMenuListRunsUntilItsBytesAreUsedUp) {
  Bytes entries;
  for (int i = 0; i < 2; ++i) {
    PutBytes(entries, Block("n" + std::to_string(i)));
    PutBytes(entries, Block("Caption " + std::to_string(i)));
    entries.push_back(static_cast<uint8_t>(i + 1));
    PutU32(entries, i ? 2 : 0);  // Extra, skipped within the entries
    if (i) PutBytes(entries, Bytes{0xEE, 0xEE});
  }
  TTestPresentation p;
  p.FMenus.push_back(std::make_unique<TMenuRec>());
  Bytes b = Record(PresentationTag::OldMenuList, static_cast<int32_t>(entries.size()), entries);
  PutBytes(b, WriteRecord(TTestPresentation(), PresentationTag::WindowOptions));
  ReadRecords(p, b);
  ASSERT_EQ(p.FMenus.size(), 2u);  // emptied first
  EXPECT_EQ(p.FMenus[1]->Name, "n1");
  EXPECT_EQ(p.FMenus[1]->Caption, "Caption 1");
  EXPECT_EQ(p.FMenus[1]->Flag, 2);
  EXPECT_EQ(p.FMenus[1]->Extra, 2u);
}

TEST(PresentationMenus, OldMenuListEntryCutByItsDeclaredSizeFails) {
  Bytes entries;
  PutBytes(entries, Block("name"));
  PutBytes(entries, Block("caption"));
  entries.push_back(0);
  PutU32(entries, 0);
  // The declared size ends inside the entry even though the body goes on.
  Bytes b = Record(PresentationTag::OldMenuList, static_cast<int32_t>(entries.size() - 1), entries);
  PutBytes(b, Bytes(16, 0));
  TTestPresentation p;
  TMemoryStream s(b);
  ReadUWord(s);
  EXPECT_THROW(p.ReadPresentationRecord(PresentationTag::OldMenuList, s), EReadError);
}
