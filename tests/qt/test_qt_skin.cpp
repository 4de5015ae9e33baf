// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QRegion>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QCursor>
#include <QWindow>
#include <functional>

#include "app/all_layers.h"
#include "platform/qt/qt_banner_widget.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_skin_button.h"
#include "qt_test_env.h"

// The main window's skin surface on the offscreen platform: the shape, the image buttons and the
// banner pictures, driven through Qt's own input events.

namespace {

// Puts a borderless 120 by 80 window through what a skin asks of it and reads the outcome from its
// mask, from grabbed pixels and from handler calls. Descriptions of buttons and banners go in
// through the window's set and show calls, the tests fetch the widgets made from them, and clicks
// come back as command handles. Those clicks are reported by the event loop after the input call
// has returned, so events are processed before the lists are compared. Expected shapes are built
// here as a plain union of rectangles, apart from the window's own way of making its mask.
QRegion unionOf(const std::vector<Rect>& rects) {
  QRegion r;
  for (const Rect& t : rects) r += QRect(t.left, t.top, t.width(), t.height());
  return r;
}

// Runs the event loop until Done holds, for at most two seconds.
bool waitFor(const std::function<bool()>& done) {
  // Up to 200 waits of 10 ms each. The condition is asked once more on return, so one that comes
  // true during the last wait still counts.
  for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
  return done();
}

class QtSkin : public testing::Test {
 protected:
  // With no border and both bars hidden, window and client area are the same 120 by 80, so the
  // positions used in the tests are skin coordinates.
  void SetUp() override {
    ensureQtApp();
    m_w.setToolbarVisible(false);
    m_w.setStatusBarVisible(false);
    m_w.setBorderless(true);
    m_w.setClientSize(120, 80);
    // The board off to one side, as a skin places it, so ImageBack shows around it.
    m_w.placePlayArea(Rect{60, 0, 120, 20});
    m_w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_w));
  }
  QtMainWindow m_w;
};

