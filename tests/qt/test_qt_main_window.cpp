// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/all_layers.h"
#include "platform/codecs/ico_codec.h"
#include "platform/desktop/key_codes.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_window_system.h"
#include "qt_test_env.h"

namespace {
// Drives a real main window through its MainWindowView interface and checks the outcome on the Qt
// widgets beneath it, while simulated clicks and keys travel the other way into the view's
// handlers. Small builders make the menu descriptions that go into setToolbarItems() and
// setPopupItems(). The fixture owns the window system, and its default handler gathers command
// handles in m_clicks. Menu commands are delivered by the event loop and not inside the click, so
// a test has to run the loop before it reads m_clicks. Tests that click with the mouse first show
// the window and wait until it is exposed.
MenuItemView item(int32_t handle, const std::string& caption, bool visible = true, bool checked = false) {
  MenuItemView i;
  i.commandId = handle;
  i.caption = caption;
  i.visible = visible;
  i.checked = checked;
  return i;
}
// Handle and caption keep their defaults, so a separator is found by its position: it still takes
// up an index in the menu's action list.
MenuItemView separator() {
  MenuItemView i;
  i.kind = MenuItemKind::Separator;
  return i;
}
// Built on item(), so a submenu carries a handle and a visibility of its own besides its children.
// That is what lets "&Game" be a command and a menu at once.
MenuItemView submenu(int32_t handle, const std::string& caption, std::vector<MenuItemView> children,
                      bool visible = true) {
  MenuItemView i = item(handle, caption, visible);
  i.kind = MenuItemKind::Submenu;
  i.children = std::move(children);
  return i;
}

class QtMainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ensureQtApp();
    // The sender is compared through the MainWindowView base, the side of the window that the
    // session knows.
    m_view.onMenuItemClick = [&](EventSender* s, int32_t h) {
      EXPECT_EQ(s, static_cast<MainWindowView*>(&m_win));
      m_clicks.push_back(h);
    };
  }
  // Must stay declared above the two references, which are bound from it. They name the two sides
  // of one window: m_win for Qt's view of it, m_view for the session's.
  QtWindowSystem m_ws;
  QtMainWindow& m_win = m_ws.mainWidget();
  MainWindowView& m_view = m_ws.mainWindow();
  // Handles in order of arrival, so a test can compare the sequence and not just the set.
  std::vector<int32_t> m_clicks;

  // Matches the text as it was given, ampersand included, and skips hidden buttons. Null therefore
  // means "not on screen", which tests use to check absence as well as presence.
  QToolButton* barButton(const QString& text) {
    for (QToolButton* b : m_win.toolbar()->findChildren<QToolButton*>())
      if (b->text() == text && b->isVisible()) return b;
    return nullptr;
  }
};

TEST_F(QtMainWindowTest, TheToolbarIsBuiltFromTheItemsAndReportsClicksByHandle) {
  m_view.setToolbarItems({
      submenu(10, "&Game", {item(11, "New Game"), separator(), item(12, "Hidden", false),
                            submenu(13, "Deeper", {item(14, "Inner")}, false)}),
      item(20, "Pause"),
      item(21, "Never shown", false),
      item(0, "No action"),
  });
  m_view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_win));
  QToolButton* game = barButton("&Game");
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->menu());
  const QList<QAction*> items = game->menu()->actions();
  // Invisible entries are still added as actions, so the count is four: New Game, the separator,
  // Hidden and Deeper. The two hidden ones differ only in isVisible().
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), "New Game");
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_FALSE(items[2]->isVisible());
  EXPECT_FALSE(items[3]->isVisible()) << "a submenu below the top level follows its entry";
  ASSERT_TRUE(barButton("Pause"));
  EXPECT_FALSE(barButton("Never shown"));
  QTest::mouseClick(barButton("Pause"), Qt::LeftButton);
  QTest::mouseClick(barButton("No action"), Qt::LeftButton);
  EXPECT_TRUE(m_clicks.empty()) << "a command runs after the click has returned";
  // Arranged before the click that opens the menu: a menu popped up by a tool button can run its
  // own event loop, and code after the click would then come too late to choose an item.
  clickMenuPathWhenShown({"New Game"});
  QTest::mouseClick(game, Qt::LeftButton);
  EXPECT_TRUE(waitFor([&] { return m_clicks.size() >= 3; }));
  // Pause gives 20, opening Game gives 10 and New Game gives 11. The click on "No action", whose
  // handle is 0, came between the first two and leaves no entry.
  EXPECT_EQ(m_clicks, (std::vector<int32_t>{20, 10, 11})) << "a submenu with a command runs it as it opens";
  // Item 14 sits in a submenu that is hidden, yet it can still be looked up by its handle.
  ASSERT_TRUE(m_win.actionOf(14));
}

