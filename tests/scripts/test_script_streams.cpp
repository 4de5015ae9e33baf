// SPDX-License-Identifier: GPL-2.0-or-later
// The reading rules of the four stream formats: unknown and oddly sized blocks, repeated
// blocks, wrong headers, truncation, lengths past the end, and nested streams kept to their length.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "scripts/script_bytes.h"
#include "scripts/script_actions.h"

namespace {

Bytes ParamStream(std::initializer_list<Bytes> blocks) {
  Bytes b = Header(kScriptParamHeader);
  for (const auto& x : blocks) PutBytes(b, x);
  PutBytes(b, EndBlock(kScriptParamEndTag));
  return b;
}

Bytes ActionStream(std::initializer_list<Bytes> blocks) {
  Bytes b = Header(kActionItemHeader);
  for (const auto& x : blocks) PutBytes(b, x);
  PutBytes(b, EndBlock(kActionItemEndTag));
  return b;
}

Bytes GroupStream(std::initializer_list<Bytes> blocks) {
  Bytes b = Header(kActionGroupHeader);
  for (const auto& x : blocks) PutBytes(b, x);
  PutBytes(b, EndBlock(kActionGroupEndTag));
  return b;
}

// Reads bytes into a fresh object of the class.
template <class T>
void LoadFresh(const Bytes& b) {
  T o;
  LoadBytes(o, b);
}

Bytes Unknown(uint32_t tag, size_t n) { return Block(tag, Bytes(n, 0xAA)); }

// A full stream of each format with something in every block, for the truncation tables.
Bytes FullParam() {
  return ParamStream({ParamItemBlock(spkInteger, IntBytes(3)), ParamItemBlock(spkText, TextBytes("ab"))});
}
Bytes FullScript() { return ScriptStream(8, FullParam()); }
Bytes FullAction() {
  return ActionStream({ActionCaption(11, "cap"), ActionScript(FullScript()), ActionScript(FullScript())});
}
Bytes FullGroup() { return GroupStream({GroupAction(FullAction()), GroupCaption("grp")}); }

}  // namespace

// --- unknown blocks and block sizes ---

TEST(ScriptStreams, UnknownBlocksAreSkippedInAllFourFormats) {
  TScriptParameter p;
  LoadBytes(p, ParamStream({Unknown(0x1234, 5), ParamItemBlock(spkText, TextBytes("x")), Unknown(0, 0)}));
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p.Items(0).Data, TextBytes("x"));

  TScriptItem s;
  LoadBytes(s, Cat({Header(kScriptItemHeader), Unknown(kScriptParamItemTag, 7), ScriptBody(4, FullParam()),
                    EndBlock(kScriptItemEndTag)}));
  EXPECT_EQ(s.ID(), 4);
  EXPECT_EQ(s.Parameter().Count(), 2);

  TActionItem a;
  LoadBytes(a, ActionStream({Unknown(0xFFFFFFFF, 3), ActionCaption(2, "c"),
                             Unknown(kActionGroupActionTag, 12), ActionScript(FullScript())}));
  EXPECT_EQ(a.ID(), 2);
  EXPECT_EQ(a.Caption(), "c");
  EXPECT_EQ(a.ScriptCount(), 1);

  TActionGroup g;
  LoadBytes(g, GroupStream({Unknown(kActionItemCaptionTag, 9), GroupAction(FullAction()), Unknown(1, 1),
                            GroupCaption("g")}));
  EXPECT_EQ(g.ActionCount(), 1);
  EXPECT_EQ(g.Caption(), "g");
}

