// SPDX-License-Identifier: GPL-2.0-or-later
// The model, ownership, the hook, action IDs, and the worked bytes of the writers.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "platform/core/random.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "scripts/script_bytes.h"
#include "scripts/script_actions.h"

namespace {

Bytes FromHex(const std::string& hex) {
  Bytes b;
  std::string digits;
  for (char c : hex)
    if (c != ' ' && c != ',') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    b.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return b;
}

int32_t IntOf(const TScriptParamItem& item) {
  EXPECT_EQ(item.Size(), 4);
  return static_cast<int32_t>(item.Data[0] | item.Data[1] << 8 | item.Data[2] << 16 |
                              uint32_t{item.Data[3]} << 24);
}

std::string TextOf(const TScriptParamItem& item) { return std::string(item.Data.begin(), item.Data.end()); }

void AddInt(TScriptParameter& p, int32_t v) {
  const Bytes b = IntBytes(v);
  p.Add(spkInteger, 4, b.data());
}

}  // namespace

// --- worked bytes ---

TEST(ScriptWorkedBytes, EmptyParameterListIs12Bytes) {
  TScriptParameter p;
  EXPECT_EQ(Saved(p), FromHex("EE ED DE 00 E0 ED DE 00 00 00 00 00"));
}

TEST(ScriptWorkedBytes, EmptyScriptIs40Bytes) {
  TScriptItem s;
  const Bytes b = Saved(s);
  ASSERT_EQ(b.size(), 40u);
  EXPECT_EQ(b, FromHex("EE EB BE 00, EF EB BE 00, 14 00 00 00, 00 00 00 00, 0C 00 00 00,"
                       "EE ED DE 00 E0 ED DE 00 00 00 00 00, E0 EB BE 00 00 00 00 00"));
}

TEST(ScriptWorkedBytes, EmptyActionIs28Bytes) {
  TActionItem a;
  const Bytes b = Saved(a);
  ASSERT_EQ(b.size(), 28u);
  EXPECT_EQ(b, FromHex("EE EA AE 00, ED EA AE 00, 08 00 00 00, 00 00 00 00, 00 00 00 00,"
                       "E0 EA AE 00, 00 00 00 00"));
}

TEST(ScriptWorkedBytes, EmptyGroupWritesOnlyItsCaptionBlock) {
  TActionGroup g;
  EXPECT_EQ(Saved(g),
            FromHex("EE EC CE 00, ED EC CE 00, 04 00 00 00, 00 00 00 00, E0 EC CE 00, 00 00 00 00"));
}

TEST(ScriptWorkedBytes, ParameterItemsWithTheirBlockSizes) {
  TScriptParameter p;
  AddInt(p, -2);
  p.Add(spkText, 2, "hi");
  p.Add(spkText, 0, nullptr);
  p.Add(77, 1, "\x05");  // a kind the system does not create is stored unchanged
  EXPECT_EQ(Saved(p), FromHex("EE ED DE 00,"
                              "EF ED DE 00 0C 00 00 00 01 00 00 00 04 00 00 00 FE FF FF FF,"
                              "EF ED DE 00 0A 00 00 00 02 00 00 00 02 00 00 00 68 69,"
                              "EF ED DE 00 08 00 00 00 02 00 00 00 00 00 00 00,"
                              "EF ED DE 00 09 00 00 00 4D 00 00 00 01 00 00 00 05,"
                              "E0 ED DE 00 00 00 00 00"));
}

