// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <cstring>
#include <functional>
#include <cmath>
#include <QWheelEvent>

#include "app/all_layers.h"
#include "e2e/game_package.h"
#include "package/puzzle_project.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/qt/qt_banner_widget.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_play_area_widget.h"
#include "platform/qt/qt_skin_button.h"
#include "platform/qt/qt_window_system.h"
#include "qt_test_env.h"
#include "session/game_session.h"
#include "support/fakes/fake_timer.h"
#include "support/test_files.h"

// The real main window on a skinned package: its shape, a skin button clicked through Qt's own
// events, and banners turning on timers that move only when the test says so.

namespace {

// The Qt window system with timers on a fake clock.
class FakeTimerWindowSystem : public QtWindowSystem {
 public:
  // Timers handed out here hang on clock, so a banner turn or a tick of the game clock happens
  // inside clock.advance() and takes no real time.
  std::unique_ptr<Timer> createTimer() override { return clock.createTimer(); }
  FakeClock clock;
};

// Builds the package in memory: a generated one is read back into a PuzzleProject, given one skin,
// one button and a slot of two banners, and written out again. The parts find each other by
// number, so the ids must agree: the skin lists button 1, and the slot names skin 11. The tests
// repeat the sizes and colours chosen here, so change both together.
std::vector<uint8_t> skinnedGamePackage() {
  GamePackageOptions o;
  o.generatedPictures = 2;
  o.maxPieces = 12;
  o.pictureOrder = 1;
  PuzzleProject p;
  p.setTemplateLibraryPath("");
  MemoryStream in(makeGamePackage(o));
  p.readFrom(in);

  p.windowStyle = 19;
  std::unique_ptr<Skin> skin = p.newSkin();
  skin->id = 11;
  skin->windowStyle = 19;
  Bitmap32 picture(320, 240, 0xFF8090A0);
  // Row y gets 8 - y black pixels: x 0 to 7 in row 0, x 0 alone in row 7, 36 in all. The test cuts
  // the same staircase out of the mask it expects.
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8 - y; ++x) picture.setPixel(x, y, kBlack32);  // a cut top-left corner
  const std::vector<uint8_t> bmp = encodeBmp(picture);
  skin->bitmap.writeExactly(bmp.data(), int64_t(bmp.size()));
  // The puzzle area ends at x 300 and y 200, inside the 320 by 240 picture, which leaves the
  // button at y 205 to 228 clear of it.
  skin->left = 20, skin->top = 40, skin->width = 280, skin->height = 160;
  skin->buttonIDs = {1};
  p.skins.push_back(std::move(skin));

  std::unique_ptr<SkinButton> button = p.newSkinButton();
  button->id = 1;
  button->left = 20, button->top = 205, button->width = 60, button->height = 24;
  button->kind = script_id::kNewGame;
  // Each state is a raw block of 60 * 24 * 4 = 5760 bytes, so the size here must follow the
  // button's width and height.
  for (std::vector<uint8_t>* pixels : {&button->normal, &button->up, &button->down}) {
    pixels->resize(60 * 24 * 4);
    const Argb32 c = pixels == &button->normal ? 0xFF203040
                       : pixels == &button->up   ? 0xFF506070
                                                 : 0xFF8090A0;
    // Copies the whole 32-bit colour in the machine's own byte order, one pixel per four bytes.
    for (size_t i = 0; i < pixels->size(); i += 4) std::memcpy(pixels->data() + i, &c, 4);
  }
  p.skinButtons.push_back(std::move(button));

  // The first pointer is still used after the second append, so append() must leave earlier
  // banners where they are.
  Banner* banners[2];
  for (int i = 0; i < 2; ++i) {
    Banner& b = p.banners.append();
    b.setEventId(0);
    b.setInterval(2000);
    b.setTypeData(BannerKind::Bmp);
    // The pictures are 40 and 60 pixels wide, red and green, so a turn shows in the widget's width
    // as well as in its colour.
    const std::vector<uint8_t> pic = encodeBmp(Bitmap32(40 + 20 * i, 16, i == 0 ? 0xFFFF0000 : 0xFF00FF00));
    b.data().writeExactly(pic.data(), int64_t(pic.size()));
    banners[i] = &b;
  }
  // The order of the addBanner calls is the order of showing: red first, then green.
  BannerSlot& slot = p.bannerContainers.append();
  slot.setSkinId(11), slot.setLeft(200), slot.setTop(10), slot.addBanner(banners[0]),
      slot.addBanner(banners[1]);

  MemoryStream out;
  p.writeTo(out);
  return out.bytes();
}

