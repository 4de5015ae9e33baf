// SPDX-License-Identifier: GPL-2.0-or-later
// Banners and containers: their records, scripts, identifiers, lookups, copies and damaged records.

#include <gtest/gtest.h>

#include <string>

#include "banners/banners.h"
#include "platform/core/errors.h"
#include "platform/core/random.h"
#include "platform/core/stream_io.h"
#include "support/test_files.h"

namespace {

class Banners : public testing::Test {
 protected:
  void SetUp() override {
    // Stands in for the picture codecs: the size is read from the first two bytes; 0xBA first is
    // a picture that does not decode.
    BannerPictureSizeProc = [this](TTypeData type, const uint8_t* data, size_t size) {
      ++FSized;
      FLastType = type;
      if (size > 0 && data[0] == 0xBA) throw Exception("Bad picture");
      return size < 2 ? TPoint{} : TPoint{data[0], data[1]};
    };
  }
  void TearDown() override { BannerPictureSizeProc = nullptr; }

  static TBanner& Make(TBanners& list, const std::string& name, const std::string& url, int32_t eventID,
                       const Bytes& data) {
    TBanner& b = list.Add();
    b.SetName(name);
    b.SetURL(url);
    b.SetEventID(eventID);
    b.SetLeft(-4);
    b.SetTop(9);
    b.SetInterval(3000);
    b.SetTypeData(tdGIF);
    b.Data().WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
    return b;
  }

  static Bytes Saved(const TBanner& b) {
    TMemoryStream s;
    b.SaveToStream(s);
    return s.Bytes();
  }
  static Bytes Saved(const TBannerContainer& c) {
    TMemoryStream s;
    c.SaveToStream(s);
    return s.Bytes();
  }

  // Reads whole records (tag first) as the project would.
  static void ReadAll(TBanners& banners, TBannerContainerManager& containers, const Bytes& b) {
    TMemoryStream s(b);
    while (s.Remaining() > 0) {
      const uint16_t tag = ReadUWord(s);
      if (tag == BannerTag::Banner)
        ReadBannerRecord(banners, s);
      else if (tag == BannerTag::Container)
        ReadBannerContainerRecord(containers, s);
      else
        FAIL() << "tag " << tag;
    }
  }

