// SPDX-License-Identifier: GPL-2.0-or-later
// The menus: the default tree, nesting, separators and missing actions, the old records, and the
// nesting bound.

#include <gtest/gtest.h>

#include "app/all_layers.h"
#include "package/presentation_test_util.h"
#include "platform/core/errors.h"

namespace {

// One item of the stored menu list, children as given (their count first).
Bytes menuItem(uint32_t id, uint32_t parent, const std::string& caption, int32_t code, const Bytes* script,
               const Bytes& children) {
  // Fields are appended in stored order, and the children come last because they are nested whole
  // inside their parent's bytes.
  Bytes b;
  putU32(b, id);
  putU32(b, parent);
  b.push_back(0);  // InPopup
  putBytes(b, block("name" + std::to_string(id)));
  putBytes(b, block(caption));
  b.push_back(1);  // Visible
  // The cast keeps the bit pattern, so a code of -1 is stored as 0xFFFFFFFF.
  putU32(b, static_cast<uint32_t>(code));
  // A null script leaves out the length too, which is the old form of an item. A script that is
  // present but empty writes a length of zero, which is the new form with nothing to load.
  if (script) {
    putU32(b, static_cast<uint32_t>(script->size()));
    putBytes(b, *script);
  }
  putU32(b, 0);  // Extra
  putBytes(b, children);
  return b;
}

// Puts the number of items before the items themselves. An empty list is therefore four zero bytes
// and not nothing, and a leaf needs it as its children.
Bytes list(std::initializer_list<Bytes> items) {
  Bytes b;
  putU32(b, static_cast<uint32_t>(items.size()));
  for (const Bytes& i : items) putBytes(b, i);
  return b;
}

// A chain of depth items, each the only child of the one before, in the new form.
Bytes chain(int depth) {
  // Built from the innermost item outwards, since an item needs the finished bytes of its
  // children. For a depth of 2, item 2 with parent 1 is wrapped around the empty list first, then
  // item 1 with parent 0 around that.
  Bytes items = list({});
  // Empty instead of null, so that each item carries the zero script length of the new form.
  const Bytes noScript;
  for (int d = depth; d >= 1; --d)
    items = list({menuItem(static_cast<uint32_t>(d), static_cast<uint32_t>(d - 1), "c", -1, &noScript, items)});
  return items;
}

// Declares exactly the length of the tree, so the declared size is never the reason for a failure
// in the tests that use it.
Bytes treeRecord(uint16_t tag, const Bytes& tree) {
  return record(tag, static_cast<int32_t>(tree.size()), tree);
}

}  // namespace

TEST(PresentationMenus, DefaultTreeIsFileWithExitAndHelp) {
  TestPresentation p;
  p.setPresentationDefaults();
  ASSERT_EQ(p.menuTree.size(), 2u);
  const MenuEntry& file = *p.menuTree[0];
  const MenuEntry& help = *p.menuTree[1];
  EXPECT_EQ(file.name, "&File");
  EXPECT_EQ(file.caption, "&File");
  EXPECT_EQ(file.parentId, 0u);
  EXPECT_EQ(file.inPopup, 0);
  EXPECT_EQ(file.visible, 1);
  EXPECT_EQ(file.action->id(), 0);
  ASSERT_EQ(file.children.size(), 1u);
  const MenuEntry& exit = *file.children[0];
  EXPECT_EQ(exit.caption, "E&xit");
  // The same action code that the old-form test gives its Exit item.
  EXPECT_EQ(exit.action->id(), 3);
  EXPECT_EQ(exit.parentId, file.id);
  EXPECT_EQ(help.caption, "&Help");
  EXPECT_TRUE(help.children.empty());
  // Zero has to stay free as an identifier, because a parent of 0 marks a top-level item.
  EXPECT_NE(file.id, 0u);
  EXPECT_NE(exit.id, file.id);
  EXPECT_NE(help.id, exit.id);
  EXPECT_EQ(p.title.title, "Tovimar Jigsaw");
  EXPECT_EQ(p.icon.size(), 0);
  EXPECT_EQ(p.soundOn, 1);
  EXPECT_EQ(p.position, 4);
}

TEST(PresentationMenus, DefaultsReplaceAnEarlierTree) {
  TestPresentation p;
  p.setPresentationDefaults();
  // The second call must replace the two items; appending would leave four.
  p.setPresentationDefaults();
  EXPECT_EQ(p.menuTree.size(), 2u);
}

