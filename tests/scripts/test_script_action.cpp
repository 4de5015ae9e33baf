// SPDX-License-Identifier: GPL-2.0-or-later
// The model, ownership, running a script, action IDs, and the worked bytes of the writers.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "app/all_layers.h"
#include "platform/core/random.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "scripts/script_actions.h"
#include "scripts/script_bytes.h"

namespace {

// Spaces and commas only group the digits and are dropped first, so "EE, ED" gives the two bytes
// 0xEE and 0xED. A single digit left at the end is ignored, and a pair that does not start with a
// hex digit makes std::stoi throw.
Bytes fromHex(const std::string& hex) {
  Bytes b;
  std::string digits;
  for (char c : hex)
    if (c != ' ' && c != ',') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    b.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return b;
}

int32_t intOf(const ScriptArgument& item) {
  EXPECT_EQ(item.size(), 4);
  // The low byte comes first: FE FF FF FF gives -2. The top byte is widened to uint32_t before the
  // shift, because moving a set high bit by 24 does not fit a signed int.
  return static_cast<int32_t>(item.data[0] | item.data[1] << 8 | item.data[2] << 16 |
                              uint32_t{item.data[3]} << 24);
}

std::string textOf(const ScriptArgument& item) { return std::string(item.data.begin(), item.data.end()); }

void addInt(ScriptArguments& p, int32_t v) {
  // The bytes live only until the function returns. That is enough because append copies them.
  const Bytes b = intBytes(v);
  p.append(argument_kind::kInteger, 4, b.data());
}

}  // namespace

// --- worked bytes ---

TEST(ScriptWorkedBytes, EmptyParameterListIs12Bytes) {
  ScriptArguments p;
  // Four bytes of header, four of end tag and four of zero length make the 12 bytes.
  EXPECT_EQ(saved(p), fromHex("EE ED DE 00 E0 ED DE 00 00 00 00 00"));
}

TEST(ScriptWorkedBytes, EmptyScriptIs40Bytes) {
  ScriptCall s;
  const Bytes b = saved(s);
  // The sum is 4 (header) + 8 (tag and length) + 20 (ID, nested length and the 12-byte empty list)
  // + 8 (end block) = 40. An empty script still writes its body block.
  ASSERT_EQ(b.size(), 40u);
  EXPECT_EQ(b, fromHex("EE EB BE 00, EF EB BE 00, 14 00 00 00, 00 00 00 00, 0C 00 00 00,"
                       "EE ED DE 00 E0 ED DE 00 00 00 00 00, E0 EB BE 00 00 00 00 00"));
}

TEST(ScriptWorkedBytes, EmptyActionIs28Bytes) {
  ScriptAction a;
  const Bytes b = saved(a);
  // The sum is 4 (header) + 8 (tag and length) + 8 (ID 0 and caption length 0) + 8 (end block) =
  // 28. Without scripts there is no script block at all.
  ASSERT_EQ(b.size(), 28u);
  EXPECT_EQ(b, fromHex("EE EA AE 00, ED EA AE 00, 08 00 00 00, 00 00 00 00, 00 00 00 00,"
                       "E0 EA AE 00, 00 00 00 00"));
}

TEST(ScriptWorkedBytes, EmptyGroupWritesOnlyItsCaptionBlock) {
  ScriptActionList g;
  // A group has no ID of its own, so its caption payload is just the 4-byte length, against 8
  // bytes for an action.
  EXPECT_EQ(saved(g),
            fromHex("EE EC CE 00, ED EC CE 00, 04 00 00 00, 00 00 00 00, E0 EC CE 00, 00 00 00 00"));
}