class QtSkinGame : public testing::Test {
 protected:
  // The application has to exist before any widget, and the package must be on disk before a test
  // builds its session. No program is written at the executable path; the package is found through
  // the command line.
  void SetUp() override {
    ensureQtApp();
    writeFileBytes(m_dir.file("puzzle.jig"), skinnedGamePackage());
    m_ws.setExecutablePath(m_dir.file("jigsaw"));
    m_ws.setCommandLineArgs({m_dir.file("puzzle.jig")});
  }
  // The session was built on m_ws and goes before it. Members are destroyed in reverse order, so
  // keep m_form declared last as well.
  void TearDown() override { m_form.reset(); }

  TempDir m_dir;
  FakeTimerWindowSystem m_ws;
  std::unique_ptr<GameSession> m_form;
};

TEST_F(QtSkinGame, TheSkinShapesTheWindowItsButtonStartsARoundAndItsBannerTurns) {
  m_form = std::make_unique<GameSession>(m_ws);
  ASSERT_TRUE(m_form->board());
  QtMainWindow& w = m_ws.mainWidget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_TRUE(w.borderless());
  EXPECT_EQ(w.size(), QSize(320, 240));
  EXPECT_EQ(w.playAreaWidget()->geometry(), QRect(20, 40, 280, 160));
  QRegion want(0, 0, 320, 240);
  for (int32_t y = 0; y < 8; ++y) want -= QRegion(0, y, 8 - y, 1);
  // The exclusive-or holds every pixel that is in just one of the two regions, so empty means the
  // same shape, not merely the same area.
  EXPECT_TRUE((w.mask() ^ want).isEmpty()) << "the mask is the skin without its black corner";

  // The banner slot on the skin turns on its timer: red for two seconds, then green.
  ASSERT_EQ(m_form->bannerImages().size(), 1u);
  // Both banners share one slot, so there is one image and one widget; its command id leads from
  // the session's image to the widget.
  QtBannerWidget* banner = w.bannerWidget(m_form->bannerImages()[0]->view.commandId);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->geometry(), QRect(200, 10, 40, 16));
  EXPECT_EQ(banner->picture().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  // One millisecond short of the 2000 ms interval nothing may change; the next one completes it.
  m_ws.clock.advance(1999);
  EXPECT_EQ(banner->width(), 40);
  m_ws.clock.advance(1);
  EXPECT_EQ(banner->width(), 60);
  EXPECT_EQ(banner->picture().pixel(0, 0) & 0xFFFFFF, 0x00FF00u);

  // The "new game" button, clicked as a player would, builds a new round once the click is over.
  ASSERT_EQ(w.skinButtonWidgets().size(), 1u);
  QtSkinButton* button = w.skinButtonWidgets()[0];
  EXPECT_EQ(button->geometry(), QRect(20, 205, 60, 24));
  // A QPointer turns null when its widget is deleted, so it can still be asked after the click,
  // when the plain pointer may dangle.
  QPointer<QtSkinButton> pressed = button;
  const uint32_t round = m_form->roundCount();
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
  // The round is built from the event loop after the click has returned. This polls for at most
  // 200 * 10 ms, about two seconds of real time, and stops as soon as the count moves.
  for (int i = 0; i < 200 && m_form->roundCount() == round; ++i) QTest::qWait(10);
  EXPECT_EQ(m_form->roundCount(), round + 1);
  // An ordinary processEvents() call leaves deferred deletions waiting, so they are delivered by
  // hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(pressed) << "the old button was retired";
  ASSERT_EQ(w.skinButtonWidgets().size(), 1u);
  EXPECT_TRUE(w.skinButtonWidgets()[0]->isVisible());
}

TEST(QtFullScreenGame, StyleFortyNineCoversTheScreenWithTheClockOnTheToolbar) {
  ensureQtApp();
  TempDir dir;
  GamePackageOptions o;
  o.generatedPictures = 1;
  o.maxPieces = 12;
  o.windowStyle = 49;
  writeFileBytes(dir.file("puzzle.jig"), makeGamePackage(o));
  FakeTimerWindowSystem ws;
  ws.setExecutablePath(dir.file("jigsaw"));
  ws.setCommandLineArgs({dir.file("puzzle.jig")});
  auto form = std::make_unique<GameSession>(ws);
  ASSERT_TRUE(form->board());
  QtMainWindow& w = ws.mainWidget();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_TRUE(w.borderless());
  EXPECT_EQ(w.geometry(), w.screen()->geometry());
  EXPECT_FALSE(w.statusBarVisible());
  // An empty mask is Qt's sign for no mask at all: the window is a plain rectangle.
  EXPECT_TRUE(w.mask().isEmpty());
  ws.clock.advance(2000);
  const QList<QAction*> items = w.toolbar()->actions();
  ASSERT_FALSE(items.isEmpty());
  EXPECT_EQ(items.back()->text(), QStringLiteral("00:00:02")) << "the clock is the toolbar's last item";
  // The session goes while the window system it runs on still exists.
  form.reset();
}

