// SPDX-License-Identifier: GPL-2.0-or-later
// The reading rules of the four stream formats: unknown and oddly sized blocks, repeated
// blocks, wrong headers, truncation, lengths past the end, and nested streams kept to their length.

#include <gtest/gtest.h>

#include <functional>

#include "app/all_layers.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "scripts/script_actions.h"
#include "scripts/script_bytes.h"

namespace {

Bytes paramStream(std::initializer_list<Bytes> blocks) {
  Bytes b = header(kScriptParamHeader);
  for (const auto& x : blocks) putBytes(b, x);
  putBytes(b, endBlock(kScriptParamEndTag));
  return b;
}

Bytes actionStream(std::initializer_list<Bytes> blocks) {
  Bytes b = header(kActionItemHeader);
  for (const auto& x : blocks) putBytes(b, x);
  putBytes(b, endBlock(kActionItemEndTag));
  return b;
}

Bytes groupStream(std::initializer_list<Bytes> blocks) {
  Bytes b = header(kActionGroupHeader);
  for (const auto& x : blocks) putBytes(b, x);
  putBytes(b, endBlock(kActionGroupEndTag));
  return b;
}

// Reads bytes into a fresh object of the class.
template <class T>
void loadFresh(const Bytes& b) {
  T o;
  loadBytes(o, b);
}

Bytes unknown(uint32_t tag, size_t n) { return block(tag, Bytes(n, 0xAA)); }

// A full stream of each format with something in every block, for the truncation tables.
Bytes fullParam() {
  return paramStream({paramItemBlock(argument_kind::kInteger, intBytes(3)), paramItemBlock(argument_kind::kText, textBytes("ab"))});
}
Bytes fullScript() { return scriptStream(8, fullParam()); }
Bytes fullAction() {
  return actionStream({actionCaption(11, "cap"), actionScript(fullScript()), actionScript(fullScript())});
}
Bytes fullGroup() { return groupStream({groupAction(fullAction()), groupCaption("grp")}); }

}  // namespace

// --- unknown blocks and block sizes ---

TEST(ScriptStreams, UnknownBlocksAreSkippedInAllFourFormats) {
  ScriptArguments p;
  loadBytes(p, paramStream({unknown(0x1234, 5), paramItemBlock(argument_kind::kText, textBytes("x")), unknown(0, 0)}));
  ASSERT_EQ(p.count(), 1);
  EXPECT_EQ(p.at(0).data, textBytes("x"));

  ScriptCall s;
  loadBytes(s, cat({header(kScriptItemHeader), unknown(kScriptParamItemTag, 7), scriptBody(4, fullParam()),
                    endBlock(kScriptItemEndTag)}));
  EXPECT_EQ(s.id(), 4);
  EXPECT_EQ(s.arguments().count(), 2);

  ScriptAction a;
  loadBytes(a, actionStream({unknown(0xFFFFFFFF, 3), actionCaption(2, "c"),
                             unknown(kActionGroupActionTag, 12), actionScript(fullScript())}));
  EXPECT_EQ(a.id(), 2);
  EXPECT_EQ(a.caption(), "c");
  EXPECT_EQ(a.scriptCount(), 1);

  ScriptActionList g;
  loadBytes(g, groupStream({unknown(kActionItemCaptionTag, 9), groupAction(fullAction()), unknown(1, 1),
                            groupCaption("g")}));
  EXPECT_EQ(g.actionCount(), 1);
  EXPECT_EQ(g.caption(), "g");
}