TEST(ScriptWorkedBytes, ParameterItemsWithTheirBlockSizes) {
  ScriptArguments p;
  addInt(p, -2);
  p.append(argument_kind::kText, 2, "hi");
  p.append(argument_kind::kText, 0, nullptr);
  p.append(77, 1, "\x05");  // a kind the system does not create is stored unchanged
  // The outer length counts the kind and the inner length as well, so it is the data size plus 8:
  // 0C for the integer, 0A for "hi", 08 for the empty text and 09 for the single byte. Kind 77
  // appears as 4D.
  EXPECT_EQ(saved(p), fromHex("EE ED DE 00,"
                              "EF ED DE 00 0C 00 00 00 01 00 00 00 04 00 00 00 FE FF FF FF,"
                              "EF ED DE 00 0A 00 00 00 02 00 00 00 02 00 00 00 68 69,"
                              "EF ED DE 00 08 00 00 00 02 00 00 00 00 00 00 00,"
                              "EF ED DE 00 09 00 00 00 4D 00 00 00 01 00 00 00 05,"
                              "E0 ED DE 00 00 00 00 00"));
}

TEST(ScriptWorkedBytes, ActionWritesCaptionBeforeScriptsAndGroupActionsBeforeCaption) {
  ScriptActionList g;
  g.setCaption("G");
  ScriptAction& a = g.addAction();
  a.setCaption("Go");
  a.addScript().setId(5);
  const Bytes script = scriptStream(5, emptyParamStream());
  // The ID was drawn at random when the group added the action, so the expected bytes have to take
  // it from the object.
  const Bytes action = cat({header(kActionItemHeader), actionCaption(a.id(), "Go"), actionScript(script),
                            endBlock(kActionItemEndTag)});
  EXPECT_EQ(saved(a), action);
  EXPECT_EQ(saved(g), cat({header(kActionGroupHeader), groupAction(action), groupCaption("G"),
                           endBlock(kActionGroupEndTag)}));
  // Block sizes: the script block is s + 4, the group's action block a + 4, the caption blocks c + 8 and c
  // + 4.
  const Bytes savedBytes = saved(g);
  MemoryStream s(savedBytes);
  // Position 8 skips the group header and the action block's tag, leaving the two lengths to read.
  // Here the action is 4 + 18 + 52 + 8 = 82 bytes long, so they are 86 and 82.
  s.setPosition(8);
  EXPECT_EQ(readU32(s), action.size() + 4);
  EXPECT_EQ(readU32(s), action.size());
}

// --- round trips ---

TEST(ScriptRoundTrip, ParameterKeepsKindsSizesAndBytes) {
  ScriptArguments p;
  addInt(p, 123456);
  p.append(argument_kind::kText, 5, "hello");
  p.append(argument_kind::kText, 0, nullptr);
  // The size is given explicitly because the data starts with a NUL byte, which must not be taken
  // for the end of a string. The kind is negative to show that the sign survives its storage as an
  // unsigned word.
  p.append(-9, 3, "\x00\xFF\x80");
  ScriptArguments q;
  loadBytes(q, saved(p));
  ASSERT_EQ(q.count(), 4);
  EXPECT_EQ(q.at(0).kind, argument_kind::kInteger);
  EXPECT_EQ(intOf(q.at(0)), 123456);
  EXPECT_EQ(q.at(1).kind, argument_kind::kText);
  EXPECT_EQ(textOf(q.at(1)), "hello");
  EXPECT_EQ(q.at(2).kind, argument_kind::kText);
  EXPECT_EQ(q.at(2).size(), 0);
  EXPECT_EQ(q.at(3).kind, -9);
  EXPECT_EQ(q.at(3).data, (Bytes{0x00, 0xFF, 0x80}));
  // Writing the loaded list again must give the same bytes, which also covers details that the
  // checks above do not look at.
  EXPECT_EQ(saved(q), saved(p));
}

TEST(ScriptRoundTrip, ScriptKeepsIdAndParameters) {
  ScriptCall s;
  s.setId(-1);
  s.addTextParameter("http://example.org/");
  ScriptCall t;
  loadBytes(t, saved(s));
  EXPECT_EQ(t.id(), -1);
  ASSERT_EQ(t.arguments().count(), 1);
  EXPECT_EQ(textOf(t.arguments().at(0)), "http://example.org/");
  EXPECT_EQ(saved(t), saved(s));
}

