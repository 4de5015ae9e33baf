// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_html_module.h"

#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QtGlobal>
#include <cstdio>
#include <string>

#include "platform/core/loadable_modules.h"
#include "platform/desktop/dialog_models.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

namespace {
// Loaded after the QApplication was made, the engine's library says it would rather have been
// set up before it (which would open an OpenGL context at every start); the module runs the
// engine's set-up itself before its first view. Those notices are not the player's.
class LateStartNoticeFilter {
 public:
  LateStartNoticeFilter() { previous = qInstallMessageHandler(&filter); }
  ~LateStartNoticeFilter() { qInstallMessageHandler(previous); }
  LateStartNoticeFilter(const LateStartNoticeFilter&) = delete;
  LateStartNoticeFilter& operator=(const LateStartNoticeFilter&) = delete;

 private:
  static void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")) ||
        message.contains(QLatin1String("AA_ShareOpenGLContexts must be set before")))
      return;
    if (previous) previous(type, context, message);
  }
  static inline QtMessageHandler previous = nullptr;
};

QtHtmlViewFactory& factory() {
  static QtHtmlViewFactory factory;
  return factory;
}
}  // namespace

void setQtHtmlViewFactory(QtHtmlViewFactory f) { factory() = std::move(f); }

std::unique_ptr<QtHtmlViewInterface> createQtHtmlView() {
  if (factory()) return factory()();
  std::string error;
  static bool told = false;
  LateStartNoticeFilter quiet;
  auto create = reinterpret_cast<decltype(&JigCreateQtHTMLView)>(loadModuleEntry("jigsaw-html", "JigCreateQtHTMLView", error));
  if (!create) {
    if (!told) std::fprintf(stderr, "jigsaw: no HTML screens: %s\n", error.c_str());
    told = true;
    return nullptr;
  }
  return std::unique_ptr<QtHtmlViewInterface>(create());
}

void prepareQtWebEngine() {
  // Qt::AA_ShareOpenGLContexts is left off: it would make every start open an OpenGL context,
  // also for a package without pages; the engine's widgets draw without it.
  // Chromium's sandbox cannot start as root; elsewhere it stays on.
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

namespace {
class QtHtmlWindow : public QtDialog {
 public:
  QtHtmlWindow(HtmlScreenModel& screen, QWidget* parent) : QtDialog(screen, parent), m_screen(screen) {
    setSizeGripEnabled(false);
    // Escape reaches the page's renderer first, which a looping script never answers: the
    // window takes it before the view does.
    qApp->installEventFilter(this);
  }
  ~QtHtmlWindow() override {
    qApp->removeEventFilter(this);
    // The view belongs to the screen, which shows it again in its next window.
    if (m_web) {
      m_web->hide();
      m_web->setParent(nullptr);
    }
  }

 protected:
  void buildControls() override {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (auto* v = dynamic_cast<QtHtmlViewInterface*>(m_screen.view())) {
      m_web = v->viewWidget();
      layout->addWidget(m_web);
      m_web->show();
      setFocusProxy(m_web);
    }
  }
  void refreshControls() override {
    // The screen fits itself to its page after it has loaded, maybe while it shows.
    const QSize want(m_screen.clientWidth, m_screen.clientHeight);
    if (!isVisible() || !want.isValid() || want.isEmpty() || size() == want) return;
    resize(want);
    if (m_screen.centerOnScreen)
      if (const QScreen* sc = screen()) {
        const QRect area = sc->geometry();
        const QSize outer = frameGeometry().size() - size() + want;
        move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
      }
  }
  QSize defaultClientSize() const override { return QSize(600, 400); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        watched->isWidgetType() && isVisible() && isEscapeForThisPage(static_cast<QWidget*>(watched))) {
      reject();
      return true;
    }
    return QtDialog::eventFilter(watched, event);
  }

 private:
  // Escape closes the page when it comes to the page, or to the window the page stands over
  // (a page opened from a menu may not have the focus).
  bool isEscapeForThisPage(const QWidget* target) const {
    const QWidget* w = target->window();
    return w == this || (parentWidget() && w == parentWidget()->window() && !QApplication::activeModalWidget());
  }

  HtmlScreenModel& m_screen;
  QPointer<QWidget> m_web;
};
}  // namespace

std::unique_ptr<QtDialog> createQtHtmlWindow(HtmlScreenModel& screen, QWidget* parent) {
  return std::make_unique<QtHtmlWindow>(screen, parent);
}

}  // namespace jig::qtui