TEST(ScriptStreams, KnownBlocksAreParsedByFieldsWhateverTheirSize) {
  // Block sizes 0 and 1000 on known blocks: neither checked nor used for positioning.
  Bytes item = paramItemBlock(argument_kind::kText, textBytes("abc"));
  item[4] = 0;
  Bytes item2 = paramItemBlock(argument_kind::kInteger, intBytes(-1));
  item2[4] = 0xE8;
  item2[5] = 0x03;
  ScriptArguments p;
  loadBytes(p, paramStream({item, item2}));
  ASSERT_EQ(p.count(), 2);
  EXPECT_EQ(p.at(0).data, textBytes("abc"));
  EXPECT_EQ(p.at(1).kind, argument_kind::kInteger);

  Bytes caption = actionCaption(6, "hello");
  caption[4] = 1;
  caption[5] = caption[6] = caption[7] = 0;
  Bytes script = actionScript(fullScript());
  script[4] = 0xFF;
  ScriptAction a;
  loadBytes(a, actionStream({caption, script}));
  EXPECT_EQ(a.caption(), "hello");
  EXPECT_EQ(a.scriptCount(), 1);

  Bytes gcap = groupCaption("name");
  gcap[4] = 0;
  ScriptActionList g;
  loadBytes(g, groupStream({gcap}));
  EXPECT_EQ(g.caption(), "name");
}

TEST(ScriptStreams, EmptyTextItemIsBlockSize8AndReadsBackEmpty) {
  ScriptCall s;
  s.addTextParameter("");
  ScriptArguments p;
  loadBytes(p, paramStream({paramItemBlock(argument_kind::kText, {})}));
  EXPECT_EQ(saved(p), saved(s.arguments()));
  ASSERT_EQ(p.count(), 1);
  EXPECT_EQ(p.at(0).kind, argument_kind::kText);
  EXPECT_EQ(p.at(0).size(), 0);
}

// --- repeated blocks, reading without clearing ---

TEST(ScriptStreams, SecondCaptionBlockWins) {
  ScriptAction a;
  loadBytes(a, actionStream({actionCaption(1, "first"), actionCaption(2, "second")}));
  EXPECT_EQ(a.id(), 2);
  EXPECT_EQ(a.caption(), "second");
  ScriptActionList g;
  loadBytes(g, groupStream({groupCaption("first"), groupCaption("second")}));
  EXPECT_EQ(g.caption(), "second");
}

TEST(ScriptStreams, TwoBodyBlocksSecondIdWinsAndBothListsAppend) {
  const Bytes p1 = paramStream({paramItemBlock(argument_kind::kText, textBytes("one"))});
  const Bytes p2 =
      paramStream({paramItemBlock(argument_kind::kText, textBytes("two")), paramItemBlock(argument_kind::kText, textBytes("three"))});
  ScriptCall s;
  loadBytes(
      s, cat({header(kScriptItemHeader), scriptBody(1, p1), scriptBody(2, p2), endBlock(kScriptItemEndTag)}));
  EXPECT_EQ(s.id(), 2);
  ASSERT_EQ(s.arguments().count(), 3);
  EXPECT_EQ(s.arguments().at(0).data, textBytes("one"));
  EXPECT_EQ(s.arguments().at(2).data, textBytes("three"));
}

TEST(ScriptStreams, ReadingAppendsToWhatIsThere) {
  ScriptArguments p;
  loadBytes(p, fullParam());
  loadBytes(p, fullParam());
  EXPECT_EQ(p.count(), 4);
  ScriptActionList g;
  loadBytes(g, fullGroup());
  loadBytes(g, fullGroup());
  EXPECT_EQ(g.actionCount(), 2);
}

TEST(ScriptStreams, ReadsFromTheCurrentPositionAndStopsAfterTheEndBlock) {
  Bytes b = {0x99, 0x98, 0x97};
  putBytes(b, fullScript());
  putBytes(b, {0x55, 0x66});
  MemoryStream s(b);
  s.setPosition(3);
  ScriptCall item;
  item.readFrom(s);
  EXPECT_EQ(item.id(), 8);
  EXPECT_EQ(s.position(), static_cast<int64_t>(3 + fullScript().size()));
}

// --- nested streams are kept to their length ---

TEST(ScriptStreams, NestedReaderCannotRunPastItsLength) {
  // The body declares p = 8 though a full 12-byte parameter stream follows: the nested reader sees
  // only 8 bytes and fails, although the enclosing stream has plenty more.
  const Bytes param = emptyParamStream();
  Bytes body = intBytes(1);
  putU32(body, 8);
  putBytes(body, param);
  ScriptCall s;
  EXPECT_THROW(loadBytes(s, cat({header(kScriptItemHeader), block(kScriptItemBodyTag, body),
                                 endBlock(kScriptItemEndTag), Bytes(64, 0)})),
               ReadError);
}