TEST(ScriptRoundTrip, ActionKeepsIdCaptionAndScriptsWithOwners) {
  ScriptActionList g;
  ScriptAction& a = g.addAction();
  // The byte E9 on its own is not valid UTF-8. The caption must come back byte for byte, without
  // any conversion.
  a.setCaption(std::string("caf\xE9", 4));
  a.addScript().setId(3);
  a.addScript().addTextParameter("x");
  ScriptAction b;
  loadBytes(b, saved(a));
  EXPECT_EQ(b.id(), a.id());
  EXPECT_EQ(b.caption(), a.caption());
  ASSERT_EQ(b.scriptCount(), 2);
  EXPECT_EQ(b.scripts(0).id(), 3);
  EXPECT_EQ(b.scripts(1).arguments().count(), 1);
  for (int i = 0; i < 2; ++i) {
    // Owners are not part of the stream. The reader has to point each script at the action that
    // was loaded, b, and not at a, which wrote the bytes.
    EXPECT_EQ(b.scripts(i).actionOwner(), &b);
    EXPECT_EQ(b.scripts(i).owner(), &b);
  }
  EXPECT_EQ(b.actionGroup(), nullptr);
  EXPECT_EQ(saved(b), saved(a));
}

TEST(ScriptRoundTrip, GroupKeepsStoredIdsAndCaption) {
  ScriptActionList g;
  g.setCaption("Group one");
  for (int i = 0; i < 3; ++i) {
    ScriptAction& a = g.addAction();
    a.setCaption("A" + std::to_string(i));
    a.addScript().setId(i);
  }
  ScriptActionList h;
  loadBytes(h, saved(g));
  EXPECT_EQ(h.caption(), "Group one");
  ASSERT_EQ(h.actionCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.actions(i).id(), g.actions(i).id());  // the stored ID replaces the freshly drawn one
    EXPECT_EQ(h.actions(i).caption(), "A" + std::to_string(i));
    // As with scripts, the stream holds no link to the group, so loading must attach each action
    // to h.
    EXPECT_EQ(h.actions(i).actionGroup(), &h);
    EXPECT_EQ(h.actions(i).owner(), &h);
    EXPECT_EQ(h.actions(i).scripts(0).id(), i);
  }
  EXPECT_EQ(saved(h), saved(g));
}

TEST(ScriptRoundTrip, GroupStoresDuplicateIdsAsRead) {
  // IDs read from a stream are taken as stored and not checked.
  const Bytes action = cat({header(kActionItemHeader), actionCaption(42, ""), endBlock(kActionItemEndTag)});
  ScriptActionList g;
  // This stream has no caption block for the group and no scripts in its actions, and it still
  // loads: those blocks may be absent.
  loadBytes(g, cat({header(kActionGroupHeader), groupAction(action), groupAction(action),
                    endBlock(kActionGroupEndTag)}));
  ASSERT_EQ(g.actionCount(), 2);
  EXPECT_EQ(g.actions(0).id(), 42);
  EXPECT_EQ(g.actions(1).id(), 42);
}

// --- model operations ---

TEST(ScriptModel, FreshObjectsAreEmpty) {
  ScriptCall s;
  EXPECT_EQ(s.id(), 0);
  EXPECT_EQ(s.arguments().count(), 0);
  EXPECT_EQ(s.actionOwner(), nullptr);
  EXPECT_EQ(s.actualSender(), nullptr);
  EXPECT_EQ(s.owner(), nullptr);
  ScriptAction a;
  // Zero is the ID of an action outside any group. A drawn ID arrives only when the action joins
  // one.
  EXPECT_EQ(a.id(), 0);
  EXPECT_EQ(a.caption(), "");
  EXPECT_EQ(a.scriptCount(), 0);
  EXPECT_EQ(a.actionGroup(), nullptr);
  ScriptActionList g;
  EXPECT_EQ(g.caption(), "");
  EXPECT_EQ(g.actionCount(), 0);
}

TEST(ScriptModel, AddCopiesTheCallersBytes) {
  ScriptArguments p;
  char buf[3] = {'a', 'b', 'c'};
  p.append(argument_kind::kText, 3, buf);
  // Changing the buffer after the call shows whether the list kept a copy or only the caller's
  // pointer.
  buf[0] = 'z';
  EXPECT_EQ(textOf(p.at(0)), "abc");
}

