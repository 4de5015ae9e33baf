// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bitmap32.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/html_view.h"
#include "platform/desktop/play_area_host.h"
#include "platform/core/event_sender.h"
#include "platform/desktop/skin_surface.h"
#include "platform/core/geometry.h"

// What the game session needs of a desktop window system, and nothing more.
//
// The session decides; the window system shows and reports. Every dialog is a plain C++ object
// (a TDialogLogic of one TDialogKind) whose public fields say what the window shows. The toolkit
// builds the real window for the kind from those fields, calls the object's event methods when
// the player acts, re-reads the fields after every such call (and whenever the object calls
// Changed()), and writes the player's edits back into the fields. It never decides anything
// itself. The session derives its dialog logic from the classes below.
//
// The interface only ever grows: new kinds, new fields and new virtual methods with defaults.

// ---------------------------------------------------------------------------------------------
// Modal results.

constexpr int32_t mrNone = 0;
constexpr int32_t mrOK = 1;
constexpr int32_t mrCancel = 2;
constexpr int32_t mrYes = 6;

// Virtual-key codes the session reacts to. Views report keys with these codes (the Windows
// virtual-key numbering: letters as upper-case ASCII, digits as ASCII).
constexpr uint16_t vkBack = 8;
constexpr uint16_t vkTab = 9;
constexpr uint16_t vkReturn = 13;
constexpr uint16_t vkEscape = 27;
constexpr uint16_t vkSpace = 32;
constexpr uint16_t vkLeft = 37;
constexpr uint16_t vkUp = 38;
constexpr uint16_t vkRight = 39;
constexpr uint16_t vkDown = 40;
constexpr uint16_t vkDelete = 46;
constexpr uint16_t vkNumpad1 = 97;  // shares its code with lower-case 'a'
constexpr uint16_t vkNumpad4 = 100;  // shares its code with lower-case 'd'
constexpr uint16_t vkF1 = 112;
constexpr uint16_t vkF11 = 122;

// ---------------------------------------------------------------------------------------------
// Dialog logic objects.

enum class TDialogKind : int32_t {
  dkDifficulty = 1,    // TDifficultyDialog
  dkChooseBitmap = 2,  // TChooseBitmapDialog
  dkNextBitmap = 3,    // TQuestionDialog
  dkPlayAgain = 4,     // TQuestionDialog
  dkWin = 5,           // TWinDialog (also the lose dialog)
  dkSolution = 6,      // TSolutionWindow, modeless
  dkSelectSkin = 7,    // TSelectSkinDialog
  dkAbout = 8,         // TAboutWindow (modal about box, or modeless splash)
  dkProgress = 9,      // TProgressWindow, modeless
  dkBestTopTen = 10,   // TNameEntryDialog
  dkHighScore = 11,    // THighScoreListDialog
  dkHTML = 12,         // THTMLScreen: an HTML view filling the client area
  // Reserved for later additions: 13 create-executable dialog.
};

// One push button of a dialog: its caption and the modal result it closes the dialog with
// (mrNone: the button does not close by itself; its ButtonClick logic decides).
struct TDialogButton {
  std::string Caption;
  int32_t Result = mrNone;
  std::string Name;  // the control's name where the session gives it one; may be empty
};

class TDialogLogic : public TObject {
 public:
  explicit TDialogLogic(TDialogKind kind) : FKind(kind) {}
  TDialogLogic(const TDialogLogic&) = delete;
  TDialogLogic& operator=(const TDialogLogic&) = delete;

  TDialogKind Kind() const { return FKind; }

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption) { FCaption = std::move(caption); }

  // Result of the last modal run; the window system resets it to mrNone before showing modally
  // and ends the modal loop as soon as it is not mrNone after a call into the object.
  int32_t ModalResult() const { return FModalResult; }
  void SetModalResult(int32_t result) { FModalResult = result; }

  // Placement and size. ClientWidth/ClientHeight are the designed client size. When
  // CenterOnScreen is set the toolkit centres the window; otherwise it puts the outer top-left
  // at (Left, Top). OuterWidth/OuterHeight: the toolkit writes the window's current outer size
  // before DoShow; the object may change them there (the solution window does) and the toolkit
  // applies them afterwards. A value of 0 means "as the toolkit lays it out".
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  bool CenterOnScreen = true;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t OuterWidth = 0;
  int32_t OuterHeight = 0;
  bool Borderless = false;     // no frame or title bar
  bool DialogBorder = true;    // fixed dialog frame (false: single frame with a close box)

  std::vector<TDialogButton> Buttons;

  // --- Event methods the toolkit calls. ---
  // Just before the window becomes visible (after OuterWidth/OuterHeight were written).
  virtual void DoShow() {}
  // After the window was hidden or closed, however that happened.
  virtual void DoHide() {}
  // The player pressed Buttons[index]. Default: ModalResult := that button's Result.
  virtual void ButtonClick(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < Buttons.size()) FModalResult = Buttons[index].Result;
  }
  // The player used the window's close box (or Alt+F4). Default: ModalResult := mrCancel.
  virtual void CloseBox() { FModalResult = mrCancel; }
  // A key was pressed while the window had the focus; true when the object handled it. For an
  // unhandled key the toolkit does its usual thing (Escape calls CloseBox).
  virtual bool KeyDown(uint16_t /*key*/, TShiftState /*shift*/) { return false; }

  // Set by the toolkit while the window exists; the object calls Changed() after changing its
  // fields outside one of the event methods above (e.g. a progress position).
  std::function<void(TDialogLogic* Sender)> OnChanged;
  void Changed() {
    if (OnChanged) OnChanged(this);
  }

 private:
  TDialogKind FKind;
  std::string FCaption;
  int32_t FModalResult = mrNone;
};

