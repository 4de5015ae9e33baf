// SPDX-License-Identifier: GPL-2.0-or-later
// The sound-format table, its stream form, the default rule and the code mapping.

#include <gtest/gtest.h>

#include "app/all_layers.h"
#include "platform/core/errors.h"
#include "platform/core/streams.h"
#include "sound/sound_format.h"
#include "sound/sound_format_table.h"
#include "support/test_files.h"

namespace {

Bytes saved(const SoundFormatTable& t) {
  MemoryStream s;
  t.writeTo(s);
  return s.bytes();
}

void load(SoundFormatTable& t, const Bytes& b) {
  MemoryStream s(b);
  t.readFrom(s);
}

// The declared size and the padding are independent, so a test can build a block whose header lies
// about its length. The defaults agree with each other: 4 bytes of ID, 1 of code and 3 of padding
// make 8, and with the 8-byte header a normal entry takes 16 bytes.
Bytes entry(uint32_t id, uint8_t code, uint32_t blockSize = 8, Bytes pad = {0, 0, 0}) {
  Bytes b;
  putU32(b, kSoundFormatEntryTag);
  putU32(b, blockSize);
  putU32(b, id);
  b.push_back(code);
  putBytes(b, pad);
  return b;
}

Bytes end() {
  Bytes b;
  putU32(b, kSoundFormatEndTag);
  putU32(b, 0);
  return b;
}

Bytes table(std::initializer_list<Bytes> blocks) {
  Bytes b;
  for (const auto& x : blocks) putBytes(b, x);
  putBytes(b, end());
  return b;
}

}  // namespace

TEST(SoundFormats, EnumValuesAndCodeMapping) {
  EXPECT_EQ(int(SoundFormat::Unknown), 0);
  EXPECT_EQ(int(SoundFormat::Wav), 1);
  EXPECT_EQ(int(SoundFormat::Midi), 2);
  EXPECT_EQ(int(SoundFormat::Mp3), 3);
  EXPECT_EQ(int(SoundFormat::Wma), 4);
  EXPECT_EQ(sizeof(SoundFormat), 1u);
  EXPECT_EQ(soundFormatFromCode(0), SoundFormat::Unknown);
  EXPECT_EQ(soundFormatFromCode(1), SoundFormat::Wav);
  EXPECT_EQ(soundFormatFromCode(2), SoundFormat::Midi);
  EXPECT_EQ(soundFormatFromCode(3), SoundFormat::Wma);  // the table's 3 and 4 are the other way round
  EXPECT_EQ(soundFormatFromCode(4), SoundFormat::Mp3);
  EXPECT_EQ(soundFormatFromCode(5), SoundFormat::Unknown);
  EXPECT_EQ(soundFormatFromCode(255), SoundFormat::Unknown);
}

TEST(SoundFormats, WorkedBytes) {
  SoundFormatTable t;
  // An empty table is still 8 bytes: the end tag 0xADA0 in little-endian order, then a size of 0.
  EXPECT_EQ(hex(saved(t)), "a0ad000000000000");
  t.append(4, 1);
  EXPECT_EQ(saved(t),
            (Bytes{0xA1, 0xAD, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0xA0, 0xAD, 0, 0, 0, 0, 0, 0}));
}

TEST(SoundFormats, RoundTripKeepsOrderAndDuplicates) {
  SoundFormatTable t;
  t.append(7, 4);
  t.append(0xFFFFFFFF, 3);
  t.append(7, 1);
  t.append(256, 2);
  SoundFormatTable u;
  load(u, saved(t));
  ASSERT_EQ(u.count(), 4);
  EXPECT_EQ(*u.at(1), (SoundFormatEntry{0xFFFFFFFF, 3}));
  EXPECT_EQ(u.formatOf(7), 4);  // the first of two entries counts
  EXPECT_EQ(u.formatOf(256), 2);
  EXPECT_EQ(u.formatOf(8), 0);
  // Comparing the bytes also covers the second entry for 7, which formatOf cannot show because it
  // answers with the first.
  EXPECT_EQ(saved(u), saved(t));
}

TEST(SoundFormats, ItemsOutsideTheRangeAreNull) {
  SoundFormatTable t;
  EXPECT_EQ(t.at(0), nullptr);
  t.append(1, 1);
  EXPECT_NE(t.at(0), nullptr);
  EXPECT_EQ(t.at(1), nullptr);
  EXPECT_EQ(t.at(-1), nullptr);
  t.clear();
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.at(0), nullptr);
}

TEST(SoundFormats, LoadClearsFirstAndReadsFromTheStart) {
  SoundFormatTable t;
  t.append(99, 1);
  MemoryStream s(table({entry(5, 2)}));
  s.setPosition(s.size());  // positioned at the end: the reader rewinds
  t.readFrom(s);
  ASSERT_EQ(t.count(), 1);
  EXPECT_EQ(t.formatOf(99), 0);
  EXPECT_EQ(t.formatOf(5), 2);
}

TEST(SoundFormats, PaddingIsIgnoredAndUnknownBlocksSkipped) {
  Bytes unknown;
  putU32(unknown, 0xADA2);
  putU32(unknown, 3);
  putBytes(unknown, {9, 9, 9});
  SoundFormatTable t;
  // Unknown blocks stand before and after the entry, and their 3-byte bodies have no padding, so
  // the reader must step over exactly the declared size to land on the next tag.
  load(t, table({unknown, entry(12, 4, 8, {0xFF, 0xFE, 0xFD}), unknown}));
  ASSERT_EQ(t.count(), 1);
  EXPECT_EQ(*t.at(0), (SoundFormatEntry{12, 4}));
}

