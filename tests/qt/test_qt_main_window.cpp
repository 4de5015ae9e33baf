// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "qt_test_env.h"
#include "platform/codecs/ico_codec.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_window_system.h"

namespace {
TViewMenuItem Item(int32_t handle, const std::string& caption, bool visible = true, bool checked = false) {
  TViewMenuItem i;
  i.Handle = handle;
  i.Caption = caption;
  i.Visible = visible;
  i.Checked = checked;
  return i;
}
TViewMenuItem Separator() {
  TViewMenuItem i;
  i.Kind = TViewMenuItemKind::mkSeparator;
  return i;
}
TViewMenuItem Submenu(int32_t handle, const std::string& caption, std::vector<TViewMenuItem> children,
                      bool visible = true) {
  TViewMenuItem i = Item(handle, caption, visible);
  i.Kind = TViewMenuItemKind::mkSubmenu;
  i.Children = std::move(children);
  return i;
}

class QtMainWindow : public testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    view.OnMenuItemClick = [&](TObject* s, int32_t h) {
      EXPECT_EQ(s, static_cast<IMainWindowView*>(&win));
      clicks.push_back(h);
    };
  }
  TQtWindowSystem ws;
  TQtMainWindow& win = ws.MainWidget();
  IMainWindowView& view = ws.MainWindow();
  std::vector<int32_t> clicks;

  QToolButton* BarButton(const QString& text) {
    for (QToolButton* b : win.Toolbar()->findChildren<QToolButton*>())
      if (b->text() == text && b->isVisible()) return b;
    return nullptr;
  }
};

TEST_F(QtMainWindow, TheToolbarIsBuiltFromTheItemsAndReportsClicksByHandle) {
  view.SetToolbarItems({
      Submenu(10, "&Game", {Item(11, "New Game"), Separator(), Item(12, "Hidden", false),
                            Submenu(13, "Deeper", {Item(14, "Inner")}, false)}),
      Item(20, "Pause"),
      Item(21, "Never shown", false),
      Item(0, "No action"),
  });
  view.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  QToolButton* game = BarButton("&Game");
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->menu());
  const QList<QAction*> items = game->menu()->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), "New Game");
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_FALSE(items[2]->isVisible());
  EXPECT_FALSE(items[3]->isVisible()) << "a submenu below the top level follows its entry";
  ASSERT_TRUE(BarButton("Pause"));
  EXPECT_FALSE(BarButton("Never shown"));
  QTest::mouseClick(BarButton("Pause"), Qt::LeftButton);
  QTest::mouseClick(BarButton("No action"), Qt::LeftButton);
  EXPECT_TRUE(clicks.empty()) << "a command runs after the click has returned";
  ClickMenuPathWhenShown({"New Game"});
  QTest::mouseClick(game, Qt::LeftButton);
  EXPECT_TRUE(WaitFor([&] { return clicks.size() >= 3; }));
  EXPECT_EQ(clicks, (std::vector<int32_t>{20, 10, 11})) << "a submenu with a command runs it as it opens";
  ASSERT_TRUE(win.ActionOf(14));
}

TEST_F(QtMainWindow, CheckMarksAndCaptionsAreTheSessionsToSet) {
  view.SetToolbarItems({Item(30, "Sound", true, true), Submenu(40, "Options", {Item(41, "Clock")})});
  QAction* sound = win.ActionOf(30);
  ASSERT_TRUE(sound);
  EXPECT_TRUE(sound->isChecked());
  sound->trigger();  // the session has not changed its mind yet
  EXPECT_TRUE(sound->isChecked());
  view.SetMenuItemChecked(30, false);
  EXPECT_FALSE(sound->isChecked());
  sound->trigger();
  EXPECT_FALSE(sound->isChecked());
  QCoreApplication::processEvents();  // the posted commands
  view.SetMenuItemChecked(41, true);
  EXPECT_TRUE(win.ActionOf(41)->isChecked());
  view.SetMenuItemCaption(30, "00:01:05");
  EXPECT_EQ(sound->text(), "00:01:05");
  view.SetMenuItemCaption(40, "More");
  view.Show();
  EXPECT_TRUE(BarButton("More"));
  view.SetMenuItemChecked(999, true);  // unknown: ignored
  EXPECT_EQ(clicks, (std::vector<int32_t>{30, 30}));
}

