// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/all_layers.h"
#include "platform/qt/qt_key_codes.h"
#include "platform/qt/qt_play_area_widget.h"
#include "qt_test_env.h"

namespace {
// Checks which pixels the play area widget puts on screen and which input events it hands on. The
// fixture shows a 120 by 80 widget with an all-red bitmap and waits until the red is visible, so
// another colour later on is the test's own doing. Painting tests change the bitmap or present a
// separate frame, read pixels back through screenOf(), and take differences of pixelsPainted() to
// see how much was drawn. An invalidate is painted by the event loop and needs a wait, while a
// presented frame must be visible when the call returns.
constexpr Argb32 kRed = color32(200, 30, 30);
constexpr Argb32 kBlue = color32(20, 40, 220);
constexpr Argb32 kGreen = color32(10, 180, 60);

class QtPlayAreaWidgetTest : public testing::Test {
 protected:
  void SetUp() override {
    ensureQtApp();
    m_img.resize(120, 80);
    m_img.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_img));
    m_img.bitmap().setSize(120, 80);
    m_img.bitmap().clear(kRed);
    m_img.invalidate();
    // Waits for the first paint to finish. If it came later, it would add to the pixelsPainted()
    // differences and cover what a test has drawn.
    ASSERT_TRUE(waitFor([&] { return pixelAt(screenOf(&m_img), 60, 40) == kRed; }));
  }
  QtPlayAreaWidget m_img;
};

TEST_F(QtPlayAreaWidgetTest, ShowsTheBitmapsPixelsAndTheBackgroundBeyondIt) {
  Bitmap32& b = m_img.bitmap();
  // Smaller than the widget by 20 pixels each way, which leaves a strip on the right and one below
  // for the background colour.
  b.setSize(100, 60);
  b.clear(kBlue);
  // A single row of another colour shows up an image that is shifted or upside down: row 10 must
  // be green and row 11 blue.
  for (int x = 0; x < 100; ++x) b.setPixel(x, 10, kGreen);  // one distinct row
  b.setPixel(99, 59, kGreen);
  m_img.setBackgroundColor(0xFFABABAB);
  m_img.invalidate();
  ASSERT_TRUE(waitFor([&] { return pixelAt(screenOf(&m_img), 50, 30) == kBlue; }));
  const QImage s = screenOf(&m_img);
  EXPECT_EQ(pixelAt(s, 0, 10), kGreen);
  EXPECT_EQ(pixelAt(s, 99, 10), kGreen);
  EXPECT_EQ(pixelAt(s, 0, 11), kBlue);
  EXPECT_EQ(pixelAt(s, 99, 59), kGreen);
  EXPECT_EQ(pixelAt(s, 110, 30), 0xFFABABABu) << "right of the bitmap";
  EXPECT_EQ(pixelAt(s, 50, 70), 0xFFABABABu) << "below the bitmap";
}

TEST_F(QtPlayAreaWidgetTest, InvalidateRectRepaintsOnlyThatRectangle) {
  m_img.bitmap().clear(kBlue);  // changed everywhere, but only a part is reported
  const int64_t before = m_img.pixelsPainted();
  // Right and bottom are exclusive: columns 10 to 29 and rows 20 to 24 are repainted, 20 * 5 = 100
  // pixels. The red neighbours at 30, 25 and 9 mark the edges.
  m_img.invalidateRect(Rect{10, 20, 30, 25});
  ASSERT_TRUE(waitFor([&] { return pixelAt(screenOf(&m_img), 10, 20) == kBlue; }));
  const QImage s = screenOf(&m_img);
  EXPECT_EQ(pixelAt(s, 29, 24), kBlue);
  EXPECT_EQ(pixelAt(s, 30, 24), kRed);
  EXPECT_EQ(pixelAt(s, 29, 25), kRed);
  EXPECT_EQ(pixelAt(s, 9, 20), kRed);
  EXPECT_EQ(m_img.pixelsPainted() - before, 20 * 5);
}

TEST_F(QtPlayAreaWidgetTest, PresentRectShowsTheFrameOnlyInsideTheRectangleAtOnce) {
  Bitmap32 frame(120, 80, kGreen);
  const int64_t before = m_img.pixelsPainted();
  m_img.presentRect(frame, Rect{40, 30, 60, 50});
  // Shown before control returns, without waiting for the event loop.
  const QImage s = screenOf(&m_img);
  EXPECT_EQ(pixelAt(s, 40, 30), kGreen);
  EXPECT_EQ(pixelAt(s, 59, 49), kGreen);
  EXPECT_EQ(pixelAt(s, 60, 49), kRed);
  EXPECT_EQ(pixelAt(s, 59, 50), kRed);
  EXPECT_EQ(pixelAt(s, 39, 30), kRed);
  // Columns 40 to 59 and rows 30 to 49, painted exactly once: 400 pixels.
  EXPECT_EQ(m_img.pixelsPainted() - before, 20 * 20);
}

TEST_F(QtPlayAreaWidgetTest, PresentFrameShowsAllOfItAndTheNextInvalidateShowsTheBitmapAgain) {
  {
    // The engine may free or change its frame once the call returned.
    Bitmap32 frame(120, 80, kGreen);
    m_img.presentFrame(frame);
    EXPECT_EQ(pixelAt(screenOf(&m_img), 0, 0), kGreen);
    EXPECT_EQ(pixelAt(screenOf(&m_img), 119, 79), kGreen);
    // Overwrites the frame, which is then destroyed at the end of the block. A widget that kept
    // only a reference would show blue or read freed memory during the wait below.
    frame.clear(kBlue);
  }
  QTest::qWait(20);
  EXPECT_EQ(pixelAt(screenOf(&m_img), 60, 40), kGreen) << "the frame stays on screen until the next invalidate";
  m_img.invalidate();
  ASSERT_TRUE(waitFor([&] { return pixelAt(screenOf(&m_img), 60, 40) == kRed; }));
}