TEST(PresentationMenus, ThreeLevelsComeBackWithTheSameIDsParentsAndOrder) {
  TestPresentation a;
  // The tree holds its entries by pointer, so the references top and mid stay valid when Second is
  // added to the same list later.
  MenuEntry& top = a.addMenuEntry("Top", "", a.menuTree, 0, -1, 0, 1);
  // Not shown in the main menu sense of visible 0, yet inPopup 1: the two flags differ here so
  // that a reader swapping them is caught.
  MenuEntry& mid = a.addMenuEntry("Mid", "M", top.children, 1, 9, top.id, 0);
  // The text parameter makes this item's script block carry an argument, so the round trip covers
  // script content and not just the code.
  a.addMenuEntry("Leaf1", "L1", mid.children, 0, 12, mid.id, 1).action->addTextParameter("file.txt");
  a.addMenuEntry("Leaf2", "-", mid.children, 0, -1, mid.id, 1);
  a.addMenuEntry("Second", "S", a.menuTree, 1, 5, 0, 1).extra = 44;
  const Bytes first = writeRecord(a, presentation_tag::kMenuTree);

  TestPresentation b;
  b.setPresentationDefaults();  // reading replaces the default tree
  readRecords(b, first);
  ASSERT_EQ(b.menuTree.size(), 2u);
  const MenuEntry& top2 = *b.menuTree[0];
  EXPECT_EQ(top2.id, top.id);
  // An empty caption must come back empty and not be filled from the name.
  EXPECT_EQ(top2.caption, "");
  EXPECT_EQ(top2.action->id(), -1);
  const MenuEntry& mid2 = *top2.children.at(0);
  EXPECT_EQ(mid2.parentId, top.id);
  EXPECT_EQ(mid2.inPopup, 1);
  EXPECT_EQ(mid2.visible, 0);
  ASSERT_EQ(mid2.children.size(), 2u);
  EXPECT_EQ(mid2.children[0]->name, "Leaf1");
  EXPECT_EQ(mid2.children[0]->parentId, mid.id);
  ASSERT_EQ(mid2.children[0]->action->arguments().count(), 1);
  EXPECT_EQ(mid2.children[1]->caption, "-");
  EXPECT_TRUE(mid2.children[1]->children.empty());
  EXPECT_EQ(b.menuTree[1]->extra, 44u);
  // Writing the loaded tree again and comparing bytes also covers the fields that have no check of
  // their own above.
  EXPECT_EQ(hex(writeRecord(b, presentation_tag::kMenuTree)), hex(first));
}

TEST(PresentationMenus, ActionCodeIsTheScriptIDAndAnEmptyBlockLoadsNothing) {
  const Bytes noScript;
  // The script carries 7 as its own ID while the item is stored with code 4, so the two sources
  // can be told apart.
  const Bytes script = scriptBytes(7, "x");
  const Bytes tree =
      list({menuItem(1, 0, "a", 4, &noScript, list({})), menuItem(2, 0, "b", 4, &script, list({}))});
  TestPresentation p;
  readRecords(p, treeRecord(presentation_tag::kMenuTree, tree));
  ASSERT_EQ(p.menuTree.size(), 2u);
  // With a script length of zero nothing is loaded over the action, and the stored code 4 remains.
  EXPECT_EQ(p.menuTree[0]->action->id(), 4);
  EXPECT_EQ(p.menuTree[0]->action->arguments().count(), 0);
  // The script stream's own ID wins over the action code read before it.
  EXPECT_EQ(p.menuTree[1]->action->id(), 7);
  EXPECT_EQ(p.menuTree[1]->action->arguments().count(), 1);
  EXPECT_EQ(p.menuTree[1]->action->owner(), nullptr);
}

TEST(PresentationMenus, OldTreeHasNoActionBlocks) {
  const Bytes tree =
      list({menuItem(1, 0, "File", 0, nullptr, list({menuItem(2, 1, "Exit", 3, nullptr, list({}))}))});
  TestPresentation p;
  // The default tree has two items and the record one, so the count below also shows that the old
  // form replaces the tree.
  p.setPresentationDefaults();
  readRecords(p, treeRecord(presentation_tag::kOldMenuTree, tree));
  ASSERT_EQ(p.menuTree.size(), 1u);
  EXPECT_EQ(p.menuTree[0]->caption, "File");
  ASSERT_EQ(p.menuTree[0]->children.size(), 1u);
  EXPECT_EQ(p.menuTree[0]->children[0]->action->id(), 3);
  // Written back in the new form.
  TestPresentation q;
  // The new form is read into a fresh project, so the caption can only have come from the written
  // bytes.
  readRecords(q, writeRecord(p, presentation_tag::kMenuTree));
  EXPECT_EQ(q.menuTree[0]->children[0]->caption, "Exit");
}

