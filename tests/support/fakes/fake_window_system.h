// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A scripted window system for the session tests: message boxes and dialogs are answered from a
// script, timers fire when the test moves the clock, posted calls run when the test says so, and
// everything the session told the windows is recorded.

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/headless_host.h"
#include "platform/desktop/window_system.h"
#include "session/session_sounds.h"
#include "support/fakes/fake_html_view.h"

struct TMessageRecord {
  std::string Text;
  THostMessageType Type = hmInformation;
  THostButtons Buttons = hbOK;
  THostAnswer Answer = haOK;
};

// What a modal dialog showed and how it ended.
struct TDialogRecord {
  TDialogKind Kind = TDialogKind::dkDifficulty;
  std::string Caption;
  int32_t Result = mrNone;
  std::map<std::string, std::string> Fields;  // the kind's texts, as shown when it closed
};

class TFakeMainView : public IMainWindowView {
 public:
  TFakeMainView(int32_t AreaWidth, int32_t AreaHeight);

  void SetCaption(const std::string& caption) override { FCaption = caption; }
  std::string Caption() const override { return FCaption; }
  void SetIcon(const std::vector<uint8_t>& iconFile) override { Icon = iconFile; }
  void Show() override;
  void Hide() override;
  bool Visible() const override { return FVisible; }
  void BringToFront() override {}
  void Close() override;
  TRect Bounds() const override { return FBounds; }
  void SetBounds(const TRect& bounds) override { FBounds = bounds; }
  // Centred on the fake window system's screen (1024 x 768).
  void CenterOnScreen() override;
  void SetStatusPanelText(int32_t panel, const std::string& text) override;
  std::string StatusPanelText(int32_t panel) const override;
  void SetStatusBarVisible(bool visible) override { FStatusBarVisible = visible; }
  bool StatusBarVisible() const override { return FStatusBarVisible; }
  void SetToolbarItems(const std::vector<TViewMenuItem>& items) override { Toolbar = items; }
  void SetPopupItems(const std::vector<TViewMenuItem>& items) override { Popup = items; }
  // The bar takes kToolbarHeight pixels from the playing area, as a real window's does.
  void SetToolbarVisible(bool visible) override;
  bool ToolbarVisible() const override { return FToolbarVisible; }
  void PopupMenuAt(TPoint playAreaPoint) override { PopupsOpened.push_back(playAreaPoint); }
  void SetMenuItemChecked(int32_t handle, bool checked) override { Checked[handle] = checked; }
  void SetMenuItemCaption(int32_t handle, const std::string& caption) override { Captions[handle] = caption; }
  void SetTheme(const std::string& name, bool xpStyles) override {
    Theme = name;
    XPStyles = xpStyles;
  }
  IHostImage& PlayArea() override { return Area; }
  // Off by default: the session then opens its sounds at once, as with a view that never paints.
  bool ReportsPaints = false;
  bool ReportsPlayAreaPaints() const override { return ReportsPaints; }
  // The first frame reached the screen, as a real view reports it.
  void Painted() {
    if (OnPlayAreaPainted) OnPlayAreaPainted(this);
  }

  // ---- the skin surface: the client area holds ImageBack; the playing area fills it below the
  // banner panel unless it was placed ----
  void SetBorderless(bool borderless) override { FBorderless = borderless; }
  bool Borderless() const override { return FBorderless; }
  void SetWindowRegion(const std::vector<TRect>& rects) override { Region = rects; }
  void SetClientSize(int32_t width, int32_t height) override;
  IHostImage* BackImage() override { return &Back; }
  void PlacePlayArea(const TRect& bounds) override;
  void FillPlayArea() override;
  void SetSkinButtons(const std::vector<TSkinButtonView>& buttons) override { SkinButtons = buttons; }
  void SetBannerPanelVisible(bool visible) override;
  bool BannerPanelVisible() const override { return FBannerVisible; }
  void SetBannerPanelClientHeight(int32_t height) override;
  int32_t BannerPanelWidth() const override { return ClientWidth; }
  int32_t BannerPanelHeight() const override { return FBannerHeight; }
  void ShowBannerImage(const TBannerImageView& image) override;
  void ClearBannerImages() override { BannerImages.clear(); }
  // Text is 7 pixels a character and as high as the font's Height (12 without one); it is drawn as
  // a filled box of the font's colour, and recorded.
  TPoint TextExtent(const TViewFont& font, const std::string& text) override;
  void DrawText(TBitmap32& target, int32_t x, int32_t y, const std::string& text,
                const TViewFont& font) override;
  static constexpr int32_t kToolbarHeight = 26;