TEST_F(QtMainWindow, RebuildingTheToolbarReplacesItsItemsAndKeepsThePopups) {
  view.SetToolbarItems({Item(1, "One"), Item(2, "Two")});
  view.SetPopupItems({Item(5, "Solve"), Submenu(6, "Skins", {Item(7, "Skin #1")})});
  view.SetToolbarItems({Item(3, "Three")});
  EXPECT_FALSE(win.ActionOf(1));
  EXPECT_TRUE(win.ActionOf(3));
  EXPECT_TRUE(win.ActionOf(5)) << "the popup keeps its items";
  EXPECT_TRUE(win.ActionOf(7));
  EXPECT_EQ(win.Toolbar()->actions().size(), 1);
  view.SetPopupItems({});
  EXPECT_FALSE(win.ActionOf(7));
  EXPECT_TRUE(win.PopupMenu()->isEmpty());
}

TEST_F(QtMainWindow, ThePopupOpensAtThePlayAreaPointAndReportsItsItem) {
  view.SetBounds(Rect(0, 0, 608, 430));
  view.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  view.SetPopupItems({Item(50, "Show Picture"), Separator(), Item(51, "Solve")});
  WhenShown([&] { return static_cast<QWidget*>(win.PopupMenu()); },
            [&](QWidget* m) {
              auto* menu = static_cast<QMenu*>(m);
              const QPoint expected = win.PlayAreaWidget()->mapToGlobal(QPoint(40, 30));
              EXPECT_LE((menu->pos() - expected).manhattanLength(), 2);
              QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions()[2]).center());
            });
  view.PopupMenuAt(TPoint{40, 30});
  EXPECT_TRUE(WaitFor([&] { return !clicks.empty(); }));
  EXPECT_EQ(clicks, std::vector<int32_t>{51});
  EXPECT_FALSE(win.PopupMenu()->isVisible());
}

// A command chosen from a menu may rebuild every menu, the one that delivered the click included
// (a command that starts a round does): it runs after the click has returned, and the old menus
// are freed only after that, by the event loop. Under AddressSanitizer a rebuild inside the click
// is a use after free of the clicked menu.
TEST_F(QtMainWindow, ACommandThatRebuildsTheMenusItCameFromRunsAfterTheClick) {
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
  view.SetBounds(Rect(0, 0, 608, 430));
  view.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto build = [&] {
      view.SetToolbarItems({Submenu(10, "&Game", {Item(11, "New Game"), Submenu(13, "Play", {Item(14, "Picture 2")})}),
                            Item(20, "Pause")});
      view.SetPopupItems({Item(51, "Solve"), Submenu(52, "Skins", {Item(53, "Skin #1")})});
    };
    build();
    ASSERT_TRUE(WaitFor([&] { return BarButton("&Game") && BarButton("Pause"); }));
    QPointer<QMenu> oldGame = BarButton("&Game")->menu();
    QPointer<QAction> oldPopupItem = win.PopupMenu()->actions().front();
    clicks.clear();
    bool stillThere = false;
    view.OnMenuItemClick = [&](TObject*, int32_t h) {
      clicks.push_back(h);
      if (h != c.handle) return;
      build();
      stillThere = oldGame && oldPopupItem;
    };
    ClickMenuPathWhenShown(c.path);
    if (c.popup)
      view.PopupMenuAt(TPoint{40, 30});
    else
      QTest::mouseClick(BarButton(c.button), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !clicks.empty() && clicks.back() == c.handle; }));
    EXPECT_TRUE(stillThere) << "the old menus are retired, not freed, by the rebuild";
    EXPECT_TRUE(WaitFor([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return !oldGame && !oldPopupItem;
    })) << "and freed by the event loop afterwards";
    ASSERT_TRUE(WaitFor([&] { return BarButton("&Game"); }));
    EXPECT_EQ(BarButton("&Game")->menu()->actions().size(), 2);
    EXPECT_EQ(win.PopupMenu()->actions().size(), 2);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
}

TEST_F(QtMainWindow, StatusBarHasFourPanelsOfFixedWidths) {
  const QList<QLabel*> panels = win.statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(panels.size(), 4);
  const int widths[] = {50, 50, 100, 50};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(win.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->width(), widths[i]);
  view.SetStatusPanelText(2, "00:00:07");
  view.SetStatusPanelText(7, "ignored");
  EXPECT_EQ(view.StatusPanelText(2), "00:00:07");
  EXPECT_EQ(view.StatusPanelText(7), "");
}

TEST_F(QtMainWindow, ThePlayAreaFillsWhatTheBarsLeaveAtOnceEvenWhileHidden) {
  view.SetToolbarItems({Item(1, "Game")});
  view.SetBounds(Rect(10, 20, 10 + 640, 20 + 480));
  const int full = view.PlayArea().ClientHeight();
  EXPECT_EQ(view.PlayArea().ClientWidth(), 640);
  EXPECT_LT(full, 480);
  view.SetStatusBarVisible(false);
  view.SetToolbarVisible(false);
  EXPECT_FALSE(view.StatusBarVisible());
  EXPECT_FALSE(view.ToolbarVisible());
  EXPECT_EQ(view.PlayArea().ClientHeight(), 480) << "read right after the change, before any show";
  const TRect b = view.Bounds();
  EXPECT_EQ(b, Rect(10, 20, 650, 500));
}

