// SPDX-License-Identifier: GPL-2.0-or-later
// Damaged appearance records fail with the system's errors and leave the project as it was.

#include <gtest/gtest.h>

#include "app/all_layers.h"
#include "package/presentation_test_util.h"
#include "platform/core/errors.h"

namespace {

// Fills a presentation with sample content, feeds its reader damaged records and checks that each
// read throws and changes nothing. fill supplies the sample project, state turns a project into
// comparable bytes, and expectFailsCleanly joins the two around one failing read. The first test
// cuts well-formed records, written from the same filled project, at each byte; the second reads
// hand-built records whose lengths, counts or scripts are wrong. Records are handed over without
// their tag, because the reader takes the tag as an argument.
void fill(TestPresentation& p) {
  p.setPresentationDefaults();
  p.skinBitmapOld.writeExactly("BM", 2);
  auto b = p.newSkinButton();
  b->normal = vec("n");
  b->down = vec("d");
  p.skinButtons.push_back(std::move(b));
  auto s = p.newSkin();
  s->bitmap.writeExactly("BM", 2);
  s->buttonIDs = {1, 2};
  p.skins.push_back(std::move(s));
  p.puzzleArea = {1, 2, 3, 4, 0};
  p.aboutPicture.writeExactly("J", 1);
  p.icon.writeExactly("I", 1);
  auto c = std::make_unique<ClockDisplay>();
  c->font.name = "F";
  c->data.writeExactly("D", 1);
  p.clockDisplays.push_back(std::move(c));
  auto a = p.newButtonAction();
  a->script->addTextParameter("t");
  p.buttonActions.push_back(std::move(a));
  p.highscoreEntry.html = "h";
}

// Everything the project holds, as bytes.
Bytes state(const TestPresentation& p) {
  // The old menu entries are appended to what writeAll gives, so entries that a failed read left
  // behind would show up in the comparison too.
  Bytes b = writeAll(p);
  for (const auto& m : p.menus) putBytes(b, block(m->name + m->caption));
  return b;
}

// Reads one record (bytes start at the size field) into a filled project; it must fail with one
// of the system's errors and change nothing.
void expectFailsCleanly(uint16_t tag, const Bytes& afterTag) {
  // Each damaged record gets a fresh project, so the outcome of one case cannot leak into the
  // next.
  TestPresentation p;
  fill(p);
  // The snapshot has to be taken before the read; it is the only record of what the project held.
  const Bytes before = state(p);
  MemoryStream s(afterTag);
  // Exceptions derived from Error satisfy this as well; an exception of another family fails the
  // test.
  EXPECT_THROW(p.readPresentationRecord(tag, s), Error);
  EXPECT_EQ(hex(state(p)), hex(before));
}

// Packs each value into four bytes, so ints({60, 1, 2, 3}) is a size field of 60 and three more
// fields, 16 bytes in all. 0xFFFFFFFF gives the bytes of -1 for a field read as signed.
Bytes ints(std::initializer_list<uint32_t> v) {
  Bytes b;
  for (uint32_t x : v) putU32(b, x);
  return b;
}

}  // namespace

TEST(PresentationDamaged, EveryCutShortRecordFails) {
  TestPresentation full;
  fill(full);
  for (uint16_t tag : kAllTags) {
    // The first record of the kind, without its tag.
    const Bytes all = writeRecord(full, tag);
    MemoryStream s(all);
    // Moves past the two-byte tag, so that the stream stands at the size field as the reader
    // expects.
    readU16(s);
    // This read only measures: the position where it stops is the end of the first record, even
    // when writeRecord put several of the kind one after another.
    TestPresentation scratch;
    ASSERT_TRUE(scratch.readPresentationRecord(tag, s));
    // The position counts from the tag, so the end needs no correction while the beginning skips
    // the tag's two bytes.
    const Bytes record(all.begin() + 2, all.begin() + s.position());
    // Takes each proper prefix, from no bytes at all up to one byte short. A record of 10 bytes is
    // read with cuts 0 to 9; the full length is left out because it is valid.
    for (size_t cut = 0; cut < record.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << "tag " << tag << " cut at " << cut);
      expectFailsCleanly(tag, Bytes(record.begin(), record.begin() + static_cast<ptrdiff_t>(cut)));
    }
  }
}

