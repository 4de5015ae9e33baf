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

#include "app/all_layers.h"
#include "engine/headless_host.h"
#include "platform/desktop/window_system.h"
#include "session/session_sounds.h"
#include "support/fakes/fake_html_view.h"

struct MessageRecord {
  std::string text;
  MessageBoxIcon type = MessageBoxIcon::Information;
  MessageBoxButtons buttons = MessageBoxButtons::Ok;
  MessageBoxAnswer answer = MessageBoxAnswer::Ok;
};

// What a modal dialog showed and how it ended.
struct DialogRecord {
  DialogKind kind = DialogKind::Difficulty;
  std::string caption;
  int32_t result = modal_result::kNone;
  std::map<std::string, std::string> fields;  // the kind's texts, as shown when it closed
};

class FakeMainWindowView : public MainWindowView {
 public:
  FakeMainWindowView(int32_t areaWidth, int32_t areaHeight);

  void setCaption(const std::string& caption) override { m_caption = caption; }
  std::string caption() const override { return m_caption; }
  void setIcon(const std::vector<uint8_t>& iconFile) override { icon = iconFile; }
  void show() override;
  void hide() override;
  bool visible() const override { return m_visible; }
  void bringToFront() override {}
  void close() override;
  Rect bounds() const override { return m_bounds; }
  void setBounds(const Rect& bounds) override { m_bounds = bounds; }
  // Centred on the fake window system's screen (1024 x 768).
  void centerOnScreen() override;
  void setStatusPanelText(int32_t panel, const std::string& text) override;
  std::string statusPanelText(int32_t panel) const override;
  void setAssembledShare(int32_t done, int32_t total) override { assembled = {done, total}; }
  void setStatusBarVisible(bool visible) override { m_statusBarVisible = visible; }
  bool statusBarVisible() const override { return m_statusBarVisible; }
  void setToolbarItems(const std::vector<MenuItemView>& items) override { toolbar = items; }
  void setPopupItems(const std::vector<MenuItemView>& items) override { popup = items; }
  // The bar takes kToolbarHeight pixels from the playing area, as a real window's does.
  void setToolbarVisible(bool visible) override;
  bool toolbarVisible() const override { return m_toolbarVisible; }
  void popupMenuAt(Point playAreaPoint) override { popupsOpened.push_back(playAreaPoint); }
  void setMenuItemChecked(int32_t handle, bool on) override { checked[handle] = on; }
  void setMenuItemCaption(int32_t handle, const std::string& caption) override { captions[handle] = caption; }
  void setTheme(const std::string& name, bool useXpStyles) override {
    theme = name;
    xpStyles = useXpStyles;
  }
  void setPlayAreaNotice(const std::string& text) override { notice = text; }
  PlayAreaView& playArea() override { return area; }
  // Off by default: the session then opens its sounds at once, as with a view that never paints.
  bool reportsPaints = false;
  bool reportsPlayAreaPaints() const override { return reportsPaints; }
  // The first frame reached the screen, as a real view reports it.
  void painted() {
    if (onPlayAreaPainted) onPlayAreaPainted(this);
  }

  // ---- the skin surface: the client area holds ImageBack; the playing area fills it below the
  // banner panel unless it was placed ----
  void setBorderless(bool borderless) override { m_borderless = borderless; }
  bool borderless() const override { return m_borderless; }
  void setWindowRegion(const std::vector<Rect>& rects) override { region = rects; }
  void setClientSize(int32_t width, int32_t height) override;
  PlayAreaView* backImage() override { return &back; }
  void placePlayArea(const Rect& bounds) override;
  void fillPlayArea() override;
  void setSkinButtons(const std::vector<SkinButtonView>& buttons) override { skinButtons = buttons; }
  void setBannerPanelVisible(bool visible) override;
  bool bannerPanelVisible() const override { return m_bannerVisible; }
  void setBannerPanelClientHeight(int32_t height) override;
  int32_t bannerPanelWidth() const override { return clientWidth; }
  int32_t bannerPanelHeight() const override { return m_bannerHeight; }
  void showBannerImage(const BannerImageView& image) override;
  void clearBannerImages() override { bannerImages.clear(); }
  // Text is 7 pixels a character and as high as the font's Height (12 without one); it is drawn as
  // a filled box of the font's colour, and recorded.
  Point textExtent(const ClockFontView& font, const std::string& text) override;
  void drawText(Bitmap32& target, int32_t x, int32_t y, const std::string& text,
                const ClockFontView& font) override;
  static constexpr int32_t kToolbarHeight = 26;