// A label, a choice-only drop-down list; the player's pick calls SelectRow.
class TDifficultyDialog : public TDialogLogic {
 public:
  TDifficultyDialog() : TDialogLogic(TDialogKind::dkDifficulty) {}
  std::string LabelText;
  std::vector<std::string> Items;
  int32_t ItemIndex = -1;
  // The player chose a row of the drop-down list (the toolkit has already set ItemIndex).
  virtual void SelectRow(int32_t /*row*/) {}
};

// A list of picture names with a preview that stretches to fill its frame.
class TChooseBitmapDialog : public TDialogLogic {
 public:
  TChooseBitmapDialog() : TDialogLogic(TDialogKind::dkChooseBitmap) {}
  std::string ListLabel;
  std::string PreviewLabel;
  std::vector<std::string> Items;
  int32_t ItemIndex = -1;
  int32_t PreviewWidth = 255;
  int32_t PreviewHeight = 255;
  TBitmap32 Preview;  // stretched into the preview frame; empty: a blank frame
  // The player clicked a row (the toolkit has already set ItemIndex).
  virtual void RowClick(int32_t /*row*/) {}
};

// A large text over a button bar (next-picture and play-again questions).
class TQuestionDialog : public TDialogLogic {
 public:
  explicit TQuestionDialog(TDialogKind kind) : TDialogLogic(kind) {}
  std::string Text;
  int32_t TextFontSize = 20;  // points, serif
  bool TextBold = true;
};

// Headline, time label and clock panel over an OK button (win and lose).
class TWinDialog : public TDialogLogic {
 public:
  TWinDialog() : TDialogLogic(TDialogKind::dkWin) {}
  std::string Headline;
  int32_t HeadlineFontSize = 36;  // points, bold serif; centred horizontally
  std::string TimeLabel;
  std::string ClockText;
};

// Modeless window showing one picture scaled into its whole client area.
class TSolutionWindow : public TDialogLogic {
 public:
  TSolutionWindow() : TDialogLogic(TDialogKind::dkSolution) {}
  TBitmap32 Picture;  // shown at (0, 0) unscaled; the object draws it at the window's size
};

// Skin list with a preview of the selected row.
class TSelectSkinDialog : public TDialogLogic {
 public:
  TSelectSkinDialog() : TDialogLogic(TDialogKind::dkSelectSkin) {}
  std::vector<std::string> Items;
  int32_t ItemIndex = -1;
  std::vector<TBitmap32> Thumbnails;  // one per row
  TBitmap32 Preview;                  // shown unscaled
  virtual void RowClick(int32_t /*row*/) {}
};

// About box, picture about box and splash window; the object says which parts show.
class TAboutWindow : public TDialogLogic {
 public:
  TAboutWindow() : TDialogLogic(TDialogKind::dkAbout) {}
  int32_t Tag = 0;
  bool ShowTexts = true;        // product name, notice lines, supported-systems lines
  bool ShowFrame = true;        // the rounded frame with the product name and tagline
  bool ShowButtonPanel = true;  // the line and the OK button
  bool ShowPicture = true;
  TBitmap32 Picture;            // the upper picture; unscaled, at (0, 0)
  int32_t PictureWidth = 300;   // size of the picture control
  int32_t PictureHeight = 201;
  std::string ProductName;
  std::string Tagline;
  std::vector<std::string> NoticeLines;
  std::string SystemsLabel;
  std::string SystemsText;
  virtual void PictureClick() {}
};

// A label and a progress bar, shown without modality while pieces are cut.
class TProgressWindow : public TDialogLogic {
 public:
  TProgressWindow() : TDialogLogic(TDialogKind::dkProgress) {}
  std::string LabelText;
  int32_t Min = 0;
  int32_t Max = 100;
  int32_t Position = 0;
};