TEST_F(QtPlayAreaWidgetTest, PresentRectOutsideTheWidgetIsClipped) {
  Bitmap32 frame(300, 300, kGreen);
  // Only columns 100 to 119 and rows 60 to 79 of this rectangle lie on the widget. The frame
  // itself is larger than the widget, too.
  m_img.presentRect(frame, Rect{100, 60, 300, 300});
  const QImage s = screenOf(&m_img);
  EXPECT_EQ(pixelAt(s, 119, 79), kGreen);
  EXPECT_EQ(pixelAt(s, 99, 79), kRed);
  m_img.presentRect(frame, Rect{-50, -50, -10, -10});  // nothing to show, nothing to crash
}

TEST_F(QtPlayAreaWidgetTest, MouseEventsReachTheHandlersWithButtonsAndShiftState) {
  struct Seen {
    std::string what;
    int button;
    KeyModifiers shift;
    int x, y;
  };
  std::vector<Seen> seen;
  EventSender* sender = nullptr;
  // This handler gets no sender, unlike the move and release handlers, so the sender check below
  // rests on those two.
  m_img.onMouseDown = [&](MouseButton b, KeyModifiers s, int32_t x, int32_t y) { seen.push_back({"down", int(b), s, x, y}); };
  m_img.onMouseMove = [&](EventSender* from, KeyModifiers s, int32_t x, int32_t y) {
    sender = from;
    seen.push_back({"move", -1, s, x, y});
  };
  m_img.onMouseUp = [&](EventSender* from, MouseButton b, KeyModifiers s, int32_t x, int32_t y) {
    sender = from;
    seen.push_back({"up", int(b), s, x, y});
  };
  QTest::mousePress(&m_img, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 12));
  QTest::mouseMove(&m_img, QPoint(30, 40));
  QTest::mouseRelease(&m_img, Qt::LeftButton, Qt::NoModifier, QPoint(31, 41));
  QTest::mouseClick(&m_img, Qt::RightButton, Qt::ControlModifier, QPoint(5, 6));
  // The expected order is down, move, up, down, up. Further events are tolerated, which is why the
  // last release is read with back().
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(sender, static_cast<PlayAreaView*>(&m_img));
  EXPECT_EQ(seen[0].what, "down");
  EXPECT_EQ(seen[0].button, int(MouseButton::Left));
  EXPECT_EQ(seen[0].shift, key_modifier::kShift | key_modifier::kLeftButton);
  EXPECT_EQ(seen[0].x, 10);
  EXPECT_EQ(seen[0].y, 12);
  EXPECT_EQ(seen[1].what, "move");
  // Only the left button's bit is compared; other bits in the move's state are left open.
  EXPECT_EQ(seen[1].shift & key_modifier::kLeftButton, key_modifier::kLeftButton) << "the held button shows in the move";
  EXPECT_EQ(seen[1].x, 30);
  EXPECT_EQ(seen[2].what, "up");
  EXPECT_EQ(seen[2].x, 31);
  EXPECT_EQ(seen[3].what, "down");
  EXPECT_EQ(seen[3].button, int(MouseButton::Right));
  EXPECT_EQ(seen[3].shift, key_modifier::kCtrl | key_modifier::kRightButton);
  EXPECT_EQ(seen.back().what, "up");
  EXPECT_EQ(seen.back().button, int(MouseButton::Right));
}

TEST_F(QtPlayAreaWidgetTest, KeysArriveAsVirtualKeyCodes) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    uint16_t vk;
    KeyModifiers shift;
  };
  // Qt uses the same key for both fours and tells them apart by KeypadModifier: the keypad gives
  // 100, the digit 52. The keypad flag itself must not turn up in the shift state.
  const Case cases[] = {
      {"Escape", Qt::Key_Escape, Qt::NoModifier, 27, 0},
      {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 65, key_modifier::kCtrl},
      {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, 68, key_modifier::kCtrl},
      {"F11", Qt::Key_F11, Qt::NoModifier, 122, 0},
      {"left arrow", Qt::Key_Left, Qt::NoModifier, 37, 0},
      {"down arrow with Shift", Qt::Key_Down, Qt::ShiftModifier, 40, key_modifier::kShift},
      {"keypad 1", Qt::Key_1, Qt::KeypadModifier, 97, 0},
      {"keypad 4", Qt::Key_4, Qt::KeypadModifier, 100, 0},
      {"digit 4", Qt::Key_4, Qt::NoModifier, 52, 0},
      {"space", Qt::Key_Space, Qt::NoModifier, 32, 0},
  };
  uint16_t got = 0;
  KeyModifiers gotShift = 0;
  m_img.onKeyDown = [&](uint16_t k, KeyModifiers s) {
    got = k;
    gotShift = s;
  };
  m_img.setFocus();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so that a key that is not reported shows as 0 and not as the previous case's code.
    got = 0;
    // With a modifier QTest presses that key first, so the handler runs twice for Ctrl+A. The
    // later call overwrites the earlier one and 65 is what remains.
    QTest::keyPress(&m_img, c.key, c.mods);
    EXPECT_EQ(got, c.vk);
    EXPECT_EQ(gotShift, c.shift);
  }
}
}  // namespace