TEST(ScriptStreams, NestedTrailingBytesDoNotShiftTheEnclosingReader) {
  // A script stream padded with junk inside its nested length: the action continues after the length.
  Bytes script = fullScript();
  putBytes(script, Bytes(10, 0xEE));
  ScriptAction a;
  loadBytes(a, actionStream({actionScript(script), actionCaption(3, "after")}));
  EXPECT_EQ(a.scriptCount(), 1);
  EXPECT_EQ(a.caption(), "after");
}

// --- wrong headers ---

TEST(ScriptStreams, WrongHeadersRaiseTheFormatsExceptions) {
  const Bytes junk = {1, 2, 3, 4, 5, 6, 7, 8};
  ScriptArguments p;
  try {
    loadBytes(p, junk);
    FAIL();
  } catch (const ScriptArgumentError& e) {
    EXPECT_STREQ(e.what(), "Invalid script parameter stream.");
  }
  ScriptCall s;
  try {
    loadBytes(s, fullParam());  // a valid stream of another format
    FAIL();
  } catch (const ScriptCallError& e) {
    EXPECT_EQ(e.message(), "Invalid script item stream.");
  }
  ScriptAction a;
  try {
    loadBytes(a, fullGroup());
    FAIL();
  } catch (const ScriptActionError& e) {
    EXPECT_EQ(e.message(), "Invalid action item stream.");
  }
  // They are Exceptions for the application's default report.
  EXPECT_THROW(loadBytes(a, junk), Error);
}

