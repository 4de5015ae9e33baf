// SPDX-License-Identifier: GPL-2.0-or-later
// Banners and containers: their records, scripts, identifiers, lookups, copies and damaged records.

#include <gtest/gtest.h>

#include <string>

#include "app/all_layers.h"
#include "banners/banners.h"
#include "platform/core/errors.h"
#include "platform/core/random.h"
#include "platform/core/stream_io.h"
#include "support/test_files.h"

namespace {

class Banners : public testing::Test {
 protected:

  // Appends a banner with every stored field set except the identifier, which the list has already
  // given it. The URL has to be set before the event, because setEventId builds the script from
  // the URL of that moment. Tests that need a picture size call updateSize themselves.
  static Banner& make(BannerList& list, const std::string& name, const std::string& url, int32_t eventID,
                       const Bytes& data) {
    Banner& b = list.append();
    b.setName(name);
    b.setUrl(url);
    b.setEventId(eventID);
    b.setLeft(-4);
    b.setTop(9);
    b.setInterval(3000);
    b.setTypeData(BannerKind::Gif);
    b.data().writeExactly(data.data(), static_cast<int64_t>(data.size()));
    return b;
  }

  // The whole record, beginning with its two-byte tag. The record readers expect the tag to be
  // consumed already, so a test that calls them directly skips two bytes first.
  static Bytes saved(const Banner& b) {
    MemoryStream s;
    b.writeTo(s);
    return s.bytes();
  }
  static Bytes saved(const BannerSlot& c) {
    MemoryStream s;
    c.writeTo(s);
    return s.bytes();
  }

  // Reads whole records (tag first) as the project would.
  static void readAll(BannerList& banners, BannerSlotList& containers, const Bytes& b) {
    // Records are handled strictly in stream order, so a container can find only the banners that
    // were read before it. FAIL returns from the function, which also ends the loop at an unknown
    // tag.
    MemoryStream s(b);
    while (s.remaining() > 0) {
      const uint16_t tag = readU16(s);
      if (tag == banner_tag::kBanner)
        readBannerRecord(banners, s);
      else if (tag == banner_tag::kContainer)
        readBannerContainerRecord(containers, s);
      else
        FAIL() << "tag " << tag;
    }
  }