TEST_F(QtMainWindow, OuterBoundsSetBeforeTheFirstShowHoldOnceTheFrameIsKnown) {
  const TRect wanted = Rect(20, 30, 20 + 500, 30 + 400);
  view.SetBounds(wanted);  // hidden: the frame is not known yet
  view.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  EXPECT_TRUE(WaitFor([&] { return view.Bounds() == wanted; }, 1500))
      << "bounds " << view.Bounds().Left << "," << view.Bounds().Top << " " << view.Bounds().Width() << "x"
      << view.Bounds().Height();
}

TEST_F(QtMainWindow, KeysOnTheWindowAndOnThePlayAreaReachTheSession) {
  std::vector<std::pair<uint16_t, TShiftState>> keys;
  view.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState s) {
    // Shift, Ctrl and Alt are keys of their own too, as on the desktop the game came from.
    if (key < 16 || key > 18) keys.push_back({key, s});
  };
  view.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  QTest::keyClick(win.PlayAreaWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&win, Qt::Key_F11);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], (std::pair<uint16_t, TShiftState>{65, ssCtrl}));
  EXPECT_EQ(keys[1].first, vkF11);
}

TEST_F(QtMainWindow, PressesOnThePlayAreaAreReportedWithTheViewAsSender) {
  std::vector<TMouseButton> buttons;
  view.OnPlayAreaMouseDown = [&](TObject* s, TMouseButton b, TShiftState, int32_t x, int32_t y) {
    EXPECT_EQ(s, static_cast<IMainWindowView*>(&win));
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
    buttons.push_back(b);
  };
  view.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  QTest::mouseClick(win.PlayAreaWidget(), Qt::RightButton, Qt::NoModifier, QPoint(33, 44));
  QTest::mouseClick(win.PlayAreaWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(33, 44));
  EXPECT_EQ(buttons, (std::vector<TMouseButton>{mbRight, mbLeft}));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu of Qt's own on a right click";
}

TEST_F(QtMainWindow, TheCloseBoxAsksTheSessionAndACloseItAllowsTerminates) {
  int asked = 0;
  bool allow = false;
  view.OnCloseQuery = [&](TObject*, bool& can) {
    ++asked;
    can = allow;
  };
  view.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
  win.close();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(view.Visible());
  EXPECT_FALSE(ws.Terminated());
  allow = true;
  win.close();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(view.Visible());
  EXPECT_TRUE(ws.Terminated());
}

TEST_F(QtMainWindow, CloseDoesNotAskAgain) {
  int asked = 0;
  view.OnCloseQuery = [&](TObject*, bool&) { ++asked; };
  view.Show();
  view.Close();
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(ws.Terminated());
}

TEST_F(QtMainWindow, ThemesAreStyleSheetsThatOnlyReachOurOwnWidgets) {
  struct Case {
    const char* name;
    bool xp;
    const char* mustContain;
  };
  const Case cases[] = {{"Default", false, "#d4d0c8"}, {"Default", true, "#ece9d8"}, {"OfficeXP", true, "#316ac5"},
                        {"Stripes", true, "spread:repeat"}, {"Unknown", true, "#ece9d8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.xp ? " xp" : ""));
    view.SetTheme(c.name, c.xp);
    EXPECT_EQ(win.ThemeName(), c.name);
    EXPECT_TRUE(win.styleSheet().contains(QLatin1String(c.mustContain)));
    for (const QString& rule : win.styleSheet().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
      EXPECT_TRUE(rule.startsWith(QLatin1String("QToolBar#jigToolbar")) || rule.startsWith(QLatin1String("QMenu#jig")))
          << rule.toStdString();
  }
}

TEST_F(QtMainWindow, CaptionAndIconFromIcoBytes) {
  view.SetCaption("Tovimar Jigsaw");
  EXPECT_EQ(view.Caption(), "Tovimar Jigsaw");
  view.SetIcon({1, 2, 3});  // not an icon file: the default one stays
  EXPECT_TRUE(win.windowIcon().isNull());
  const std::vector<uint8_t> ico = EncodeIco({TBitmap32(32, 32, Color32(250, 160, 20))});
  view.SetIcon(ico);
  ASSERT_FALSE(win.windowIcon().isNull());
  const QImage shown = win.windowIcon().pixmap(32, 32).toImage();
  EXPECT_EQ(PixelAt(shown, 16, 16), Color32(250, 160, 20));
}
}  // namespace
