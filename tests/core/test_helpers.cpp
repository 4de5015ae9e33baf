// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "app/all_layers.h"
#include "platform/core/clock_text.h"
#include "platform/core/random.h"
#include "platform/core/rounding.h"
#include "platform/core/text_encoding.h"

// Checks four small helpers against fixed answers: rounding to a whole number, clock text, the
// seeded random generator and the conversion of raw bytes to UTF-8. Ties go to the even neighbour
// on both sides of zero, so 1.5 and 2.5 both give 2, and -2.5 gives -2.
TEST(RoundHalfEven, TiesGoToEven) {
  const struct {
    double in;
    int64_t out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
               {2.5001, 3}, {61.75, 62}, {1026.0, 1026}, {-7.2, -7}, {1e9 + 0.5, 1000000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(roundHalfEven(c.in), c.out);
  }
  EXPECT_EQ(roundHalfEven(4.25f * 15.0f), 64);  // 63.75
  EXPECT_EQ(roundHalfEven(4.25f * 4.0f), 17);
}

TEST(ClockText, FormatsHoursMinutesSeconds) {
  const struct {
    int32_t s;
    const char* text;
  } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {61, "00:01:01"}, {3600, "01:00:00"},
               {3599 + 3600 * 99, "99:59:59"}, {360000, "100:00:00"}};
  // 3599 + 3600 * 99 is 359999 seconds, the last value with two hour digits; one second more
  // widens the hours instead of wrapping.
  for (const auto& c : cases) EXPECT_EQ(formatClockText(c.s), c.text);
}

TEST(RandomGenerator, SeededSequencesRepeatAndStayInRange) {
  setRandomSeed(42);
  std::vector<int32_t> a;
  for (int i = 0; i < 100; ++i) a.push_back(randomBelow(10));
  setRandomSeed(42);
  std::set<int32_t> seen;
  for (int i = 0; i < 100; ++i) {
    const int32_t v = randomBelow(10);
    EXPECT_EQ(v, a[i]);
    seen.insert(v);
  }
  // The seed is fixed, so whether 100 draws reach all ten values does not vary from run to run.
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 9);
  EXPECT_EQ(randomBelow(0), 0);
  EXPECT_EQ(randomBelow(-5), 0);
}

TEST(DisplayText, Utf8KeptOtherwiseWindows1252) {
  EXPECT_EQ(displayText("plain"), "plain");
  EXPECT_EQ(displayText("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(displayText("caf\xE9"), "caf\xC3\xA9");
  // Byte 0x80 is the euro sign in Windows-1252, U+20AC, which takes three bytes in UTF-8.
  EXPECT_EQ(displayText("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(displayText("\xC3"), "\xC3\x83");  // truncated sequence is not UTF-8
  EXPECT_FALSE(isValidUtf8("\xC0\xAF"));       // overlong
}