  // How often m_sizer ran. Tests compare it to show that a picture was, or was not, decoded.
  int m_sized = 0;
  BannerKind m_lastType = BannerKind::Jpeg;
  // Stands in for the picture codecs: the size is read from the first two bytes; 0xBA first is a
  // picture that does not decode.
  const BannerPictureSizer m_sizer = [this](BannerKind type, const uint8_t* data, size_t size) {
    // Counted before the throw, so a failed decode counts too.
    ++m_sized;
    m_lastType = type;
    if (size > 0 && data[0] == 0xBA) throw Error("Bad picture");
    // Fewer than two bytes give an empty size instead of reading past the data.
    return size < 2 ? Point{} : Point{data[0], data[1]};
  };
};

// Reads a little-endian number. The highest byte is widened to unsigned before its shift, since a
// value of 128 or more shifted by 24 does not fit a signed int.
uint32_t u32At(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

}  // namespace

// --- records ---

TEST_F(Banners, EmptyNameAndURLWithATenBytePicture) {
  BannerList list;
  const Bytes b = saved(make(list, "", "", 0, Bytes(10, 7)));
  // The size field follows the two-byte tag and counts neither the tag nor itself: 33 fixed bytes
  // + 10 of picture = 43, and 43 + 2 + 4 = 49 in all. The 33 are the identifier (4), two text
  // lengths (8), left, top, event and interval (16), the type (1) and the data length (4).
  EXPECT_EQ(u32At(b, 2), 43u);
  EXPECT_EQ(b.size(), 49u);
}

// Spells out the record byte by byte, so a change in the order or width of a field shows here even
// if reader and writer change together.
TEST_F(Banners, BannerRecordLayout) {
  BannerList list;
  Banner& banner = make(list, "ab", "http://x", 11, Bytes{5, 6, 7});
  // Replaces the generated identifier with a fixed one whose four bytes differ, so a wrong byte
  // order would show.
  banner.setId(0x01020304);
  Bytes expected;
  putU16(expected, 7888);
  putU32(expected, 33 + 2 + 8 + 3);
  putU32(expected, 0x01020304);
  putStr(expected, "ab");
  putStr(expected, "http://x");
  // A negative position is stored as its 32-bit two's complement pattern, here FC FF FF FF.
  putU32(expected, static_cast<uint32_t>(-4));
  putU32(expected, 9);
  putU32(expected, 11);
  putU32(expected, 3000);
  expected.push_back(uint8_t(BannerKind::Gif));
  putU32(expected, 3);
  putBytes(expected, Bytes{5, 6, 7});
  EXPECT_EQ(hex(saved(banner)), hex(expected));
}

TEST_F(Banners, ContainerWithAThreeCharacterNameAndTwoBanners) {
  BannerList list;
  BannerSlot c;
  c.addBanner(&make(list, "a", "", 0, {}));
  c.addBanner(&make(list, "b", "", 0, {}));
  c.setName("abc");
  c.setId(5);
  c.setSkinId(6);
  c.setLeft(7);
  c.setTop(8);
  Bytes expected;
  putU16(expected, 7889);
  // Identifier 4, name length 4 + 3 characters, skin 4, count 4, two banner identifiers 8, left
  // and top 8: 35 in all.
  putU32(expected, 35);
  putU32(expected, 5);
  putStr(expected, "abc");
  putU32(expected, 6);
  putU32(expected, 2);
  // A container stores only the identifiers of its banners, in rotation order, and not the banners
  // themselves.
  putU32(expected, list.at(0)->id());
  putU32(expected, list.at(1)->id());
  putU32(expected, 7);
  putU32(expected, 8);
  EXPECT_EQ(hex(saved(c)), hex(expected));
}

TEST_F(Banners, RecordsRoundTripWithEveryField) {
  BannerList banners;
  BannerSlotList containers;
  containers.setBanners(&banners);
  make(banners, "first", "http://a", 11, Bytes{30, 40, 1});
  make(banners, "second", "", 4, Bytes{50, 60});
  BannerSlot& c = containers.append();
  c.setName("slot");
  c.setSkinId(77);
  // Added in the reverse of the list's order, so the test can tell the container's order from the
  // list's.
  c.addBanner(banners.at(1));
  c.addBanner(banners.at(0));
  MemoryStream first;
  // Banners are written first because a container looks up its identifiers while it is being read.
  writeBannerRecords(banners, first);
  writeBannerContainerRecords(containers, first);

  BannerList banners2(nullptr, m_sizer);
  BannerSlotList containers2;
  containers2.setBanners(&banners2);
  readAll(banners2, containers2, first.bytes());
  ASSERT_EQ(banners2.count(), 2);
  const Banner& b = *banners2.at(0);
  EXPECT_EQ(b.id(), banners.at(0)->id());
  EXPECT_EQ(b.name(), "first");
  EXPECT_EQ(b.url(), "http://a");
  EXPECT_EQ(b.left(), -4);
  EXPECT_EQ(b.top(), 9);
  EXPECT_EQ(b.eventId(), 11);
  EXPECT_EQ(b.interval(), 3000);
  EXPECT_EQ(b.typeData(), BannerKind::Gif);
  EXPECT_EQ(b.width(), 30);  // sized on reading
  EXPECT_EQ(b.height(), 40);
  ASSERT_EQ(containers2.count(), 1);
  const BannerSlot& c2 = *containers2.at(0);
  EXPECT_EQ(c2.id(), c.id());
  EXPECT_EQ(c2.skinId(), 77u);
  ASSERT_EQ(c2.count(), 2);
  EXPECT_EQ(c2.at(0), banners2.at(1));  // rotation order, resolved in the new list
  EXPECT_EQ(c2.at(1), banners2.at(0));
  // The largest size among 30 x 40 and 50 x 60, worked out from the banners that were resolved.
  EXPECT_EQ(c2.width(), 50);
  EXPECT_EQ(c2.height(), 60);

  MemoryStream second;
  writeBannerRecords(banners2, second);
  writeBannerContainerRecords(containers2, second);
  // Saving what was read has to give the same bytes, which also covers the stored fields not
  // compared one by one above.
  EXPECT_EQ(hex(second.bytes()), hex(first.bytes()));
}

TEST_F(Banners, ContainerReadBeforeItsBannersIsEmptyAndUnknownIDsAreLeftOut) {
  BannerList source;
  BannerSlot c;
  c.addBanner(&make(source, "a", "", 0, {}));
  c.addBanner(&make(source, "b", "", 0, {}));
  // The stream holds the container, then banner "a", then the container again. The same record
  // thus resolves none of its banners the first time and one the second time.
  Bytes records = saved(c);
  putBytes(records, saved(*source.at(0)));
  putBytes(records, saved(c));

  BannerList banners;
  BannerSlotList containers;
  containers.setBanners(&banners);
  readAll(banners, containers, records);
  ASSERT_EQ(containers.count(), 2);
  // Still empty after "a" has been read: identifiers that were not found are dropped, not resolved
  // later.
  EXPECT_EQ(containers.at(0)->count(), 0);
  ASSERT_EQ(containers.at(1)->count(), 1);  // only "a" was there
  EXPECT_EQ(containers.at(1)->at(0)->name(), "a");
}

// Reading does not renumber duplicates, so an identifier need not be unique in a list that came
// from a file.
TEST_F(Banners, StoredIDsAreKeptEvenWhenTwoAreEqual) {
  BannerList source;
  make(source, "a", "", 0, {}).setId(42);
  make(source, "b", "", 0, {}).setId(42);
  MemoryStream s;
  writeBannerRecords(source, s);
  BannerList banners;
  BannerSlotList containers;
  readAll(banners, containers, s.bytes());
  EXPECT_EQ(banners.at(0)->id(), 42u);
  EXPECT_EQ(banners.at(1)->id(), 42u);
  EXPECT_EQ(banners.findById(42)->name(), "a");  // the first one
}

// --- scripts ---

TEST_F(Banners, EventElevenTakesTheURLAsItsOneTextParameter) {
  BannerList list;
  Banner& b = make(list, "n", "http://example.org/", 11, {});
  int32_t ranID = 0;
  std::string ranText;
  // Starts at -1 so that a script that never ran differs from one that ran without parameters.
  int ranCount = -1;
  // Stands in for the program's executor and notes the event and its parameters. The text is taken
  // only if there is exactly one parameter of the text kind.
  const ScriptExecutor executor = [&](EventSender*, int32_t id, ScriptArguments& p) {
    ranID = id;
    ranCount = p.count();
    if (p.count() == 1 && p.at(0).kind == argument_kind::kText)
      ranText.assign(p.at(0).data.begin(), p.at(0).data.end());
  };
  b.script().execute(executor);
  EXPECT_EQ(ranID, 11);
  EXPECT_EQ(ranCount, 1);
  EXPECT_EQ(ranText, "http://example.org/");
  // Any other event: no parameters, and the old one is gone.
  b.setEventId(4);
  // setEventId has rebuilt the parameters, so the URL left over from event 11 must not be passed
  // to event 4.
  b.script().execute(executor);
  EXPECT_EQ(ranID, 4);
  EXPECT_EQ(ranCount, 0);
}

TEST_F(Banners, TheScriptTakesTheURLAsItWasWhenEventIDWasSet) {
  BannerList list;
  Banner& b = list.append();
  b.setEventId(11);
  // Too late for the script: it was built one line earlier, when the URL was still empty, and
  // setUrl does not rebuild it.
  b.setUrl("late");
  ASSERT_EQ(b.script().arguments().count(), 1);
  // The parameter exists but is empty; event 11 gets its one parameter even without a URL.
  EXPECT_TRUE(b.script().arguments().at(0).data.empty());
  EXPECT_EQ(b.script().owner(), &b);
}

// The URL stands before the event in the record, so the script built on reading already has it.
TEST_F(Banners, ReadingBuildsTheScriptFromTheURLReadBeforeIt) {
  BannerList source;
  make(source, "n", "u.html", 11, {});
  BannerList banners;
  BannerSlotList containers;
  readAll(banners, containers, saved(*source.at(0)));
  const ScriptArguments& p = banners.at(0)->script().arguments();
  ASSERT_EQ(p.count(), 1);
  EXPECT_EQ(std::string(p.at(0).data.begin(), p.at(0).data.end()), "u.html");
}

// --- sizes ---

TEST_F(Banners, UpdateSizeDecodesOnlyTheThreeKnownEncodings) {
  BannerList list(nullptr, m_sizer);
  Banner& b = make(list, "n", "", 0, Bytes{12, 34});
  for (BannerKind t : {BannerKind::Jpeg, BannerKind::Bmp, BannerKind::Gif}) {
    b.setTypeData(t);
    b.updateSize();
    EXPECT_EQ(m_lastType, t);
  }
  EXPECT_EQ(b.width(), 12);
  EXPECT_EQ(b.height(), 34);
  // Remembers the number of calls so far; the unknown type must not add one.
  const int before = m_sized;
  // A value that none of the three known types has. With the data cleared as well, updateSize has
  // nothing to decode and leaves the earlier 12 x 34 in place.
  b.setTypeData(static_cast<BannerKind>(7));
  b.data().clear();
  b.updateSize();
  EXPECT_EQ(m_sized, before);
  EXPECT_EQ(b.width(), 12);
}

TEST_F(Banners, UndecodablePictureFailsTheRecordAndTheBannerIsNotKept) {
  BannerList source;
  // The record itself is well formed; only the picture fails, because the sizer throws on a first
  // byte of 0xBA.
  make(source, "bad", "", 0, Bytes{0xBA, 0xD0});
  BannerList banners(nullptr, m_sizer);
  make(banners, "kept", "", 0, Bytes{1, 1});
  BannerSlotList containers;
  MemoryStream s(saved(*source.at(0)));
  // Consumes the tag, as readAll does before it calls a record reader.
  readU16(s);
  EXPECT_THROW(readBannerRecord(banners, s), Error);
  // The banner that was being read is gone again, and the one already in the list is untouched.
  ASSERT_EQ(banners.count(), 1);
  EXPECT_EQ(banners.at(0)->name(), "kept");
}

TEST_F(Banners, ContainerSizeIsTheLargestOfItsBanners) {
  BannerList list(nullptr, m_sizer);
  BannerSlot c;
  EXPECT_EQ(c.width(), 0);
  EXPECT_EQ(c.height(), 0);
  // The largest width and the largest height come from different banners: 80 from the second, 90
  // from the first.
  for (const Bytes& d : {Bytes{10, 90}, Bytes{80, 20}}) {
    Banner& b = make(list, "", "", 0, d);
    b.updateSize();
    c.addBanner(&b);
  }
  EXPECT_EQ(c.width(), 80);
  EXPECT_EQ(c.height(), 90);
}

TEST_F(Banners, OnlyTheSizerOfTheOwningListSizes) {
  BannerList source;
  make(source, "n", "", 0, Bytes{7, 8});
  const Bytes record = saved(*source.at(0));

  BannerList unsized;
  BannerSlotList containers;
  readAll(unsized, containers, record);
  unsized.at(0)->updateSize();
  EXPECT_EQ(unsized.at(0)->width(), 0) << "no sizer: the size stays as it was";
  // A banner in no list has no sizer to ask, and assign leaves it without a size.
  Banner alone;
  alone.assign(*source.at(0));
  EXPECT_EQ(alone.width(), 0);
  // The fixture's sizer has not run up to here: no list so far was given it.
  EXPECT_EQ(m_sized, 0);

  // A sizer given later is the one the list's banners are sized with from then on.
  unsized.setPictureSizer(m_sizer);
  // Measures the banner already in the list; a new sizer does not need the record to be read
  // again.
  unsized.at(0)->updateSize();
  EXPECT_EQ(unsized.at(0)->width(), 7);
  EXPECT_EQ(unsized.at(0)->height(), 8);

  // A container's own copies are sized with the sizer of the list it looks banners up in.
  BannerList sized(nullptr, m_sizer);
  BannerSlotList sizedContainers;
  sizedContainers.setBanners(&sized);
  // A container outside any list, holding a banner that was never sized. A size on the copy can
  // therefore come only from the sizer of the list called sized.
  BannerSlot from;
  from.addBanner(source.at(0));
  BannerSlot& copy = sizedContainers.append();
  copy.assign(from);
  ASSERT_EQ(copy.count(), 1);
  EXPECT_EQ(copy.at(0)->width(), 7);
  // Only the container's own copy was measured; the source banner keeps its zero width.
  EXPECT_EQ(source.at(0)->width(), 0);
}

// --- identifiers, lookups, copies ---

TEST_F(Banners, NewIDsAvoidThoseInTheList) {
  // Seeding again with the same number makes the generator repeat its draws, so the value drawn
  // here can be put into both lists as an identifier already taken.
  setRandomSeed(1234);
  const auto firstDraw = static_cast<uint32_t>(randomBelow(2147483647));
  BannerList list;
  BannerSlotList containers;
  list.append().setId(firstDraw);
  containers.append().setId(firstDraw);
  setRandomSeed(1234);
  EXPECT_NE(list.newBannerId(), firstDraw);
  setRandomSeed(1234);
  EXPECT_NE(containers.newContainerId(), firstDraw);
  for (int i = 0; i < 50; ++i) list.append();
  // Compares every pair of the 51 banners, the one with the forced identifier included.
  for (int i = 0; i < list.count(); ++i)
    for (int k = i + 1; k < list.count(); ++k) ASSERT_NE(list.at(i)->id(), list.at(k)->id());
}

TEST_F(Banners, ItemsOutsideTheListAreNull) {
  BannerList list;
  BannerSlotList containers;
  BannerSlot c;
  list.append();
  // The list holds one banner, so 1 is the first index past its end; the containers are empty, and
  // every index is outside them.
  for (int32_t i : {-1, 1, 1000}) {
    EXPECT_EQ(list.at(i), nullptr);
    EXPECT_EQ(containers.at(i), nullptr);
    EXPECT_EQ(c.at(i), nullptr);
  }
  EXPECT_EQ(list.findById(list.at(0)->id() + 1), nullptr);
}

TEST_F(Banners, AddedContainersLookUpInTheManagersBanners) {
  BannerList list;
  BannerSlotList containers;
  containers.setBanners(&list);
  BannerSlot& c = containers.append();
  // append links the new container to the manager's banners. A container made on its own has no
  // such list until it is given one.
  EXPECT_EQ(c.banners(), &list);
  EXPECT_EQ(c.owner(), &containers);
  EXPECT_EQ(containers.findById(c.id()), &c);
  EXPECT_EQ(list.append().owner(), &list);
}

TEST_F(Banners, AssignCopiesDeeply) {
  BannerList source;
  make(source, "one", "http://1", 11, Bytes{3, 4});
  make(source, "two", "", 2, Bytes{5, 6});
  BannerList copy;
  // This banner has to disappear: assign replaces the contents, so the count below is 2 and not 3.
  copy.append();
  copy.assign(source);
  ASSERT_EQ(copy.count(), 2);
  EXPECT_EQ(copy.at(0)->id(), source.at(0)->id());
  EXPECT_EQ(copy.at(0)->url(), "http://1");
  EXPECT_EQ(copy.at(0)->script().arguments().count(), 1);
  EXPECT_EQ(copy.at(1)->data().bytes(), (std::vector<uint8_t>{5, 6}));
  // Emptying the source's picture must not reach the copy, which holds bytes of its own.
  source.at(1)->data().clear();
  EXPECT_EQ(copy.at(1)->data().size(), 2);

  BannerSlotList containers;
  containers.setBanners(&source);
  BannerSlot& c = containers.append();
  c.setName("slot");
  c.addBanner(source.at(0));
  // No setBanners here: the copied container has to bring its banners along, since it has no list
  // to look them up in.
  BannerSlotList other;
  other.assign(containers);
  ASSERT_EQ(other.count(), 1);
  const BannerSlot& c2 = *other.at(0);
  EXPECT_EQ(c2.id(), c.id());
  EXPECT_EQ(c2.name(), "slot");
  ASSERT_EQ(c2.count(), 1);
  EXPECT_NE(c2.at(0), source.at(0));  // its own copy
  // The copies belong to the container and not to a banner list, unlike the banners passed to
  // addBanner.
  EXPECT_EQ(c2.at(0)->owner(), &c2);
  EXPECT_EQ(c2.at(0)->url(), "http://1");
}

TEST_F(Banners, AssignToRebuildsTheScriptFromTheURL) {
  BannerList list;
  Banner& source = make(list, "s", "http://s", 11, {});
  source.script().arguments().clear();  // a script that no longer matches its URL
  Banner viaAssign, viaAssignTo;
  viaAssign.assign(source);
  source.assignTo(viaAssignTo);
  // The two ways of copying differ: assign takes the script as it stands, here without parameters,
  // while assignTo builds it anew from event 11 and the URL, which gives one.
  EXPECT_EQ(viaAssign.script().arguments().count(), 0);
  EXPECT_EQ(viaAssignTo.script().arguments().count(), 1);
}

// --- damaged records ---

TEST_F(Banners, CutShortRecordsFailAndAddNothing) {
  BannerList source;
  BannerSlot c;
  c.setName("nm");
  c.addBanner(&make(source, "name", "url", 11, Bytes{1, 2, 3}));
  for (const Bytes& whole : {saved(*source.at(0)), saved(c)}) {
    // Tells the two records apart by the low byte of the tag, which is stored first: 7888 ends in
    // D0 and 7889 in D1 in hexadecimal.
    const bool isBanner = whole[0] == (banner_tag::kBanner & 0xFF);
    // Tries every length from nothing after the tag to all but the last byte, so the end falls
    // inside and between the fields.
    for (size_t cut = 2; cut < whole.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << (isBanner ? "banner" : "container") << " cut at " << cut);
      BannerList banners(nullptr, m_sizer);
      // Already in the list, so the check below can tell "nothing added" from "list emptied".
      make(banners, "kept", "", 0, {1, 1});
      BannerSlotList containers;
      // The banner that the container names can be found here, so the cut is the only reason for
      // the failure.
      containers.setBanners(&source);
      // Starts after the tag, which the record readers expect to be consumed.
      MemoryStream s(Bytes(whole.begin() + 2, whole.begin() + static_cast<ptrdiff_t>(cut)));
      if (isBanner)
        EXPECT_THROW(readBannerRecord(banners, s), ReadError);
      else
        EXPECT_THROW(readBannerContainerRecord(containers, s), ReadError);
      EXPECT_EQ(banners.count(), 1);
      EXPECT_EQ(containers.count(), 0);
    }
  }
}