TEST_F(QtMainWindowTest, CheckMarksAndCaptionsAreTheSessionsToSet) {
  m_view.setToolbarItems({item(30, "Sound", true, true), submenu(40, "Options", {item(41, "Clock")})});
  QAction* sound = m_win.actionOf(30);
  ASSERT_TRUE(sound);
  EXPECT_TRUE(sound->isChecked());
  // Qt flips a checkable action by itself when it is triggered, so the next check holds only if
  // the window puts the mark back.
  sound->trigger();  // the session has not changed its mind yet
  EXPECT_TRUE(sound->isChecked());
  m_view.setMenuItemChecked(30, false);
  EXPECT_FALSE(sound->isChecked());
  sound->trigger();
  EXPECT_FALSE(sound->isChecked());
  QCoreApplication::processEvents();  // the posted commands
  m_view.setMenuItemChecked(41, true);
  EXPECT_TRUE(m_win.actionOf(41)->isChecked());
  m_view.setMenuItemCaption(30, "00:01:05");
  EXPECT_EQ(sound->text(), "00:01:05");
  // Handle 40 is a submenu on the bar, so its caption is the text of a tool button. barButton()
  // sees only visible buttons, hence the show() before the check.
  m_view.setMenuItemCaption(40, "More");
  m_view.show();
  EXPECT_TRUE(barButton("More"));
  m_view.setMenuItemChecked(999, true);  // unknown: ignored
  // One entry for each of the two triggers. Setting marks and captions from the session's side
  // must not report a command.
  EXPECT_EQ(m_clicks, (std::vector<int32_t>{30, 30}));
}

TEST_F(QtMainWindowTest, ACheckableItemShowsItsMarkOffToo) {
  MenuItemView clock = item(51, "Clock");
  // An unchecked item looks like a plain one unless this flag is set, and item() has no parameter
  // for it.
  clock.checkable = true;
  // Clock goes in twice under one handle, on the bar and inside Play. The checks below follow the
  // single action that actionOf(51) returns.
  m_view.setToolbarItems({item(50, "Help"), clock, submenu(52, "Play", {clock})});
  EXPECT_FALSE(m_win.actionOf(50)->isCheckable()) << "a plain item has no mark to show";
  {
    QAction* a = m_win.actionOf(51);
    EXPECT_TRUE(a->isCheckable());
    EXPECT_FALSE(a->isChecked());
    m_view.setMenuItemChecked(51, true);
    EXPECT_TRUE(a->isChecked());
    m_view.setMenuItemChecked(51, false);
    EXPECT_TRUE(a->isCheckable()) << "still shows the mark's place";
    // Qt would switch the mark on here. It has to be off again afterwards, and the item must still
    // be checkable.
    a->trigger();
    EXPECT_TRUE(a->isCheckable());
    EXPECT_FALSE(a->isChecked()) << "the session sets the mark";
  }
  // Lets the command posted by trigger() arrive while the window and m_clicks still exist.
  QCoreApplication::processEvents();
}

TEST_F(QtMainWindowTest, RebuildingTheToolbarReplacesItsItemsAndKeepsThePopups) {
  m_view.setToolbarItems({item(1, "One"), item(2, "Two")});
  m_view.setPopupItems({item(5, "Solve"), submenu(6, "Skins", {item(7, "Skin #1")})});
  // Handles are looked up across the bar and the popup alike, but each set call may drop only the
  // items of its own menu: 1 goes, 5 and the nested 7 stay.
  m_view.setToolbarItems({item(3, "Three")});
  EXPECT_FALSE(m_win.actionOf(1));
  EXPECT_TRUE(m_win.actionOf(3));
  EXPECT_TRUE(m_win.actionOf(5)) << "the popup keeps its items";
  EXPECT_TRUE(m_win.actionOf(7));
  EXPECT_EQ(m_win.toolbar()->actions().size(), 1);
  // An empty list is a valid way to clear the popup, and it takes the items of nested submenus
  // with it.
  m_view.setPopupItems({});
  EXPECT_FALSE(m_win.actionOf(7));
  EXPECT_TRUE(m_win.popupMenu()->isEmpty());
}

