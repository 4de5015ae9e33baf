// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bitmap32.h"
#include "platform/core/event_sender.h"
#include "platform/core/geometry.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/desktop_layer.h"
#include "platform/desktop/html_view.h"
#include "platform/desktop/play_area_host.h"
#include "platform/desktop/skin_surface.h"

namespace jig::desktop {

// What the game session needs of a desktop window system, and nothing more.
//
// The session decides; the window system shows and reports. Every dialog is a plain C++ object
// (a DialogModel of one DialogKind) whose public fields say what the window shows. The toolkit
// builds the real window for the kind from those fields, calls the object's event methods when
// the player acts, re-reads the fields after every such call (and whenever the object calls
// Changed()), and writes the player's edits back into the fields. It never decides anything
// itself. The session derives its dialog logic from the classes below.
//
// The interface only ever grows: new kinds, new fields and new virtual methods with defaults.

// ---------------------------------------------------------------------------------------------
// Modal results.

namespace modal_result {
constexpr int32_t kNone = 0;
constexpr int32_t kOk = 1;
constexpr int32_t kCancel = 2;
constexpr int32_t kYes = 6;
}  // namespace modal_result

// Virtual-key codes the session reacts to. Views report keys with these codes (the Windows
// virtual-key numbering: letters as upper-case ASCII, digits as ASCII).
namespace key_code {
constexpr uint16_t kBack = 8;
constexpr uint16_t kTab = 9;
constexpr uint16_t kReturn = 13;
constexpr uint16_t kEscape = 27;
constexpr uint16_t kSpace = 32;
constexpr uint16_t kLeft = 37;
constexpr uint16_t kUp = 38;
constexpr uint16_t kRight = 39;
constexpr uint16_t kDown = 40;
constexpr uint16_t kDelete = 46;
constexpr uint16_t kNumpad1 = 97;  // shares its code with lower-case 'a'
constexpr uint16_t kNumpad4 = 100;  // shares its code with lower-case 'd'
constexpr uint16_t kF1 = 112;
constexpr uint16_t kF11 = 122;
}  // namespace key_code

// ---------------------------------------------------------------------------------------------
// Dialog logic objects.

enum class DialogKind : int32_t {
  Difficulty = 1,    // DifficultyDialogModel
  PictureChooser = 2,  // PictureChooserModel
  NextPicture = 3,    // QuestionDialogModel
  PlayAgain = 4,     // QuestionDialogModel
  RoundEnd = 5,           // RoundEndDialogModel (also the lose dialog)
  Solution = 6,      // SolutionWindowModel, modeless
  SkinChooser = 7,    // SkinChooserModel
  About = 8,         // AboutWindowModel (modal about box, or modeless splash)
  Progress = 9,      // ProgressWindowModel, modeless
  NameEntry = 10,   // NameEntryDialogModel
  HighScoreList = 11,    // HighScoreListModel
  Html = 12,         // HtmlScreenModel: an HTML view filling the client area
  // Reserved for later additions: 13 create-executable dialog.
};

// One push button of a dialog: its caption and the modal result it closes the dialog with
// (mrNone: the button does not close by itself; its buttonClick logic decides).
struct DialogButton {
  std::string caption;
  int32_t result = modal_result::kNone;
  std::string name;  // the control's name where the session gives it one; may be empty
};

class DialogModel : public EventSender {
 public:
  explicit DialogModel(DialogKind kind) : m_kind(kind) {}
  DialogModel(const DialogModel&) = delete;
  DialogModel& operator=(const DialogModel&) = delete;

  DialogKind kind() const { return m_kind; }

  const std::string& caption() const { return m_caption; }
  void setCaption(std::string caption) { m_caption = std::move(caption); }

  // Result of the last modal run; the window system resets it to mrNone before showing modally
  // and ends the modal loop as soon as it is not mrNone after a call into the object.
  int32_t modalResult() const { return m_modalResult; }
  void setModalResult(int32_t result) { m_modalResult = result; }

  // Placement and size. clientWidth/clientHeight are the designed client size. When
  // centerOnScreen is set the toolkit centres the window; otherwise it puts the outer top-left
  // at (Left, Top). OuterWidth/OuterHeight: the toolkit writes the window's current outer size
  // before doShow; the object may change them there (the solution window does) and the toolkit
  // applies them afterwards. A value of 0 means "as the toolkit lays it out".
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  bool centerOnScreen = true;
  int32_t left = 0;
  int32_t top = 0;
  int32_t outerWidth = 0;
  int32_t outerHeight = 0;
  bool borderless = false;     // no frame or title bar
  bool dialogBorder = true;    // fixed dialog frame (false: single frame with a close box)

  std::vector<DialogButton> buttons;