  int FSized = 0;
  TTypeData FLastType = tdJPG;
};

uint32_t U32At(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

}  // namespace

// --- records ---

TEST_F(Banners, EmptyNameAndURLWithATenBytePicture) {
  TBanners list;
  const Bytes b = Saved(Make(list, "", "", 0, Bytes(10, 7)));
  EXPECT_EQ(U32At(b, 2), 43u);
  EXPECT_EQ(b.size(), 49u);
}

TEST_F(Banners, BannerRecordLayout) {
  TBanners list;
  TBanner& banner = Make(list, "ab", "http://x", 11, Bytes{5, 6, 7});
  banner.SetID(0x01020304);
  Bytes expected;
  PutU16(expected, 7888);
  PutU32(expected, 33 + 2 + 8 + 3);
  PutU32(expected, 0x01020304);
  PutStr(expected, "ab");
  PutStr(expected, "http://x");
  PutU32(expected, static_cast<uint32_t>(-4));
  PutU32(expected, 9);
  PutU32(expected, 11);
  PutU32(expected, 3000);
  expected.push_back(tdGIF);
  PutU32(expected, 3);
  PutBytes(expected, Bytes{5, 6, 7});
  EXPECT_EQ(Hex(Saved(banner)), Hex(expected));
}

TEST_F(Banners, ContainerWithAThreeCharacterNameAndTwoBanners) {
  TBanners list;
  TBannerContainer c;
  c.AddBanner(&Make(list, "a", "", 0, {}));
  c.AddBanner(&Make(list, "b", "", 0, {}));
  c.SetName("abc");
  c.SetID(5);
  c.SetSkinID(6);
  c.SetLeft(7);
  c.SetTop(8);
  Bytes expected;
  PutU16(expected, 7889);
  PutU32(expected, 35);
  PutU32(expected, 5);
  PutStr(expected, "abc");
  PutU32(expected, 6);
  PutU32(expected, 2);
  PutU32(expected, list.Items(0)->ID());
  PutU32(expected, list.Items(1)->ID());
  PutU32(expected, 7);
  PutU32(expected, 8);
  EXPECT_EQ(Hex(Saved(c)), Hex(expected));
}

TEST_F(Banners, RecordsRoundTripWithEveryField) {
  TBanners banners;
  TBannerContainerManager containers;
  containers.SetBanners(&banners);
  Make(banners, "first", "http://a", 11, Bytes{30, 40, 1});
  Make(banners, "second", "", 4, Bytes{50, 60});
  TBannerContainer& c = containers.Add();
  c.SetName("slot");
  c.SetSkinID(77);
  c.AddBanner(banners.Items(1));
  c.AddBanner(banners.Items(0));
  TMemoryStream first;
  WriteBannerRecords(banners, first);
  WriteBannerContainerRecords(containers, first);

  TBanners banners2;
  TBannerContainerManager containers2;
  containers2.SetBanners(&banners2);
  ReadAll(banners2, containers2, first.Bytes());
  ASSERT_EQ(banners2.Count(), 2);
  const TBanner& b = *banners2.Items(0);
  EXPECT_EQ(b.ID(), banners.Items(0)->ID());
  EXPECT_EQ(b.Name(), "first");
  EXPECT_EQ(b.URL(), "http://a");
  EXPECT_EQ(b.Left(), -4);
  EXPECT_EQ(b.Top(), 9);
  EXPECT_EQ(b.EventID(), 11);
  EXPECT_EQ(b.Interval(), 3000);
  EXPECT_EQ(b.TypeData(), tdGIF);
  EXPECT_EQ(b.Width(), 30);  // sized on reading
  EXPECT_EQ(b.Height(), 40);
  ASSERT_EQ(containers2.Count(), 1);
  const TBannerContainer& c2 = *containers2.Items(0);
  EXPECT_EQ(c2.ID(), c.ID());
  EXPECT_EQ(c2.SkinID(), 77u);
  ASSERT_EQ(c2.Count(), 2);
  EXPECT_EQ(c2.Items(0), banners2.Items(1));  // rotation order, resolved in the new list
  EXPECT_EQ(c2.Items(1), banners2.Items(0));
  EXPECT_EQ(c2.Width(), 50);
  EXPECT_EQ(c2.Height(), 60);

  TMemoryStream second;
  WriteBannerRecords(banners2, second);
  WriteBannerContainerRecords(containers2, second);
  EXPECT_EQ(Hex(second.Bytes()), Hex(first.Bytes()));
}

TEST_F(Banners, ContainerReadBeforeItsBannersIsEmptyAndUnknownIDsAreLeftOut) {
  TBanners source;
  TBannerContainer c;
  c.AddBanner(&Make(source, "a", "", 0, {}));
  c.AddBanner(&Make(source, "b", "", 0, {}));
  Bytes records = Saved(c);
  PutBytes(records, Saved(*source.Items(0)));
  PutBytes(records, Saved(c));

  TBanners banners;
  TBannerContainerManager containers;
  containers.SetBanners(&banners);
  ReadAll(banners, containers, records);
  ASSERT_EQ(containers.Count(), 2);
  EXPECT_EQ(containers.Items(0)->Count(), 0);
  ASSERT_EQ(containers.Items(1)->Count(), 1);  // only "a" was there
  EXPECT_EQ(containers.Items(1)->Items(0)->Name(), "a");
}

TEST_F(Banners, StoredIDsAreKeptEvenWhenTwoAreEqual) {
  TBanners source;
  Make(source, "a", "", 0, {}).SetID(42);
  Make(source, "b", "", 0, {}).SetID(42);
  TMemoryStream s;
  WriteBannerRecords(source, s);
  TBanners banners;
  TBannerContainerManager containers;
  ReadAll(banners, containers, s.Bytes());
  EXPECT_EQ(banners.Items(0)->ID(), 42u);
  EXPECT_EQ(banners.Items(1)->ID(), 42u);
  EXPECT_EQ(banners.FindByID(42)->Name(), "a");  // the first one
}

// --- scripts ---

TEST_F(Banners, EventElevenTakesTheURLAsItsOneTextParameter) {
  TBanners list;
  TBanner& b = Make(list, "n", "http://example.org/", 11, {});
  int32_t ranID = 0;
  std::string ranText;
  int ranCount = -1;
  ScriptExecuteProc = [&](TObject*, int32_t id, TScriptParameter& p) {
    ranID = id;
    ranCount = p.Count();
    if (p.Count() == 1 && p.Items(0).Kind == spkText)
      ranText.assign(p.Items(0).Data.begin(), p.Items(0).Data.end());
  };
  b.Script().Execute();
  EXPECT_EQ(ranID, 11);
  EXPECT_EQ(ranCount, 1);
  EXPECT_EQ(ranText, "http://example.org/");
  // Any other event: no parameters, and the old one is gone.
  b.SetEventID(4);
  b.Script().Execute();
  EXPECT_EQ(ranID, 4);
  EXPECT_EQ(ranCount, 0);
  ScriptExecuteProc = nullptr;
}

TEST_F(Banners, TheScriptTakesTheURLAsItWasWhenEventIDWasSet) {
  TBanners list;
  TBanner& b = list.Add();
  b.SetEventID(11);
  b.SetURL("late");
  ASSERT_EQ(b.Script().Parameter().Count(), 1);
  EXPECT_TRUE(b.Script().Parameter().Items(0).Data.empty());
  EXPECT_EQ(b.Script().Owner(), &b);
}

TEST_F(Banners, ReadingBuildsTheScriptFromTheURLReadBeforeIt) {
  TBanners source;
  Make(source, "n", "u.html", 11, {});
  TBanners banners;
  TBannerContainerManager containers;
  ReadAll(banners, containers, Saved(*source.Items(0)));
  const TScriptParameter& p = banners.Items(0)->Script().Parameter();
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(std::string(p.Items(0).Data.begin(), p.Items(0).Data.end()), "u.html");
}

// --- sizes ---

TEST_F(Banners, UpdateSizeDecodesOnlyTheThreeKnownEncodings) {
  TBanners list;
  TBanner& b = Make(list, "n", "", 0, Bytes{12, 34});
  for (TTypeData t : {tdJPG, tdBMP, tdGIF}) {
    b.SetTypeData(t);
    b.UpdateSize();
    EXPECT_EQ(FLastType, t);
  }
  EXPECT_EQ(b.Width(), 12);
  EXPECT_EQ(b.Height(), 34);
  const int before = FSized;
  b.SetTypeData(static_cast<TTypeData>(7));
  b.Data().Clear();
  b.UpdateSize();
  EXPECT_EQ(FSized, before);
  EXPECT_EQ(b.Width(), 12);
}

TEST_F(Banners, UndecodablePictureFailsTheRecordAndTheBannerIsNotKept) {
  TBanners source;
  Make(source, "bad", "", 0, Bytes{0xBA, 0xD0});
  TBanners banners;
  Make(banners, "kept", "", 0, Bytes{1, 1});
  TBannerContainerManager containers;
  TMemoryStream s(Saved(*source.Items(0)));
  ReadUWord(s);
  EXPECT_THROW(ReadBannerRecord(banners, s), Exception);
  ASSERT_EQ(banners.Count(), 1);
  EXPECT_EQ(banners.Items(0)->Name(), "kept");
}

TEST_F(Banners, ContainerSizeIsTheLargestOfItsBanners) {
  TBanners list;
  TBannerContainer c;
  EXPECT_EQ(c.Width(), 0);
  EXPECT_EQ(c.Height(), 0);
  for (const Bytes& d : {Bytes{10, 90}, Bytes{80, 20}}) {
    TBanner& b = Make(list, "", "", 0, d);
    b.UpdateSize();
    c.AddBanner(&b);
  }
  EXPECT_EQ(c.Width(), 80);
  EXPECT_EQ(c.Height(), 90);
}

// --- identifiers, lookups, copies ---

TEST_F(Banners, NewIDsAvoidThoseInTheList) {
  SetRandSeed(1234);
  const auto firstDraw = static_cast<uint32_t>(Random(2147483647));
  TBanners list;
  TBannerContainerManager containers;
  list.Add().SetID(firstDraw);
  containers.Add().SetID(firstDraw);
  SetRandSeed(1234);
  EXPECT_NE(list.NewBannerID(), firstDraw);
  SetRandSeed(1234);
  EXPECT_NE(containers.NewContainerID(), firstDraw);
  for (int i = 0; i < 50; ++i) list.Add();
  for (int i = 0; i < list.Count(); ++i)
    for (int k = i + 1; k < list.Count(); ++k) ASSERT_NE(list.Items(i)->ID(), list.Items(k)->ID());
}

TEST_F(Banners, ItemsOutsideTheListAreNull) {
  TBanners list;
  TBannerContainerManager containers;
  TBannerContainer c;
  list.Add();
  for (int32_t i : {-1, 1, 1000}) {
    EXPECT_EQ(list.Items(i), nullptr);
    EXPECT_EQ(containers.Items(i), nullptr);
    EXPECT_EQ(c.Items(i), nullptr);
  }
  EXPECT_EQ(list.FindByID(list.Items(0)->ID() + 1), nullptr);
}

TEST_F(Banners, AddedContainersLookUpInTheManagersBanners) {
  TBanners list;
  TBannerContainerManager containers;
  containers.SetBanners(&list);
  TBannerContainer& c = containers.Add();
  EXPECT_EQ(c.Banners(), &list);
  EXPECT_EQ(c.Owner(), &containers);
  EXPECT_EQ(containers.FindByID(c.ID()), &c);
  EXPECT_EQ(list.Add().Owner(), &list);
}

TEST_F(Banners, AssignCopiesDeeply) {
  TBanners source;
  Make(source, "one", "http://1", 11, Bytes{3, 4});
  Make(source, "two", "", 2, Bytes{5, 6});
  TBanners copy;
  copy.Add();
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(0)->ID(), source.Items(0)->ID());
  EXPECT_EQ(copy.Items(0)->URL(), "http://1");
  EXPECT_EQ(copy.Items(0)->Script().Parameter().Count(), 1);
  EXPECT_EQ(copy.Items(1)->Data().Bytes(), (std::vector<uint8_t>{5, 6}));
  source.Items(1)->Data().Clear();
  EXPECT_EQ(copy.Items(1)->Data().Size(), 2);