  // What the player does.
  // The window resized: the playing area takes the size, then the view reports it.
  void resizeArea(int32_t width, int32_t height);
  void pressKey(uint16_t key, KeyModifiers shift = 0);
  // The close box: true when the session let the window close.
  bool clickCloseBox();
  void clickMenu(int32_t handle);
  void mouseDown(int32_t x, int32_t y, MouseButton button = MouseButton::Left, KeyModifiers shift = 0);
  // The toolbar or popup item with that caption, searched depth first; null when none.
  const MenuItemView* findItem(const std::string& caption, bool inPopup = false) const;

  HeadlessPlayArea area;
  HeadlessPlayArea back;
  std::vector<Rect> region;
  int32_t clientWidth;
  int32_t clientHeight;
  bool areaPlaced = false;
  Rect areaBounds;  // where the playing area lies in the client area
  std::vector<SkinButtonView> skinButtons;
  std::vector<BannerImageView> bannerImages;  // in the order first shown
  struct TextDrawn {
    std::string text;
    int32_t x = 0;
    int32_t y = 0;
  };
  std::vector<TextDrawn> textsDrawn;
  // Where the toolkit posts the events of image buttons and banners (the window system's queue).
  std::function<void(std::function<void()>)> post;
  // The player presses an image button and lets go over it (a click for the left button).
  void pressSkinButton(int32_t handle, MouseButton button = MouseButton::Left);
  void clickBanner(int32_t handle);
  const BannerImageView* bannerImage(int32_t handle) const;
  std::vector<uint8_t> icon;
  std::vector<MenuItemView> toolbar;
  std::vector<MenuItemView> popup;
  std::map<int32_t, bool> checked;
  // Whether the item with that caption shows a check mark now: what was set last, or what it
  // was built with. False for an item that is not there.
  bool shownChecked(const std::string& caption, bool inPopup = false) const;
  Point assembled{0, 0};  // the assembled share as last set (X done, Y total)
  std::string notice;     // the word across the playing area
  std::map<int32_t, std::string> captions;
  std::vector<Point> popupsOpened;
  std::string theme;
  bool xpStyles = false;
  bool closed = false;
  int32_t showCount = 0;
  int32_t hideCount = 0;

 private:
  std::string m_caption;
  bool m_visible = false;
  Rect m_bounds = Rect{0, 0, 608, 430};
  bool m_statusBarVisible = true;
  bool m_toolbarVisible = true;
  bool m_borderless = false;
  bool m_bannerVisible = false;
  int32_t m_bannerHeight = 74;
  std::array<std::string, 4> m_panels;
};

class FakeClipboard : public Clipboard {
 public:
  bool hasFormat(const std::string& format) override { return data.count(format) != 0; }
  std::vector<uint8_t> getData(const std::string& format) override { return data[format]; }
  void setData(const std::string& format, const std::vector<uint8_t>& bytes) override { data = {{format, bytes}}; }
  std::map<std::string, std::vector<uint8_t>> data;
};

class FakeWindowSystem : public WindowSystem {
 public:
  using DialogScript = std::function<void(DialogModel&)>;

  explicit FakeWindowSystem(int32_t areaWidth = 640, int32_t areaHeight = 480);
  ~FakeWindowSystem() override;

  // ---- script ----
  // The next message box gets this answer. Unscripted: OK boxes are answered OK; a Yes/No
  // question fails the test and is answered No.
  void answer(MessageBoxAnswer a) { m_answers.push_back(a); }
  // Runs inside every message box before it is answered, as a player's doings in the nested
  // loop of a real box.
  std::function<void(const std::string& text)> duringMessage;
  // The next modal dialog must be of Kind; Script acts as the player (fills fields, presses a
  // button). A script that leaves no result closes the dialog by its close box. Unscripted
  // dialogs press their first button.
  void onDialog(DialogKind kind, DialogScript script = nullptr);
  // Shorthand: press the button with that modal result.
  void pressButton(DialogKind kind, int32_t result);
  std::deque<FileDialogResult> openAnswers;
  std::deque<FileDialogResult> saveAnswers;
  // Unanswered scripts left over (a test usually expects none).
  size_t pendingAnswers() const { return m_answers.size(); }
  size_t pendingDialogs() const { return m_dialogScripts.size(); }

  // ---- clock and loop ----
  // Moves the timers' clock and then runs the posted calls.
  void advanceTime(int64_t ms);
  // Runs posted calls until none is left; the number run.
  int32_t runPosted();
  HeadlessHostServices& app() { return m_app; }