  // What the player does.
  // The window resized: the playing area takes the size, then the view reports it.
  void ResizeArea(int32_t Width, int32_t Height);
  void PressKey(uint16_t Key, TShiftState Shift = 0);
  // The close box: true when the session let the window close.
  bool ClickCloseBox();
  void ClickMenu(int32_t Handle);
  void MouseDown(int32_t X, int32_t Y, TMouseButton Button = mbLeft, TShiftState Shift = 0);
  // The toolbar or popup item with that caption, searched depth first; null when none.
  const TViewMenuItem* FindItem(const std::string& Caption, bool InPopup = false) const;

  THeadlessImage Area;
  THeadlessImage Back;
  std::vector<TRect> Region;
  int32_t ClientWidth;
  int32_t ClientHeight;
  bool AreaPlaced = false;
  TRect AreaBounds;  // where the playing area lies in the client area
  std::vector<TSkinButtonView> SkinButtons;
  std::vector<TBannerImageView> BannerImages;  // in the order first shown
  struct TTextDrawn {
    std::string Text;
    int32_t X = 0;
    int32_t Y = 0;
  };
  std::vector<TTextDrawn> TextsDrawn;
  // Where the toolkit posts the events of image buttons and banners (the window system's queue).
  std::function<void(std::function<void()>)> Post;
  // The player presses an image button and lets go over it (a click for the left button).
  void PressSkinButton(int32_t Handle, TMouseButton Button = mbLeft);
  void ClickBanner(int32_t Handle);
  const TBannerImageView* BannerImage(int32_t Handle) const;
  std::vector<uint8_t> Icon;
  std::vector<TViewMenuItem> Toolbar;
  std::vector<TViewMenuItem> Popup;
  std::map<int32_t, bool> Checked;
  std::map<int32_t, std::string> Captions;
  std::vector<TPoint> PopupsOpened;
  std::string Theme;
  bool XPStyles = false;
  bool Closed = false;
  int32_t ShowCount = 0;
  int32_t HideCount = 0;

 private:
  std::string FCaption;
  bool FVisible = false;
  TRect FBounds = Rect(0, 0, 608, 430);
  bool FStatusBarVisible = true;
  bool FToolbarVisible = true;
  bool FBorderless = false;
  bool FBannerVisible = false;
  int32_t FBannerHeight = 74;
  std::array<std::string, 4> FPanels;
};

class TFakeClipboard : public IClipboard {
 public:
  bool HasFormat(const std::string& format) override { return Data.count(format) != 0; }
  std::vector<uint8_t> GetData(const std::string& format) override { return Data[format]; }
  void SetData(const std::string& format, const std::vector<uint8_t>& data) override { Data = {{format, data}}; }
  std::map<std::string, std::vector<uint8_t>> Data;
};

class TFakeWindowSystem : public IWindowSystem {
 public:
  using TDialogScript = std::function<void(TDialogLogic&)>;

  explicit TFakeWindowSystem(int32_t AreaWidth = 640, int32_t AreaHeight = 480);
  ~TFakeWindowSystem() override;

  // ---- script ----
  // The next message box gets this answer. Unscripted: OK boxes are answered OK; a Yes/No
  // question fails the test and is answered No.
  void Answer(THostAnswer A) { FAnswers.push_back(A); }
  // The next modal dialog must be of Kind; Script acts as the player (fills fields, presses a
  // button). A script that leaves no result closes the dialog by its close box. Unscripted
  // dialogs press their first button.
  void OnDialog(TDialogKind Kind, TDialogScript Script = nullptr);
  // Shorthand: press the button with that modal result.
  void PressButton(TDialogKind Kind, int32_t Result);
  std::deque<TFileDialogResult> OpenAnswers;
  std::deque<TFileDialogResult> SaveAnswers;
  // Unanswered scripts left over (a test usually expects none).
  size_t PendingAnswers() const { return FAnswers.size(); }
  size_t PendingDialogs() const { return FDialogScripts.size(); }

  // ---- clock and loop ----
  // Moves the timers' clock and then runs the posted calls.
  void AdvanceTime(int64_t Ms);
  // Runs posted calls until none is left; the number run.
  int32_t RunPosted();
  THeadlessApplication& App() { return FApp; }

  // ---- IHostApplication ----
  std::unique_ptr<ITimer> CreateTimer() override { return FApp.CreateTimer(); }
  void SetOnIdle(TIdleEvent Handler) override { FApp.SetOnIdle(std::move(Handler)); }
  THostAnswer MessageBox(const std::string& Text, THostMessageType Type, THostButtons Buttons) override;
  TColor32 WorkspaceColor() const override { return 0xFF808080; }

