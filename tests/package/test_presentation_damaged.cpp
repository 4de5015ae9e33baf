// SPDX-License-Identifier: GPL-2.0-or-later
// Damaged appearance records fail with the system's errors and leave the project as it was.

#include <gtest/gtest.h>

#include "package/presentation_test_util.h"
#include "platform/core/errors.h"

namespace {

void Fill(TTestPresentation& p) {
  p.SetPresentationDefaults();
  p.FSkinBitmapOld.WriteBuffer("BM", 2);
  auto b = p.NewSkinButton();
  b->Normal = Vec("n");
  b->Down = Vec("d");
  p.FSkinButtons.push_back(std::move(b));
  auto s = p.NewSkin();
  s->Bitmap.WriteBuffer("BM", 2);
  s->ButtonIDs = {1, 2};
  p.FSkins.push_back(std::move(s));
  p.FPuzzleArea = {1, 2, 3, 4, 0};
  p.FAboutPicture.WriteBuffer("J", 1);
  p.FIcon.WriteBuffer("I", 1);
  auto c = std::make_unique<TClockDisplayRec>();
  c->Font.Name = "F";
  c->Data.WriteBuffer("D", 1);
  p.FClockDisplays.push_back(std::move(c));
  auto a = p.NewButtonAction();
  a->Script->AddTextParameter("t");
  p.FButtonActions.push_back(std::move(a));
  p.FHighscoreEntry.Html = "h";
}

// Everything the project holds, as bytes.
Bytes State(const TTestPresentation& p) {
  Bytes b = WriteAll(p);
  for (const auto& m : p.FMenus) PutBytes(b, Block(m->Name + m->Caption));
  return b;
}

// Reads one record (bytes start at the size field) into a filled project; it must fail with one
// of the system's errors and change nothing.
void ExpectFailsCleanly(uint16_t tag, const Bytes& afterTag) {
  TTestPresentation p;
  Fill(p);
  const Bytes before = State(p);
  TMemoryStream s(afterTag);
  EXPECT_THROW(p.ReadPresentationRecord(tag, s), Exception);
  EXPECT_EQ(Hex(State(p)), Hex(before));
}

Bytes Ints(std::initializer_list<uint32_t> v) {
  Bytes b;
  for (uint32_t x : v) PutU32(b, x);
  return b;
}

}  // namespace

TEST(PresentationDamaged, EveryCutShortRecordFails) {
  TTestPresentation full;
  Fill(full);
  for (uint16_t tag : kAllTags) {
    // The first record of the kind, without its tag.
    const Bytes all = WriteRecord(full, tag);
    TMemoryStream s(all);
    ReadUWord(s);
    TTestPresentation scratch;
    ASSERT_TRUE(scratch.ReadPresentationRecord(tag, s));
    const Bytes record(all.begin() + 2, all.begin() + s.Position());
    for (size_t cut = 0; cut < record.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << "tag " << tag << " cut at " << cut);
      ExpectFailsCleanly(tag, Bytes(record.begin(), record.begin() + static_cast<ptrdiff_t>(cut)));
    }
  }
}

TEST(PresentationDamaged, HostileLengthsAndCountsFail) {
  struct Case {
    const char* name;
    uint16_t tag;
    Bytes afterTag;
  };
  const Bytes huge = Ints({0x7FFFFFFF});
  const Bytes negative = Ints({0xFFFFFFFF});
  const Case cases[] = {
      {"window style bitmap longer than the body", PresentationTag::WindowStyle,
       Cat({Ints({10}), Bytes{15, 0}, huge, Ints({0})})},
      {"window style negative bitmap length", PresentationTag::WindowStyle,
       Cat({Ints({10}), Bytes{15, 0}, negative})},
      {"window style Extra past the end", PresentationTag::WindowStyle,
       Cat({Ints({10}), Bytes{15, 0}, Ints({0}), Ints({1000})})},
      {"skin button block longer than the body", PresentationTag::SkinButton,
       Cat({Ints({60, 1, 2, 3}), huge})},
      {"skin button negative block", PresentationTag::SkinButton, Cat({Ints({60, 1, 2, 3, 0}), negative})},
      {"skin with a huge button count", PresentationTag::Skin,
       Cat({Ints({42, 1}), Bytes{15, 0}, Ints({0, 0}), huge, Ints({1, 2, 3})})},
      {"skin with a negative button count", PresentationTag::Skin,
       Cat({Ints({42, 1}), Bytes{15, 0}, Ints({0, 0}), negative, Ints({1, 2, 3, 4, 5, 6})})},
      {"title longer than the body", PresentationTag::Title, Cat({Ints({8}), huge, Bytes(8, 'a')})},
      {"title Extra past the end", PresentationTag::Title, Cat({Ints({8, 0, 0xFFFFFFFF})})},
      {"icon longer than the body", PresentationTag::Icon, Cat({Ints({8}), huge})},
      {"about picture negative", PresentationTag::AboutPicture, Cat({Ints({8}), negative, Ints({0})})},
      {"puzzle area Extra past the end", PresentationTag::PuzzleArea, Ints({20, 1, 2, 3, 4, 99})},
      {"puzzle area declared past the end", PresentationTag::PuzzleArea, Ints({0x7FFFFFFF, 1, 2, 3, 4, 0})},
      {"window options Extra past the end", PresentationTag::WindowOptions,
       Cat({Ints({6}), Bytes{1, 4}, Ints({5})})},
      {"clock font name longer than the body", PresentationTag::ClockDisplay,
       Cat({Ints({51, 1, 2, 3, 4, 5, 6}), Bytes{0, 0}, Ints({0, 0}), huge})},
      {"clock data negative", PresentationTag::ClockDisplay,
       Cat({Ints({51, 1, 2, 3, 4, 5, 6}), Bytes{0, 0}, Ints({0, 0, 0, 0, 0}), Bytes{0}, negative})},
      {"button action script longer than the body", PresentationTag::ButtonAction,
       Cat({Ints({16, 1, 2}), huge})},
      {"button action script that is not a script", PresentationTag::ButtonAction,
       Cat({Ints({24, 1, 2, 8}), Bytes(8, 0x55), Ints({0})})},
      {"high-score html longer than the body", PresentationTag::HighscoreEntry,
       Cat({Ints({14}), Bytes{1, 1}, huge})},
      {"old menu list longer than the body", PresentationTag::OldMenuList, Cat({huge, Bytes(20, 0)})},
      {"old menu list entry with a huge name", PresentationTag::OldMenuList,
       Cat({Ints({8}), huge, Ints({0})})},
      {"menu tree with a huge count", PresentationTag::MenuTree, Cat({Ints({8}), huge, Ints({0})})},
      {"menu tree with a negative count", PresentationTag::MenuTree, Cat({Ints({8}), negative, Ints({0})})},
      {"menu tree child count too large", PresentationTag::MenuTree,
       Cat({Ints({100, 1, 7, 0}), Bytes{0}, Ints({0, 0}), Bytes{1}, Ints({0, 0, 0}), Ints({1000})})},
      {"old menu tree cut inside a child", PresentationTag::OldMenuTree,
       Cat({Ints({100, 1, 7, 0}), Bytes{0}, Ints({0, 0}), Bytes{1}, Ints({0, 0}), Ints({1, 8, 7})})},
      {"menu action script that is not a script", PresentationTag::MenuTree,
       Cat({Ints({100, 1, 7, 0}), Bytes{0}, Ints({0, 0}), Bytes{1}, Ints({0, 4}), Bytes(4, 0x11),
            Ints({0, 0})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailsCleanly(c.tag, c.afterTag);
  }
}