TEST_F(QtMainWindowTest, ThePopupOpensAtThePlayAreaPointAndReportsItsItem) {
  m_view.setBounds(Rect{0, 0, 608, 430});
  m_view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_win));
  m_view.setPopupItems({item(50, "Show Picture"), separator(), item(51, "Solve")});
  // Set up before popupMenuAt(), so the click is already waiting if that call does not return
  // while the menu is open.
  whenShown([&] { return static_cast<QWidget*>(m_win.popupMenu()); },
            [&](QWidget* m) {
              auto* menu = static_cast<QMenu*>(m);
              // The point is given in play area coordinates, so it has to be mapped from that
              // widget and not from the window. Two pixels of difference are tolerated.
              const QPoint expected = m_win.playAreaWidget()->mapToGlobal(QPoint(40, 30));
              EXPECT_LE((menu->pos() - expected).manhattanLength(), 2);
              // Index 2 is "Solve", because the separator counts as action 1.
              QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions()[2]).center());
            });
  m_view.popupMenuAt(Point{40, 30});
  EXPECT_TRUE(waitFor([&] { return !m_clicks.empty(); }));
  EXPECT_EQ(m_clicks, std::vector<int32_t>{51});
  EXPECT_FALSE(m_win.popupMenu()->isVisible());
}

// A command chosen from a menu may rebuild every menu, the one that delivered the click included
// (a command that starts a round does): it runs after the click has returned, and the old menus
// are freed only after that, by the event loop. Under AddressSanitizer a rebuild inside the click
// is a use after free of the clicked menu.
TEST_F(QtMainWindowTest, ACommandThatRebuildsTheMenusItCameFromRunsAfterTheClick) {
  struct Case {
    const char* name;
    bool popup;
    QStringList path;  // captions clicked in the menus that open
    QString button;    // the toolbar button that opens the first menu, if any
    int32_t handle;
  };
  const Case cases[] = {
      {"toolbar submenu item", false, {"New Game"}, "&Game", 11},
      {"toolbar item deeper down", false, {"Play", "Picture 2"}, "&Game", 14},
      {"toolbar top-level item", false, {}, "Pause", 20},
      {"popup item", true, {"Solve"}, "", 51},
      {"popup submenu item", true, {"Skins", "Skin #1"}, "", 53},
  };
  m_view.setBounds(Rect{0, 0, 608, 430});
  m_view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_win));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Used for the starting state and again inside the click handler, so the rebuilt menus have
    // the same captions and handles as those they replace.
    auto build = [&] {
      m_view.setToolbarItems({submenu(10, "&Game", {item(11, "New Game"), submenu(13, "Play", {item(14, "Picture 2")})}),
                            item(20, "Pause")});
      m_view.setPopupItems({item(51, "Solve"), submenu(52, "Skins", {item(53, "Skin #1")})});
    };
    build();
    ASSERT_TRUE(waitFor([&] { return barButton("&Game") && barButton("Pause"); }));
    // A QPointer turns null when its object is destroyed, so these two tell a retired menu from a
    // freed one without touching freed memory.
    QPointer<QMenu> oldGame = barButton("&Game")->menu();
    QPointer<QAction> oldPopupItem = m_win.popupMenu()->actions().front();
    m_clicks.clear();
    bool stillThere = false;
    // Takes the place of the fixture's handler. Opening "&Game" reports its own handle 10 first,
    // so only the handle under test may trigger the rebuild.
    m_view.onMenuItemClick = [&](EventSender*, int32_t h) {
      m_clicks.push_back(h);
      if (h != c.handle) return;
      build();
      // Read directly after the rebuild, while the click's command is still being handled: both
      // old objects must be alive at this moment.
      stillThere = oldGame && oldPopupItem;
    };
    // For "Pause" the path is empty: the button is the command itself and no menu opens.
    clickMenuPathWhenShown(c.path);
    if (c.popup)
      m_view.popupMenuAt(Point{40, 30});
    else
      QTest::mouseClick(barButton(c.button), Qt::LeftButton);
    // Looks at the last handle because an opener may come before it: "New Game" arrives as 10,
    // then 11.
    ASSERT_TRUE(waitFor([&] { return !m_clicks.empty() && m_clicks.back() == c.handle; }));
    EXPECT_TRUE(stillThere) << "the old menus are retired, not freed, by the rebuild";
    EXPECT_TRUE(waitFor([&] {
      // deleteLater() frees its object through this event. It is sent by name because a plain
      // processEvents() may leave it queued.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return !oldGame && !oldPopupItem;
    })) << "and freed by the event loop afterwards";
    ASSERT_TRUE(waitFor([&] { return barButton("&Game"); }));
    EXPECT_EQ(barButton("&Game")->menu()->actions().size(), 2);
    EXPECT_EQ(m_win.popupMenu()->actions().size(), 2);
    // A popup left open would take the mouse input meant for the next case.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
}