  // ---- HostServices ----
  std::unique_ptr<Timer> createTimer() override { return m_app.createTimer(); }
  void setOnIdle(IdleHandler handler) override { m_app.setOnIdle(std::move(handler)); }
  MessageBoxAnswer messageBox(const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons) override;
  Argb32 workspaceColor() const override { return 0xFF808080; }

  // ---- WindowSystem ----
  int32_t showModal(DialogModel& dialog) override;
  void showWindow(DialogModel& dialog) override;
  void hideWindow(DialogModel& dialog) override;
  bool windowVisible(const DialogModel& dialog) const override { return m_visibleWindows.count(&dialog) != 0; }
  void releaseWindow(DialogModel& dialog) override;
  FileDialogResult openFileDialog(const FileDialogOptions& options) override;
  FileDialogResult saveFileDialog(const FileDialogOptions& options) override;
  void processMessages() override;
  void postCall(std::function<void()> call) override { m_posted.push_back(std::move(call)); }
  void terminate() override { m_terminated = true; }
  bool terminated() const override { return m_terminated; }
  void reportExitFailure(const std::string& message) override { exitFailures.push_back(message); }
  std::vector<std::string> commandLineArgs() const override { return args; }
  std::string executablePath() const override { return exePath; }
  std::string userDataDir() override { return userDir; }
  void setApplicationTitle(const std::string& title) override { m_title = title; }
  std::string applicationTitle() const override { return m_title; }
  void setApplicationIcon(const std::vector<uint8_t>& iconFile) override { appIcon = iconFile; }
  bool shellOpen(const std::string& target, bool hidden) override {
    shellOpened.push_back({target, hidden});
    return hasLauncher;
  }
  Rect screenRect() const override { return Rect{0, 0, 1024, 768}; }
  Rect workArea() const override { return Rect{0, 0, 1024, 740}; }
  Point cursorPos() const override { return cursor; }
  Argb32 buttonFaceColor() const override { return 0xFFD4D0C8; }
  Clipboard& clipboard() override { return m_clipboard; }
  MainWindowView& mainWindow() override { return view; }
  std::unique_ptr<HtmlView> createHtmlView() override;
  bool noHtmlEngine = false;  // as a game whose browser engine cannot be loaded

  // ---- what happened ----
  std::vector<MessageRecord> messages;
  // What packageUnreadable was told, in order.
  std::vector<std::string> unreadable;
  void packageUnreadable(const std::string& message) override { unreadable.push_back(message); }
  std::vector<std::string> exitFailures;
  std::vector<DialogRecord> dialogs;
  std::vector<FileDialogOptions> openAsked;
  std::vector<FileDialogOptions> saveAsked;
  std::vector<std::pair<std::string, bool>> shellOpened;
  bool hasLauncher = true;  // what shellOpen answers
  std::vector<DialogKind> windowsShown;  // modeless windows, in order
  std::vector<std::map<std::string, std::string>> progressSeen;  // each progress update
  int32_t processMessagesCalls = 0;
  std::vector<uint8_t> appIcon;
  // Every HTML view made, in order; a view is gone once its screen is.
  std::vector<FakeHtmlView*> htmlViews;
  // The texts of all message boxes, for assertions on their order.
  std::vector<std::string> messageTexts() const;
  // Records of one kind.
  std::vector<DialogRecord> dialogsOf(DialogKind kind) const;

  // ---- environment ----
  std::vector<std::string> args;
  std::string exePath;
  std::string userDir;
  Point cursor{0, 0};  // the mouse on the screen
  FakeMainWindowView view;

 private:
  struct Scripted {
    DialogKind kind;
    DialogScript script;
  };

  HeadlessHostServices m_app;
  FakeClipboard m_clipboard;
  std::deque<MessageBoxAnswer> m_answers;
  std::deque<Scripted> m_dialogScripts;
  std::deque<std::function<void()>> m_posted;
  std::set<const DialogModel*> m_visibleWindows;
  bool m_terminated = false;
  std::string m_title;
};

// The texts a dialog of any kind shows, by name.
std::map<std::string, std::string> dialogFields(const DialogModel& dialog);

// Records what the session asked of its sound players, one line per call.
class RecordingSounds : public SessionSoundPlayers {
 public:
  explicit RecordingSounds(std::vector<std::string>& log) : m_log(log) {}
  void clear() override;
  void append(SoundFormat format, ByteStream& data) override;
  int32_t count() const override { return m_count; }
  void setContinue(int32_t index, bool loop) override;
  void openIfNeeded(int32_t index) override;
  void play(int32_t index) override;
  void stop(int32_t index) override;
  void unloadMidi() override;
  void stopWaveSounds() override;

 private:
  std::vector<std::string>& m_log;
  int32_t m_count = 0;
};