// A label and one edit field.
class TNameEntryDialog : public TDialogLogic {
 public:
  TNameEntryDialog() : TDialogLogic(TDialogKind::dkBestTopTen) {}
  std::string LabelText;
  std::string Name;  // the edit field's text; the toolkit writes what the player typed
  int32_t MaxLength = 30;
};

enum class TColumnAlign : uint8_t { caLeft, caCenter, caRight };
struct TListColumn {
  std::string Caption;
  int32_t Width = 0;
  TColumnAlign Align = TColumnAlign::caLeft;
};

// A report-style list.
class THighScoreListDialog : public TDialogLogic {
 public:
  THighScoreListDialog() : TDialogLogic(TDialogKind::dkHighScore) {}
  std::vector<TListColumn> Columns;
  std::vector<std::vector<std::string>> Rows;  // one text per column
};

// An HTML view filling the whole client area. The view is one the window system made with
// CreateHTMLView; the toolkit shows it inside the window and keeps it when the window goes.
class THTMLScreen : public TDialogLogic {
 public:
  THTMLScreen() : TDialogLogic(TDialogKind::dkHTML) {}
  virtual IHTMLView* View() const = 0;
};

// ---------------------------------------------------------------------------------------------
// File dialogs.

struct TFileDialogOptions {
  std::string Title;
  // "Description|pattern|Description|pattern", patterns separated by ';'. A trailing '|' is allowed.
  std::string Filter;
  int32_t FilterIndex = 1;      // preselected filter, from 1
  std::string DefaultExt;       // without the dot; added to a typed name that has no extension
  bool OverwritePrompt = false; // save dialogs: ask before replacing an existing file
  std::string InitialDir;       // empty: the toolkit's choice
};

struct TFileDialogResult {
  std::string FileName;     // full path; empty when the player cancelled
  int32_t FilterIndex = 1;  // the filter in use when the dialog closed, from 1
};

// ---------------------------------------------------------------------------------------------
// The main window.

enum class TViewMenuItemKind : uint8_t { mkItem, mkSubmenu, mkSeparator };

// The desktop's standard key for a command (Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Q, F1 on Linux); the
// toolkit binds and shows the platform's own sequence.
enum class TMenuShortcut : uint8_t { msNone, msNew, msOpen, msSave, msQuit, msHelp };

// One toolbar or popup item, built by the session from the package's menu tree. Clicking an item
// with a non-zero Handle reports that Handle through OnMenuItemClick.
struct TViewMenuItem {
  int32_t Handle = 0;
  TViewMenuItemKind Kind = TViewMenuItemKind::mkItem;
  std::string Caption;
  bool Visible = true;
  bool Enabled = true;
  bool Checked = false;
  TMenuShortcut Shortcut = TMenuShortcut::msNone;  // items only
  std::vector<TViewMenuItem> Children;
};

// The main window as the session sees it: frame, status bar, toolbar and popup, theme, and the
// playing area. The session owns the logic; the toolkit owns the widgets.
class IMainWindowView : public ISkinSurface {
 public:
  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  // The bytes of an icon file (".ico"); empty bytes restore the default icon.
  virtual void SetIcon(const std::vector<uint8_t>& iconFile) = 0;

  // The session shows the window itself once start-up is done (and hides it while it builds a
  // round); the message loop need not show it.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  virtual void BringToFront() = 0;
  // Closes the window for good, without asking: the session has already asked. When the player
  // uses the close box, the view raises OnCloseQuery instead and closes only if it allows (the
  // session then also calls Terminate).
  virtual void Close() = 0;

  // Outer bounds in screen coordinates.
  virtual TRect Bounds() const = 0;
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual void CenterOnScreen() = 0;

  // Status bar: four panels (pieces left, pieces total, clock, spare).
  virtual void SetStatusPanelText(int32_t panel, const std::string& text) = 0;
  virtual std::string StatusPanelText(int32_t panel) const = 0;
  virtual void SetStatusBarVisible(bool visible) = 0;
  virtual bool StatusBarVisible() const = 0;

  // Menu-bar style toolbar and the playing area's popup menu, rebuilt from data each time.
  virtual void SetToolbarItems(const std::vector<TViewMenuItem>& items) = 0;
  virtual void SetPopupItems(const std::vector<TViewMenuItem>& items) = 0;
  virtual void SetToolbarVisible(bool visible) = 0;
  virtual bool ToolbarVisible() const = 0;
  // Opens the popup at a point of the playing area (client coordinates of PlayArea()).
  virtual void PopupMenuAt(TPoint playAreaPoint) = 0;
  // Changes one item of the toolbar or popup in place; unknown handles are ignored.
  virtual void SetMenuItemChecked(int32_t handle, bool checked) = 0;
  virtual void SetMenuItemCaption(int32_t handle, const std::string& caption) = 0;