TEST_F(QtMainWindowTest, ToolbarItemsPastTheWindowsWidthAreReachedThroughTheOverflowButton) {
  std::vector<MenuItemView> items;
  // Handles stay distinct: the menus take 60 to 71, their single children 90 to 101, and the last
  // item 80.
  for (int i = 0; i < 12; ++i) items.push_back(submenu(60 + i, "Menu number " + std::to_string(i), {item(90 + i, "Deep")}));
  items.push_back(item(80, "Last item"));
  m_view.setToolbarItems(items);
  m_view.setBounds(Rect{0, 0, 320, 240});
  m_view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_win));
  QCoreApplication::processEvents();
  // The limit leaves 80 pixels above the 320 asked for. A bar that insisted on room for all
  // thirteen captions would go well past it.
  EXPECT_LE(m_win.width(), 400) << "the bar does not force the window wider";
  // This is the object name Qt gives its own toolbar extension button, so the lookup depends on Qt
  // and not on a name set by the window.
  auto* more = m_win.toolbar()->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  ASSERT_TRUE(more);
  ASSERT_TRUE(more->isVisible()) << "an overflow button shows the rest";
  const QImage look = more->grab().toImage();
  int dark = 0;
  // Counts pixels with a grey value below 96 of 255. A visible button whose arrow is drawn in the
  // bar's own light colour would fail here.
  for (int y = 0; y < look.height(); ++y)
    for (int x = 0; x < look.width(); ++x) dark += qGray(look.pixel(x, y)) < 96;
  EXPECT_GT(dark, 3) << "and it can be seen";
  // The player opens the overflow and clicks the last item.
  QTest::mouseClick(more, Qt::LeftButton);
  QCoreApplication::processEvents();
  QToolButton* last = nullptr;
  // Looks the button up anew on each pass, since the overflow may need several turns of the loop
  // to open. Its window must be visible too before a click makes sense.
  ASSERT_TRUE(waitFor([&] {
    last = barButton("Last item");
    return last && last->isVisible() && last->window()->isVisible();
  }));
  QTest::mouseClick(last, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(m_clicks, std::vector<int32_t>{80});
}

TEST_F(QtMainWindowTest, StatusBarHasFourPanelsOfFixedWidthsWithTheirNames) {
  const int widths[] = {50, 50, 100, 50};
  // The null entry marks the spare panel, which must exist at its width but have no caption label.
  const char* names[] = {"Pieces left", "Pieces", "Time", nullptr};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // Panels and captions are found by object name and index, StatusPanel0 to StatusPanel3, so
    // renaming them breaks this lookup.
    auto* panel = m_win.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->width(), widths[i]);
    auto* caption = m_win.findChild<QLabel*>(QStringLiteral("StatusCaption%1").arg(i));
    if (!names[i]) {
      EXPECT_FALSE(caption) << "the spare panel has no name";
      continue;
    }
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), QString::fromLatin1(names[i]) + ":");
    EXPECT_EQ(panel->toolTip(), QString::fromLatin1(names[i]));
  }
  m_view.setStatusPanelText(2, "00:00:07");
  // Valid indices are 0 to 3. A write past them is dropped and a read past them gives an empty
  // string.
  m_view.setStatusPanelText(7, "ignored");
  EXPECT_EQ(m_view.statusPanelText(2), "00:00:07");
  EXPECT_EQ(m_view.statusPanelText(7), "");
}

TEST_F(QtMainWindowTest, TheAssembledBarShowsTheShareJoined) {
  auto* bar = m_win.findChild<QProgressBar*>(QStringLiteral("AssembledBar"));
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->toolTip().isEmpty());
  // 3 of 12 gives 25 percent. A total of 0 must not be divided by: it gives 0 and hides the text.
  // 20 of 12 would be 166 and is held at 100.
  const struct {
    int32_t done, total, percent;
    bool text;
  } cases[] = {{0, 12, 0, true}, {3, 12, 25, true}, {12, 12, 100, true}, {0, 0, 0, false}, {20, 12, 100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.done << " of " << c.total);
    m_view.setAssembledShare(c.done, c.total);
    EXPECT_EQ(m_win.assembledPercent(), c.percent);
    EXPECT_EQ(bar->isTextVisible(), c.text);
    if (c.text) {
      EXPECT_EQ(bar->text(), QStringLiteral("%1% assembled").arg(c.percent));
    }
  }
}