TEST(PresentationDamaged, HostileLengthsAndCountsFail) {
  struct Case {
    const char* name;
    uint16_t tag;
    // Begins with the record's size field. In the first case that is 10: two bytes for the 15,
    // four for the bitmap length and four for Extra, so only the bitmap length is out of line.
    Bytes afterTag;
  };
  // The largest signed 32-bit value: a reader that adds it to a position in 32 bits would
  // overflow.
  const Bytes huge = ints({0x7FFFFFFF});
  // All bits set is -1 as a signed length or count, which a check against an upper limit alone
  // would let through.
  const Bytes negative = ints({0xFFFFFFFF});
  const Case cases[] = {
      {"window style bitmap longer than the body", presentation_tag::kWindowStyle,
       cat({ints({10}), Bytes{15, 0}, huge, ints({0})})},
      {"window style negative bitmap length", presentation_tag::kWindowStyle,
       cat({ints({10}), Bytes{15, 0}, negative})},
      {"window style Extra past the end", presentation_tag::kWindowStyle,
       cat({ints({10}), Bytes{15, 0}, ints({0}), ints({1000})})},
      {"skin button block longer than the body", presentation_tag::kSkinButton,
       cat({ints({60, 1, 2, 3}), huge})},
      {"skin button negative block", presentation_tag::kSkinButton, cat({ints({60, 1, 2, 3, 0}), negative})},
      {"skin with a huge button count", presentation_tag::kSkin,
       cat({ints({42, 1}), Bytes{15, 0}, ints({0, 0}), huge, ints({1, 2, 3})})},
      {"skin with a negative button count", presentation_tag::kSkin,
       cat({ints({42, 1}), Bytes{15, 0}, ints({0, 0}), negative, ints({1, 2, 3, 4, 5, 6})})},
      {"title longer than the body", presentation_tag::kTitle, cat({ints({8}), huge, Bytes(8, 'a')})},
      {"title Extra past the end", presentation_tag::kTitle, cat({ints({8, 0, 0xFFFFFFFF})})},
      {"icon longer than the body", presentation_tag::kIcon, cat({ints({8}), huge})},
      {"about picture negative", presentation_tag::kAboutPicture, cat({ints({8}), negative, ints({0})})},
      {"puzzle area Extra past the end", presentation_tag::kPuzzleArea, ints({20, 1, 2, 3, 4, 99})},
      {"puzzle area declared past the end", presentation_tag::kPuzzleArea, ints({0x7FFFFFFF, 1, 2, 3, 4, 0})},
      {"window options Extra past the end", presentation_tag::kWindowOptions,
       cat({ints({6}), Bytes{1, 4}, ints({5})})},
      {"clock font name longer than the body", presentation_tag::kClockDisplay,
       cat({ints({51, 1, 2, 3, 4, 5, 6}), Bytes{0, 0}, ints({0, 0}), huge})},
      {"clock data negative", presentation_tag::kClockDisplay,
       cat({ints({51, 1, 2, 3, 4, 5, 6}), Bytes{0, 0}, ints({0, 0, 0, 0, 0}), Bytes{0}, negative})},
      {"button action script longer than the body", presentation_tag::kButtonAction,
       cat({ints({16, 1, 2}), huge})},
      {"button action script that is not a script", presentation_tag::kButtonAction,
       cat({ints({24, 1, 2, 8}), Bytes(8, 0x55), ints({0})})},
      {"high-score html longer than the body", presentation_tag::kHighscoreEntry,
       cat({ints({14}), Bytes{1, 1}, huge})},
      {"old menu list longer than the body", presentation_tag::kOldMenuList, cat({huge, Bytes(20, 0)})},
      {"old menu list entry with a huge name", presentation_tag::kOldMenuList,
       cat({ints({8}), huge, ints({0})})},
      {"menu tree with a huge count", presentation_tag::kMenuTree, cat({ints({8}), huge, ints({0})})},
      {"menu tree with a negative count", presentation_tag::kMenuTree, cat({ints({8}), negative, ints({0})})},
      {"menu tree child count too large", presentation_tag::kMenuTree,
       cat({ints({100, 1, 7, 0}), Bytes{0}, ints({0, 0}), Bytes{1}, ints({0, 0, 0}), ints({1000})})},
      {"old menu tree cut inside a child", presentation_tag::kOldMenuTree,
       cat({ints({100, 1, 7, 0}), Bytes{0}, ints({0, 0}), Bytes{1}, ints({0, 0}), ints({1, 8, 7})})},
      {"menu action script that is not a script", presentation_tag::kMenuTree,
       cat({ints({100, 1, 7, 0}), Bytes{0}, ints({0, 0}), Bytes{1}, ints({0, 4}), Bytes(4, 0x11),
            ints({0, 0})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectFailsCleanly(c.tag, c.afterTag);
  }
}