  // --- Event methods the toolkit calls. ---
  // Just before the window becomes visible (after OuterWidth/OuterHeight were written).
  virtual void doShow() {}
  // After the window was hidden or closed, however that happened.
  virtual void doHide() {}
  // The player pressed Buttons[index]. Default: modalResult := that button's Result.
  virtual void buttonClick(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < buttons.size()) m_modalResult = buttons[index].result;
  }
  // The player used the window's close box (or Alt+F4). Default: modalResult := mrCancel.
  virtual void closeBox() { m_modalResult = modal_result::kCancel; }
  // A key was pressed while the window had the focus; true when the object handled it. For an
  // unhandled key the toolkit does its usual thing (Escape calls closeBox).
  virtual bool keyDown(uint16_t /*key*/, KeyModifiers /*shift*/) { return false; }

  // Set by the toolkit while the window exists; the object calls Changed() after changing its
  // fields outside one of the event methods above (e.g. a progress position).
  std::function<void(DialogModel* sender)> onChanged;
  void changed() {
    if (onChanged) onChanged(this);
  }

 private:
  DialogKind m_kind;
  std::string m_caption;
  int32_t m_modalResult = modal_result::kNone;
};

// A label, a choice-only drop-down list; the player's pick calls selectRow.
class DifficultyDialogModel : public DialogModel {
 public:
  DifficultyDialogModel() : DialogModel(DialogKind::Difficulty) {}
  std::string labelText;
  std::vector<std::string> items;
  int32_t itemIndex = -1;
  // The player chose a row of the drop-down list (the toolkit has already set ItemIndex).
  virtual void selectRow(int32_t /*row*/) {}
};

// A list of picture names with a preview that stretches to fill its frame.
class PictureChooserModel : public DialogModel {
 public:
  PictureChooserModel() : DialogModel(DialogKind::PictureChooser) {}
  std::string listLabel;
  std::string previewLabel;
  std::vector<std::string> items;
  int32_t itemIndex = -1;
  int32_t previewWidth = 255;
  int32_t previewHeight = 255;
  Bitmap32 preview;  // stretched into the preview frame; empty: a blank frame
  // The player clicked a row (the toolkit has already set ItemIndex).
  virtual void rowClick(int32_t /*row*/) {}
};

// A large text over a button bar (next-picture and play-again questions).
class QuestionDialogModel : public DialogModel {
 public:
  explicit QuestionDialogModel(DialogKind kind) : DialogModel(kind) {}
  std::string text;
  int32_t textFontSize = 20;  // points, serif
  bool textBold = true;
};

// Headline, time label and clock panel over an OK button (win and lose).
class RoundEndDialogModel : public DialogModel {
 public:
  RoundEndDialogModel() : DialogModel(DialogKind::RoundEnd) {}
  std::string headline;
  int32_t headlineFontSize = 36;  // points, bold serif; centred horizontally
  std::string timeLabel;
  std::string clockText;
};

// Modeless window showing one picture scaled into its whole client area.
class SolutionWindowModel : public DialogModel {
 public:
  SolutionWindowModel() : DialogModel(DialogKind::Solution) {}
  Bitmap32 picture;  // shown at (0, 0) unscaled; the object draws it at the window's size
};

// Skin list with a preview of the selected row.
class SkinChooserModel : public DialogModel {
 public:
  SkinChooserModel() : DialogModel(DialogKind::SkinChooser) {}
  std::vector<std::string> items;
  int32_t itemIndex = -1;
  std::vector<Bitmap32> thumbnails;  // one per row
  Bitmap32 preview;                  // shown unscaled
  virtual void rowClick(int32_t /*row*/) {}
};

// About box, picture about box and splash window; the object says which parts show.
class AboutWindowModel : public DialogModel {
 public:
  AboutWindowModel() : DialogModel(DialogKind::About) {}
  int32_t tag = 0;
  bool showTexts = true;        // product name, notice lines, supported-systems lines
  bool showFrame = true;        // the rounded frame with the product name and tagline
  bool showButtonPanel = true;  // the line and the OK button
  bool showPicture = true;
  Bitmap32 picture;            // the upper picture; unscaled, at (0, 0)
  int32_t pictureWidth = 300;   // size of the picture control
  int32_t pictureHeight = 201;
  std::string productName;
  std::string tagline;
  std::vector<std::string> noticeLines;
  std::string systemsLabel;
  std::string systemsText;
  virtual void pictureClick() {}
};

// A label and a progress bar, shown without modality while pieces are cut.
class ProgressWindowModel : public DialogModel {
 public:
  ProgressWindowModel() : DialogModel(DialogKind::Progress) {}
  std::string labelText;
  int32_t min = 0;
  int32_t max = 100;
  int32_t position = 0;
};