TEST_F(QtMainWindowTest, ANoticeIsPaintedAcrossThePlayArea) {
  m_view.setBounds(Rect{0, 0, 400, 300});
  m_view.show();
  PlayAreaView& area = m_view.playArea();
  // The bitmap covers the whole play area in black, so a light pixel in the middle row can only
  // come from the notice.
  area.bitmap().setSize(area.clientWidth(), area.clientHeight());
  area.bitmap().clear(0xFF000000);
  area.invalidate();
  auto* widget = m_win.playAreaWidget();
  // grab() renders the widget on the spot, so no wait for a repaint is needed. The notice has to
  // cross the middle row to be counted.
  auto whiteInTheMiddle = [&] {
    const QImage shot = widget->grab().toImage();
    int white = 0;
    for (int x = 0; x < shot.width(); ++x) white += qRed(shot.pixel(x, shot.height() / 2)) > 200;
    return white;
  };
  EXPECT_EQ(whiteInTheMiddle(), 0);
  m_view.setPlayAreaNotice("Paused");
  EXPECT_EQ(widget->notice(), "Paused");
  EXPECT_GT(whiteInTheMiddle(), 10);
  // Empty text is how a notice is taken away. The bitmap beneath must show again without being
  // redrawn by the test.
  m_view.setPlayAreaNotice("");
  EXPECT_EQ(whiteInTheMiddle(), 0);
}

TEST_F(QtMainWindowTest, ThePlayAreaFillsWhatTheBarsLeaveAtOnceEvenWhileHidden) {
  m_view.setToolbarItems({item(1, "Game")});
  // The window is never shown in this test, so the sizes read below must come from the setters
  // themselves and not from a later layout pass.
  m_view.setBounds(Rect{10, 20, 10 + 640, 20 + 480});
  const int full = m_view.playArea().clientHeight();
  EXPECT_EQ(m_view.playArea().clientWidth(), 640);
  EXPECT_LT(full, 480);
  m_view.setStatusBarVisible(false);
  m_view.setToolbarVisible(false);
  EXPECT_FALSE(m_view.statusBarVisible());
  EXPECT_FALSE(m_view.toolbarVisible());
  EXPECT_EQ(m_view.playArea().clientHeight(), 480) << "read right after the change, before any show";
  // Hiding the bars gives their room to the play area and leaves the outer bounds alone: 10 + 640
  // = 650 and 20 + 480 = 500.
  const Rect b = m_view.bounds();
  EXPECT_EQ(b, (Rect{10, 20, 650, 500}));
}

TEST_F(QtMainWindowTest, OuterBoundsSetBeforeTheFirstShowHoldOnceTheFrameIsKnown) {
  const Rect wanted = Rect{20, 30, 20 + 500, 30 + 400};
  m_view.setBounds(wanted);  // hidden: the frame is not known yet
  m_view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_win));
  // The frame becomes known some time after show(), and the window may then have to correct
  // itself, so the bounds are polled for up to 1500 ms.
  EXPECT_TRUE(waitFor([&] { return m_view.bounds() == wanted; }, 1500))
      << "bounds " << m_view.bounds().left << "," << m_view.bounds().top << " " << m_view.bounds().width() << "x"
      << m_view.bounds().height();
}

TEST_F(QtMainWindowTest, KeysOnTheWindowAndOnThePlayAreaReachTheSession) {
  std::vector<std::pair<uint16_t, KeyModifiers>> keys;
  // QTest sends a press of Ctrl itself before the A. Codes 16 to 18 are left out so that only the
  // two keys under test are counted.
  m_view.onKeyDown = [&](EventSender*, uint16_t& key, KeyModifiers s) {
    // Shift, Ctrl and Alt are keys of their own too, as on the desktop the game came from.
    if (key < 16 || key > 18) keys.push_back({key, s});
  };
  m_view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_win));
  QTest::keyClick(m_win.playAreaWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&m_win, Qt::Key_F11);
  // Exactly two: a key pressed on the play area must not be reported a second time by the window
  // around it.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], (std::pair<uint16_t, KeyModifiers>{65, key_modifier::kCtrl}));
  EXPECT_EQ(keys[1].first, key_code::kF11);
}