  TBannerContainerManager containers;
  containers.SetBanners(&source);
  TBannerContainer& c = containers.Add();
  c.SetName("slot");
  c.AddBanner(source.Items(0));
  TBannerContainerManager other;
  other.Assign(containers);
  ASSERT_EQ(other.Count(), 1);
  const TBannerContainer& c2 = *other.Items(0);
  EXPECT_EQ(c2.ID(), c.ID());
  EXPECT_EQ(c2.Name(), "slot");
  ASSERT_EQ(c2.Count(), 1);
  EXPECT_NE(c2.Items(0), source.Items(0));  // its own copy
  EXPECT_EQ(c2.Items(0)->Owner(), &c2);
  EXPECT_EQ(c2.Items(0)->URL(), "http://1");
}

TEST_F(Banners, AssignToRebuildsTheScriptFromTheURL) {
  TBanners list;
  TBanner& source = Make(list, "s", "http://s", 11, {});
  source.Script().Parameter().Clear();  // a script that no longer matches its URL
  TBanner viaAssign, viaAssignTo;
  viaAssign.Assign(source);
  source.AssignTo(viaAssignTo);
  EXPECT_EQ(viaAssign.Script().Parameter().Count(), 0);
  EXPECT_EQ(viaAssignTo.Script().Parameter().Count(), 1);
}