TEST_F(Banners, HostileLengthsFailBeforeAllocating) {
  struct Case {
    const char* name;
    uint16_t tag;
    // The record from its declared size on. Each case declares a size of 0 and the identifier 1,
    // then gives a length or count far larger than the bytes that follow.
    Bytes afterTag;
  };
  auto ints = [](std::initializer_list<uint32_t> v) {
    Bytes b;
    for (uint32_t x : v) putU32(b, x);
    return b;
  };
  // Eight numbers bring the reader to the type byte; the two zeros after the identifier are the
  // lengths of an empty name and an empty URL.
  Bytes hugeData = ints({0, 1, 0, 0, 0, 0, 0, 0});  // declaredSize .. Interval
  hugeData.push_back(0);
  // A picture length of almost 4 GiB with no data behind it. It has to be compared with what
  // remains in the stream before a buffer of that size is made.
  putU32(hugeData, 0xFFFFFFFF);
  const Case cases[] = {
      {"banner name longer than the body", banner_tag::kBanner, ints({0, 1, 0xFFFFFFF0, 0, 0})},
      {"banner URL longer than the body", banner_tag::kBanner, ints({0, 1, 0, 0x7FFFFFFF, 0})},
      {"banner data longer than the body", banner_tag::kBanner, hugeData},
      {"container name longer than the body", banner_tag::kContainer, ints({0, 1, 0xFFFFFFFF, 0})},
      {"container banner count past the body", banner_tag::kContainer, ints({0, 1, 0, 0, 0x40000000, 1, 2, 3})},
  };
  // The count 0x40000000 in the last case times four bytes for each identifier is 2^32, which
  // wraps to 0 in 32 bits; a check on such a product would let it through.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BannerList banners(nullptr, m_sizer);
    BannerSlotList containers;
    containers.setBanners(&banners);
    MemoryStream s(c.afterTag);
    if (c.tag == banner_tag::kBanner)
      EXPECT_THROW(readBannerRecord(banners, s), ReadError);
    else
      EXPECT_THROW(readBannerContainerRecord(containers, s), ReadError);
    // A rejected record leaves no half-read item behind in either list.
    EXPECT_EQ(banners.count(), 0);
    EXPECT_EQ(containers.count(), 0);
  }
}