TEST_F(QtMainWindowTest, PressesOnThePlayAreaAreReportedWithTheViewAsSender) {
  std::vector<MouseButton> buttons;
  // Coordinates are relative to the play area, so 33, 44 must arrive unchanged whatever the bars
  // take up. Releases are not collected, so two clicks make two entries.
  m_view.onPlayAreaMouseDown = [&](EventSender* s, MouseButton b, KeyModifiers, int32_t x, int32_t y) {
    EXPECT_EQ(s, static_cast<MainWindowView*>(&m_win));
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
    buttons.push_back(b);
  };
  m_view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_win));
  QTest::mouseClick(m_win.playAreaWidget(), Qt::RightButton, Qt::NoModifier, QPoint(33, 44));
  QTest::mouseClick(m_win.playAreaWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(33, 44));
  EXPECT_EQ(buttons, (std::vector<MouseButton>{MouseButton::Right, MouseButton::Left}));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu of Qt's own on a right click";
}

TEST_F(QtMainWindowTest, TheCloseBoxAsksTheSessionAndACloseItAllowsTerminates) {
  int asked = 0;
  bool allow = false;
  m_view.onCloseQuery = [&](EventSender*, bool& can) {
    ++asked;
    can = allow;
  };
  m_view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_win));
  // The qualified name picks Qt's own close(), which takes the route of the close box. The view's
  // close() is a different call that does not ask.
  m_win.QMainWindow::close();
  EXPECT_EQ(asked, 1);
  // A refused close changes nothing: the window stays up and the application goes on.
  EXPECT_TRUE(m_view.visible());
  EXPECT_FALSE(m_ws.terminated());
  allow = true;
  m_win.QMainWindow::close();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(m_view.visible());
  EXPECT_TRUE(m_ws.terminated());
}

TEST_F(QtMainWindowTest, CloseDoesNotAskAgain) {
  int asked = 0;
  m_view.onCloseQuery = [&](EventSender*, bool&) { ++asked; };
  m_view.show();
  // The session's own close() is already a decision, so it ends the application without running
  // the query.
  m_view.close();
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(m_ws.terminated());
}

TEST_F(QtMainWindowTest, ThemesAreStyleSheetsThatOnlyReachOurOwnWidgets) {
  struct Case {
    const char* name;
    bool xp;
    const char* mustContain;
  };
  // The same name can give two looks, as "Default" does with and without xp. An unknown name takes
  // the colours of "Default" but is still what themeName() returns.
  const Case cases[] = {{"Default", false, "#d4d0c8"}, {"Default", true, "#ece9d8"}, {"OfficeXP", true, "#316ac5"},
                        {"Stripes", true, "spread:repeat"}, {"Unknown", true, "#ece9d8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.xp ? " xp" : ""));
    m_view.setTheme(c.name, c.xp);
    EXPECT_EQ(m_win.themeName(), c.name);
    EXPECT_TRUE(m_win.styleSheet().contains(QLatin1String(c.mustContain)));
    // A style sheet set on a window also applies to its child widgets, so each rule must start
    // with an id selector. The check works line by line and therefore expects every rule to sit on
    // one line.
    for (const QString& rule : m_win.styleSheet().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      EXPECT_TRUE(rule.startsWith(QLatin1String("QToolBar#jigToolbar")) || rule.startsWith(QLatin1String("QMenu#jig")))
          << rule.toStdString();
  }
}

TEST_F(QtMainWindowTest, CaptionAndIconFromIcoBytes) {
  m_view.setCaption("Tovimar Jigsaw");
  EXPECT_EQ(m_view.caption(), "Tovimar Jigsaw");
  // Bytes that do not decode leave the icon as it was, which here is still none.
  m_view.setIcon({1, 2, 3});  // not an icon file: the default one stays
  EXPECT_TRUE(m_win.windowIcon().isNull());
  const std::vector<uint8_t> ico = encodeIco({Bitmap32(32, 32, color32(250, 160, 20))});
  m_view.setIcon(ico);
  ASSERT_FALSE(m_win.windowIcon().isNull());
  // Asked for at the encoded size, so no scaling blurs the colour and the pixel can be compared
  // exactly.
  const QImage shown = m_win.windowIcon().pixmap(32, 32).toImage();
  EXPECT_EQ(pixelAt(shown, 16, 16), color32(250, 160, 20));
}
}  // namespace