// --- damaged records ---

TEST_F(Banners, CutShortRecordsFailAndAddNothing) {
  TBanners source;
  TBannerContainer c;
  c.SetName("nm");
  c.AddBanner(&Make(source, "name", "url", 11, Bytes{1, 2, 3}));
  for (const Bytes& whole : {Saved(*source.Items(0)), Saved(c)}) {
    const bool isBanner = whole[0] == (BannerTag::Banner & 0xFF);
    for (size_t cut = 2; cut < whole.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << (isBanner ? "banner" : "container") << " cut at " << cut);
      TBanners banners;
      Make(banners, "kept", "", 0, {1, 1});
      TBannerContainerManager containers;
      containers.SetBanners(&source);
      TMemoryStream s(Bytes(whole.begin() + 2, whole.begin() + static_cast<ptrdiff_t>(cut)));
      if (isBanner)
        EXPECT_THROW(ReadBannerRecord(banners, s), EReadError);
      else
        EXPECT_THROW(ReadBannerContainerRecord(containers, s), EReadError);
      EXPECT_EQ(banners.Count(), 1);
      EXPECT_EQ(containers.Count(), 0);
    }
  }
}

TEST_F(Banners, HostileLengthsFailBeforeAllocating) {
  struct Case {
    const char* name;
    uint16_t tag;
    Bytes afterTag;
  };
  auto ints = [](std::initializer_list<uint32_t> v) {
    Bytes b;
    for (uint32_t x : v) PutU32(b, x);
    return b;
  };
  Bytes hugeData = ints({0, 1, 0, 0, 0, 0, 0, 0});  // DeclaredSize .. Interval
  hugeData.push_back(0);
  PutU32(hugeData, 0xFFFFFFFF);
  const Case cases[] = {
      {"banner name longer than the body", BannerTag::Banner, ints({0, 1, 0xFFFFFFF0, 0, 0})},
      {"banner URL longer than the body", BannerTag::Banner, ints({0, 1, 0, 0x7FFFFFFF, 0})},
      {"banner data longer than the body", BannerTag::Banner, hugeData},
      {"container name longer than the body", BannerTag::Container, ints({0, 1, 0xFFFFFFFF, 0})},
      {"container banner count past the body", BannerTag::Container, ints({0, 1, 0, 0, 0x40000000, 1, 2, 3})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBanners banners;
    TBannerContainerManager containers;
    containers.SetBanners(&banners);
    TMemoryStream s(c.afterTag);
    if (c.tag == BannerTag::Banner)
      EXPECT_THROW(ReadBannerRecord(banners, s), EReadError);
    else
      EXPECT_THROW(ReadBannerContainerRecord(containers, s), EReadError);
    EXPECT_EQ(banners.Count(), 0);
    EXPECT_EQ(containers.Count(), 0);
  }
}