TEST(ScriptWorkedBytes, ActionWritesCaptionBeforeScriptsAndGroupActionsBeforeCaption) {
  TActionGroup g;
  g.SetCaption("G");
  TActionItem& a = g.AddAction();
  a.SetCaption("Go");
  a.AddScript().SetID(5);
  const Bytes script = ScriptStream(5, EmptyParamStream());
  const Bytes action = Cat({Header(kActionItemHeader), ActionCaption(a.ID(), "Go"), ActionScript(script),
                            EndBlock(kActionItemEndTag)});
  EXPECT_EQ(Saved(a), action);
  EXPECT_EQ(Saved(g), Cat({Header(kActionGroupHeader), GroupAction(action), GroupCaption("G"),
                           EndBlock(kActionGroupEndTag)}));
  // Block sizes: the script block is s + 4, the group's action block a + 4, the caption blocks c + 8 and c
  // + 4.
  const Bytes saved = Saved(g);
  TMemoryStream s(saved);
  s.SetPosition(8);
  EXPECT_EQ(ReadDWord(s), action.size() + 4);
  EXPECT_EQ(ReadDWord(s), action.size());
}

// --- round trips ---

TEST(ScriptRoundTrip, ParameterKeepsKindsSizesAndBytes) {
  TScriptParameter p;
  AddInt(p, 123456);
  p.Add(spkText, 5, "hello");
  p.Add(spkText, 0, nullptr);
  p.Add(-9, 3, "\x00\xFF\x80");
  TScriptParameter q;
  LoadBytes(q, Saved(p));
  ASSERT_EQ(q.Count(), 4);
  EXPECT_EQ(q.Items(0).Kind, spkInteger);
  EXPECT_EQ(IntOf(q.Items(0)), 123456);
  EXPECT_EQ(q.Items(1).Kind, spkText);
  EXPECT_EQ(TextOf(q.Items(1)), "hello");
  EXPECT_EQ(q.Items(2).Kind, spkText);
  EXPECT_EQ(q.Items(2).Size(), 0);
  EXPECT_EQ(q.Items(3).Kind, -9);
  EXPECT_EQ(q.Items(3).Data, (Bytes{0x00, 0xFF, 0x80}));
  EXPECT_EQ(Saved(q), Saved(p));
}

TEST(ScriptRoundTrip, ScriptKeepsIdAndParameters) {
  TScriptItem s;
  s.SetID(-1);
  s.AddTextParameter("http://example.org/");
  TScriptItem t;
  LoadBytes(t, Saved(s));
  EXPECT_EQ(t.ID(), -1);
  ASSERT_EQ(t.Parameter().Count(), 1);
  EXPECT_EQ(TextOf(t.Parameter().Items(0)), "http://example.org/");
  EXPECT_EQ(Saved(t), Saved(s));
}

TEST(ScriptRoundTrip, ActionKeepsIdCaptionAndScriptsWithOwners) {
  TActionGroup g;
  TActionItem& a = g.AddAction();
  a.SetCaption(std::string("caf\xE9", 4));
  a.AddScript().SetID(3);
  a.AddScript().AddTextParameter("x");
  TActionItem b;
  LoadBytes(b, Saved(a));
  EXPECT_EQ(b.ID(), a.ID());
  EXPECT_EQ(b.Caption(), a.Caption());
  ASSERT_EQ(b.ScriptCount(), 2);
  EXPECT_EQ(b.Scripts(0).ID(), 3);
  EXPECT_EQ(b.Scripts(1).Parameter().Count(), 1);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(b.Scripts(i).ActionOwner(), &b);
    EXPECT_EQ(b.Scripts(i).Owner(), &b);
  }
  EXPECT_EQ(b.ActionGroup(), nullptr);
  EXPECT_EQ(Saved(b), Saved(a));
}

TEST(ScriptRoundTrip, GroupKeepsStoredIdsAndCaption) {
  TActionGroup g;
  g.SetCaption("Group one");
  for (int i = 0; i < 3; ++i) {
    TActionItem& a = g.AddAction();
    a.SetCaption("A" + std::to_string(i));
    a.AddScript().SetID(i);
  }
  TActionGroup h;
  LoadBytes(h, Saved(g));
  EXPECT_EQ(h.Caption(), "Group one");
  ASSERT_EQ(h.ActionCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.Actions(i).ID(), g.Actions(i).ID());  // the stored ID replaces the freshly drawn one
    EXPECT_EQ(h.Actions(i).Caption(), "A" + std::to_string(i));
    EXPECT_EQ(h.Actions(i).ActionGroup(), &h);
    EXPECT_EQ(h.Actions(i).Owner(), &h);
    EXPECT_EQ(h.Actions(i).Scripts(0).ID(), i);
  }
  EXPECT_EQ(Saved(h), Saved(g));
}