  // Toolbar look: "Default" (XP styles off), "OfficeXP", "Stripes".
  virtual void SetTheme(const std::string& name, bool xpStyles) = 0;

  // The playing area fills the client area below the banner panel; its bitmap follows its size.
  virtual IHostImage& PlayArea() = 0;

  // Events, raised with the view as Sender.
  // Key pressed while the window (or the playing area) has the focus; Key may be set to 0.
  std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)> OnKeyDown;
  // Mouse pressed on the playing area (client coordinates of PlayArea()).
  TMouseEvent OnPlayAreaMouseDown;
  // The playing area has been painted on the screen; raised only by views whose
  // ReportsPlayAreaPaints() is true.
  std::function<void(TObject* Sender)> OnPlayAreaPainted;
  virtual bool ReportsPlayAreaPaints() const { return false; }
  // The player (or the system) asks to close the window; CanClose starts true.
  std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;
  // A toolbar or popup item with a Handle was clicked; reported from the event loop once the click
  // has returned, so the handler may rebuild every menu, the clicked one included.
  std::function<void(TObject* Sender, int32_t Handle)> OnMenuItemClick;
  // The playing area's client size changed (the window resized or maximised, a bar shown or
  // hidden); raised from the event loop once the change is done, one report for a burst.
  std::function<void(TObject* Sender)> OnPlayAreaResized;
};

// ---------------------------------------------------------------------------------------------
// The window system.

class IWindowSystem : public IHostApplication {
 public:
  // Shows the dialog modally: resets ModalResult, calls DoShow, runs a nested message loop
  // until ModalResult is not mrNone, hides the window, calls DoHide and returns ModalResult.
  // Nothing of the object is kept once it returns (the session frees it right after).
  virtual int32_t ShowModal(TDialogLogic& dialog) = 0;
  // Modeless windows (solution, splash, progress). Showing a visible window brings it forward.
  // The toolkit's window lives until HideWindow or until the object is released by ReleaseWindow.
  virtual void ShowWindow(TDialogLogic& dialog) = 0;
  virtual void HideWindow(TDialogLogic& dialog) = 0;
  virtual bool WindowVisible(const TDialogLogic& dialog) const = 0;
  // The object is about to be destroyed: drop any widget built for it.
  virtual void ReleaseWindow(TDialogLogic& dialog) = 0;

  virtual TFileDialogResult OpenFileDialog(const TFileDialogOptions& options) = 0;
  virtual TFileDialogResult SaveFileDialog(const TFileDialogOptions& options) = 0;

  // Runs the handlers of pending window messages (and posted calls), then returns.
  virtual void ProcessMessages() = 0;
  // Queues Call to run from the message loop after the current event has returned (like a
  // posted window message), in the order posted; also inside nested modal loops.
  virtual void PostCall(std::function<void()> Call) = 0;
  // Ends the application once control returns to the main message loop; a Terminate before
  // the main loop starts means the loop never runs.
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;
  // A failure found while the application ends, when no window can show it any more (the high
  // scores not saved at exit): said on the error output, and the program's exit status is not 0.
  virtual void ReportExitFailure(const std::string& message) = 0;

  // Arguments after the program name.
  virtual std::vector<std::string> CommandLineArgs() const = 0;
  // The package cannot be read or played (Message is the error the player is also shown): the
  // program is to end with a failure status, and says so where a command line sees it.
  virtual void PackageUnreadable(const std::string& /*Message*/) {}
  // The running program's own file.
  virtual std::string ExecutablePath() const = 0;
  // A folder for per-user files (with its trailing '/'), created if needed.
  virtual std::string UserDataDir() = 0;

  virtual void SetApplicationTitle(const std::string& title) = 0;
  virtual std::string ApplicationTitle() const = 0;
  virtual void SetApplicationIcon(const std::vector<uint8_t>& iconFile) = 0;

  // Opens a document, folder or address with the desktop's default handler; failures are not
  // reported. Hidden asks for no visible window where the handler allows it.
  virtual void ShellOpen(const std::string& target, bool hidden) = 0;

  virtual TRect ScreenRect() const = 0;
  virtual TRect WorkArea() const = 0;
  virtual TPoint CursorPos() const = 0;
  // The system's button-face colour, opaque.
  virtual TColor32 ButtonFaceColor() const = 0;

  virtual IClipboard& Clipboard() = 0;
  virtual IMainWindowView& MainWindow() = 0;

  // A new HTML view for an HTML screen (dkHTML); null where the system has none.
  virtual std::unique_ptr<IHTMLView> CreateHTMLView() { return nullptr; }
};
