// SPDX-License-Identifier: GPL-2.0-or-later
#include "qt_test_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <memory>
#include "app/all_layers.h"
#include "support/test_files.h"

namespace {
int gArgc = 1;
char gArg0[] = "jig-qt-tests";
char* gArgv[] = {gArg0, nullptr};

std::unique_ptr<QApplication> gApp;

// Each test gets a per-user data folder of its own: the rounds and scores a game keeps there
// never reach the player's real folder, nor the next test.
class OwnDataFolderPerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    m_dir = std::make_unique<TempDir>();
    ::setenv("XDG_DATA_HOME", m_dir->path().c_str(), 1);
  }
  void OnTestEnd(const testing::TestInfo&) override { m_dir.reset(); }

 private:
  std::unique_ptr<TempDir> m_dir;
};

// The application goes before main returns: torn down among the static destructors, Qt would
// outlive the globals it still uses.
class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    testing::UnitTest::GetInstance()->listeners().Append(new OwnDataFolderPerTest);
    ensureQtApp();
  }
  void TearDown() override { gApp.reset(); }
};
const testing::Environment* const kEnv = testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace

// The offscreen platform says so whenever a window is raised; that is not news in a test log.
QtMessageHandler gDefaultHandler = nullptr;
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
  if (msg.startsWith(QLatin1String("This plugin does not support"))) return;
  if (gDefaultHandler) gDefaultHandler(type, context, msg);
}

void ensureQtApp() {
  if (gApp) return;
  // No display is needed: the offscreen platform keeps each window's pixels in memory.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  gApp = std::make_unique<QApplication>(gArgc, gArgv);
  gDefaultHandler = qInstallMessageHandler(quietMessages);
  QApplication::setApplicationName(QStringLiteral("jigsaw-tests"));
  for (const char* scheme : {"file", "http", "https", "mailto"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &OpenedUrls::instance(), "open");
}

OpenedUrls& OpenedUrls::instance() {
  static OpenedUrls urls;
  return urls;
}

bool waitFor(const std::function<bool()>& pred, int ms) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void whenShown(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& act, int ms) {
  auto* poll = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [=] {
    QWidget* w = find();
    const bool timedOut = clock->elapsed() > ms;
    if ((w && w->isVisible()) || timedOut) {
      poll->stop();
      poll->deleteLater();
      delete clock;
      if (w && w->isVisible()) {
        act(w);
        return;
      }
      ADD_FAILURE() << "the window to answer never showed";
      // Whatever modal run or menu did start is ended, so that the test fails instead of hanging.
      while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible()) d->reject();
    }
  });
  poll->start();
}

void clickMenuPathWhenShown(const QStringList& path, int ms) {
  if (path.isEmpty()) return;
  const QString caption = path.front();
  auto find = [caption]() -> QWidget* {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == caption && a->isVisible()) return menu;
    return nullptr;
  };
  whenShown(find, [path, caption, ms](QWidget* w) {
    auto* menu = static_cast<QMenu*>(w);
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == caption && a->isVisible()) item = a;
    const QPoint at = menu->actionGeometry(item).center();
    clickMenuPathWhenShown(path.mid(1), ms);  // armed first: a submenu opens within this click
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
  }, ms);
}

void typeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}

QImage screenOf(QWidget* w) {
  // A window shown a moment ago may not have been painted yet.
  if (!QTest::qWaitForWindowExposed(w->window(), 2000)) return QImage(w->size(), QImage::Format_RGB32);
  QWindow* win = w->window()->windowHandle();
  const QPixmap shot = win->screen()->grabWindow(win->winId());
  const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
  return shot.toImage().copy(QRect(at, w->size())).convertToFormat(QImage::Format_RGB32);
}

Argb32 pixelAt(const QImage& img, int x, int y) { return Argb32(img.pixel(x, y)) | 0xFF000000u; }
