// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_html_module.h"

#include <unistd.h>

#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QtGlobal>
#include <cstdio>
#include <string>

#include "platform/qt/qt_dialog.h"
#include "platform/core/loadable_modules.h"
#include "platform/desktop/window_system.h"

namespace {
// Loaded after the QApplication was made, the engine's library says it would rather have been
// set up before it (which would open an OpenGL context at every start); the module runs the
// engine's set-up itself before its first view. Those notices are not the player's.
class TDropLateStartNotices {
 public:
  TDropLateStartNotices() { FPrevious = qInstallMessageHandler(&Filter); }
  ~TDropLateStartNotices() { qInstallMessageHandler(FPrevious); }
  TDropLateStartNotices(const TDropLateStartNotices&) = delete;
  TDropLateStartNotices& operator=(const TDropLateStartNotices&) = delete;

 private:
  static void Filter(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")) ||
        Message.contains(QLatin1String("AA_ShareOpenGLContexts must be set before")))
      return;
    if (FPrevious) FPrevious(Type, Context, Message);
  }
  static inline QtMessageHandler FPrevious = nullptr;
};

TQtHTMLViewFactory& Factory() {
  static TQtHTMLViewFactory factory;
  return factory;
}
}  // namespace

void SetQtHTMLViewFactory(TQtHTMLViewFactory F) { Factory() = std::move(F); }

std::unique_ptr<IQtHTMLView> CreateQtHTMLView() {
  if (Factory()) return Factory()();
  std::string error;
  static bool told = false;
  TDropLateStartNotices quiet;
  auto create = reinterpret_cast<decltype(&JigCreateQtHTMLView)>(LoadModuleEntry("jigsaw-html", "JigCreateQtHTMLView", error));
  if (!create) {
    if (!told) std::fprintf(stderr, "jigsaw: no HTML screens: %s\n", error.c_str());
    told = true;
    return nullptr;
  }
  return std::unique_ptr<IQtHTMLView>(create());
}

void PrepareQtWebEngine() {
  // Qt::AA_ShareOpenGLContexts is left off: it would make every start open an OpenGL context,
  // also for a package without pages; the engine's widgets draw without it.
  // Chromium's sandbox cannot start as root; elsewhere it stays on.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

namespace {
class TQtHTMLWindow : public TQtDialog {
 public:
  TQtHTMLWindow(THTMLScreen& screen, QWidget* parent) : TQtDialog(screen, parent), FScreen(screen) {
    setSizeGripEnabled(false);
  }
  ~TQtHTMLWindow() override {
    // The view belongs to the screen, which shows it again in its next window.
    if (FWeb) {
      FWeb->hide();
      FWeb->setParent(nullptr);
    }
  }

 protected:
  void BuildControls() override {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (auto* v = dynamic_cast<IQtHTMLView*>(FScreen.View())) {
      FWeb = v->ViewWidget();
      layout->addWidget(FWeb);
      FWeb->show();
      setFocusProxy(FWeb);
    }
  }
  void RefreshControls() override {
    // The screen fits itself to its page after it has loaded, maybe while it shows.
    const QSize want(FScreen.ClientWidth, FScreen.ClientHeight);
    if (!isVisible() || !want.isValid() || want.isEmpty() || size() == want) return;
    resize(want);
    if (FScreen.CenterOnScreen)
      if (const QScreen* sc = screen()) {
        const QRect area = sc->geometry();
        const QSize outer = frameGeometry().size() - size() + want;
        move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
      }
  }
  QSize DefaultClientSize() const override { return QSize(600, 400); }

 private:
  THTMLScreen& FScreen;
  QPointer<QWidget> FWeb;
};
}  // namespace

std::unique_ptr<TQtDialog> CreateQtHTMLWindow(THTMLScreen& Screen, QWidget* Parent) {
  return std::make_unique<TQtHTMLWindow>(Screen, Parent);
}