TEST(ScriptStreams, GroupWithWrongHeaderIsLeftAsItWas) {
  ScriptActionList g;
  MemoryStream s(fullAction());
  EXPECT_NO_THROW(g.readFrom(s));
  EXPECT_EQ(g.actionCount(), 0);
  EXPECT_EQ(g.caption(), "");
  EXPECT_EQ(s.position(), 4);  // only the header was read

  loadBytes(g, fullGroup());
  EXPECT_NO_THROW(loadBytes(g, Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(g.actionCount(), 1);
  EXPECT_EQ(g.caption(), "grp");
}

TEST(ScriptStreams, NestedWrongHeaderPropagatesAndKeepsTheAppendedObject) {
  ScriptAction a;
  EXPECT_THROW(loadBytes(a, actionStream({actionScript(fullScript()), actionScript(fullParam())})),
               ScriptCallError);
  EXPECT_EQ(a.scriptCount(), 2);  // the second script was appended before it was read

  ScriptCall s;
  EXPECT_THROW(loadBytes(s, scriptStream(5, fullScript())), ScriptArgumentError);
  EXPECT_EQ(s.id(), 5);

  ScriptActionList g;
  EXPECT_THROW(loadBytes(g, groupStream({groupAction(fullAction()), groupAction(fullScript())})),
               ScriptActionError);
  EXPECT_EQ(g.actionCount(), 2);
}

// --- truncation and lengths past the end ---

struct Format {
  const char* name;
  Bytes full;
  std::function<void(const Bytes&)> load;
};

TEST(ScriptStreams, EveryTruncationOfAFullStreamRaisesReadError) {
  const Format formats[] = {
      {"parameter", fullParam(), loadFresh<ScriptArguments>},
      {"script", fullScript(), loadFresh<ScriptCall>},
      {"action", fullAction(), loadFresh<ScriptAction>},
      {"group", fullGroup(), loadFresh<ScriptActionList>},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    EXPECT_NO_THROW(f.load(f.full));
    for (size_t n = 0; n < f.full.size(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_THROW(f.load(Bytes(f.full.begin(), f.full.begin() + static_cast<long>(n))), ReadError);
    }
  }
}

TEST(ScriptStreams, LengthsPastTheEndRaiseReadError) {
  auto withU32At = [](Bytes b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    Bytes data;
    std::function<void(const Bytes&)> load;
  };
  auto param = loadFresh<ScriptArguments>;
  auto script = loadFresh<ScriptCall>;
  auto action = loadFresh<ScriptAction>;
  auto group = loadFresh<ScriptActionList>;
  const Case cases[] = {
      // header 4 + tag 4 + size 4 + kind 4 → Size field at 16
      {"parameter item Size past the end", withU32At(fullParam(), 16, 1000), param},
      {"parameter item Size of 4 GiB - 1", withU32At(fullParam(), 16, 0xFFFFFFFF), param},
      {"parameter item Size above i32", withU32At(fullParam(), 16, 0x80000000), param},
      {"parameter unknown block past the end", withU32At(paramStream({block(7, {})}), 8, 100), param},
      // header 4 + tag 4 + size 4 + ID 4 → p at 16
      {"script parameter length past the end", withU32At(fullScript(), 16, 5000), script},
      {"script parameter length of 4 GiB - 1", withU32At(fullScript(), 16, 0xFFFFFFFF), script},
      {"script unknown block of 4 GiB - 1",
       withU32At(cat({header(kScriptItemHeader), block(1, {}), endBlock(kScriptItemEndTag)}), 8, 0xFFFFFFFF),
       script},
      // header 4 + tag 4 + size 4 + ID 4 → caption length at 16
      {"action caption length past the end", withU32At(fullAction(), 16, 100000), action},
      {"action caption length of 4 GiB - 1", withU32At(fullAction(), 16, 0xFFFFFFFF), action},
      // caption block is 8 + 8 + 3 = 19 bytes; script block length at 4 + 19 + 8
      {"action script length past the end", withU32At(fullAction(), 31, 0x7FFFFFFF), action},
      {"action unknown block past the end", withU32At(actionStream({block(3, {})}), 8, 9), action},
      {"group action length past the end", withU32At(fullGroup(), 12, 0x10000), group},
      {"group caption length past the end", withU32At(groupStream({groupCaption("x")}), 12, 100), group},
      {"group unknown block past the end", withU32At(groupStream({block(0x42, {})}), 8, 0xFFFFFFF0), group},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.load(c.data), ReadError);
  }
}

TEST(ScriptStreams, ObjectsReadBeforeTheErrorStay) {
  Bytes p = fullParam();
  p.resize(p.size() - 3);  // cut inside the end block, after both items
  ScriptArguments param;
  EXPECT_THROW(loadBytes(param, p), ReadError);
  EXPECT_EQ(param.count(), 2);

  Bytes a = fullAction();
  a.resize(a.size() - 8);  // both scripts read, no end block
  ScriptAction action;
  EXPECT_THROW(loadBytes(action, a), ReadError);
  EXPECT_EQ(action.id(), 11);
  EXPECT_EQ(action.scriptCount(), 2);

  Bytes g = groupStream({groupAction(fullAction()), groupCaption("grp")});
  g.resize(g.size() - 10);  // cut inside the caption
  ScriptActionList group;
  EXPECT_THROW(loadBytes(group, g), ReadError);
  EXPECT_EQ(group.actionCount(), 1);
  EXPECT_EQ(group.actions(0).scriptCount(), 2);
}

TEST(ScriptStreams, EmptyGroupStreamIsAReadError) {
  // Too short for the header: the stream layer's read error, not the silent wrong-header return.
  ScriptActionList g;
  EXPECT_THROW(loadBytes(g, Bytes{}), ReadError);
  EXPECT_THROW(loadBytes(g, Bytes{0xEE, 0xEC, 0xCE}), ReadError);
}

TEST(ScriptStreams, ANestedLengthPastTheEndAppendsNothing) {
  // The nested bytes are copied before addScript / addAction, so a length that runs past the end
  // fails before an object is created.
  Bytes a = actionStream({actionScript(fullScript())});
  a[13] = 0x7F;  // the script stream's length, at 12: header 4 + tag 4 + size 4
  ScriptAction action;
  EXPECT_THROW(loadBytes(action, a), ReadError);
  EXPECT_EQ(action.scriptCount(), 0);

  Bytes g = groupStream({groupAction(fullAction())});
  g[13] = 0x7F;
  ScriptActionList group;
  EXPECT_THROW(loadBytes(group, g), ReadError);
  EXPECT_EQ(group.actionCount(), 0);
}
