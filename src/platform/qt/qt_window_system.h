// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "platform/desktop/sound_device.h"
#include "platform/desktop/window_system.h"
#include "platform/qt/qt_clipboard.h"

class QEventLoop;
class QObject;
class QWidget;
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

class QtDialog;
class QtIdleHook;
class QtMainWindow;

// The window system on Qt Widgets. One per application, made after the QApplication.
class QtWindowSystem : public WindowSystem {
 public:
  QtWindowSystem();
  ~QtWindowSystem() override;
  QtWindowSystem(const QtWindowSystem&) = delete;
  QtWindowSystem& operator=(const QtWindowSystem&) = delete;

  // ---- HostServices ----
  std::unique_ptr<Timer> createTimer() override;
  void setOnIdle(IdleHandler handler) override;
  MessageBoxAnswer messageBox(const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons) override;
  Argb32 workspaceColor() const override;

  // ---- WindowSystem ----
  int32_t showModal(DialogModel& dialog) override;
  void showWindow(DialogModel& dialog) override;
  void hideWindow(DialogModel& dialog) override;
  bool windowVisible(const DialogModel& dialog) const override;
  void releaseWindow(DialogModel& dialog) override;

  FileDialogResult openFileDialog(const FileDialogOptions& options) override;
  FileDialogResult saveFileDialog(const FileDialogOptions& options) override;

  void processMessages() override;
  void postCall(std::function<void()> call) override;
  void terminate() override;
  bool terminated() const override { return m_terminated; }
  void reportExitFailure(const std::string& message) override;

  std::vector<std::string> commandLineArgs() const override;
  void packageUnreadable(const std::string& message) override;
  std::string executablePath() const override;
  std::string userDataDir() override;

  void setApplicationTitle(const std::string& title) override;
  std::string applicationTitle() const override { return m_title; }
  void setApplicationIcon(const std::vector<uint8_t>& iconFile) override;

  bool shellOpen(const std::string& target, bool hidden) override;

  Rect screenRect() const override;
  Rect workArea() const override;
  Point cursorPos() const override;
  Argb32 buttonFaceColor() const override;

  Clipboard& clipboard() override { return m_clipboard; }
  MainWindowView& mainWindow() override;
  std::unique_ptr<HtmlView> createHtmlView() override;

  // ---- for main and tests ----
  // Runs the main message loop until Terminate (or returns at once if it was called already).
  int run();
  // 1 once an exit failure or an unreadable package was reported, else 0: what the program ends
  // with after Run.
  int exitStatus() const { return m_exitFailed ? 1 : 0; }
  QtMainWindow& mainWidget();
  bool idleInstalled() const;
  bool idlePending() const;
  // The window built for a dialog object that is showing (modal or not), or null.
  QtDialog* windowOf(const DialogModel& dialog) const;
  // Replace the arguments and the program's own path (tests that play a package in a folder
  // of their own).
  void setCommandLineArgs(std::vector<std::string> args) { m_args = std::move(args); m_argsSet = true; }
  void setExecutablePath(std::string path) { m_exePath = std::move(path); }

 private:
  QWidget* dialogParent() const;
  QtDialog* modeless(DialogModel& dialog);

  std::unique_ptr<QObject> m_postTarget;  // posted calls die with it
  std::unique_ptr<QtIdleHook> m_idle;
  QtClipboard m_clipboard;
  std::unique_ptr<QtMainWindow> m_main;
  std::map<const DialogModel*, std::unique_ptr<QtDialog>> m_modeless;
  std::map<const DialogModel*, QtDialog*> m_modal;
  std::vector<QEventLoop*> m_loops;
  std::string m_title = "Tovimar Jigsaw";
  std::vector<std::string> m_args;
  bool m_argsSet = false;
  std::string m_exePath;
  bool m_terminated = false;
  bool m_inMainLoop = false;
  bool m_exitFailed = false;
};

// A hook that any thread may call to run a task on the GUI thread's event loop (sound devices
// report through it). Tasks posted after the application object is gone are dropped.
PostToGuiThread qtGuiPost();

// "Description|*.a;*.b|..." as Qt name filters ("Description (*.a *.b)").
QStringList qtNameFilters(const std::string& filter);

}  // namespace jig::qtui
