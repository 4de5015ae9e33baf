// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegion>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <functional>

#include "qt_test_env.h"
#include "platform/qt/qt_banner_widget.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_skin_button.h"

// The main window's skin surface on the offscreen platform: the shape, the image buttons and the
// banner pictures, driven through Qt's own input events.

namespace {

QRegion UnionOf(const std::vector<TRect>& rects) {
  QRegion r;
  for (const TRect& t : rects) r += QRect(t.Left, t.Top, t.Width(), t.Height());
  return r;
}

// Runs the event loop until Done holds, for at most two seconds.
bool WaitFor(const std::function<bool()>& Done) {
  for (int i = 0; i < 200 && !Done(); ++i) QTest::qWait(10);
  return Done();
}

class QtSkin : public testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    w.SetToolbarVisible(false);
    w.SetStatusBarVisible(false);
    w.SetBorderless(true);
    w.SetClientSize(120, 80);
    // The board off to one side, as a skin places it, so ImageBack shows around it.
    w.PlacePlayArea(Rect(60, 0, 120, 20));
    w.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }
  TQtMainWindow w;
};

TEST_F(QtSkin, TheMaskIsTheUnionOfTheRegionsRectangles) {
  EXPECT_TRUE(w.Borderless());
  EXPECT_EQ(w.BackWidget()->size(), QSize(120, 80)) << "ImageBack fills the client area";
  struct Case {
    const char* name;
    std::vector<TRect> rects;
  };
  std::vector<TRect> rounded;
  for (int32_t y = 0; y < 80; ++y) {
    const int32_t inset = y < 5 ? 5 - y : (y >= 75 ? y - 74 : 0);
    rounded.push_back(Rect(inset, y, 120 - inset, y + 1));
  }
  const Case cases[] = {
      {"rounded corners, equal rows joined", rounded},
      {"a one-pixel hole", {Rect(0, 0, 3, 1), Rect(0, 1, 1, 2), Rect(2, 1, 3, 2), Rect(0, 2, 3, 3)}},
      {"two runs in each of two rows",
       {Rect(0, 10, 4, 11), Rect(8, 10, 12, 11), Rect(0, 11, 4, 12), Rect(8, 11, 12, 12)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.SetWindowRegion(c.rects);
    EXPECT_TRUE((w.mask() ^ UnionOf(c.rects)).isEmpty());
  }
  w.SetWindowRegion(rounded);
  // F11 shows the toolbar on a skin: the window grows by it and keeps the skin's shape below it.
  w.SetToolbarVisible(true);
  const int bar = w.Toolbar()->height();
  EXPECT_GT(bar, 0);
  EXPECT_EQ(w.BackWidget()->size(), QSize(120, 80));
  EXPECT_TRUE((w.mask() ^ (UnionOf(rounded).translated(0, bar) + w.Toolbar()->geometry())).isEmpty());
  w.SetToolbarVisible(false);
  EXPECT_EQ(w.size(), QSize(120, 80));
  EXPECT_TRUE((w.mask() ^ UnionOf(rounded)).isEmpty());

  w.SetWindowRegion({});
  EXPECT_TRUE(w.mask().isEmpty()) << "no region, no shape";
}

TEST_F(QtSkin, ASkinButtonShowsItsThreePicturesOnEnterPressAndLeave) {
  TSkinButtonView v;
  v.Handle = 7;
  v.Bounds = Rect(10, 20, 50, 40);
  v.Normal = TBitmap32(40, 20, 0xFF102030);
  v.Up = TBitmap32(40, 20, 0xFF405060);
  v.Down = TBitmap32(40, 20, 0xFF708090);
  std::vector<std::pair<int32_t, TMouseButton>> pressed;
  std::vector<int32_t> clicked;
  w.OnSkinButtonMouseDown = [&](TObject*, int32_t h, TMouseButton b) { pressed.emplace_back(h, b); };
  w.OnSkinButtonClick = [&](TObject*, int32_t h) { clicked.push_back(h); };
  w.SetSkinButtons({v});
  ASSERT_EQ(w.SkinButtonWidgets().size(), 1u);
  TQtSkinButton* b = w.SkinButtonWidgets()[0];
  EXPECT_EQ(b->geometry(), QRect(10, 20, 40, 20));
  const auto shown = [b] { return b->grab().toImage().pixel(20, 10) & 0xFFFFFF; };
  EXPECT_EQ(b->ShownPicture(), 0);
  EXPECT_EQ(shown(), 0x102030u);

  // Moves go to the window, as the mouse's do, so that Qt works out enter and leave itself.
  QTest::mouseMove(w.windowHandle(), QPoint(30, 30));
  EXPECT_TRUE(WaitFor([b] { return b->ShownPicture() == 1; }));
  EXPECT_EQ(shown(), 0x405060u);
  QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  EXPECT_EQ(b->ShownPicture(), 2);
  EXPECT_EQ(shown(), 0x708090u);
  QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  EXPECT_EQ(b->ShownPicture(), 1);
  QTest::mousePress(b, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
  QTest::mouseRelease(b, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
  QTest::mouseMove(w.windowHandle(), QPoint(100, 70));
  EXPECT_TRUE(WaitFor([b] { return b->ShownPicture() == 0; }));

  QCoreApplication::processEvents();
  EXPECT_EQ(pressed, (std::vector<std::pair<int32_t, TMouseButton>>{{7, mbLeft}, {7, mbRight}}));
  EXPECT_EQ(clicked, (std::vector<int32_t>{7})) << "only the left button clicks";

  // New buttons retire the old ones once control is back in the loop.
  QPointer<TQtSkinButton> old = b;
  w.SetSkinButtons({});
  EXPECT_TRUE(old) << "not deleted inside the call";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(old);
}

TEST_F(QtSkin, ABannerPictureHasItsHintCursorAndClick) {
  std::vector<int32_t> clicks;
  w.OnBannerClick = [&](TObject*, int32_t h) { clicks.push_back(h); };
  TBannerImageView v;
  v.Handle = 3;
  v.Picture = TBitmap32(30, 12, 0xFFFF0000);
  v.TopLeft = TPoint{5, 6};
  v.Hint = "Visit https://example.test/";
  v.HandCursor = true;
  w.ShowBannerImage(v);
  TQtBannerImage* b = w.BannerWidget(3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->parentWidget(), w.BackWidget()) << "on the skin";
  EXPECT_EQ(b->geometry(), QRect(5, 6, 30, 12));
  EXPECT_EQ(b->toolTip(), QStringLiteral("Visit https://example.test/"));
  EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  QTest::mouseClick(b, Qt::RightButton, Qt::NoModifier, QPoint(10, 5));
  EXPECT_TRUE(clicks.empty()) << "the click is reported once it has returned";
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks, (std::vector<int32_t>{3}));

  // The next banner in the same control.
  v.Picture = TBitmap32(20, 10, 0xFF00FF00);
  v.Hint.clear();
  v.HandCursor = false;
  w.ShowBannerImage(v);
  EXPECT_EQ(w.BannerWidget(3), b);
  EXPECT_EQ(b->size(), QSize(20, 10));
  EXPECT_EQ(b->Picture().pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
  w.ClearBannerImages();
  EXPECT_EQ(w.BannerWidget(3), nullptr);
}

TEST_F(QtSkin, ClockTextIsDrawnIntoTheBitmapInTheFontsColour) {
  TViewFont f;
  f.Name = "DejaVu Sans Mono";
  f.Height = -14;
  f.Style = 1;
  f.Color = 0xFFFF0000;
  const TPoint e = w.TextExtent(f, "88:88:88");
  EXPECT_GT(e.X, 40);
  EXPECT_GT(e.Y, 10);
  TBitmap32 b(e.X + 4, e.Y + 4, 0xFF000000);
  w.DrawText(b, 2, 2, "88:88:88", f);
  int red = 0;
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      if (RedOf(b.Pixel(x, y)) > 200 && GreenOf(b.Pixel(x, y)) < 50) ++red;
  EXPECT_GT(red, 20);
  EXPECT_EQ(b.Pixel(0, 0), 0xFF000000u) << "nothing outside the text";
}

}  // namespace