// A label and one edit field.
class NameEntryDialogModel : public DialogModel {
 public:
  NameEntryDialogModel() : DialogModel(DialogKind::NameEntry) {}
  std::string labelText;
  std::string name;  // the edit field's text; the toolkit writes what the player typed
  int32_t maxLength = 30;
};

enum class ColumnAlignment : uint8_t { Left, Center, Right };
struct ListColumn {
  std::string caption;
  int32_t width = 0;
  ColumnAlignment align = ColumnAlignment::Left;
};

// A report-style list.
class HighScoreListModel : public DialogModel {
 public:
  HighScoreListModel() : DialogModel(DialogKind::HighScoreList) {}
  std::vector<ListColumn> columns;
  std::vector<std::vector<std::string>> rows;  // one text per column
};

// An HTML view filling the whole client area. The view is one the window system made with
// createHtmlView; the toolkit shows it inside the window and keeps it when the window goes.
class HtmlScreenModel : public DialogModel {
 public:
  HtmlScreenModel() : DialogModel(DialogKind::Html) {}
  virtual HtmlView* view() const = 0;
};

// ---------------------------------------------------------------------------------------------
// File dialogs.

struct FileDialogOptions {
  std::string title;
  // "Description|pattern|Description|pattern", patterns separated by ';'. A trailing '|' is allowed.
  std::string filter;
  int32_t filterIndex = 1;      // preselected filter, from 1
  std::string defaultExt;       // without the dot; added to a typed name that has no extension
  bool overwritePrompt = false; // save dialogs: ask before replacing an existing file
  std::string initialDir;       // empty: the toolkit's choice
};

struct FileDialogResult {
  std::string fileName;     // full path; empty when the player cancelled
  int32_t filterIndex = 1;  // the filter in use when the dialog closed, from 1
};

// ---------------------------------------------------------------------------------------------
// The main window.

enum class MenuItemKind : uint8_t { Item, Submenu, Separator };

// The desktop's standard key for a command (Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Q, F1 on Linux); the
// toolkit binds and shows the platform's own sequence.
enum class MenuShortcut : uint8_t { None, New, Open, Save, Quit, Help };

// One toolbar or popup item, built by the session from the package's menu tree. Clicking an item
// with a non-zero Handle reports that Handle through OnMenuItemClick.
struct MenuItemView {
  int32_t handle = 0;
  MenuItemKind kind = MenuItemKind::Item;
  std::string caption;
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  MenuShortcut shortcut = MenuShortcut::None;  // items only
  std::vector<MenuItemView> children;
};

// The main window as the session sees it: frame, status bar, toolbar and popup, theme, and the
// playing area. The session owns the logic; the toolkit owns the widgets.
class MainWindowView : public SkinSurface {
 public:
  virtual void setCaption(const std::string& caption) = 0;
  virtual std::string caption() const = 0;
  // The bytes of an icon file (".ico"); empty bytes restore the default icon.
  virtual void setIcon(const std::vector<uint8_t>& iconFile) = 0;

  // The session shows the window itself once start-up is done (and hides it while it builds a
  // round); the message loop need not show it.
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual bool visible() const = 0;
  virtual void bringToFront() = 0;
  // Closes the window for good, without asking: the session has already asked. When the player
  // uses the close box, the view raises OnCloseQuery instead and closes only if it allows (the
  // session then also calls Terminate).
  virtual void close() = 0;

  // Outer bounds in screen coordinates.
  virtual Rect bounds() const = 0;
  virtual void setBounds(const Rect& bounds) = 0;
  virtual void centerOnScreen() = 0;

  // Status bar: four panels (pieces left, pieces total, clock, spare).
  virtual void setStatusPanelText(int32_t panel, const std::string& text) = 0;
  virtual std::string statusPanelText(int32_t panel) const = 0;
  virtual void setStatusBarVisible(bool visible) = 0;
  virtual bool statusBarVisible() const = 0;

  // Menu-bar style toolbar and the playing area's popup menu, rebuilt from data each time.
  virtual void setToolbarItems(const std::vector<MenuItemView>& items) = 0;
  virtual void setPopupItems(const std::vector<MenuItemView>& items) = 0;
  virtual void setToolbarVisible(bool visible) = 0;
  virtual bool toolbarVisible() const = 0;
  // Opens the popup at a point of the playing area (client coordinates of playArea()).
  virtual void popupMenuAt(Point playAreaPoint) = 0;
  // Changes one item of the toolbar or popup in place; unknown handles are ignored.
  virtual void setMenuItemChecked(int32_t handle, bool checked) = 0;
  virtual void setMenuItemCaption(int32_t handle, const std::string& caption) = 0;