TEST(ScriptRoundTrip, GroupStoresDuplicateIdsAsRead) {
  // IDs read from a stream are taken as stored and not checked.
  const Bytes action = Cat({Header(kActionItemHeader), ActionCaption(42, ""), EndBlock(kActionItemEndTag)});
  TActionGroup g;
  LoadBytes(g, Cat({Header(kActionGroupHeader), GroupAction(action), GroupAction(action),
                    EndBlock(kActionGroupEndTag)}));
  ASSERT_EQ(g.ActionCount(), 2);
  EXPECT_EQ(g.Actions(0).ID(), 42);
  EXPECT_EQ(g.Actions(1).ID(), 42);
}

// --- model operations ---

TEST(ScriptModel, FreshObjectsAreEmpty) {
  TScriptItem s;
  EXPECT_EQ(s.ID(), 0);
  EXPECT_EQ(s.Parameter().Count(), 0);
  EXPECT_EQ(s.ActionOwner(), nullptr);
  EXPECT_EQ(s.ActualSender(), nullptr);
  EXPECT_EQ(s.Owner(), nullptr);
  TActionItem a;
  EXPECT_EQ(a.ID(), 0);
  EXPECT_EQ(a.Caption(), "");
  EXPECT_EQ(a.ScriptCount(), 0);
  EXPECT_EQ(a.ActionGroup(), nullptr);
  TActionGroup g;
  EXPECT_EQ(g.Caption(), "");
  EXPECT_EQ(g.ActionCount(), 0);
}

TEST(ScriptModel, AddCopiesTheCallersBytes) {
  TScriptParameter p;
  char buf[3] = {'a', 'b', 'c'};
  p.Add(spkText, 3, buf);
  buf[0] = 'z';
  EXPECT_EQ(TextOf(p.Items(0)), "abc");
}

TEST(ScriptModel, DeleteClearAndIndexChecks) {
  TScriptParameter p;
  AddInt(p, 1);
  AddInt(p, 2);
  AddInt(p, 3);
  p.Delete(1);
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(IntOf(p.Items(1)), 3);
  EXPECT_THROW(p.Items(2), std::out_of_range);
  EXPECT_THROW(p.Items(-1), std::out_of_range);
  EXPECT_THROW(p.Delete(5), std::out_of_range);
  p.Clear();
  EXPECT_EQ(p.Count(), 0);

  TActionItem a;
  a.AddScript().SetID(1);
  a.AddScript().SetID(2);
  a.DeleteScript(0);
  ASSERT_EQ(a.ScriptCount(), 1);
  EXPECT_EQ(a.Scripts(0).ID(), 2);
  EXPECT_THROW(a.Scripts(1), std::out_of_range);
  a.ClearScripts();
  EXPECT_EQ(a.ScriptCount(), 0);

  TActionGroup g;
  g.AddAction();
  const int32_t second = g.AddAction().ID();
  g.DeleteAction(0);
  ASSERT_EQ(g.ActionCount(), 1);
  EXPECT_EQ(g.Actions(0).ID(), second);
  EXPECT_THROW(g.DeleteAction(1), std::out_of_range);
  g.ClearActions();
  EXPECT_EQ(g.ActionCount(), 0);
}

TEST(ScriptModel, AddTextParameterHoldsTheCharacters) {
  TScriptItem s;
  s.AddTextParameter("");
  s.AddTextParameter(std::string("a\0b", 3));
  ASSERT_EQ(s.Parameter().Count(), 2);
  EXPECT_EQ(s.Parameter().Items(0).Kind, spkText);
  EXPECT_EQ(s.Parameter().Items(0).Size(), 0);
  EXPECT_EQ(s.Parameter().Items(1).Data, (Bytes{'a', 0, 'b'}));
}

