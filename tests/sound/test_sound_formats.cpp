// SPDX-License-Identifier: GPL-2.0-or-later
// The sound-format table, its stream form, the default rule and the code mapping.

#include <gtest/gtest.h>

#include "sound/sound_format.h"
#include "sound/sound_format_table.h"
#include "platform/core/errors.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

namespace {

Bytes Saved(const TSoundIDFormatAssoc& t) {
  TMemoryStream s;
  t.SaveToStream(s);
  return s.Bytes();
}

void Load(TSoundIDFormatAssoc& t, const Bytes& b) {
  TMemoryStream s(b);
  t.LoadFromStream(s);
}

Bytes Entry(uint32_t id, uint8_t code, uint32_t blockSize = 8, Bytes pad = {0, 0, 0}) {
  Bytes b;
  PutU32(b, kSoundFormatEntryTag);
  PutU32(b, blockSize);
  PutU32(b, id);
  b.push_back(code);
  PutBytes(b, pad);
  return b;
}

Bytes End() {
  Bytes b;
  PutU32(b, kSoundFormatEndTag);
  PutU32(b, 0);
  return b;
}

Bytes Table(std::initializer_list<Bytes> blocks) {
  Bytes b;
  for (const auto& x : blocks) PutBytes(b, x);
  PutBytes(b, End());
  return b;
}

}  // namespace

TEST(SoundFormats, EnumValuesAndCodeMapping) {
  EXPECT_EQ(sfUnknown, 0);
  EXPECT_EQ(sfWAV, 1);
  EXPECT_EQ(sfMIDI, 2);
  EXPECT_EQ(sfMP3, 3);
  EXPECT_EQ(sfWMA, 4);
  EXPECT_EQ(sizeof(TSoundFormat), 1u);
  EXPECT_EQ(SoundFormatFromCode(0), sfUnknown);
  EXPECT_EQ(SoundFormatFromCode(1), sfWAV);
  EXPECT_EQ(SoundFormatFromCode(2), sfMIDI);
  EXPECT_EQ(SoundFormatFromCode(3), sfWMA);  // the table's 3 and 4 are the other way round
  EXPECT_EQ(SoundFormatFromCode(4), sfMP3);
  EXPECT_EQ(SoundFormatFromCode(5), sfUnknown);
  EXPECT_EQ(SoundFormatFromCode(255), sfUnknown);
}

TEST(SoundFormats, WorkedBytes) {
  TSoundIDFormatAssoc t;
  EXPECT_EQ(Hex(Saved(t)), "a0ad000000000000");
  t.Add(4, 1);
  EXPECT_EQ(Saved(t),
            (Bytes{0xA1, 0xAD, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0xA0, 0xAD, 0, 0, 0, 0, 0, 0}));
}

TEST(SoundFormats, RoundTripKeepsOrderAndDuplicates) {
  TSoundIDFormatAssoc t;
  t.Add(7, 4);
  t.Add(0xFFFFFFFF, 3);
  t.Add(7, 1);
  t.Add(256, 2);
  TSoundIDFormatAssoc u;
  Load(u, Saved(t));
  ASSERT_EQ(u.Count(), 4);
  EXPECT_EQ(*u.Items(1), (TSoundIDFormatRec{0xFFFFFFFF, 3}));
  EXPECT_EQ(u.FormatOf(7), 4);  // the first of two entries counts
  EXPECT_EQ(u.FormatOf(256), 2);
  EXPECT_EQ(u.FormatOf(8), 0);
  EXPECT_EQ(Saved(u), Saved(t));
}

TEST(SoundFormats, ItemsOutsideTheRangeAreNull) {
  TSoundIDFormatAssoc t;
  EXPECT_EQ(t.Items(0), nullptr);
  t.Add(1, 1);
  EXPECT_NE(t.Items(0), nullptr);
  EXPECT_EQ(t.Items(1), nullptr);
  EXPECT_EQ(t.Items(-1), nullptr);
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.Items(0), nullptr);
}

TEST(SoundFormats, LoadClearsFirstAndReadsFromTheStart) {
  TSoundIDFormatAssoc t;
  t.Add(99, 1);
  TMemoryStream s(Table({Entry(5, 2)}));
  s.SetPosition(s.Size());  // positioned at the end: the reader rewinds
  t.LoadFromStream(s);
  ASSERT_EQ(t.Count(), 1);
  EXPECT_EQ(t.FormatOf(99), 0);
  EXPECT_EQ(t.FormatOf(5), 2);
}

TEST(SoundFormats, PaddingIsIgnoredAndUnknownBlocksSkipped) {
  Bytes unknown;
  PutU32(unknown, 0xADA2);
  PutU32(unknown, 3);
  PutBytes(unknown, {9, 9, 9});
  TSoundIDFormatAssoc t;
  Load(t, Table({unknown, Entry(12, 4, 8, {0xFF, 0xFE, 0xFD}), unknown}));
  ASSERT_EQ(t.Count(), 1);
  EXPECT_EQ(*t.Items(0), (TSoundIDFormatRec{12, 4}));
}

