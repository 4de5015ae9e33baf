// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <cstring>

#include "e2e/game_package.h"
#include "qt_test_env.h"
#include "support/fakes/fake_timer.h"
#include "package/puzzle_project.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/qt/qt_banner_widget.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_skin_button.h"
#include "platform/qt/qt_window_system.h"
#include "session/game_session.h"
#include "support/test_files.h"

// The real main window on a skinned package: its shape, a skin button clicked through Qt's own
// events, and banners turning on timers that move only when the test says so.

namespace {

// The Qt window system with timers on a fake clock.
class TFakeTimerWindowSystem : public TQtWindowSystem {
 public:
  std::unique_ptr<ITimer> CreateTimer() override { return Clock.CreateTimer(); }
  TFakeClock Clock;
};

std::vector<uint8_t> SkinnedGamePackage() {
  TGamePackageOptions o;
  o.GeneratedPictures = 2;
  o.MaxPieces = 12;
  o.PictureOrder = 1;
  TJigsawProject2 p;
  p.SetTemplateLibraryPath("");
  TMemoryStream in(MakeGamePackage(o));
  p.LoadFromStream(in);

  p.FWindowStyle = 19;
  std::unique_ptr<TSkinRec> skin = p.NewSkin();
  skin->ID = 11;
  skin->WindowStyle = 19;
  TBitmap32 picture(320, 240, 0xFF8090A0);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8 - y; ++x) picture.SetPixel(x, y, clBlack32);  // a cut top-left corner
  const std::vector<uint8_t> bmp = EncodeBmp(picture);
  skin->Bitmap.WriteBuffer(bmp.data(), int64_t(bmp.size()));
  skin->Left = 20, skin->Top = 40, skin->Width = 280, skin->Height = 160;
  skin->ButtonIDs = {1};
  p.FSkins.push_back(std::move(skin));

  std::unique_ptr<TSkinButtonRec> button = p.NewSkinButton();
  button->ID = 1;
  button->Left = 20, button->Top = 205, button->Width = 60, button->Height = 24;
  button->Kind = sidNewGame;
  for (std::vector<uint8_t>* pixels : {&button->Normal, &button->Up, &button->Down}) {
    pixels->resize(60 * 24 * 4);
    const TColor32 c = pixels == &button->Normal ? 0xFF203040
                       : pixels == &button->Up   ? 0xFF506070
                                                 : 0xFF8090A0;
    for (size_t i = 0; i < pixels->size(); i += 4) std::memcpy(pixels->data() + i, &c, 4);
  }
  p.FSkinButtons.push_back(std::move(button));

  TBanner* banners[2];
  for (int i = 0; i < 2; ++i) {
    TBanner& b = p.FBanners.Add();
    b.SetEventID(0);
    b.SetInterval(2000);
    b.SetTypeData(tdBMP);
    const std::vector<uint8_t> pic = EncodeBmp(TBitmap32(40 + 20 * i, 16, i == 0 ? 0xFFFF0000 : 0xFF00FF00));
    b.Data().WriteBuffer(pic.data(), int64_t(pic.size()));
    banners[i] = &b;
  }
  TBannerContainer& slot = p.FBannerContainers.Add();
  slot.SetSkinID(11), slot.SetLeft(200), slot.SetTop(10), slot.AddBanner(banners[0]),
      slot.AddBanner(banners[1]);

  TMemoryStream out;
  p.SaveToStream(out);
  return out.Bytes();
}

class QtSkinGame : public testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    WriteFileBytes(dir.File("puzzle.jig"), SkinnedGamePackage());
    ws.SetExecutablePath(dir.File("jigsaw"));
    ws.SetCommandLineArgs({dir.File("puzzle.jig")});
  }
  void TearDown() override { form.reset(); }

  TempDir dir;
  TFakeTimerWindowSystem ws;
  std::unique_ptr<TfrmMain> form;
};

TEST_F(QtSkinGame, TheSkinShapesTheWindowItsButtonStartsARoundAndItsBannerTurns) {
  form = std::make_unique<TfrmMain>(ws);
  ASSERT_TRUE(form->Engine());
  TQtMainWindow& w = ws.MainWidget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_TRUE(w.Borderless());
  EXPECT_EQ(w.size(), QSize(320, 240));
  EXPECT_EQ(w.PlayAreaWidget()->geometry(), QRect(20, 40, 280, 160));
  QRegion want(0, 0, 320, 240);
  for (int32_t y = 0; y < 8; ++y) want -= QRegion(0, y, 8 - y, 1);
  EXPECT_TRUE((w.mask() ^ want).isEmpty()) << "the mask is the skin without its black corner";

  // The banner slot on the skin turns on its timer: red for two seconds, then green.
  ASSERT_EQ(form->BannerImages().size(), 1u);
  TQtBannerImage* banner = w.BannerWidget(form->BannerImages()[0]->View.Handle);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->geometry(), QRect(200, 10, 40, 16));
  EXPECT_EQ(banner->Picture().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  ws.Clock.Advance(1999);
  EXPECT_EQ(banner->width(), 40);
  ws.Clock.Advance(1);
  EXPECT_EQ(banner->width(), 60);
  EXPECT_EQ(banner->Picture().pixel(0, 0) & 0xFFFFFF, 0x00FF00u);

  // The "new game" button, clicked as a player would, builds a new round once the click is over.
  ASSERT_EQ(w.SkinButtonWidgets().size(), 1u);
  TQtSkinButton* button = w.SkinButtonWidgets()[0];
  EXPECT_EQ(button->geometry(), QRect(20, 205, 60, 24));
  QPointer<TQtSkinButton> pressed = button;
  const uint32_t round = form->RoundNumber();
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
  for (int i = 0; i < 200 && form->RoundNumber() == round; ++i) QTest::qWait(10);
  EXPECT_EQ(form->RoundNumber(), round + 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(pressed) << "the old button was retired";
  ASSERT_EQ(w.SkinButtonWidgets().size(), 1u);
  EXPECT_TRUE(w.SkinButtonWidgets()[0]->isVisible());
}

TEST(QtFullScreenGame, StyleFortyNineCoversTheScreenWithTheClockOnTheToolbar) {
  EnsureQtApp();
  TempDir dir;
  TGamePackageOptions o;
  o.GeneratedPictures = 1;
  o.MaxPieces = 12;
  o.WindowStyle = 49;
  WriteFileBytes(dir.File("puzzle.jig"), MakeGamePackage(o));
  TFakeTimerWindowSystem ws;
  ws.SetExecutablePath(dir.File("jigsaw"));
  ws.SetCommandLineArgs({dir.File("puzzle.jig")});
  auto form = std::make_unique<TfrmMain>(ws);
  ASSERT_TRUE(form->Engine());
  TQtMainWindow& w = ws.MainWidget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_TRUE(w.Borderless());
  EXPECT_EQ(w.geometry(), w.screen()->geometry());
  EXPECT_FALSE(w.StatusBarVisible());
  EXPECT_TRUE(w.mask().isEmpty());
  ws.Clock.Advance(2000);
  const QList<QAction*> items = w.Toolbar()->actions();
  ASSERT_FALSE(items.isEmpty());
  EXPECT_EQ(items.back()->text(), QStringLiteral("00:00:02")) << "the clock is the toolbar's last item";
  form.reset();
}

}  // namespace