TEST(ScriptModel, DeleteClearAndIndexChecks) {
  ScriptArguments p;
  addInt(p, 1);
  addInt(p, 2);
  addInt(p, 3);
  // Removing the middle item moves the third one down to index 1, and index 2 is then out of
  // range.
  p.removeAt(1);
  ASSERT_EQ(p.count(), 2);
  EXPECT_EQ(intOf(p.at(1)), 3);
  EXPECT_THROW(p.at(2), std::out_of_range);
  EXPECT_THROW(p.at(-1), std::out_of_range);
  EXPECT_THROW(p.removeAt(5), std::out_of_range);
  p.clear();
  EXPECT_EQ(p.count(), 0);

  ScriptAction a;
  a.addScript().setId(1);
  a.addScript().setId(2);
  a.deleteScript(0);
  ASSERT_EQ(a.scriptCount(), 1);
  EXPECT_EQ(a.scripts(0).id(), 2);
  EXPECT_THROW(a.scripts(1), std::out_of_range);
  a.clearScripts();
  EXPECT_EQ(a.scriptCount(), 0);

  ScriptActionList g;
  g.addAction();
  // The ID is copied now so that the survivor can be recognised after the first action is deleted
  // and the second moves to index 0.
  const int32_t second = g.addAction().id();
  g.deleteAction(0);
  ASSERT_EQ(g.actionCount(), 1);
  EXPECT_EQ(g.actions(0).id(), second);
  EXPECT_THROW(g.deleteAction(1), std::out_of_range);
  g.clearActions();
  EXPECT_EQ(g.actionCount(), 0);
}

TEST(ScriptModel, AddTextParameterHoldsTheCharacters) {
  ScriptCall s;
  // An empty text still adds an argument, of size 0. In the next one the length comes from the
  // std::string, so the NUL inside it is kept.
  s.addTextParameter("");
  s.addTextParameter(std::string("a\0b", 3));
  ASSERT_EQ(s.arguments().count(), 2);
  EXPECT_EQ(s.arguments().at(0).kind, argument_kind::kText);
  EXPECT_EQ(s.arguments().at(0).size(), 0);
  EXPECT_EQ(s.arguments().at(1).data, (Bytes{'a', 0, 'b'}));
}

TEST(ScriptModel, ParameterAssignIsADeepCopyThatReplaces) {
  ScriptArguments a, b;
  addInt(a, 7);
  a.append(argument_kind::kText, 2, "ok");
  b.append(argument_kind::kText, 3, "old");
  b.assign(a);
  ASSERT_EQ(b.count(), 2);
  EXPECT_EQ(intOf(b.at(0)), 7);
  // The source is changed after the copy. If the two lists shared their data, b would now read
  // "Xk".
  a.at(1).data[0] = 'X';
  EXPECT_EQ(textOf(b.at(1)), "ok");
  // Assigning a list to itself must leave it intact; clearing the target before copying would lose
  // both items.
  b.assign(b);
  EXPECT_EQ(b.count(), 2);
}

TEST(ScriptModel, ScriptAssignCopiesIdAndParameterOnly) {
  // The owner and the sender are declared before the script that points at them, so they are
  // destroyed after it.
  ScriptAction owner;
  EventSender sender;
  ScriptCall src;
  src.setId(9);
  src.addTextParameter("p");
  src.setActualSender(&sender);
  src.setActionOwner(&owner);
  ScriptCall dst;
  dst.addTextParameter("gone");
  // One argument afterwards, not two, shows that "gone" was replaced. The sender and the action
  // owner stay null because they describe where a script sits, not what it does.
  dst.assign(src);
  EXPECT_EQ(dst.id(), 9);
  ASSERT_EQ(dst.arguments().count(), 1);
  EXPECT_EQ(textOf(dst.arguments().at(0)), "p");
  EXPECT_NE(&dst.arguments().at(0), &src.arguments().at(0));
  EXPECT_EQ(dst.actualSender(), nullptr);
  EXPECT_EQ(dst.actionOwner(), nullptr);
}

