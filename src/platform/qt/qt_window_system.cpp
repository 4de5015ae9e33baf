// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_window_system.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPalette>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cstdio>

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_html_module.h"
#include "platform/qt/qt_idle_hook.h"
#include "platform/qt/qt_image_conversion.h"
#include "platform/qt/qt_main_window.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_timer.h"

namespace {
TRect ToTRect(const QRect& r) { return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromLocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// Windows keeps its application-workspace colour at this grey unless the user changed it; the
// desktop here has no such colour, and a fixed one keeps the board's look the same everywhere.
constexpr TColor32 kWorkspaceColor = 0xFFABABAB;

class TLoopScope {
 public:
  TLoopScope(std::vector<QEventLoop*>& loops, QEventLoop* loop) : FLoops(loops) { FLoops.push_back(loop); }
  ~TLoopScope() { FLoops.pop_back(); }

 private:
  std::vector<QEventLoop*>& FLoops;
};
}  // namespace

TGuiPost QtGuiPost() {
  return [](std::function<void()> task) {
    // The application object lives on the GUI thread; queued calls to it are thread-safe.
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [t = std::move(task)] { QtGuarded(t); }, Qt::QueuedConnection);
  };
}

QStringList QtNameFilters(const std::string& filter) {
  const QStringList parts = QtText(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    patterns = patterns.simplified();
    const QString description = parts[i].trimmed();
    // Descriptions often show their patterns already ("Saved games (*.jsw)"); Qt reads the
    // patterns from the last parentheses, so those are not repeated.
    QString shown = description;
    if (shown.endsWith(QLatin1Char(')')) && shown.contains(QLatin1Char('('))) {
      const qsizetype open = shown.lastIndexOf(QLatin1Char('('));
      QString inner = shown.mid(open + 1);
      inner.chop(1);
      inner.replace(QLatin1Char(';'), QLatin1Char(' '));
      inner.replace(QLatin1Char(','), QLatin1Char(' '));
      if (inner.simplified() == patterns) {
        // Qt separates patterns by spaces only.
        out << shown.left(open) + QLatin1Char('(') + patterns + QLatin1Char(')');
        continue;
      }
    }
    out << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out;
}

TQtWindowSystem::TQtWindowSystem() : FPostTarget(std::make_unique<QObject>()) {
  FIdle = std::make_unique<TQtIdleHook>(nullptr);
  // The game ends when its main window closes or the session terminates; a message box left
  // last on screen must not end it early.
  QApplication::setQuitOnLastWindowClosed(false);
  FMain = std::make_unique<TQtMainWindow>();
  FMain->OnClosed = [this] { Terminate(); };
}

TQtWindowSystem::~TQtWindowSystem() {
  FModeless.clear();
  FMain.reset();
  FIdle.reset();
  FPostTarget.reset();
}

std::unique_ptr<ITimer> TQtWindowSystem::CreateTimer() { return CreateQtTimer(); }

void TQtWindowSystem::SetOnIdle(TIdleEvent Handler) { FIdle->SetHandler(std::move(Handler)); }

bool TQtWindowSystem::IdleInstalled() const { return FIdle->Installed(); }
bool TQtWindowSystem::IdlePending() const { return FIdle->Pending(); }

THostAnswer TQtWindowSystem::MessageBox(const std::string& Text, THostMessageType Type, THostButtons Buttons) {
  // A terminated application shows no more windows; the box answers as if dismissed.
  if (FTerminated) return Buttons == hbOK ? haOK : haNo;
  return QtMessageBox(DialogParent(), Text, Type, Buttons);
}

TColor32 TQtWindowSystem::WorkspaceColor() const { return kWorkspaceColor; }

TColor32 TQtWindowSystem::ButtonFaceColor() const {
  const QColor c = QApplication::palette().color(QPalette::Button);
  return Color32(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

QWidget* TQtWindowSystem::DialogParent() const {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return FMain.get();
}

// ---- dialogs ----

int32_t TQtWindowSystem::ShowModal(TDialogLogic& dialog) {
  dialog.SetModalResult(mrNone);
  if (FTerminated) {
    dialog.SetModalResult(mrCancel);
    return mrCancel;
  }
  std::unique_ptr<TQtDialog> w = CreateQtDialog(dialog, DialogParent());
  FModal[&dialog] = w.get();
  w->WriteOuterSize();
  QtGuarded([&] { dialog.DoShow(); });
  w->ApplyGeometry();
  w->Build();
  if (dialog.ModalResult() == mrNone && !FTerminated) {
    QEventLoop loop;
    w->SetModalLoop(&loop);
    w->setWindowModality(Qt::ApplicationModal);
    FMain->ClearStaleHover();
    w->show();
    w->AfterShow();
    w->raise();
    w->activateWindow();
    {
      TLoopScope scope(FLoops, &loop);
      loop.exec();
    }
    w->SetModalLoop(nullptr);
  }
  w->HideByToolkit();
  FModal.erase(&dialog);
  if (dialog.ModalResult() == mrNone) dialog.SetModalResult(mrCancel);
  QtGuarded([&] { dialog.DoHide(); });
  return dialog.ModalResult();
}

TQtDialog* TQtWindowSystem::Modeless(TDialogLogic& dialog) {
  auto it = FModeless.find(&dialog);
  if (it != FModeless.end()) return it->second.get();
  std::unique_ptr<TQtDialog> w = CreateQtDialog(dialog, FMain.get());
  w->OnPlayerClosed = [this, &dialog] {
    if (TQtDialog* d = WindowOf(dialog); d && FModeless.count(&dialog)) {
      d->HideByToolkit();
      QtGuarded([&] { dialog.DoHide(); });
    }
  };
  TQtDialog* raw = w.get();
  FModeless[&dialog] = std::move(w);
  return raw;
}

void TQtWindowSystem::ShowWindow(TDialogLogic& dialog) {
  TQtDialog* w = Modeless(dialog);
  if (w->isVisible()) {
    w->raise();
    return;
  }
  w->WriteOuterSize();
  QtGuarded([&] { dialog.DoShow(); });
  w->ApplyGeometry();
  w->Build();
  w->Refresh();
  w->show();
  w->AfterShow();
  w->raise();
}

void TQtWindowSystem::HideWindow(TDialogLogic& dialog) {
  const auto it = FModeless.find(&dialog);
  if (it == FModeless.end() || !it->second->isVisible()) return;
  it->second->HideByToolkit();
  QtGuarded([&] { dialog.DoHide(); });
}

bool TQtWindowSystem::WindowVisible(const TDialogLogic& dialog) const {
  if (FModal.count(&dialog)) return true;
  const auto it = FModeless.find(&dialog);
  return it != FModeless.end() && it->second->isVisible();
}

void TQtWindowSystem::ReleaseWindow(TDialogLogic& dialog) { FModeless.erase(&dialog); }

TQtDialog* TQtWindowSystem::WindowOf(const TDialogLogic& dialog) const {
  if (const auto m = FModal.find(&dialog); m != FModal.end()) return m->second;
  const auto it = FModeless.find(&dialog);
  return it == FModeless.end() ? nullptr : it->second.get();
}

// ---- file dialogs ----

namespace {
TFileDialogResult RunFileDialog(QWidget* parent, const TFileDialogOptions& o, bool save) {
  QFileDialog d(parent, QtText(o.Title));
  d.setObjectName(QStringLiteral("jigFileDialog"));
  d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = QtNameFilters(o.Filter);
  if (!filters.isEmpty()) {
    d.setNameFilters(filters);
    const int index = std::clamp(o.FilterIndex, 1, int(filters.size())) - 1;
    d.selectNameFilter(filters[index]);
  }
  if (!o.DefaultExt.empty()) d.setDefaultSuffix(QString::fromStdString(o.DefaultExt));
  if (save && !o.OverwritePrompt) d.setOption(QFileDialog::DontConfirmOverwrite);
  if (!o.InitialDir.empty()) d.setDirectory(FromLocalPath(o.InitialDir));
  TFileDialogResult r;
  r.FilterIndex = o.FilterIndex;
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return r;
  r.FileName = LocalPath(QDir::toNativeSeparators(d.selectedFiles().front()));
  const qsizetype chosen = filters.indexOf(d.selectedNameFilter());
  if (chosen >= 0) r.FilterIndex = int(chosen) + 1;
  return r;
}
}  // namespace

TFileDialogResult TQtWindowSystem::OpenFileDialog(const TFileDialogOptions& options) {
  if (FTerminated) return {};
  return RunFileDialog(DialogParent(), options, false);
}

TFileDialogResult TQtWindowSystem::SaveFileDialog(const TFileDialogOptions& options) {
  if (FTerminated) return {};
  return RunFileDialog(DialogParent(), options, true);
}

// ---- application ----

void TQtWindowSystem::ReportExitFailure(const std::string& message) {
  FExitFailed = true;
  // One line, so that a log keeps the whole of it with its program's name.
  std::string line = message;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toStdString().c_str(), line.c_str());
  std::fflush(stderr);
}

void TQtWindowSystem::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TQtWindowSystem::PostCall(std::function<void()> Call) {
  QMetaObject::invokeMethod(
      FPostTarget.get(), [call = std::move(Call)] { QtGuarded(call); }, Qt::QueuedConnection);
}

void TQtWindowSystem::Terminate() {
  FTerminated = true;
  // Every modal run ends (as cancelled); the main loop ends when control returns to it.
  for (QEventLoop* l : FLoops) l->quit();
  // Message boxes and file dialogs run loops of their own: they end as cancelled too, or a
  // signal that comes while one is up (a damaged package's message at start) would end nothing.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !qobject_cast<TQtDialog*>(d)) d->reject();
  if (FInMainLoop) QCoreApplication::exit(0);
}

int TQtWindowSystem::Run() {
  if (FTerminated) return 0;
  FInMainLoop = true;
  const int r = QApplication::exec();
  FInMainLoop = false;
  return r;
}

// Said before the message box, so a script or a terminal sees why at once.
void TQtWindowSystem::PackageUnreadable(const std::string& Message) { ReportExitFailure(Message); }

std::vector<std::string> TQtWindowSystem::CommandLineArgs() const {
  if (FArgsSet) return FArgs;
  std::vector<std::string> out;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) out.push_back(LocalPath(args[i]));
  return out;
}

std::string TQtWindowSystem::ExecutablePath() const {
  return FExePath.empty() ? LocalPath(QCoreApplication::applicationFilePath()) : FExePath;
}

std::string TQtWindowSystem::UserDataDir() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.jigsaw");
  QDir().mkpath(dir);
  std::string s = LocalPath(dir);
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

void TQtWindowSystem::SetApplicationTitle(const std::string& title) {
  // Kept here rather than as Qt's display name, which Qt would append to every window title.
  FTitle = title;
}

void TQtWindowSystem::SetApplicationIcon(const std::vector<uint8_t>& iconFile) {
  QApplication::setWindowIcon(QtIconFromIco(iconFile));
}

void TQtWindowSystem::ShellOpen(const std::string& target, bool /*hidden*/) {
  if (target.empty()) return;
  const QString t = FromLocalPath(target);
  const QUrl url = QFileInfo::exists(t) ? QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath()) : QUrl::fromUserInput(t);
  QDesktopServices::openUrl(url);
}

TRect TQtWindowSystem::ScreenRect() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? ToTRect(s->geometry()) : Rect(0, 0, 800, 600);
}

TRect TQtWindowSystem::WorkArea() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? ToTRect(s->availableGeometry()) : Rect(0, 0, 800, 600);
}

TPoint TQtWindowSystem::CursorPos() const {
  const QPoint p = QCursor::pos();
  return TPoint{p.x(), p.y()};
}

IMainWindowView& TQtWindowSystem::MainWindow() { return *FMain; }
TQtMainWindow& TQtWindowSystem::MainWidget() { return *FMain; }

std::unique_ptr<IHTMLView> TQtWindowSystem::CreateHTMLView() { return CreateQtHTMLView(); }