TEST(PresentationMenus, TreeWithDeclaredSizeBelowOneEmptiesTheTree) {
  TestPresentation p;
  p.setPresentationDefaults();
  // The size is 0 and no item count follows. A reader that still looked for a count would take it
  // from the next record.
  Bytes b = record(presentation_tag::kMenuTree, 0, {});
  // A valid record right behind shows that the reader stops at the right byte and can go on.
  putBytes(b, writeRecord(TestPresentation(), presentation_tag::kWindowOptions));
  readRecords(p, b);
  EXPECT_TRUE(p.menuTree.empty());
}

TEST(PresentationMenus, NestingIsBounded) {
  {
    TestPresentation p;
    // The deepest chain allowed must load; the case further down is one level deeper and must not.
    readRecords(p, treeRecord(presentation_tag::kMenuTree, chain(kMaxMenuDepth)));
    const MenuEntry* item = p.menuTree.at(0).get();
    // The top item counts as level one, which matches how chain counts its depth.
    int depth = 1;
    while (!item->children.empty()) {
      item = item->children[0].get();
      ++depth;
    }
    EXPECT_EQ(depth, kMaxMenuDepth);
  }
  TestPresentation p;
  p.setPresentationDefaults();
  const Bytes tooDeep = treeRecord(presentation_tag::kMenuTree, chain(kMaxMenuDepth + 1));
  MemoryStream s(tooDeep);
  // Skips the tag, which is passed as an argument instead.
  readU16(s);
  EXPECT_THROW(p.readPresentationRecord(presentation_tag::kMenuTree, s), ReadError);
  EXPECT_EQ(p.menuTree.size(), 2u);  // the tree before stays
}

TEST(PresentationMenus, OldMenuListRunsUntilItsBytesAreUsedUp) {
  Bytes entries;
  for (int i = 0; i < 2; ++i) {
    putBytes(entries, block("n" + std::to_string(i)));
    putBytes(entries, block("Caption " + std::to_string(i)));
    entries.push_back(static_cast<uint8_t>(i + 1));
    // The first entry has an Extra of 0 and the second one of 2, matched by the two 0xEE bytes
    // after it. If those were not skipped, they would be taken for the start of another entry.
    putU32(entries, i ? 2 : 0);  // Extra, skipped within the entries
    if (i) putBytes(entries, Bytes{0xEE, 0xEE});
  }
  TestPresentation p;
  // An entry from before the read; it must be gone afterwards, or the count would be 3.
  p.menus.push_back(std::make_unique<LegacyMenuEntry>());
  Bytes b = record(presentation_tag::kOldMenuList, static_cast<int32_t>(entries.size()), entries);
  // The list has no entry count, so only the declared size keeps the reader from taking this
  // record for a further entry.
  putBytes(b, writeRecord(TestPresentation(), presentation_tag::kWindowOptions));
  readRecords(p, b);
  ASSERT_EQ(p.menus.size(), 2u);  // emptied first
  EXPECT_EQ(p.menus[1]->name, "n1");
  EXPECT_EQ(p.menus[1]->caption, "Caption 1");
  EXPECT_EQ(p.menus[1]->flag, 2);
  EXPECT_EQ(p.menus[1]->extra, 2u);
}

TEST(PresentationMenus, OldMenuListEntryCutByItsDeclaredSizeFails) {
  Bytes entries;
  putBytes(entries, block("name"));
  putBytes(entries, block("caption"));
  entries.push_back(0);
  putU32(entries, 0);
  // The declared size ends inside the entry even though the body goes on.
  Bytes b = record(presentation_tag::kOldMenuList, static_cast<int32_t>(entries.size() - 1), entries);
  // Enough bytes follow to complete the entry, so the failure must come from the declared size,
  // which leaves out the last byte of Extra, and not from the end of the stream.
  putBytes(b, Bytes(16, 0));
  TestPresentation p;
  MemoryStream s(b);
  readU16(s);
  EXPECT_THROW(p.readPresentationRecord(presentation_tag::kOldMenuList, s), ReadError);
}
