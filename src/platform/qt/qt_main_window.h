// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <map>
#include <optional>
#include <QPointer>
#include <vector>

#include "platform/qt/qt_play_area_widget.h"
#include "platform/desktop/window_system.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TQtBannerImage;
class TQtSkinButton;

// The main window: a menu-bar style toolbar, the banner panel, the playing area and a status bar
// of four panels. It shows what the session sets and reports keys, presses, clicks and close
// requests; the session decides what they mean.
class TQtMainWindow : public QMainWindow, public IMainWindowView {
  Q_OBJECT
 public:
  explicit TQtMainWindow(QWidget* parent = nullptr);
  ~TQtMainWindow() override;

  void SetCaption(const std::string& caption) override;
  std::string Caption() const override;
  void SetIcon(const std::vector<uint8_t>& iconFile) override;

  void Show() override;
  void Hide() override;
  bool Visible() const override { return isVisible(); }
  void BringToFront() override;
  void Close() override;

  TRect Bounds() const override;
  void SetBounds(const TRect& bounds) override;
  void CenterOnScreen() override;

  void SetStatusPanelText(int32_t panel, const std::string& text) override;
  std::string StatusPanelText(int32_t panel) const override;
  void SetStatusBarVisible(bool visible) override;
  bool StatusBarVisible() const override { return FStatusVisible; }

  void SetToolbarItems(const std::vector<TViewMenuItem>& items) override;
  void SetPopupItems(const std::vector<TViewMenuItem>& items) override;
  void SetToolbarVisible(bool visible) override;
  bool ToolbarVisible() const override { return FToolbarVisible; }
  void PopupMenuAt(TPoint playAreaPoint) override;
  void SetMenuItemChecked(int32_t handle, bool checked) override;
  void SetMenuItemCaption(int32_t handle, const std::string& caption) override;

  void SetTheme(const std::string& name, bool xpStyles) override;

  IHostImage& PlayArea() override { return *FPlayArea; }
  bool ReportsPlayAreaPaints() const override { return true; }

  // ---- skin surface (qt_main_window_skin.cpp) ----
  void SetBorderless(bool borderless) override;
  bool Borderless() const override;
  void SetWindowRegion(const std::vector<TRect>& rects) override;
  void SetClientSize(int32_t width, int32_t height) override;
  IHostImage* BackImage() override;
  void PlacePlayArea(const TRect& bounds) override;
  void FillPlayArea() override;
  void SetSkinButtons(const std::vector<TSkinButtonView>& buttons) override;
  void SetBannerPanelVisible(bool visible) override;
  bool BannerPanelVisible() const override { return FBannerVisible; }
  void SetBannerPanelClientHeight(int32_t height) override;
  int32_t BannerPanelWidth() const override;
  int32_t BannerPanelHeight() const override;
  void ShowBannerImage(const TBannerImageView& image) override;
  void ClearBannerImages() override;
  TPoint TextExtent(const TViewFont& font, const std::string& text) override;
  void DrawText(TBitmap32& target, int32_t x, int32_t y, const std::string& text,
                const TViewFont& font) override;
  // For tests: ImageBack, the banner panel, the live skin buttons and banner pictures.
  TQtHostImage* BackWidget() const { return FBack; }
  QWidget* BannerPanel() const { return FBanner; }
  std::vector<TQtSkinButton*> SkinButtonWidgets() const;
  TQtBannerImage* BannerWidget(int32_t handle) const;

  // Called once the window has closed for good (the session allowed it, or Close()).
  std::function<void()> OnClosed;

  // For the window system and tests.
  TQtHostImage* PlayAreaWidget() const { return FPlayArea; }
  QToolBar* Toolbar() const { return FToolbar; }
  QMenu* PopupMenu() const { return FPopup; }
  const std::string& ThemeName() const { return FTheme; }
  // The toolbar or popup action of an item handle, or null.
  QAction* ActionOf(int32_t handle) const;
  // Drops the hover look of toolbar buttons the mouse has left while a modal window held it.
  void ClearStaleHover();
  // Lays the children out now, so that sizes read right after a change are the new ones.
  void SyncLayout();

 protected:
  void closeEvent(QCloseEvent* event) override;
  QMenu* createPopupMenu() override { return nullptr; }
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void KeyDown(uint16_t key, TShiftState shift);
  QMargins FrameMargins() const;
  void FrameMayHaveChanged();
  void AddItems(QWidget* menuOrBar, const std::vector<TViewMenuItem>& items, bool topLevel);
  QAction* MakeAction(const TViewMenuItem& item, QObject* parent);
  void RebuildRegistry();
  void SetupSkinSurface(QWidget* central);
  // A shaped window keeps the skin's client size and shape when the toolbar comes or goes.
  void SkinBarsChanged();
  void ApplyMask();
  bool eventFilter(QObject* watched, QEvent* event) override;

  QToolBar* FToolbar;
  QWidget* FBanner;
  TQtHostImage* FPlayArea;
  QMenu* FPopup;
  std::array<QLabel*, 4> FPanels{};
  std::map<int32_t, std::vector<QAction*>> FActions;  // item handle -> its actions
  std::map<int32_t, QToolButton*> FButtons;            // toolbar submenu buttons by handle
  std::string FTheme = "OfficeXP";
  bool FStatusVisible = true;
  bool FToolbarVisible = true;
  bool FClosingForGood = false;
  bool FResizePosted = false;  // a resize report is on its way
  std::optional<TRect> FBounds;  // the outer bounds last asked for
  QMargins FBoundsMargins;       // the frame they were applied with
  QTimer FFrameTimer;
  int FFrameChecks = 0;

  TQtHostImage* FBack = nullptr;  // ImageBack: the skin picture behind the playing area
  bool FAreaPlaced = false;
  std::vector<TRect> FRegion;         // the shape asked for, in ImageBack's coordinates
  std::optional<QSize> FClientSize;  // the skin's client size, while the window is shaped
  bool FBannerVisible = false;
  std::vector<QPointer<TQtSkinButton>> FSkinButtons;
  std::map<int32_t, QPointer<TQtBannerImage>> FBannerImages;
};

// The style sheet of a toolbar theme ("Default", "OfficeXP", "Stripes"); unknown names give the
// default look.
QString QtThemeStyleSheet(const std::string& name, bool xpStyles);