TEST(ScriptModel, ActionAssignReplacesScriptsAndCaptionButNotIdOrGroup) {
  ScriptActionList g;
  ScriptAction& src = g.addAction();
  src.setCaption("src");
  src.addScript().setId(1);
  src.addScript().setId(2);
  ScriptAction dst;
  dst.addScript().setId(99);
  dst.assign(src);
  EXPECT_EQ(dst.caption(), "src");
  // The ID belongs to membership in a group and is not copied. Copying it could put the same ID
  // into one group twice.
  EXPECT_EQ(dst.id(), 0);
  EXPECT_EQ(dst.actionGroup(), nullptr);
  ASSERT_EQ(dst.scriptCount(), 2);
  EXPECT_EQ(dst.scripts(0).id(), 1);
  EXPECT_EQ(dst.scripts(1).id(), 2);
  // Copied scripts must name dst as their owner; a plain copy of the pointer would still lead to
  // src.
  EXPECT_EQ(dst.scripts(0).actionOwner(), &dst);
  dst.assign(dst);
  EXPECT_EQ(dst.scriptCount(), 2);
}

TEST(ScriptModel, AddScriptSetsOwnerAndActionOwner) {
  ScriptAction a;
  ScriptCall& s = a.addScript();
  EXPECT_EQ(s.actionOwner(), &a);
  EXPECT_EQ(s.owner(), &a);
  // The returned reference is the stored script itself, which is why tests can write
  // addScript().setId(5) and have it take effect.
  EXPECT_EQ(&a.scripts(0), &s);
}

// --- running a script ---

TEST(ScriptExecute, WithoutAnExecutorNothingRuns) {
  ScriptCall s;
  s.setId(3);
  // The script must check for an empty executor before calling it.
  EXPECT_NO_THROW(s.execute(nullptr));
}

