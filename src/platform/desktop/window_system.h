// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/bitmap32.h"
#include "platform/core/geometry.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/desktop_layer.h"
#include "platform/desktop/dialog_models.h"
#include "platform/desktop/html_view.h"
#include "platform/desktop/main_window_view.h"
#include "platform/desktop/play_area_host.h"

namespace jig::desktop {

// What the game session needs of a desktop window system, and nothing more.
//
// The session decides; the window system shows and reports. Every dialog is a plain C++ object
// (a DialogModel of one DialogKind) whose public fields say what the window shows. The toolkit
// builds the real window for the kind from those fields, calls the object's event methods when
// the player acts, re-reads the fields after every such call (and whenever the object calls
// changed()), and writes the player's edits back into the fields. It never decides anything
// itself. The session derives its dialog logic from the classes in
// dialog_models.h.
//
// The interface only ever grows: new kinds, new fields and new virtual methods with defaults.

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
// The window system.

class WindowSystem : public HostServices {
 public:
  // Shows the dialog modally: resets modalResult, calls doShow, runs a nested message loop
  // until modalResult is not modal_result::kNone, hides the window, calls doHide and returns modalResult.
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

  // Opens a document, folder or address with the desktop's default handler. Hidden asks for no
  // visible window where the handler allows it. False when the desktop has no launcher to hand
  // it to; a handler's own failure is not seen.
  virtual bool shellOpen(const std::string& target, bool hidden) = 0;

  virtual Rect screenRect() const = 0;
  virtual Rect workArea() const = 0;
  virtual Point cursorPos() const = 0;
  // The system's button-face colour, opaque.
  virtual Argb32 buttonFaceColor() const = 0;

  virtual Clipboard& clipboard() = 0;
  virtual MainWindowView& mainWindow() = 0;

  // A new HTML view for an HTML screen (DialogKind::Html); null where the system has none.
  virtual std::unique_ptr<HtmlView> createHtmlView() { return nullptr; }
};

}  // namespace jig::desktop