TEST(ScriptModel, ParameterAssignIsADeepCopyThatReplaces) {
  TScriptParameter a, b;
  AddInt(a, 7);
  a.Add(spkText, 2, "ok");
  b.Add(spkText, 3, "old");
  b.Assign(a);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(IntOf(b.Items(0)), 7);
  a.Items(1).Data[0] = 'X';
  EXPECT_EQ(TextOf(b.Items(1)), "ok");
  b.Assign(b);
  EXPECT_EQ(b.Count(), 2);
}

TEST(ScriptModel, ScriptAssignCopiesIdAndParameterOnly) {
  TActionItem owner;
  TObject sender;
  TScriptItem src;
  src.SetID(9);
  src.AddTextParameter("p");
  src.SetActualSender(&sender);
  src.SetActionOwner(&owner);
  TScriptItem dst;
  dst.AddTextParameter("gone");
  dst.Assign(src);
  EXPECT_EQ(dst.ID(), 9);
  ASSERT_EQ(dst.Parameter().Count(), 1);
  EXPECT_EQ(TextOf(dst.Parameter().Items(0)), "p");
  EXPECT_NE(&dst.Parameter().Items(0), &src.Parameter().Items(0));
  EXPECT_EQ(dst.ActualSender(), nullptr);
  EXPECT_EQ(dst.ActionOwner(), nullptr);
}

TEST(ScriptModel, ActionAssignReplacesScriptsAndCaptionButNotIdOrGroup) {
  TActionGroup g;
  TActionItem& src = g.AddAction();
  src.SetCaption("src");
  src.AddScript().SetID(1);
  src.AddScript().SetID(2);
  TActionItem dst;
  dst.AddScript().SetID(99);
  dst.Assign(src);
  EXPECT_EQ(dst.Caption(), "src");
  EXPECT_EQ(dst.ID(), 0);
  EXPECT_EQ(dst.ActionGroup(), nullptr);
  ASSERT_EQ(dst.ScriptCount(), 2);
  EXPECT_EQ(dst.Scripts(0).ID(), 1);
  EXPECT_EQ(dst.Scripts(1).ID(), 2);
  EXPECT_EQ(dst.Scripts(0).ActionOwner(), &dst);
  dst.Assign(dst);
  EXPECT_EQ(dst.ScriptCount(), 2);
}

TEST(ScriptModel, AddScriptSetsOwnerAndActionOwner) {
  TActionItem a;
  TScriptItem& s = a.AddScript();
  EXPECT_EQ(s.ActionOwner(), &a);
  EXPECT_EQ(s.Owner(), &a);
  EXPECT_EQ(&a.Scripts(0), &s);
}

// --- the hook ---

class ScriptHook : public ::testing::Test {
 protected:
  void TearDown() override { ScriptExecuteProc = nullptr; }
};

TEST_F(ScriptHook, ExecuteWithoutHookDoesNothing) {
  ASSERT_FALSE(ScriptExecuteProc);
  TScriptItem s;
  s.SetID(3);
  EXPECT_NO_THROW(s.Execute());
}

TEST_F(ScriptHook, HookGetsActualSenderIdAndTheParameterItself) {
  TObject control, clicked;
  TScriptItem s;
  s.SetID(14);
  s.SetActualSender(&control);
  s.AddTextParameter("abc");
  int calls = 0;
  ScriptExecuteProc = [&](TObject* sender, int32_t id, TScriptParameter& parameter) {
    ++calls;
    EXPECT_EQ(sender, &control);
    EXPECT_EQ(id, 14);
    EXPECT_EQ(&parameter, &s.Parameter());
    parameter.Clear();  // the hook may change the script's own list
  };
  s.Execute(&clicked);  // the click sender is ignored
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.Parameter().Count(), 0);
}