TEST(SoundFormats, EntryBlocksOfOtherSizes) {
  // Chosen behaviour (the format leaves it open): a block of 8 bytes or more gives the entry from its
  // first 8 and the rest is skipped; a smaller one cannot hold an entry and is a read error.
  TSoundIDFormatAssoc t;
  Load(t, Table({Entry(1, 1, 12, {0, 0, 0, 1, 2, 3, 4}), Entry(2, 2)}));
  ASSERT_EQ(t.Count(), 2);
  EXPECT_EQ(*t.Items(0), (TSoundIDFormatRec{1, 1}));
  EXPECT_EQ(*t.Items(1), (TSoundIDFormatRec{2, 2}));

  struct Case {
    const char* name;
    Bytes data;
    int kept;
  };
  Bytes shortBlock;
  PutU32(shortBlock, kSoundFormatEntryTag);
  PutU32(shortBlock, 4);
  PutU32(shortBlock, 77);
  const Case cases[] = {
      {"size 0", Table({Entry(1, 1), Entry(2, 1, 0, {})}), 1}, {"size 4", Table({shortBlock}), 0},
      {"size 7", Table({Entry(3, 1, 7, {0, 0})}), 0},          {"size 12 past the end", Entry(3, 1, 12), 0},
      {"size 4 GiB - 1", Table({Entry(3, 1, 0xFFFFFFFF)}), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSoundIDFormatAssoc u;
    EXPECT_THROW(Load(u, c.data), EReadError);
    EXPECT_EQ(u.Count(), c.kept);
  }
}

TEST(SoundFormats, TruncationKeepsEntriesReadSoFar) {
  const Bytes full = Table({Entry(1, 1), Entry(256, 2)});
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    TSoundIDFormatAssoc t;
    EXPECT_THROW(Load(t, Bytes(full.begin(), full.begin() + static_cast<long>(n))), EReadError);
    EXPECT_EQ(t.Count(), n >= 32 ? 2 : n >= 16 ? 1 : 0);
  }
  struct Case {
    const char* name;
    Bytes data;
  };
  Bytes hugeUnknown;
  PutU32(hugeUnknown, 1);
  PutU32(hugeUnknown, 0xFFFFFFFF);
  const Case cases[] = {
      {"empty stream", {}},
      {"unknown block past the end", hugeUnknown},
      {"entry without an end block", Entry(1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSoundIDFormatAssoc t;
    EXPECT_THROW(Load(t, c.data), EReadError);
  }
}

TEST(SoundFormats, DefaultRuleFromSoundIDs) {
  TSoundIDFormatAssoc t;
  t.FillDefault({4, 43, 53504});
  ASSERT_EQ(t.Count(), 3);
  EXPECT_EQ(*t.Items(0), (TSoundIDFormatRec{4, 1}));
  EXPECT_EQ(*t.Items(1), (TSoundIDFormatRec{43, 1}));
  EXPECT_EQ(*t.Items(2), (TSoundIDFormatRec{0xD100, 2}));
  // Saving a derived table writes those entries.
  TSoundIDFormatAssoc u;
  Load(u, Saved(t));
  EXPECT_EQ(Saved(u), Saved(t));
  EXPECT_EQ(u.Count(), 3);
}

TEST(SoundFormats, DefaultRuleEdges) {
  struct Case {
    uint32_t id;
    uint8_t code;
  };
  const Case cases[] = {
      {0, 1},      {1, 1},          {255, 1},        {256, 2},    {512, 2},     {65280, 2},
      {260, 0},    {257, 0},        {511, 0},        {65536, 0},  {0x1FF00, 0}, {0x10000, 0},
      {0x8000, 2}, {0xFFFFFFFF, 0}, {0x80000000, 0}, {0xFF01, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(DefaultFormatCode(c.id), c.code);
    TSoundIDFormatAssoc t;
    t.FillDefault({c.id});
    EXPECT_EQ(t.Count(), c.code ? 1 : 0);
    EXPECT_EQ(t.FormatOf(c.id), c.code);
  }
  // A sound with no entry stays silent: its player gets sfUnknown.
  TSoundIDFormatAssoc t;
  t.FillDefault({260});
  EXPECT_EQ(SoundFormatFromCode(t.FormatOf(260)), sfUnknown);
}

TEST(SoundFormats, FillDefaultKeepsOrderAndAppends) {
  TSoundIDFormatAssoc t;
  t.Add(9, 4);
  t.FillDefault({512, 9, 70000, 3});
  ASSERT_EQ(t.Count(), 4);
  EXPECT_EQ(*t.Items(1), (TSoundIDFormatRec{512, 2}));
  EXPECT_EQ(*t.Items(2), (TSoundIDFormatRec{9, 1}));
  EXPECT_EQ(*t.Items(3), (TSoundIDFormatRec{3, 1}));
  EXPECT_EQ(t.FormatOf(9), 4);  // the package's own entry comes first and counts
}