TEST(ScriptExecute, TheExecutorGetsActualSenderIdAndTheParameterItself) {
  EventSender control;
  ScriptCall s;
  s.setId(14);
  s.setActualSender(&control);
  s.addTextParameter("abc");
  int calls = 0;
  s.execute([&](EventSender* sender, int32_t id, ScriptArguments& parameter) {
    ++calls;
    EXPECT_EQ(sender, &control);
    EXPECT_EQ(id, 14);
    // The addresses are compared because the executor must work on the script's own list. With a
    // copy, the clear below would not be visible in s afterwards.
    EXPECT_EQ(&parameter, &s.arguments());
    parameter.clear();  // the executor may change the script's own list
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.arguments().count(), 0);
}

TEST(ScriptExecute, UnsetSenderReachesTheExecutorAsNull) {
  // The starting value is any pointer other than null and is not dereferenced. Ending up with null
  // then proves that the callback ran and received null.
  EventSender* seen = reinterpret_cast<EventSender*>(1);
  ScriptCall s;
  s.execute([&](EventSender* sender, int32_t, ScriptArguments&) { seen = sender; });
  EXPECT_EQ(seen, nullptr);
}

TEST(ScriptExecute, TheExecutorMayClearItselfWhileRunning) {
  int calls = 0;
  std::string captured = "still alive";
  ScriptExecutor executor;
  executor = [&executor, &calls, captured](EventSender*, int32_t, ScriptArguments&) {
    // This assignment destroys the callable stored in executor, along with its captured string,
    // while its body is still running. The check two lines down holds only if execute runs a copy
    // of its own.
    executor = nullptr;
    ++calls;
    EXPECT_EQ(captured, "still alive");
  };
  ScriptCall s;
  s.execute(executor);
  // The executor is empty by now, so the second call does nothing and calls stays at 1.
  s.execute(executor);
  EXPECT_EQ(calls, 1);
}

TEST(ScriptExecute, RunningAnActionCallsEachScriptInOrder) {
  std::vector<int32_t> ids;
  const ScriptExecutor executor = [&](EventSender*, int32_t id, ScriptArguments&) { ids.push_back(id); };
  ScriptAction a;
  for (int32_t id : {4, -1, 26}) a.addScript().setId(id);
  // The caller does the looping and index order is running order. An ID of -1 is passed on like
  // the others, since execute does not judge IDs.
  for (int i = 0; i < a.scriptCount(); ++i) a.scripts(i).execute(executor);
  EXPECT_EQ(ids, (std::vector<int32_t>{4, -1, 26}));
}

// --- action IDs ---

TEST(ActionIds, AddActionGivesUniqueIdsInRange) {
  // A fixed seed makes the 2000 draws the same on each run.
  setRandomSeed(12345);
  ScriptActionList g;
  std::set<int32_t> ids;
  for (int i = 0; i < 2000; ++i) {
    const int32_t id = g.addAction().id();
    EXPECT_GE(id, 0);
    // IDs come from randomBelow(2147483647), whose largest result is one less than its argument.
    EXPECT_LE(id, 2147483646);
    ids.insert(id);
  }
  // The set drops duplicates, so 2000 entries mean that no ID was given twice.
  EXPECT_EQ(ids.size(), 2000u);
}

TEST(ActionIds, ADrawnIdAlreadyInTheGroupIsDrawnAgain) {
  setRandomSeed(777);
  // The two draws are taken in advance. Setting the same seed later replays them in the same
  // order.
  const int32_t first = randomBelow(2147483647);
  const int32_t second = randomBelow(2147483647);
  ASSERT_NE(first, second);
  // A group holding an action whose stored ID is the next draw.
  ScriptActionList g;
  loadBytes(g, cat({header(kActionGroupHeader),
                    groupAction(cat(
                        {header(kActionItemHeader), actionCaption(first, ""), endBlock(kActionItemEndTag)})),
                    endBlock(kActionGroupEndTag)}));
  ASSERT_EQ(g.actions(0).id(), first);
  // The seed is set again after loading, because reading an action into a group also draws an ID
  // before the stored one replaces it. Seeding earlier would use up the first draw there.
  setRandomSeed(777);
  // The first draw equals the loaded action's ID and is rejected, so the second one is used.
  EXPECT_EQ(g.addAction().id(), second);
}

TEST(ActionIds, ThePendingActionIsNotCountedAgainstItself) {
  setRandomSeed(5);
  const int32_t expected = randomBelow(2147483647);
  setRandomSeed(5);
  ScriptActionList g;
  // If the new action were already counted when its ID is checked, the first draw would clash with
  // itself and a later draw would be returned.
  EXPECT_EQ(g.addAction().id(), expected);
}

TEST(ActionIds, MovingToAnotherGroupKeepsTheId) {
  ScriptActionList g1, g2;
  ScriptAction a;
  // Joining a group from none draws an ID. Going straight from g1 to g2 does not, and setting the
  // group to null leaves the number in place.
  a.setActionGroup(&g1);
  const int32_t id = a.id();
  a.setActionGroup(&g2);
  EXPECT_EQ(a.id(), id);
  EXPECT_EQ(a.actionGroup(), &g2);
  // Leaving every group and joining again draws a new one, as the setter's rule says.
  a.setActionGroup(nullptr);
  EXPECT_EQ(a.id(), id);
  setRandomSeed(99);
  const int32_t next = randomBelow(2147483647);
  // The draw above has moved the generator on, so it is seeded again to let the setter make that
  // same draw.
  setRandomSeed(99);
  a.setActionGroup(&g1);
  EXPECT_EQ(a.id(), next);
}

TEST(ActionIds, LoadingIntoAnActionInAGroupKeepsTheStoredId) {
  ScriptActionList g;
  ScriptAction& a = g.addAction();
  // A value of -5 lies outside the range of drawn IDs, which starts at 0, so it can only have come
  // from the stream. Loading neither checks it nor draws a new one, even though the action already
  // belongs to a group.
  loadBytes(a, cat({header(kActionItemHeader), actionCaption(-5, "neg"), endBlock(kActionItemEndTag)}));
  EXPECT_EQ(a.id(), -5);
  EXPECT_EQ(a.caption(), "neg");
}
