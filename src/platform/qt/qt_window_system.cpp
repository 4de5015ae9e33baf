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
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

namespace {
Rect toTRect(const QRect& r) { return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString fromLocalPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// Windows keeps its application-workspace colour at this grey unless the user changed it; the
// desktop here has no such colour, and a fixed one keeps the board's look the same everywhere.
constexpr Argb32 kWorkspaceColor = 0xFFABABAB;

class NestedLoopScope {
 public:
  NestedLoopScope(std::vector<QEventLoop*>& loops, QEventLoop* loop) : m_loops(loops) { m_loops.push_back(loop); }
  ~NestedLoopScope() { m_loops.pop_back(); }

 private:
  std::vector<QEventLoop*>& m_loops;
};
}  // namespace

PostToGuiThread qtGuiPost() {
  return [](std::function<void()> task) {
    // The application object lives on the GUI thread; queued calls to it are thread-safe.
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [t = std::move(task)] { qtGuarded(t); }, Qt::QueuedConnection);
  };
}

QStringList qtNameFilters(const std::string& filter) {
  const QStringList parts = qtText(filter).split(QLatin1Char('|'));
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

QtWindowSystem::QtWindowSystem() : m_postTarget(std::make_unique<QObject>()) {
  m_idle = std::make_unique<QtIdleHook>(nullptr);
  // The game ends when its main window closes or the session terminates; a message box left
  // last on screen must not end it early.
  QApplication::setQuitOnLastWindowClosed(false);
  m_main = std::make_unique<QtMainWindow>();
  m_main->onClosed = [this] { terminate(); };
}

QtWindowSystem::~QtWindowSystem() {
  m_modeless.clear();
  m_main.reset();
  m_idle.reset();
  m_postTarget.reset();
}

std::unique_ptr<Timer> QtWindowSystem::createTimer() { return createQtTimer(); }

void QtWindowSystem::setOnIdle(IdleHandler handler) { m_idle->setHandler(std::move(handler)); }

bool QtWindowSystem::idleInstalled() const { return m_idle->installed(); }
bool QtWindowSystem::idlePending() const { return m_idle->pending(); }

MessageBoxAnswer QtWindowSystem::messageBox(const std::string& text, MessageBoxIcon type, MessageBoxButtons buttons) {
  // A terminated application shows no more windows; the box answers as if dismissed.
  if (m_terminated) return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
  return qtMessageBox(dialogParent(), text, type, buttons);
}

Argb32 QtWindowSystem::workspaceColor() const { return kWorkspaceColor; }

Argb32 QtWindowSystem::buttonFaceColor() const {
  const QColor c = QApplication::palette().color(QPalette::Button);
  return color32(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

QWidget* QtWindowSystem::dialogParent() const {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return m_main.get();
}

// ---- dialogs ----

int32_t QtWindowSystem::showModal(DialogModel& dialog) {
  dialog.setModalResult(modal_result::kNone);
  if (m_terminated) {
    dialog.setModalResult(modal_result::kCancel);
    return modal_result::kCancel;
  }
  std::unique_ptr<QtDialog> w = createQtDialog(dialog, dialogParent());
  m_modal[&dialog] = w.get();
  w->writeOuterSize();
  qtGuarded([&] { dialog.doShow(); });
  w->applyGeometry();
  w->build();
  if (dialog.modalResult() == modal_result::kNone && !m_terminated) {
    QEventLoop loop;
    w->setModalLoop(&loop);
    w->setWindowModality(Qt::ApplicationModal);
    m_main->clearStaleHover();
    w->show();
    w->afterShow();
    w->raise();
    w->activateWindow();
    {
      NestedLoopScope scope(m_loops, &loop);
      loop.exec();
    }
    w->setModalLoop(nullptr);
  }
  w->hideByToolkit();
  m_modal.erase(&dialog);
  if (dialog.modalResult() == modal_result::kNone) dialog.setModalResult(modal_result::kCancel);
  qtGuarded([&] { dialog.doHide(); });
  return dialog.modalResult();
}

QtDialog* QtWindowSystem::modeless(DialogModel& dialog) {
  auto it = m_modeless.find(&dialog);
  if (it != m_modeless.end()) return it->second.get();
  std::unique_ptr<QtDialog> w = createQtDialog(dialog, m_main.get());
  w->onPlayerClosed = [this, &dialog] {
    if (QtDialog* d = windowOf(dialog); d && m_modeless.count(&dialog)) {
      d->hideByToolkit();
      qtGuarded([&] { dialog.doHide(); });
    }
  };
  QtDialog* raw = w.get();
  m_modeless[&dialog] = std::move(w);
  return raw;
}

void QtWindowSystem::showWindow(DialogModel& dialog) {
  QtDialog* w = modeless(dialog);
  if (w->isVisible()) {
    w->raise();
    return;
  }
  w->writeOuterSize();
  qtGuarded([&] { dialog.doShow(); });
  w->applyGeometry();
  w->build();
  w->refresh();
  w->show();
  w->afterShow();
  w->raise();
}

void QtWindowSystem::hideWindow(DialogModel& dialog) {
  const auto it = m_modeless.find(&dialog);
  if (it == m_modeless.end() || !it->second->isVisible()) return;
  it->second->hideByToolkit();
  qtGuarded([&] { dialog.doHide(); });
}

bool QtWindowSystem::windowVisible(const DialogModel& dialog) const {
  if (m_modal.count(&dialog)) return true;
  const auto it = m_modeless.find(&dialog);
  return it != m_modeless.end() && it->second->isVisible();
}

void QtWindowSystem::releaseWindow(DialogModel& dialog) { m_modeless.erase(&dialog); }

QtDialog* QtWindowSystem::windowOf(const DialogModel& dialog) const {
  if (const auto m = m_modal.find(&dialog); m != m_modal.end()) return m->second;
  const auto it = m_modeless.find(&dialog);
  return it == m_modeless.end() ? nullptr : it->second.get();
}

// ---- file dialogs ----

namespace {
FileDialogResult runFileDialog(QWidget* parent, const FileDialogOptions& o, bool save) {
  QFileDialog d(parent, qtText(o.title));
  d.setObjectName(QStringLiteral("jigFileDialog"));
  d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = qtNameFilters(o.filter);
  if (!filters.isEmpty()) {
    d.setNameFilters(filters);
    const int index = std::clamp(o.filterIndex, 1, int(filters.size())) - 1;
    d.selectNameFilter(filters[index]);
  }
  if (!o.defaultExt.empty()) d.setDefaultSuffix(QString::fromStdString(o.defaultExt));
  if (save && !o.overwritePrompt) d.setOption(QFileDialog::DontConfirmOverwrite);
  if (!o.initialDir.empty()) d.setDirectory(fromLocalPath(o.initialDir));
  FileDialogResult r;
  r.filterIndex = o.filterIndex;
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return r;
  r.fileName = localPath(QDir::toNativeSeparators(d.selectedFiles().front()));
  const qsizetype chosen = filters.indexOf(d.selectedNameFilter());
  if (chosen >= 0) r.filterIndex = int(chosen) + 1;
  return r;
}
}  // namespace

FileDialogResult QtWindowSystem::openFileDialog(const FileDialogOptions& options) {
  if (m_terminated) return {};
  return runFileDialog(dialogParent(), options, false);
}

FileDialogResult QtWindowSystem::saveFileDialog(const FileDialogOptions& options) {
  if (m_terminated) return {};
  return runFileDialog(dialogParent(), options, true);
}

// ---- application ----

void QtWindowSystem::reportExitFailure(const std::string& message) {
  m_exitFailed = true;
  // One line, so that a log keeps the whole of it with its program's name.
  std::string line = message;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toStdString().c_str(), line.c_str());
  std::fflush(stderr);
}

void QtWindowSystem::processMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtWindowSystem::postCall(std::function<void()> call) {
  QMetaObject::invokeMethod(
      m_postTarget.get(), [call = std::move(call)] { qtGuarded(call); }, Qt::QueuedConnection);
}

void QtWindowSystem::terminate() {
  m_terminated = true;
  // Every modal run ends (as cancelled); the main loop ends when control returns to it.
  for (QEventLoop* l : m_loops) l->quit();
  // Message boxes and file dialogs run loops of their own: they end as cancelled too, or a
  // signal that comes while one is up (a damaged package's message at start) would end nothing.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !qobject_cast<QtDialog*>(d)) d->reject();
  if (m_inMainLoop) QCoreApplication::exit(0);
}

int QtWindowSystem::run() {
  if (m_terminated) return 0;
  m_inMainLoop = true;
  const int r = QApplication::exec();
  m_inMainLoop = false;
  return r;
}

// Said before the message box, so a script or a terminal sees why at once.
void QtWindowSystem::packageUnreadable(const std::string& message) { reportExitFailure(message); }

std::vector<std::string> QtWindowSystem::commandLineArgs() const {
  if (m_argsSet) return m_args;
  std::vector<std::string> out;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) out.push_back(localPath(args[i]));
  return out;
}

std::string QtWindowSystem::executablePath() const {
  return m_exePath.empty() ? localPath(QCoreApplication::applicationFilePath()) : m_exePath;
}

std::string QtWindowSystem::userDataDir() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.jigsaw");
  QDir().mkpath(dir);
  std::string s = localPath(dir);
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

void QtWindowSystem::setApplicationTitle(const std::string& title) {
  // Kept here rather than as Qt's display name, which Qt would append to every window title.
  m_title = title;
}

void QtWindowSystem::setApplicationIcon(const std::vector<uint8_t>& iconFile) {
  QApplication::setWindowIcon(qtIconFromIco(iconFile));
}

bool QtWindowSystem::shellOpen(const std::string& target, bool /*hidden*/) {
  if (target.empty()) return true;
  // Nothing is guessed from the text: a web or mail address as written, anything else a file.
  const QString t = fromLocalPath(target);
  const QUrl asUrl(t, QUrl::StrictMode);
  const QString scheme = asUrl.scheme().toLower();
  QUrl url;
  if (asUrl.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")))
    url = asUrl;
  else if (t.startsWith(QLatin1Char('/')))
    url = QUrl::fromLocalFile(t);
  if (url.isEmpty()) {
    // Refused, not a missing launcher: the line says so, and no box asks for one.
    std::fprintf(stderr, "jigsaw: not opened: %s\n", target.substr(0, 300).c_str());
    return true;
  }
  return QDesktopServices::openUrl(url);
}

Rect QtWindowSystem::screenRect() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? toTRect(s->geometry()) : Rect{0, 0, 800, 600};
}

Rect QtWindowSystem::workArea() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? toTRect(s->availableGeometry()) : Rect{0, 0, 800, 600};
}

Point QtWindowSystem::cursorPos() const {
  const QPoint p = QCursor::pos();
  return Point{p.x(), p.y()};
}

MainWindowView& QtWindowSystem::mainWindow() { return *m_main; }
QtMainWindow& QtWindowSystem::mainWidget() { return *m_main; }

std::unique_ptr<HtmlView> QtWindowSystem::createHtmlView() { return createQtHtmlView(); }

}  // namespace jig::qtui