TEST_F(ScriptHook, UnsetSenderReachesTheHookAsNull) {
  TObject* seen = reinterpret_cast<TObject*>(1);
  ScriptExecuteProc = [&](TObject* sender, int32_t, TScriptParameter&) { seen = sender; };
  TScriptItem s;
  s.Execute();
  EXPECT_EQ(seen, nullptr);
}

TEST_F(ScriptHook, HookMayUninstallItselfWhileRunning) {
  int calls = 0;
  std::string captured = "still alive";
  ScriptExecuteProc = [&calls, captured](TObject*, int32_t, TScriptParameter&) {
    ScriptExecuteProc = nullptr;
    ++calls;
    EXPECT_EQ(captured, "still alive");
  };
  TScriptItem s;
  s.Execute();
  s.Execute();
  EXPECT_EQ(calls, 1);
}

TEST_F(ScriptHook, RunningAnActionCallsEachScriptInOrder) {
  std::vector<int32_t> ids;
  ScriptExecuteProc = [&](TObject*, int32_t id, TScriptParameter&) { ids.push_back(id); };
  TActionItem a;
  for (int32_t id : {4, -1, 26}) a.AddScript().SetID(id);
  for (int i = 0; i < a.ScriptCount(); ++i) a.Scripts(i).Execute();
  EXPECT_EQ(ids, (std::vector<int32_t>{4, -1, 26}));
}

// --- action IDs ---

TEST(ActionIds, AddActionGivesUniqueIdsInRange) {
  SetRandSeed(12345);
  TActionGroup g;
  std::set<int32_t> ids;
  for (int i = 0; i < 2000; ++i) {
    const int32_t id = g.AddAction().ID();
    EXPECT_GE(id, 0);
    EXPECT_LE(id, 2147483646);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 2000u);
}

TEST(ActionIds, ADrawnIdAlreadyInTheGroupIsDrawnAgain) {
  SetRandSeed(777);
  const int32_t first = Random(2147483647);
  const int32_t second = Random(2147483647);
  ASSERT_NE(first, second);
  // A group holding an action whose stored ID is the next draw.
  TActionGroup g;
  LoadBytes(g, Cat({Header(kActionGroupHeader),
                    GroupAction(Cat(
                        {Header(kActionItemHeader), ActionCaption(first, ""), EndBlock(kActionItemEndTag)})),
                    EndBlock(kActionGroupEndTag)}));
  ASSERT_EQ(g.Actions(0).ID(), first);
  SetRandSeed(777);
  EXPECT_EQ(g.AddAction().ID(), second);
}

TEST(ActionIds, ThePendingActionIsNotCountedAgainstItself) {
  SetRandSeed(5);
  const int32_t expected = Random(2147483647);
  SetRandSeed(5);
  TActionGroup g;
  EXPECT_EQ(g.AddAction().ID(), expected);
}

TEST(ActionIds, MovingToAnotherGroupKeepsTheId) {
  TActionGroup g1, g2;
  TActionItem a;
  a.SetActionGroup(&g1);
  const int32_t id = a.ID();
  a.SetActionGroup(&g2);
  EXPECT_EQ(a.ID(), id);
  EXPECT_EQ(a.ActionGroup(), &g2);
  // Leaving every group and joining again draws a new one, as the setter's rule says.
  a.SetActionGroup(nullptr);
  EXPECT_EQ(a.ID(), id);
  SetRandSeed(99);
  const int32_t next = Random(2147483647);
  SetRandSeed(99);
  a.SetActionGroup(&g1);
  EXPECT_EQ(a.ID(), next);
}

TEST(ActionIds, LoadingIntoAnActionInAGroupKeepsTheStoredId) {
  TActionGroup g;
  TActionItem& a = g.AddAction();
  LoadBytes(a, Cat({Header(kActionItemHeader), ActionCaption(-5, "neg"), EndBlock(kActionItemEndTag)}));
  EXPECT_EQ(a.ID(), -5);
  EXPECT_EQ(a.Caption(), "neg");
}