// The skinned window's puzzle area, full screen and the ordinary window all show the board
// through the same view: keys and the wheel zoom it, Ctrl+0 fits it, and the view is the area.
TEST(QtGameView, EveryWindowStyleZoomsItsPuzzleAreaByKeysAndWheel) {
  ensureQtApp();
  const struct {
    const char* name;
    std::function<std::vector<uint8_t>()> package;
  } styles[] = {
      {"skinned", skinnedGamePackage},
      {"full screen",
       [] {
         GamePackageOptions o;
         o.generatedPictures = 1;
         o.maxPieces = 12;
         o.windowStyle = 49;
         return makeGamePackage(o);
       }},
      {"ordinary", [] {
         GamePackageOptions o;
         o.generatedPictures = 1;
         o.maxPieces = 12;
         return makeGamePackage(o);
       }},
  };
  // Each style gets its own directory, window system and session, so no zoom carries over from the
  // one before.
  for (const auto& style : styles) {
    SCOPED_TRACE(style.name);
    TempDir dir;
    writeFileBytes(dir.file("puzzle.jig"), style.package());
    FakeTimerWindowSystem ws;
    ws.setExecutablePath(dir.file("jigsaw"));
    ws.setCommandLineArgs({dir.file("puzzle.jig")});
    auto form = std::make_unique<GameSession>(ws);
    ASSERT_TRUE(form->board());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ws.mainWidget()));
    QtPlayAreaWidget* area = ws.mainWidget().playAreaWidget();
    const PuzzleBoard& e = *form->board();
    // The zoom is read again after every key and wheel event, so v has to refer to the board's
    // live view. It must not be used once form is reset.
    const BoardView& v = e.view();
    // The view counts device pixels and the widget logical ones: a width of 280 at a ratio of 1.5
    // makes 420.
    EXPECT_EQ(v.viewWidth(), int32_t(std::lround(area->width() * area->devicePixelRatioF())));
    EXPECT_EQ(v.viewHeight(), int32_t(std::lround(area->height() * area->devicePixelRatioF())));
    // The skin's puzzle area is smaller than the assembled picture: its round has an area of its
    // own, which opens fitted; the others open at 1:1.
    const bool ownArea = std::string(style.name) == "skinned";
    EXPECT_EQ(e.hasOwnPlayArea(), ownArea);
    EXPECT_TRUE(v.showsAll()) << "opens with the whole area in view";
    EXPECT_TRUE(ownArea || v.isIdentity()) << "opens at 1:1";
    // Kept because Ctrl+0 must come back to exactly this zoom, which is 1:1 only without an area
    // of its own.
    const double opened = v.zoom();

    for (int i = 0; i < 3; ++i) QTest::keyClick(area, Qt::Key_Equal, Qt::ControlModifier);
    // Steps land on whole steps from 1:1; a fitted view's first step in goes to the next one.
    const double stepped = v.zoom();
    // Three presses give more than two full steps, as only the first can be partial: a view fitted
    // at 1.4 steps below 1:1 goes to -1, 0 and then +1, a gain of 2.4.
    EXPECT_GT(stepped, opened * std::pow(2.0, 2.0 / BoardView::kStepsPerDoubling));
    EXPECT_TRUE(ownArea || std::abs(stepped - std::pow(2.0, 3.0 / BoardView::kStepsPerDoubling)) < 1e-6) << stepped;
    const QPointF at(area->width() / 3.0, area->height() / 3.0);
    // An angle delta of 120 is one notch of a common mouse wheel, and it must zoom by one full
    // step.
    QWheelEvent in(at, area->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &in);
    EXPECT_NEAR(v.zoom(), stepped * std::pow(2.0, 1.0 / BoardView::kStepsPerDoubling), 1e-6) << "Ctrl+wheel";
    // The overview has a rectangle only while part of the area is out of view; after Ctrl+0 it
    // must be empty again.
    EXPECT_FALSE(area->overviewRect().isEmpty());
    QTest::keyClick(area, Qt::Key_0, Qt::ControlModifier);
    EXPECT_NEAR(v.zoom(), opened, 1e-9) << "Ctrl+0 fits the area again";
    EXPECT_TRUE(ownArea || v.isIdentity()) << "Ctrl+0 fits the board, which is the area";
    EXPECT_TRUE(area->overviewRect().isEmpty());
    form.reset();
  }
}

}  // namespace
