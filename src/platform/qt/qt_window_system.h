// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "platform/qt/qt_clipboard.h"
#include "platform/desktop/sound_device.h"
#include "platform/desktop/window_system.h"

class QEventLoop;
class QObject;
class QWidget;
class TQtDialog;
class TQtIdleHook;
class TQtMainWindow;

// The window system on Qt Widgets. One per application, made after the QApplication.
class TQtWindowSystem : public IWindowSystem {
 public:
  TQtWindowSystem();
  ~TQtWindowSystem() override;
  TQtWindowSystem(const TQtWindowSystem&) = delete;
  TQtWindowSystem& operator=(const TQtWindowSystem&) = delete;

  // ---- IHostApplication ----
  std::unique_ptr<ITimer> CreateTimer() override;
  void SetOnIdle(TIdleEvent Handler) override;
  THostAnswer MessageBox(const std::string& Text, THostMessageType Type, THostButtons Buttons) override;
  TColor32 WorkspaceColor() const override;

  // ---- IWindowSystem ----
  int32_t ShowModal(TDialogLogic& dialog) override;
  void ShowWindow(TDialogLogic& dialog) override;
  void HideWindow(TDialogLogic& dialog) override;
  bool WindowVisible(const TDialogLogic& dialog) const override;
  void ReleaseWindow(TDialogLogic& dialog) override;

  TFileDialogResult OpenFileDialog(const TFileDialogOptions& options) override;
  TFileDialogResult SaveFileDialog(const TFileDialogOptions& options) override;

  void ProcessMessages() override;
  void PostCall(std::function<void()> Call) override;
  void Terminate() override;
  bool Terminated() const override { return FTerminated; }
  void ReportExitFailure(const std::string& message) override;

  std::vector<std::string> CommandLineArgs() const override;
  void PackageUnreadable(const std::string& Message) override;
  std::string ExecutablePath() const override;
  std::string UserDataDir() override;

  void SetApplicationTitle(const std::string& title) override;
  std::string ApplicationTitle() const override { return FTitle; }
  void SetApplicationIcon(const std::vector<uint8_t>& iconFile) override;

  void ShellOpen(const std::string& target, bool hidden) override;

  TRect ScreenRect() const override;
  TRect WorkArea() const override;
  TPoint CursorPos() const override;
  TColor32 ButtonFaceColor() const override;

  IClipboard& Clipboard() override { return FClipboard; }
  IMainWindowView& MainWindow() override;
  std::unique_ptr<IHTMLView> CreateHTMLView() override;

  // ---- for main and tests ----
  // Runs the main message loop until Terminate (or returns at once if it was called already).
  int Run();
  // 1 once an exit failure or an unreadable package was reported, else 0: what the program ends
  // with after Run.
  int ExitStatus() const { return FExitFailed ? 1 : 0; }
  TQtMainWindow& MainWidget();
  bool IdleInstalled() const;
  bool IdlePending() const;
  // The window built for a dialog object that is showing (modal or not), or null.
  TQtDialog* WindowOf(const TDialogLogic& dialog) const;
  // Replace the arguments and the program's own path (tests that play a package in a folder
  // of their own).
  void SetCommandLineArgs(std::vector<std::string> args) { FArgs = std::move(args); FArgsSet = true; }
  void SetExecutablePath(std::string path) { FExePath = std::move(path); }

 private:
  QWidget* DialogParent() const;
  TQtDialog* Modeless(TDialogLogic& dialog);

  std::unique_ptr<QObject> FPostTarget;  // posted calls die with it
  std::unique_ptr<TQtIdleHook> FIdle;
  TQtClipboard FClipboard;
  std::unique_ptr<TQtMainWindow> FMain;
  std::map<const TDialogLogic*, std::unique_ptr<TQtDialog>> FModeless;
  std::map<const TDialogLogic*, TQtDialog*> FModal;
  std::vector<QEventLoop*> FLoops;
  std::string FTitle = "Tovimar Jigsaw";
  std::vector<std::string> FArgs;
  bool FArgsSet = false;
  std::string FExePath;
  bool FTerminated = false;
  bool FInMainLoop = false;
  bool FExitFailed = false;
};

// A hook that any thread may call to run a task on the GUI thread's event loop (sound devices
// report through it). Tasks posted after the application object is gone are dropped.
TGuiPost QtGuiPost();

// "Description|*.a;*.b|..." as Qt name filters ("Description (*.a *.b)").
QStringList QtNameFilters(const std::string& filter);
