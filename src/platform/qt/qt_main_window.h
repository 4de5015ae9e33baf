// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <map>
#include <optional>
#include <QPointer>
#include <vector>

#include "platform/desktop/main_window_view.h"
#include "platform/qt/qt_play_area_widget.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

class QtBannerWidget;
class QtSkinButton;

// The main window: a menu-bar style toolbar, the banner panel, the playing area and a status bar
// of four panels. It shows what the session sets and reports keys, presses, clicks and close
// requests; the session decides what they mean.
class QtMainWindow : public QMainWindow, public MainWindowView {
  Q_OBJECT
 public:
  explicit QtMainWindow(QWidget* parent = nullptr);
  ~QtMainWindow() override;

  void setCaption(const std::string& caption) override;
  std::string caption() const override;
  void setIcon(const std::vector<uint8_t>& iconFile) override;

  void show() override;
  void hide() override;
  bool visible() const override { return isVisible(); }
  void bringToFront() override;
  void close() override;

  Rect bounds() const override;
  void setBounds(const Rect& bounds) override;
  void centerOnScreen() override;

  void setStatusPanelText(int32_t panel, const std::string& text) override;
  std::string statusPanelText(int32_t panel) const override;
  void setAssembledShare(int32_t done, int32_t total) override;
  void setStatusBarVisible(bool visible) override;
  bool statusBarVisible() const override { return m_statusVisible; }

  void setToolbarItems(const std::vector<MenuItemView>& items) override;
  void setPopupItems(const std::vector<MenuItemView>& items) override;
  void setToolbarVisible(bool visible) override;
  bool toolbarVisible() const override { return m_toolbarVisible; }
  void popupMenuAt(Point playAreaPoint) override;
  void setMenuItemChecked(int32_t handle, bool checked) override;
  void setMenuItemCaption(int32_t handle, const std::string& caption) override;

  void setTheme(const std::string& name, bool xpStyles) override;

  void setPlayAreaNotice(const std::string& text) override;
  PlayAreaView& playArea() override { return *m_playArea; }
  bool reportsPlayAreaPaints() const override { return true; }

  // ---- skin surface (qt_main_window_skin.cpp) ----
  void setBorderless(bool borderless) override;
  bool borderless() const override;
  void setWindowRegion(const std::vector<Rect>& rects) override;
  void setClientSize(int32_t width, int32_t height) override;
  PlayAreaView* backImage() override;
  void placePlayArea(const Rect& bounds) override;
  void fillPlayArea() override;
  void setSkinButtons(const std::vector<SkinButtonView>& buttons) override;
  void setBannerPanelVisible(bool visible) override;
  bool bannerPanelVisible() const override { return m_bannerVisible; }
  void setBannerPanelClientHeight(int32_t height) override;
  int32_t bannerPanelWidth() const override;
  int32_t bannerPanelHeight() const override;
  void showBannerImage(const BannerImageView& image) override;
  void clearBannerImages() override;
  Point textExtent(const ClockFontView& font, const std::string& text) override;
  void drawText(Bitmap32& target, int32_t x, int32_t y, const std::string& text,
                const ClockFontView& font) override;
  // For tests: ImageBack, the banner panel, the live skin buttons and banner pictures.
  QtPlayAreaWidget* backWidget() const { return m_back; }
  QWidget* bannerPanel() const { return m_banner; }
  std::vector<QtSkinButton*> skinButtonWidgets() const;
  QtBannerWidget* bannerWidget(int32_t handle) const;

  // Called once the window has closed for good (the session allowed it, or close()).
  std::function<void()> onClosed;

  // For the window system and tests.
  QtPlayAreaWidget* playAreaWidget() const { return m_playArea; }
  QToolBar* toolbar() const { return m_toolbar; }
  // The assembled bar's value in percent, for tests.
  int32_t assembledPercent() const;
  QMenu* popupMenu() const { return m_popup; }
  const std::string& themeName() const { return m_theme; }
  // The toolbar or popup action of an item handle, or null.
  QAction* actionOf(int32_t handle) const;
  // Drops the hover look of toolbar buttons the mouse has left while a modal window held it.
  void clearStaleHover();
  // Lays the children out now, so that sizes read right after a change are the new ones.
  void syncLayout();

 protected:
  void closeEvent(QCloseEvent* event) override;
  QMenu* createPopupMenu() override { return nullptr; }
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void keyDown(uint16_t key, KeyModifiers shift);
  QMargins frameMargins() const;
  void frameMayHaveChanged();
  void addItems(QWidget* menuOrBar, const std::vector<MenuItemView>& items, bool topLevel);
  QAction* makeAction(const MenuItemView& item, QObject* parent);
  void rebuildRegistry();
  void setupSkinSurface(QWidget* central);
  // A shaped window keeps the skin's client size and shape when the toolbar comes or goes.
  void skinBarsChanged();
  void applyMask();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QToolBar* m_toolbar;
  QWidget* m_banner;
  QtPlayAreaWidget* m_playArea;
  QMenu* m_popup;
  std::array<QLabel*, 4> m_panels{};
  QProgressBar* m_assembled = nullptr;
  std::map<int32_t, std::vector<QAction*>> m_actions;  // item handle -> its actions
  std::map<int32_t, QToolButton*> m_buttons;            // toolbar submenu buttons by handle
  std::string m_theme = "OfficeXP";
  bool m_statusVisible = true;
  bool m_toolbarVisible = true;
  bool m_closingForGood = false;
  bool m_resizePosted = false;  // a resize report is on its way
  std::optional<Rect> m_bounds;  // the outer bounds last asked for
  QMargins m_boundsMargins;       // the frame they were applied with
  QTimer m_frameTimer;
  int m_frameChecks = 0;

  QtPlayAreaWidget* m_back = nullptr;  // ImageBack: the skin picture behind the playing area
  bool m_areaPlaced = false;
  std::vector<Rect> m_region;         // the shape asked for, in ImageBack's coordinates
  std::optional<QSize> m_clientSize;  // the skin's client size, while the window is shaped
  bool m_bannerVisible = false;
  std::vector<QPointer<QtSkinButton>> m_skinButtons;
  std::map<int32_t, QPointer<QtBannerWidget>> m_bannerImages;
};

// The style sheet of a toolbar theme ("Default", "OfficeXP", "Stripes"); unknown names give the
// default look.
QString qtThemeStyleSheet(const std::string& name, bool xpStyles);

}  // namespace jig::qtui