TEST_F(QtSkin, TheMaskIsTheUnionOfTheRegionsRectangles) {
  EXPECT_TRUE(m_w.borderless());
  EXPECT_EQ(m_w.backWidget()->size(), QSize(120, 80)) << "ImageBack fills the client area";
  struct Case {
    const char* name;
    std::vector<Rect> rects;
  };
  std::vector<Rect> rounded;
  for (int32_t y = 0; y < 80; ++y) {
    // One rectangle for each row. The inset runs 5, 4, 3, 2, 1 over rows 0 to 4, is 0 for rows 5
    // to 74, and grows again from 1 at row 75 to 5 at row 79.
    const int32_t inset = y < 5 ? 5 - y : (y >= 75 ? y - 74 : 0);
    rounded.push_back(Rect{inset, y, 120 - inset, y + 1});
  }
  // The second shape is a 3 by 3 ring without its middle pixel. The third has a gap at columns 4
  // to 7 that must stay open when equal rows are joined.
  const Case cases[] = {
      {"rounded corners, equal rows joined", rounded},
      {"a one-pixel hole", {Rect{0, 0, 3, 1}, Rect{0, 1, 1, 2}, Rect{2, 1, 3, 2}, Rect{0, 2, 3, 3}}},
      {"two runs in each of two rows",
       {Rect{0, 10, 4, 11}, Rect{8, 10, 12, 11}, Rect{0, 11, 4, 12}, Rect{8, 11, 12, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_w.setWindowRegion(c.rects);
    // The exclusive-or of two regions is empty exactly when both cover the same pixels, however
    // each is cut into rectangles.
    EXPECT_TRUE((m_w.mask() ^ unionOf(c.rects)).isEmpty());
  }
  m_w.setWindowRegion(rounded);
  // F11 shows the toolbar on a skin: the window grows by it and keeps the skin's shape below it.
  m_w.setToolbarVisible(true);
  // The height depends on the style, so it is read from the toolbar. The skin's shape must move
  // down by that amount, with the toolbar's own rectangle added on top.
  const int bar = m_w.toolbar()->height();
  EXPECT_GT(bar, 0);
  EXPECT_EQ(m_w.backWidget()->size(), QSize(120, 80));
  EXPECT_TRUE((m_w.mask() ^ (unionOf(rounded).translated(0, bar) + m_w.toolbar()->geometry())).isEmpty());
  m_w.setToolbarVisible(false);
  // Hiding the bar must undo both the growth and the shift, or each F11 would leave the window
  // larger.
  EXPECT_EQ(m_w.size(), QSize(120, 80));
  EXPECT_TRUE((m_w.mask() ^ unionOf(rounded)).isEmpty());

  m_w.setWindowRegion({});
  EXPECT_TRUE(m_w.mask().isEmpty()) << "no region, no shape";
}

TEST_F(QtSkin, ASkinButtonShowsItsThreePicturesOnEnterPressAndLeave) {
  // Each picture is one solid colour, so a single pixel tells which is drawn. shownPicture()
  // numbers them 0 for normal, 1 for up and 2 for down.
  SkinButtonView v;
  v.commandId = 7;
  v.bounds = Rect{10, 20, 50, 40};
  v.normal = Bitmap32(40, 20, 0xFF102030);
  v.up = Bitmap32(40, 20, 0xFF405060);
  v.down = Bitmap32(40, 20, 0xFF708090);
  std::vector<std::pair<int32_t, MouseButton>> pressed;
  std::vector<int32_t> clicked;
  m_w.onSkinButtonMouseDown = [&](EventSender*, int32_t h, MouseButton b) { pressed.emplace_back(h, b); };
  m_w.onSkinButtonClick = [&](EventSender*, int32_t h) { clicked.push_back(h); };
  m_w.setSkinButtons({v});
  ASSERT_EQ(m_w.skinButtonWidgets().size(), 1u);
  QtSkinButton* b = m_w.skinButtonWidgets()[0];
  EXPECT_EQ(b->geometry(), QRect(10, 20, 40, 20));
  // The top byte is masked off, as only the colour of the grabbed image matters.
  const auto shown = [b] { return b->grab().toImage().pixel(20, 10) & 0xFFFFFF; };
  EXPECT_EQ(b->shownPicture(), 0);
  EXPECT_EQ(shown(), 0x102030u);

  // Moves go to the window, as the mouse's do, so that Qt works out enter and leave itself.
  QTest::mouseMove(m_w.windowHandle(), QPoint(30, 30));
  EXPECT_TRUE(waitFor([b] { return b->shownPicture() == 1; }));
  EXPECT_EQ(shown(), 0x405060u);
  QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  EXPECT_EQ(b->shownPicture(), 2);
  EXPECT_EQ(shown(), 0x708090u);
  QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  // Back to the up picture and not to normal, because the pointer is still over the button.
  EXPECT_EQ(b->shownPicture(), 1);
  // A right press adds to the reported presses but must not lead to a click.
  QTest::mousePress(b, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
  QTest::mouseRelease(b, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
  QTest::mouseMove(m_w.windowHandle(), QPoint(100, 70));
  EXPECT_TRUE(waitFor([b] { return b->shownPicture() == 0; }));

  QCoreApplication::processEvents();
  EXPECT_EQ(pressed, (std::vector<std::pair<int32_t, MouseButton>>{{7, MouseButton::Left}, {7, MouseButton::Right}}));
  EXPECT_EQ(clicked, (std::vector<int32_t>{7})) << "only the left button clicks";

  // New buttons retire the old ones once control is back in the loop.
  QPointer<QtSkinButton> old = b;
  m_w.setSkinButtons({});
  EXPECT_TRUE(old) << "not deleted inside the call";
  // The list of widgets may be replaced from a button's own handler, so old buttons wait for this
  // event before they are freed. The QPointer turns null at that moment.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(old);
}

// Only the left button presses a skin button down and clicks it; the middle and the right one
// are reported as what they are, and click nothing.
TEST_F(QtSkin, OnlyTheLeftButtonClicksASkinButton) {
  // The up picture is left out on purpose: this test compares only whether the down picture is
  // shown.
  SkinButtonView v;
  v.commandId = 4;
  v.bounds = Rect{10, 20, 50, 40};
  v.normal = Bitmap32(40, 20, 0xFF102030);
  v.down = Bitmap32(40, 20, 0xFF708090);
  std::vector<MouseButton> pressed;
  int clicks = 0;
  m_w.onSkinButtonMouseDown = [&](EventSender*, int32_t, MouseButton b) { pressed.push_back(b); };
  m_w.onSkinButtonClick = [&](EventSender*, int32_t) { ++clicks; };
  m_w.setSkinButtons({v});
  QtSkinButton* b = m_w.skinButtonWidgets().at(0);
  const struct {
    Qt::MouseButton qt;
    MouseButton reported;
    int clicks;
  } cases[] = {{Qt::MiddleButton, MouseButton::Middle, 0}, {Qt::RightButton, MouseButton::Right, 0},
               {Qt::LeftButton, MouseButton::Left, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.qt));
    pressed.clear();
    clicks = 0;
    QTest::mousePress(b, c.qt, Qt::NoModifier, QPoint(20, 10));
    // Compares two truth values, so it fails both when the left button does not hold the picture
    // down and when another one does.
    EXPECT_EQ(b->shownPicture() == 2, c.qt == Qt::LeftButton) << "only the left button holds it down";
    QTest::mouseRelease(b, c.qt, Qt::NoModifier, QPoint(20, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed, std::vector<MouseButton>{c.reported});
    EXPECT_EQ(clicks, c.clicks);
  }
}

// A press whose command opens a modal window never sees its release: the button is let go and
// looks normal again once the window is closed.
TEST_F(QtSkin, AButtonWhosePressOpenedAModalWindowLooksNormalAfterIt) {
  SkinButtonView v;
  v.commandId = 5;
  v.bounds = Rect{10, 20, 50, 40};
  v.normal = Bitmap32(40, 20, 0xFF102030);
  v.up = Bitmap32(40, 20, 0xFF405060);
  v.down = Bitmap32(40, 20, 0xFF708090);
  bool shown = false;
  m_w.onSkinButtonMouseDown = [&](EventSender*, int32_t, MouseButton) {
    // exec() blocks inside the press handler, and the test sends no release at all. This is the
    // state in which a button could stay down for good.
    QDialog dialog(&m_w);
    // Started before exec(), which does not return until the dialog closes. The dialog is also the
    // timer's context, so the call cannot outlive it.
    QTimer::singleShot(50, &dialog, &QDialog::accept);
    shown = true;
    dialog.exec();
  };
  m_w.setSkinButtons({v});
  QtSkinButton* b = m_w.skinButtonWidgets().at(0);
  QTest::mouseMove(m_w.windowHandle(), QPoint(30, 30));
  ASSERT_TRUE(waitFor([b] { return b->shownPicture() == 1; }));
  QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  ASSERT_EQ(b->shownPicture(), 2);
  ASSERT_TRUE(waitFor([&] { return shown; }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(b->isDown());
  // Normal and not up, although the last simulated move left the pointer over the button.
  EXPECT_EQ(b->shownPicture(), 0);
  EXPECT_EQ(b->grab().toImage().pixel(20, 10) & 0xFFFFFF, 0x102030u);
}

// A banner runs its script only for a left press and release both on it.
TEST_F(QtSkin, ABannerPressedAndReleasedOutsideRunsNothing) {
  std::vector<int32_t> clicks;
  m_w.onBannerClick = [&](EventSender*, int32_t h) { clicks.push_back(h); };
  BannerImageView v;
  v.commandId = 6;
  v.picture = Bitmap32(30, 12, 0xFFFF0000);
  v.topLeft = Point{5, 6};
  m_w.showBannerImage(v);
  QtBannerWidget* b = m_w.bannerWidget(6);
  ASSERT_NE(b, nullptr);
  // Release points are in the banner's own coordinates. At 30 by 12 its last pixel is 29, 11, so x
  // = 40 is past the right edge and y = -3 above the top.
  const struct {
    const char* name;
    QPoint release;
    bool runs;
  } cases[] = {{"released outside to the right", QPoint(40, 5), false},
               {"released outside above", QPoint(10, -3), false},
               {"released on the last pixel", QPoint(29, 11), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    // Sent to the banner even when the point is outside, as Qt does for the widget that took the
    // press. The banner has to judge by the position.
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, c.release);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks.size(), c.runs ? 1u : 0u);
  }
}

TEST_F(QtSkin, ABannerPictureHasItsHintCursorAndClick) {
  std::vector<int32_t> clicks;
  m_w.onBannerClick = [&](EventSender*, int32_t h) { clicks.push_back(h); };
  BannerImageView v;
  v.commandId = 3;
  v.picture = Bitmap32(30, 12, 0xFFFF0000);
  // There is no size to give: the picture sets it, so the geometry becomes 5, 6, 30, 12.
  v.topLeft = Point{5, 6};
  v.hint = "Visit https://example.test/";
  v.handCursor = true;
  m_w.showBannerImage(v);
  QtBannerWidget* b = m_w.bannerWidget(3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->parentWidget(), m_w.backWidget()) << "on the skin";
  EXPECT_EQ(b->geometry(), QRect(5, 6, 30, 12));
  EXPECT_EQ(b->toolTip(), QStringLiteral("Visit https://example.test/"));
  EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  // The right click must add nothing, so the list below holds a single 3.
  QTest::mouseClick(b, Qt::RightButton, Qt::NoModifier, QPoint(10, 5));
  EXPECT_TRUE(clicks.empty()) << "the click is reported once it has returned";
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks, (std::vector<int32_t>{3}));

  // The next banner in the same control.
  v.picture = Bitmap32(20, 10, 0xFF00FF00);
  v.hint.clear();
  v.handCursor = false;
  // The same handle reuses the widget, which the pointer comparison below confirms. Size, picture,
  // hint and cursor all have to follow, including the empty hint and the hand that is switched
  // off.
  m_w.showBannerImage(v);
  EXPECT_EQ(m_w.bannerWidget(3), b);
  EXPECT_EQ(b->size(), QSize(20, 10));
  EXPECT_EQ(b->picture().pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
  m_w.clearBannerImages();
  EXPECT_EQ(m_w.bannerWidget(3), nullptr);
}

TEST_F(QtSkin, ATipUpOverTheBannerFollowsTheBannerShown) {
  m_w.setClientSize(200, 100);
  m_w.show();
  BannerImageView v;
  v.commandId = 4;
  v.picture = Bitmap32(60, 30, 0xFFFF0000);
  v.topLeft = Point{10, 10};
  v.hint = "Visit https://one.test/";
  m_w.showBannerImage(v);
  QtBannerWidget* b = m_w.bannerWidget(4);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_w));
  const QPoint over = b->mapToGlobal(QPoint(20, 15));
  QCursor::setPos(over);
  // A cursor move can need some turns of the loop to take effect, so it is awaited before the tip
  // goes up.
  ASSERT_TRUE(waitFor([&] { return QCursor::pos() == over; }));
  // Puts the tip up directly instead of waiting for Qt's hover delay.
  QToolTip::showText(over, b->toolTip(), b);
  ASSERT_TRUE(waitFor([] { return QToolTip::isVisible(); }));
  // A new hint must replace the text of the tip that is already up, and an empty one must take it
  // down. Both may happen a little later, hence the wait in the loop.
  const struct {
    const char* hint;
    bool tipUp;
  } switches[] = {{"Visit https://two.test/", true}, {"", false}};
  for (const auto& sw : switches) {
    SCOPED_TRACE(sw.hint);
    v.hint = sw.hint;
    m_w.showBannerImage(v);
    EXPECT_EQ(b->toolTip(), QString::fromLatin1(sw.hint));
    EXPECT_TRUE(waitFor([&] { return QToolTip::isVisible() == sw.tipUp; }));
    if (sw.tipUp) {
      EXPECT_EQ(QToolTip::text(), QString::fromLatin1(sw.hint)) << "the tip names the banner shown";
    }
  }
  // Qt has one tip for the whole application, so it is hidden here and not left over for the next
  // test.
  QToolTip::hideText();
  m_w.clearBannerImages();
}

TEST_F(QtSkin, ClockTextIsDrawnIntoTheBitmapInTheFontsColour) {
  ClockFontView f;
  f.name = "DejaVu Sans Mono";
  f.height = -14;
  f.style = 1;
  f.color = 0xFFFF0000;
  const Point e = m_w.textExtent(f, "88:88:88");
  EXPECT_GT(e.x, 40);
  EXPECT_GT(e.y, 10);
  // Sized from the measured extent plus 4, with the text drawn at 2, 2. That leaves a margin of
  // two pixels on each side, and pixel 0, 0 lies in it.
  Bitmap32 b(e.x + 4, e.y + 4, 0xFF000000);
  m_w.drawText(b, 2, 2, "88:88:88", f);
  int red = 0;
  // Counts only strongly red pixels. Smoothed glyph edges blend with the black ground and may fall
  // below the limit, so the count asks for more than 20 and not for an exact number.
  for (int32_t y = 0; y < b.height(); ++y)
    for (int32_t x = 0; x < b.width(); ++x)
      if (redOf(b.pixel(x, y)) > 200 && greenOf(b.pixel(x, y)) < 50) ++red;
  EXPECT_GT(red, 20);
  EXPECT_EQ(b.pixel(0, 0), 0xFF000000u) << "nothing outside the text";
}

}  // namespace