TEST(ScriptStreams, KnownBlocksAreParsedByFieldsWhateverTheirSize) {
  // Block sizes 0 and 1000 on known blocks: neither checked nor used for positioning.
  Bytes item = ParamItemBlock(spkText, TextBytes("abc"));
  item[4] = 0;
  Bytes item2 = ParamItemBlock(spkInteger, IntBytes(-1));
  item2[4] = 0xE8;
  item2[5] = 0x03;
  TScriptParameter p;
  LoadBytes(p, ParamStream({item, item2}));
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(p.Items(0).Data, TextBytes("abc"));
  EXPECT_EQ(p.Items(1).Kind, spkInteger);

  Bytes caption = ActionCaption(6, "hello");
  caption[4] = 1;
  caption[5] = caption[6] = caption[7] = 0;
  Bytes script = ActionScript(FullScript());
  script[4] = 0xFF;
  TActionItem a;
  LoadBytes(a, ActionStream({caption, script}));
  EXPECT_EQ(a.Caption(), "hello");
  EXPECT_EQ(a.ScriptCount(), 1);

  Bytes gcap = GroupCaption("name");
  gcap[4] = 0;
  TActionGroup g;
  LoadBytes(g, GroupStream({gcap}));
  EXPECT_EQ(g.Caption(), "name");
}

TEST(ScriptStreams, EmptyTextItemIsBlockSize8AndReadsBackEmpty) {
  TScriptItem s;
  s.AddTextParameter("");
  TScriptParameter p;
  LoadBytes(p, ParamStream({ParamItemBlock(spkText, {})}));
  EXPECT_EQ(Saved(p), Saved(s.Parameter()));
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p.Items(0).Kind, spkText);
  EXPECT_EQ(p.Items(0).Size(), 0);
}

// --- repeated blocks, reading without clearing ---

TEST(ScriptStreams, SecondCaptionBlockWins) {
  TActionItem a;
  LoadBytes(a, ActionStream({ActionCaption(1, "first"), ActionCaption(2, "second")}));
  EXPECT_EQ(a.ID(), 2);
  EXPECT_EQ(a.Caption(), "second");
  TActionGroup g;
  LoadBytes(g, GroupStream({GroupCaption("first"), GroupCaption("second")}));
  EXPECT_EQ(g.Caption(), "second");
}

TEST(ScriptStreams, TwoBodyBlocksSecondIdWinsAndBothListsAppend) {
  const Bytes p1 = ParamStream({ParamItemBlock(spkText, TextBytes("one"))});
  const Bytes p2 =
      ParamStream({ParamItemBlock(spkText, TextBytes("two")), ParamItemBlock(spkText, TextBytes("three"))});
  TScriptItem s;
  LoadBytes(
      s, Cat({Header(kScriptItemHeader), ScriptBody(1, p1), ScriptBody(2, p2), EndBlock(kScriptItemEndTag)}));
  EXPECT_EQ(s.ID(), 2);
  ASSERT_EQ(s.Parameter().Count(), 3);
  EXPECT_EQ(s.Parameter().Items(0).Data, TextBytes("one"));
  EXPECT_EQ(s.Parameter().Items(2).Data, TextBytes("three"));
}

TEST(ScriptStreams, ReadingAppendsToWhatIsThere) {
  TScriptParameter p;
  LoadBytes(p, FullParam());
  LoadBytes(p, FullParam());
  EXPECT_EQ(p.Count(), 4);
  TActionGroup g;
  LoadBytes(g, FullGroup());
  LoadBytes(g, FullGroup());
  EXPECT_EQ(g.ActionCount(), 2);
}

TEST(ScriptStreams, ReadsFromTheCurrentPositionAndStopsAfterTheEndBlock) {
  Bytes b = {0x99, 0x98, 0x97};
  PutBytes(b, FullScript());
  PutBytes(b, {0x55, 0x66});
  TMemoryStream s(b);
  s.SetPosition(3);
  TScriptItem item;
  item.LoadFromStream(s);
  EXPECT_EQ(item.ID(), 8);
  EXPECT_EQ(s.Position(), static_cast<int64_t>(3 + FullScript().size()));
}

// --- nested streams are kept to their length ---

TEST(ScriptStreams, NestedReaderCannotRunPastItsLength) {
  // The body declares p = 8 though a full 12-byte parameter stream follows: the nested reader sees
  // only 8 bytes and fails, although the enclosing stream has plenty more.
  const Bytes param = EmptyParamStream();
  Bytes body = IntBytes(1);
  PutU32(body, 8);
  PutBytes(body, param);
  TScriptItem s;
  EXPECT_THROW(LoadBytes(s, Cat({Header(kScriptItemHeader), Block(kScriptItemBodyTag, body),
                                 EndBlock(kScriptItemEndTag), Bytes(64, 0)})),
               EReadError);
}