TEST(SoundFormats, EntryBlocksOfOtherSizes) {
  // Chosen behaviour (the format leaves it open): a block of 8 bytes or more gives the entry from its
  // first 8 and the rest is skipped; a smaller one cannot hold an entry and is a read error.
  SoundFormatTable t;
  // The first block's body is 12 bytes: ID, code, three padding bytes and the four extras 1, 2, 3,
  // 4. A reader that advanced by a fixed 8 would take those extras for the next tag and miss entry
  // 2.
  load(t, table({entry(1, 1, 12, {0, 0, 0, 1, 2, 3, 4}), entry(2, 2)}));
  ASSERT_EQ(t.count(), 2);
  EXPECT_EQ(*t.at(0), (SoundFormatEntry{1, 1}));
  EXPECT_EQ(*t.at(1), (SoundFormatEntry{2, 2}));

  struct Case {
    const char* name;
    Bytes data;
    int kept;
  };
  // This block holds an ID but no code, and its declared size matches its bytes, so the error has
  // to come from the size itself.
  Bytes shortBlock;
  putU32(shortBlock, kSoundFormatEntryTag);
  putU32(shortBlock, 4);
  putU32(shortBlock, 77);
  const Case cases[] = {
      {"size 0", table({entry(1, 1), entry(2, 1, 0, {})}), 1}, {"size 4", table({shortBlock}), 0},
      {"size 7", table({entry(3, 1, 7, {0, 0})}), 0},          {"size 12 past the end", entry(3, 1, 12), 0},
      {"size 4 GiB - 1", table({entry(3, 1, 0xFFFFFFFF)}), 0},
  };
  // Entries before the bad block stay in the table: "size 0" keeps entry 1, while the others fail
  // on their first block and keep none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoundFormatTable u;
    EXPECT_THROW(load(u, c.data), ReadError);
    EXPECT_EQ(u.count(), c.kept);
  }
}

TEST(SoundFormats, TruncationKeepsEntriesReadSoFar) {
  const Bytes full = table({entry(1, 1), entry(256, 2)});
  // The full stream is 16 + 16 + 8 = 40 bytes. A cut at 15 keeps nothing, at 16 to 31 one entry,
  // at 32 to 39 both, and even a stream lacking just its last byte throws, because the end block
  // must be complete.
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    SoundFormatTable t;
    EXPECT_THROW(load(t, Bytes(full.begin(), full.begin() + static_cast<long>(n))), ReadError);
    EXPECT_EQ(t.count(), n >= 32 ? 2 : n >= 16 ? 1 : 0);
  }
  struct Case {
    const char* name;
    Bytes data;
  };
  Bytes hugeUnknown;
  putU32(hugeUnknown, 1);
  putU32(hugeUnknown, 0xFFFFFFFF);
  const Case cases[] = {
      {"empty stream", {}},
      {"unknown block past the end", hugeUnknown},
      {"entry without an end block", entry(1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoundFormatTable t;
    EXPECT_THROW(load(t, c.data), ReadError);
  }
}

TEST(SoundFormats, DefaultRuleFromSoundIDs) {
  SoundFormatTable t;
  t.fillDefault({4, 43, 53504});
  ASSERT_EQ(t.count(), 3);
  EXPECT_EQ(*t.at(0), (SoundFormatEntry{4, 1}));
  EXPECT_EQ(*t.at(1), (SoundFormatEntry{43, 1}));
  EXPECT_EQ(*t.at(2), (SoundFormatEntry{0xD100, 2}));
  // Saving a derived table writes those entries.
  SoundFormatTable u;
  load(u, saved(t));
  EXPECT_EQ(saved(u), saved(t));
  EXPECT_EQ(u.count(), 3);
}

TEST(SoundFormats, DefaultRuleEdges) {
  struct Case {
    uint32_t id;
    uint8_t code;
  };
  // The expected codes fit one rule: IDs 0 to 255 give 1, multiples of 256 from 256 to 65280 give
  // 2, and the rest give 0. So 512 gives 2, 260 fails as no multiple, and 65536 fails as too
  // large.
  const Case cases[] = {
      {0, 1},      {1, 1},          {255, 1},        {256, 2},    {512, 2},     {65280, 2},
      {260, 0},    {257, 0},        {511, 0},        {65536, 0},  {0x1FF00, 0}, {0x10000, 0},
      {0x8000, 2}, {0xFFFFFFFF, 0}, {0x80000000, 0}, {0xFF01, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(defaultFormatCode(c.id), c.code);
    SoundFormatTable t;
    t.fillDefault({c.id});
    EXPECT_EQ(t.count(), c.code ? 1 : 0);
    EXPECT_EQ(t.formatOf(c.id), c.code);
  }
  // A sound with no entry stays silent: its player gets SoundFormat::Unknown.
  SoundFormatTable t;
  t.fillDefault({260});
  EXPECT_EQ(soundFormatFromCode(t.formatOf(260)), SoundFormat::Unknown);
}

TEST(SoundFormats, FillDefaultKeepsOrderAndAppends) {
  SoundFormatTable t;
  t.append(9, 4);
  // 70000 has no default code and adds nothing, so three of the four IDs join the existing entry.
  // ID 9 is added again although it is already there: the fill does not skip duplicates.
  t.fillDefault({512, 9, 70000, 3});
  ASSERT_EQ(t.count(), 4);
  EXPECT_EQ(*t.at(1), (SoundFormatEntry{512, 2}));
  EXPECT_EQ(*t.at(2), (SoundFormatEntry{9, 1}));
  EXPECT_EQ(*t.at(3), (SoundFormatEntry{3, 1}));
  EXPECT_EQ(t.formatOf(9), 4);  // the package's own entry comes first and counts
}