  // ---- IWindowSystem ----
  int32_t ShowModal(TDialogLogic& dialog) override;
  void ShowWindow(TDialogLogic& dialog) override;
  void HideWindow(TDialogLogic& dialog) override;
  bool WindowVisible(const TDialogLogic& dialog) const override { return FVisibleWindows.count(&dialog) != 0; }
  void ReleaseWindow(TDialogLogic& dialog) override;
  TFileDialogResult OpenFileDialog(const TFileDialogOptions& options) override;
  TFileDialogResult SaveFileDialog(const TFileDialogOptions& options) override;
  void ProcessMessages() override;
  void PostCall(std::function<void()> Call) override { FPosted.push_back(std::move(Call)); }
  void Terminate() override { FTerminated = true; }
  bool Terminated() const override { return FTerminated; }
  void ReportExitFailure(const std::string& message) override { ExitFailures.push_back(message); }
  std::vector<std::string> CommandLineArgs() const override { return Args; }
  std::string ExecutablePath() const override { return ExePath; }
  std::string UserDataDir() override { return UserDir; }
  void SetApplicationTitle(const std::string& title) override { FTitle = title; }
  std::string ApplicationTitle() const override { return FTitle; }
  void SetApplicationIcon(const std::vector<uint8_t>& iconFile) override { AppIcon = iconFile; }
  void ShellOpen(const std::string& target, bool hidden) override { ShellOpened.push_back({target, hidden}); }
  TRect ScreenRect() const override { return Rect(0, 0, 1024, 768); }
  TRect WorkArea() const override { return Rect(0, 0, 1024, 740); }
  TPoint CursorPos() const override { return Cursor; }
  TColor32 ButtonFaceColor() const override { return 0xFFD4D0C8; }
  IClipboard& Clipboard() override { return FClipboard; }
  IMainWindowView& MainWindow() override { return View; }
  std::unique_ptr<IHTMLView> CreateHTMLView() override;
  bool NoHTMLEngine = false;  // as a game whose browser engine cannot be loaded

  // ---- what happened ----
  std::vector<TMessageRecord> Messages;
  // What PackageUnreadable was told, in order.
  std::vector<std::string> Unreadable;
  void PackageUnreadable(const std::string& Message) override { Unreadable.push_back(Message); }
  std::vector<std::string> ExitFailures;
  std::vector<TDialogRecord> Dialogs;
  std::vector<TFileDialogOptions> OpenAsked;
  std::vector<TFileDialogOptions> SaveAsked;
  std::vector<std::pair<std::string, bool>> ShellOpened;
  std::vector<TDialogKind> WindowsShown;  // modeless windows, in order
  std::vector<std::map<std::string, std::string>> ProgressSeen;  // each progress update
  int32_t ProcessMessagesCalls = 0;
  std::vector<uint8_t> AppIcon;
  // Every HTML view made, in order; a view is gone once its screen is.
  std::vector<TFakeHTMLView*> HTMLViews;
  // The texts of all message boxes, for assertions on their order.
  std::vector<std::string> MessageTexts() const;
  // Records of one kind.
  std::vector<TDialogRecord> DialogsOf(TDialogKind Kind) const;

  // ---- environment ----
  std::vector<std::string> Args;
  std::string ExePath;
  std::string UserDir;
  TPoint Cursor{0, 0};  // the mouse on the screen
  TFakeMainView View;

 private:
  struct TScripted {
    TDialogKind Kind;
    TDialogScript Script;
  };

  THeadlessApplication FApp;
  TFakeClipboard FClipboard;
  std::deque<THostAnswer> FAnswers;
  std::deque<TScripted> FDialogScripts;
  std::deque<std::function<void()>> FPosted;
  std::set<const TDialogLogic*> FVisibleWindows;
  bool FTerminated = false;
  std::string FTitle;
};

// The texts a dialog of any kind shows, by name.
std::map<std::string, std::string> DialogFields(const TDialogLogic& Dialog);

// Records what the session asked of its sound players, one line per call.
class TRecordingSounds : public ISessionSoundPlayers {
 public:
  explicit TRecordingSounds(std::vector<std::string>& Log) : FLog(Log) {}
  void Clear() override;
  void Add(TSoundFormat Format, TStream& Data) override;
  int32_t Count() const override { return FCount; }
  void SetContinue(int32_t Index, bool Loop) override;
  void OpenIfNeeded(int32_t Index) override;
  void Play(int32_t Index) override;
  void Stop(int32_t Index) override;
  void UnloadMidi() override;
  void StopWaveSounds() override;

 private:
  std::vector<std::string>& FLog;
  int32_t FCount = 0;
};