TEST(ScriptStreams, NestedTrailingBytesDoNotShiftTheEnclosingReader) {
  // A script stream padded with junk inside its nested length: the action continues after the length.
  Bytes script = FullScript();
  PutBytes(script, Bytes(10, 0xEE));
  TActionItem a;
  LoadBytes(a, ActionStream({ActionScript(script), ActionCaption(3, "after")}));
  EXPECT_EQ(a.ScriptCount(), 1);
  EXPECT_EQ(a.Caption(), "after");
}

// --- wrong headers ---

TEST(ScriptStreams, WrongHeadersRaiseTheFormatsExceptions) {
  const Bytes junk = {1, 2, 3, 4, 5, 6, 7, 8};
  TScriptParameter p;
  try {
    LoadBytes(p, junk);
    FAIL();
  } catch (const EScriptParamErr& e) {
    EXPECT_STREQ(e.what(), "Invalid script parameter stream.");
  }
  TScriptItem s;
  try {
    LoadBytes(s, FullParam());  // a valid stream of another format
    FAIL();
  } catch (const EScriptItemErr& e) {
    EXPECT_EQ(e.Message(), "Invalid script item stream.");
  }
  TActionItem a;
  try {
    LoadBytes(a, FullGroup());
    FAIL();
  } catch (const EActionItemErr& e) {
    EXPECT_EQ(e.Message(), "Invalid action item stream.");
  }
  // They are Exceptions for the application's default report.
  EXPECT_THROW(LoadBytes(a, junk), Exception);
}