  // Toolbar look: "Default" (XP styles off), "OfficeXP", "Stripes".
  virtual void setTheme(const std::string& name, bool xpStyles) = 0;

  // The playing area fills the client area below the banner panel; its bitmap follows its size.
  virtual PlayAreaView& playArea() = 0;

  // Events, raised with the view as Sender.
  // Key pressed while the window (or the playing area) has the focus; Key may be set to 0.
  std::function<void(EventSender* sender, uint16_t& key, KeyModifiers shift)> onKeyDown;
  // Mouse pressed on the playing area (client coordinates of playArea()).
  MouseHandler onPlayAreaMouseDown;
  // The playing area has been painted on the screen; raised only by views whose
  // reportsPlayAreaPaints() is true.
  std::function<void(EventSender* sender)> onPlayAreaPainted;
  virtual bool reportsPlayAreaPaints() const { return false; }
  // The player (or the system) asks to close the window; CanClose starts true.
  std::function<void(EventSender* sender, bool& canClose)> onCloseQuery;
  // A toolbar or popup item with a Handle was clicked; reported from the event loop once the click
  // has returned, so the handler may rebuild every menu, the clicked one included.
  std::function<void(EventSender* sender, int32_t handle)> onMenuItemClick;
  // The playing area's client size changed (the window resized or maximised, a bar shown or
  // hidden); raised from the event loop once the change is done, one report for a burst.
  std::function<void(EventSender* sender)> onPlayAreaResized;
};

// ---------------------------------------------------------------------------------------------
// The window system.

class WindowSystem : public HostServices {
 public:
  // Shows the dialog modally: resets modalResult, calls doShow, runs a nested message loop
  // until modalResult is not mrNone, hides the window, calls doHide and returns modalResult.
  // Nothing of the object is kept once it returns (the session frees it right after).
  virtual int32_t showModal(DialogModel& dialog) = 0;
  // Modeless windows (solution, splash, progress). Showing a visible window brings it forward.
  // The toolkit's window lives until hideWindow or until the object is released by releaseWindow.
  virtual void showWindow(DialogModel& dialog) = 0;
  virtual void hideWindow(DialogModel& dialog) = 0;
  virtual bool windowVisible(const DialogModel& dialog) const = 0;
  // The object is about to be destroyed: drop any widget built for it.
  virtual void releaseWindow(DialogModel& dialog) = 0;

  virtual FileDialogResult openFileDialog(const FileDialogOptions& options) = 0;
  virtual FileDialogResult saveFileDialog(const FileDialogOptions& options) = 0;

  // Runs the handlers of pending window messages (and posted calls), then returns.
  virtual void processMessages() = 0;
  // Queues Call to run from the message loop after the current event has returned (like a
  // posted window message), in the order posted; also inside nested modal loops.
  virtual void postCall(std::function<void()> call) = 0;
  // Ends the application once control returns to the main message loop; a Terminate before
  // the main loop starts means the loop never runs.
  virtual void terminate() = 0;
  virtual bool terminated() const = 0;
  // A failure found while the application ends, when no window can show it any more (the high
  // scores not saved at exit): said on the error output, and the program's exit status is not 0.
  virtual void reportExitFailure(const std::string& message) = 0;

  // Arguments after the program name.
  virtual std::vector<std::string> commandLineArgs() const = 0;
  // The package cannot be read or played (Message is the error the player is also shown): the
  // program is to end with a failure status, and says so where a command line sees it.
  virtual void packageUnreadable(const std::string& /*Message*/) {}
  // The running program's own file.
  virtual std::string executablePath() const = 0;
  // A folder for per-user files (with its trailing '/'), created if needed.
  virtual std::string userDataDir() = 0;

  virtual void setApplicationTitle(const std::string& title) = 0;
  virtual std::string applicationTitle() const = 0;
  virtual void setApplicationIcon(const std::vector<uint8_t>& iconFile) = 0;

  // Opens a document, folder or address with the desktop's default handler; failures are not
  // reported. Hidden asks for no visible window where the handler allows it.
  virtual void shellOpen(const std::string& target, bool hidden) = 0;

  virtual Rect screenRect() const = 0;
  virtual Rect workArea() const = 0;
  virtual Point cursorPos() const = 0;
  // The system's button-face colour, opaque.
  virtual Argb32 buttonFaceColor() const = 0;

  virtual Clipboard& clipboard() = 0;
  virtual MainWindowView& mainWindow() = 0;

  // A new HTML view for an HTML screen (dkHTML); null where the system has none.
  virtual std::unique_ptr<HtmlView> createHtmlView() { return nullptr; }
};

}  // namespace jig::desktop