TEST(ScriptStreams, GroupWithWrongHeaderIsLeftAsItWas) {
  TActionGroup g;
  TMemoryStream s(FullAction());
  EXPECT_NO_THROW(g.LoadFromStream(s));
  EXPECT_EQ(g.ActionCount(), 0);
  EXPECT_EQ(g.Caption(), "");
  EXPECT_EQ(s.Position(), 4);  // only the header was read

  LoadBytes(g, FullGroup());
  EXPECT_NO_THROW(LoadBytes(g, Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(g.ActionCount(), 1);
  EXPECT_EQ(g.Caption(), "grp");
}

TEST(ScriptStreams, NestedWrongHeaderPropagatesAndKeepsTheAppendedObject) {
  TActionItem a;
  EXPECT_THROW(LoadBytes(a, ActionStream({ActionScript(FullScript()), ActionScript(FullParam())})),
               EScriptItemErr);
  EXPECT_EQ(a.ScriptCount(), 2);  // the second script was appended before it was read

  TScriptItem s;
  EXPECT_THROW(LoadBytes(s, ScriptStream(5, FullScript())), EScriptParamErr);
  EXPECT_EQ(s.ID(), 5);

  TActionGroup g;
  EXPECT_THROW(LoadBytes(g, GroupStream({GroupAction(FullAction()), GroupAction(FullScript())})),
               EActionItemErr);
  EXPECT_EQ(g.ActionCount(), 2);
}

// --- truncation and lengths past the end ---

struct Format {
  const char* name;
  Bytes full;
  std::function<void(const Bytes&)> load;
};

TEST(ScriptStreams, EveryTruncationOfAFullStreamRaisesReadError) {
  const Format formats[] = {
      {"parameter", FullParam(), LoadFresh<TScriptParameter>},
      {"script", FullScript(), LoadFresh<TScriptItem>},
      {"action", FullAction(), LoadFresh<TActionItem>},
      {"group", FullGroup(), LoadFresh<TActionGroup>},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    EXPECT_NO_THROW(f.load(f.full));
    for (size_t n = 0; n < f.full.size(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_THROW(f.load(Bytes(f.full.begin(), f.full.begin() + static_cast<long>(n))), EReadError);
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
  auto param = LoadFresh<TScriptParameter>;
  auto script = LoadFresh<TScriptItem>;
  auto action = LoadFresh<TActionItem>;
  auto group = LoadFresh<TActionGroup>;
  const Case cases[] = {
      // header 4 + tag 4 + size 4 + kind 4 → Size field at 16
      {"parameter item Size past the end", withU32At(FullParam(), 16, 1000), param},
      {"parameter item Size of 4 GiB - 1", withU32At(FullParam(), 16, 0xFFFFFFFF), param},
      {"parameter item Size above i32", withU32At(FullParam(), 16, 0x80000000), param},
      {"parameter unknown block past the end", withU32At(ParamStream({Block(7, {})}), 8, 100), param},
      // header 4 + tag 4 + size 4 + ID 4 → p at 16
      {"script parameter length past the end", withU32At(FullScript(), 16, 5000), script},
      {"script parameter length of 4 GiB - 1", withU32At(FullScript(), 16, 0xFFFFFFFF), script},
      {"script unknown block of 4 GiB - 1",
       withU32At(Cat({Header(kScriptItemHeader), Block(1, {}), EndBlock(kScriptItemEndTag)}), 8, 0xFFFFFFFF),
       script},
      // header 4 + tag 4 + size 4 + ID 4 → caption length at 16
      {"action caption length past the end", withU32At(FullAction(), 16, 100000), action},
      {"action caption length of 4 GiB - 1", withU32At(FullAction(), 16, 0xFFFFFFFF), action},
      // caption block is 8 + 8 + 3 = 19 bytes; script block length at 4 + 19 + 8
      {"action script length past the end", withU32At(FullAction(), 31, 0x7FFFFFFF), action},
      {"action unknown block past the end", withU32At(ActionStream({Block(3, {})}), 8, 9), action},
      {"group action length past the end", withU32At(FullGroup(), 12, 0x10000), group},
      {"group caption length past the end", withU32At(GroupStream({GroupCaption("x")}), 12, 100), group},
      {"group unknown block past the end", withU32At(GroupStream({Block(0x42, {})}), 8, 0xFFFFFFF0), group},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.load(c.data), EReadError);
  }
}

TEST(ScriptStreams, ObjectsReadBeforeTheErrorStay) {
  Bytes p = FullParam();
  p.resize(p.size() - 3);  // cut inside the end block, after both items
  TScriptParameter param;
  EXPECT_THROW(LoadBytes(param, p), EReadError);
  EXPECT_EQ(param.Count(), 2);

  Bytes a = FullAction();
  a.resize(a.size() - 8);  // both scripts read, no end block
  TActionItem action;
  EXPECT_THROW(LoadBytes(action, a), EReadError);
  EXPECT_EQ(action.ID(), 11);
  EXPECT_EQ(action.ScriptCount(), 2);

  Bytes g = GroupStream({GroupAction(FullAction()), GroupCaption("grp")});
  g.resize(g.size() - 10);  // cut inside the caption
  TActionGroup group;
  EXPECT_THROW(LoadBytes(group, g), EReadError);
  EXPECT_EQ(group.ActionCount(), 1);
  EXPECT_EQ(group.Actions(0).ScriptCount(), 2);
}

TEST(ScriptStreams, EmptyGroupStreamIsAReadError) {
  // Too short for the header: the stream layer's read error, not the silent wrong-header return.
  TActionGroup g;
  EXPECT_THROW(LoadBytes(g, Bytes{}), EReadError);
  EXPECT_THROW(LoadBytes(g, Bytes{0xEE, 0xEC, 0xCE}), EReadError);
}

TEST(ScriptStreams, ANestedLengthPastTheEndAppendsNothing) {
  // The nested bytes are copied before AddScript / AddAction, so a length that runs past the end
  // fails before an object is created.
  Bytes a = ActionStream({ActionScript(FullScript())});
  a[13] = 0x7F;  // the script stream's length, at 12: header 4 + tag 4 + size 4
  TActionItem action;
  EXPECT_THROW(LoadBytes(action, a), EReadError);
  EXPECT_EQ(action.ScriptCount(), 0);

  Bytes g = GroupStream({GroupAction(FullAction())});
  g[13] = 0x7F;
  TActionGroup group;
  EXPECT_THROW(LoadBytes(group, g), EReadError);
  EXPECT_EQ(group.ActionCount(), 0);
}
