// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QWindow>
#include <utility>

#include "platform/qt/qt_deferred_call.h"
#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_image_conversion.h"
#include "platform/qt/qt_key_codes.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

namespace {
constexpr int kPanelWidths[4] = {50, 50, 100, 50};
constexpr int kBannerHeight = 74;
constexpr int kDefaultWidth = 608;
constexpr int kDefaultHeight = 430;
const char* const kHandleProperty = "jigHandle";
const char* const kCheckedProperty = "jigChecked";
const char* const kCheckableProperty = "jigCheckable";

// What each status panel shows, beside it and as its tooltip; the spare one has no caption.
const char* const kPanelCaptions[4] = {QT_TRANSLATE_NOOP("jig::qtui::QtMainWindow", "Pieces left"),
                                       QT_TRANSLATE_NOOP("jig::qtui::QtMainWindow", "Pieces"),
                                       QT_TRANSLATE_NOOP("jig::qtui::QtMainWindow", "Time"), nullptr};

void showCheck(QAction* a, bool checked) {
  a->setProperty(kCheckedProperty, checked);
  a->setCheckable(checked || a->property(kCheckableProperty).toBool());
  a->setChecked(checked);
}

// The platform theme's keys for the command; a theme without them (a bare X11 session, the
// offscreen platform) gets the usual Linux ones.
QList<QKeySequence> keysOf(MenuShortcut s) {
  QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
  const char* usual = "";
  switch (s) {
    case MenuShortcut::New:
      standard = QKeySequence::New, usual = "Ctrl+N";
      break;
    case MenuShortcut::Open:
      standard = QKeySequence::Open, usual = "Ctrl+O";
      break;
    case MenuShortcut::Save:
      standard = QKeySequence::Save, usual = "Ctrl+S";
      break;
    case MenuShortcut::Quit:
      standard = QKeySequence::Quit, usual = "Ctrl+Q";
      break;
    case MenuShortcut::Help:
      standard = QKeySequence::HelpContents, usual = "F1";
      break;
    case MenuShortcut::None:
      return {};
  }
  QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
  if (keys.isEmpty()) keys << QKeySequence::fromString(QString::fromLatin1(usual));
  return keys;
}
}  // namespace

QtMainWindow::QtMainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("jigMainWindow"));
  setWindowTitle(QStringLiteral("Tovimar Jigsaw"));
  // The toolbar is the menu: no dock handle, no toolbar context menu, never floating.
  setContextMenuPolicy(Qt::NoContextMenu);
  m_toolbar = new QToolBar(this);
  m_toolbar->setObjectName(QStringLiteral("jigToolbar"));
  m_toolbar->setMovable(false);
  m_toolbar->setFloatable(false);
  m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
  m_toolbar->toggleViewAction()->setEnabled(false);
  addToolBar(Qt::TopToolBarArea, m_toolbar);
  // Items past the window's width go behind the bar's overflow button, whose arrow icon the
  // themes' text-only buttons leave unpainted: it shows a text arrow instead.
  if (auto* more = m_toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    more->setToolButtonStyle(Qt::ToolButtonTextOnly);
    more->setText(QStringLiteral("\u00BB"));
    more->setToolTip(tr("More"));
    more->setFocusPolicy(Qt::NoFocus);
  }

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("jigClient"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_banner = new QWidget(central);
  m_banner->setObjectName(QStringLiteral("pnlBanner"));
  m_banner->setFixedHeight(kBannerHeight);
  m_banner->hide();
  setupSkinSurface(central);
  layout->addWidget(m_banner);
  m_playArea = new QtPlayAreaWidget(central);
  m_playArea->setObjectName(QStringLiteral("Image321"));
  m_playArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  layout->addWidget(m_playArea, 1);
  setCentralWidget(central);

  for (size_t i = 0; i < m_panels.size(); ++i) {
    if (kPanelCaptions[i]) {
      auto* caption = new QLabel(tr(kPanelCaptions[i]) + QLatin1Char(':'), this);
      caption->setObjectName(QStringLiteral("StatusCaption%1").arg(i));
      statusBar()->addWidget(caption);
    }
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    l->setFixedWidth(kPanelWidths[i]);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (kPanelCaptions[i]) l->setToolTip(tr(kPanelCaptions[i]));
    statusBar()->addWidget(l);
    m_panels[i] = l;
  }
  m_assembled = new QProgressBar(this);
  m_assembled->setObjectName(QStringLiteral("AssembledBar"));
  m_assembled->setRange(0, 1);
  m_assembled->setValue(0);
  m_assembled->setFormat(tr("%p% assembled"));
  m_assembled->setToolTip(tr("Share of the picture assembled"));
  m_assembled->setMaximumWidth(160);
  m_assembled->setMaximumHeight(16);
  statusBar()->addWidget(m_assembled, 1);
  statusBar()->setSizeGripEnabled(false);

  m_popup = new QMenu(this);
  m_popup->setObjectName(QStringLiteral("jigPopup"));

  m_playArea->onMouseDown = [this](MouseButton b, KeyModifiers s, int32_t x, int32_t y) {
    if (onPlayAreaMouseDown) qtGuarded([&] { onPlayAreaMouseDown(this, b, s, x, y); });
  };
  m_playArea->onKeyDown = [this](uint16_t key, KeyModifiers s) { keyDown(key, s); };
  m_playArea->onPainted = [this] {
    if (onPlayAreaPainted) qtGuarded([&] { onPlayAreaPainted(this); });
  };
  m_playArea->onResized = [this] {
    // Resizes come in bursts (a maximise, a bar hidden during a layout): one report, afterwards.
    if (std::exchange(m_resizePosted, true)) return;
    qtPostCommand(this, [this] {
      m_resizePosted = false;
      if (onPlayAreaResized) onPlayAreaResized(this);
    });
  };

  resize(kDefaultWidth, kDefaultHeight);
  setTheme(m_theme, true);

  m_frameTimer.setInterval(50);
  connect(&m_frameTimer, &QTimer::timeout, this, [this] {
    frameMayHaveChanged();
    if (--m_frameChecks <= 0) m_frameTimer.stop();
  });
}

QtMainWindow::~QtMainWindow() {
  // The session may still hold the play area's events; they must not fire into a dead window.
  m_playArea->onMouseDown = nullptr;
  m_playArea->onKeyDown = nullptr;
  m_back->onMouseDown = nullptr;
  m_back->onMouseMove = nullptr;
  m_back->onKeyDown = nullptr;
  m_playArea->onResized = nullptr;
}

void QtMainWindow::setCaption(const std::string& caption) { setWindowTitle(qtText(caption)); }

std::string QtMainWindow::caption() const { return fromQtText(windowTitle()); }

void QtMainWindow::setIcon(const std::vector<uint8_t>& iconFile) { setWindowIcon(qtIconFromIco(iconFile)); }

void QtMainWindow::show() {
  QMainWindow::show();
  syncLayout();
}

void QtMainWindow::hide() { QMainWindow::hide(); }

void QtMainWindow::bringToFront() {
  raise();
  activateWindow();
}

void QtMainWindow::close() {
  m_closingForGood = true;
  QMainWindow::close();
}

Rect QtMainWindow::bounds() const {
  const QRect r = frameGeometry();
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QMargins QtMainWindow::frameMargins() const {
  const QRect outer = frameGeometry(), inner = geometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

void QtMainWindow::setBounds(const Rect& b) {
  m_bounds = b;
  m_boundsMargins = frameMargins();
  const QMargins m = m_boundsMargins;
  setGeometry(b.left + m.left(), b.top + m.top(), std::max(1, b.width() - m.left() - m.right()),
              std::max(1, b.height() - m.top() - m.bottom()));
  syncLayout();
}

void QtMainWindow::frameMayHaveChanged() {
  // The window manager's frame is known only some time after the window is first shown; bounds
  // set before that are set again for the real frame, so the outer size is what was asked for.
  if (!m_bounds || frameMargins() == m_boundsMargins) return;
  setBounds(*m_bounds);
}

void QtMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A dialog given new window flags while it holds a page's view passes the view's texture flag on
  // to this window, whose exposed areas Qt then flushes as nothing: what a closed page or menu
  // uncovered kept its pixels, or stayed black. Each expose repaints the window (eventFilter).
  if (QWindow* w = windowHandle()) w->installEventFilter(this);
  // The frame's size arrives from the window manager without an event of its own; it is looked
  // for a few times over the first second.
  m_frameChecks = 20;
  m_frameTimer.start();
}

void QtMainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  frameMayHaveChanged();
}

void QtMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  frameMayHaveChanged();
}

void QtMainWindow::centerOnScreen() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect area = s->geometry();
  const QRect f = frameGeometry();
  move(area.left() + (area.width() - f.width()) / 2, area.top() + (area.height() - f.height()) / 2);
}

void QtMainWindow::setStatusPanelText(int32_t panel, const std::string& text) {
  if (panel >= 0 && size_t(panel) < m_panels.size()) m_panels[size_t(panel)]->setText(qtText(text));
}

std::string QtMainWindow::statusPanelText(int32_t panel) const {
  if (panel < 0 || size_t(panel) >= m_panels.size()) return {};
  return fromQtText(m_panels[size_t(panel)]->text());
}

void QtMainWindow::setAssembledShare(int32_t done, int32_t total) {
  m_assembled->setTextVisible(total > 0);
  m_assembled->setRange(0, std::max(total, 1));
  m_assembled->setValue(total > 0 ? std::clamp(done, 0, total) : 0);
}

int32_t QtMainWindow::assembledPercent() const {
  return m_assembled->maximum() > 0 ? int32_t(m_assembled->value() * 100LL / m_assembled->maximum()) : 0;
}

void QtMainWindow::setPlayAreaNotice(const std::string& text) { m_playArea->setNotice(qtText(text)); }

void QtMainWindow::setStatusBarVisible(bool visible) {
  m_statusVisible = visible;
  statusBar()->setVisible(visible);
  syncLayout();
}

void QtMainWindow::setToolbarVisible(bool visible) {
  m_toolbarVisible = visible;
  m_toolbar->setVisible(visible);
  syncLayout();
  skinBarsChanged();
}

void QtMainWindow::syncLayout() {
  // A hidden window lays out lazily; the session reads the playing area's size right after
  // changing bars and bounds, so the layout is done at once.
  if (QWidget* c = centralWidget(); c && c->layout()) c->layout()->invalidate();
  if (layout()) layout()->activate();
  if (QWidget* c = centralWidget(); c && c->layout()) c->layout()->activate();
}

// ---- menus ----

QAction* QtMainWindow::makeAction(const MenuItemView& item, QObject* parent) {
  auto* a = new QAction(qtText(item.caption), parent);
  a->setVisible(item.visible);
  a->setEnabled(item.enabled);
  a->setProperty(kHandleProperty, item.commandId);
  a->setProperty(kCheckableProperty, item.checkable);
  showCheck(a, item.checked);
  if (const QList<QKeySequence> keys = keysOf(item.shortcut); !keys.isEmpty()) {
    a->setShortcuts(keys);
    // The menu holding the item is hidden until opened; the key works while the window has the
    // focus (not while a dialog is up), and the menu shows it beside the caption.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  const int32_t handle = item.commandId;
  connect(a, &QAction::triggered, this, [this, a, handle] {
    // The check mark is the session's to set: undo Qt's own toggle before reporting.
    showCheck(a, a->property(kCheckedProperty).toBool());
    qtPostCommand(this, [this, handle] {
      if (handle != 0 && onMenuItemClick) onMenuItemClick(this, handle);
      clearStaleHover();
    });
  });
  return a;
}

void QtMainWindow::clearStaleHover() {
  // A command that ran a modal window kept the mouse's leaving from the bar's buttons, which
  // would go on looking hovered.
  const QPoint cursor = QCursor::pos();
  for (QToolButton* b : m_toolbar->findChildren<QToolButton*>())
    if (b->testAttribute(Qt::WA_UnderMouse) && !b->rect().contains(b->mapFromGlobal(cursor))) {
      b->setAttribute(Qt::WA_UnderMouse, false);
      b->update();
    }
}

void QtMainWindow::addItems(QWidget* target, const std::vector<MenuItemView>& items, bool topLevel) {
  auto* bar = qobject_cast<QToolBar*>(target);
  auto* menu = qobject_cast<QMenu*>(target);
  for (const MenuItemView& item : items) {
    switch (item.kind) {
      case MenuItemKind::Separator: {
        QAction* s = bar ? bar->addSeparator() : menu->addSeparator();
        s->setVisible(item.visible);
        break;
      }
      case MenuItemKind::Submenu: {
        QAction* a = nullptr;
        QMenu* sub = nullptr;
        if (bar) {
          auto* button = new QToolButton;
          button->setText(qtText(item.caption));
          button->setPopupMode(QToolButton::InstantPopup);
          button->setToolButtonStyle(Qt::ToolButtonTextOnly);
          button->setFocusPolicy(Qt::NoFocus);
          button->setObjectName(QStringLiteral("jigMenuButton"));
          sub = new QMenu(qtText(item.caption), button);  // dies with its button
          button->setMenu(sub);
          a = bar->addWidget(button);
        } else {
          sub = new QMenu(qtText(item.caption), menu);
          a = menu->addMenu(sub);
        }
        sub->setObjectName(QStringLiteral("jigMenu"));
        addItems(sub, item.children, false);
        const int32_t handle = item.commandId;
        if (handle != 0)
          connect(sub, &QMenu::aboutToShow, this, [this, handle] {
            qtPostCommand(this, [this, handle] {
              if (onMenuItemClick) onMenuItemClick(this, handle);
            });
          });
        a->setProperty(kHandleProperty, handle);
        // A submenu on the top level is always shown; deeper ones follow their entry.
        if (!topLevel) a->setVisible(item.visible);
        a->setEnabled(item.enabled);
        break;
      }
      case MenuItemKind::Item: {
        QAction* a = makeAction(item, target);
        target->addAction(a);
        if (bar)
          if (QWidget* w = bar->widgetForAction(a)) {
            w->setFocusPolicy(Qt::NoFocus);
            w->setObjectName(QStringLiteral("jigMenuButton"));
          }
        break;
      }
    }
  }
}

void QtMainWindow::rebuildRegistry() {
  m_actions.clear();
  std::function<void(QWidget*)> walk = [&](QWidget* w) {
    for (QAction* a : w->actions()) {
      const int32_t h = a->property(kHandleProperty).toInt();
      if (h != 0) m_actions[h].push_back(a);
      if (a->menu()) walk(a->menu());
      if (auto* wa = qobject_cast<QWidgetAction*>(a))
        if (auto* b = qobject_cast<QToolButton*>(wa->defaultWidget()); b && b->menu()) {
          if (h != 0) m_buttons[h] = b;
          walk(b->menu());
        }
    }
  };
  m_buttons.clear();
  walk(m_toolbar);
  walk(m_popup);
}

void QtMainWindow::setToolbarItems(const std::vector<MenuItemView>& items) {
  // Every action on the bar is the bar's child (widget actions own their buttons and menus). The
  // old ones may be where the click that asked for this rebuild came from: retired, not freed.
  for (QAction* a : m_toolbar->actions()) {
    m_toolbar->removeAction(a);
    qtRetire(a);
  }
  addItems(m_toolbar, items, true);
  rebuildRegistry();
  syncLayout();
}

void QtMainWindow::setPopupItems(const std::vector<MenuItemView>& items) {
  // A submenu's action belongs to the submenu, a plain item's to the popup; either may still be
  // delivering the click that asked for this rebuild, so both are retired, not freed.
  for (QAction* a : m_popup->actions()) {
    m_popup->removeAction(a);
    qtRetire(a->menu() ? static_cast<QObject*>(a->menu()) : a);
  }
  addItems(m_popup, items, true);
  rebuildRegistry();
}

QAction* QtMainWindow::actionOf(int32_t handle) const {
  const auto it = m_actions.find(handle);
  return it == m_actions.end() || it->second.empty() ? nullptr : it->second.front();
}

void QtMainWindow::popupMenuAt(Point p) {
  if (m_popup->isEmpty()) return;
  // Not exec(): the press that opened the popup returns first, so a command chosen from it never
  // runs under the play area's mouse handler.
  m_popup->popup(m_playArea->mapToGlobal(QPoint(p.x, p.y)));
}

void QtMainWindow::setMenuItemChecked(int32_t handle, bool checked) {
  const auto it = m_actions.find(handle);
  if (it == m_actions.end()) return;
  for (QAction* a : it->second) showCheck(a, checked);
}

void QtMainWindow::setMenuItemCaption(int32_t handle, const std::string& caption) {
  const auto it = m_actions.find(handle);
  if (it == m_actions.end()) return;
  for (QAction* a : it->second) {
    a->setText(qtText(caption));
    if (a->menu()) a->menu()->setTitle(qtText(caption));
  }
  if (const auto b = m_buttons.find(handle); b != m_buttons.end()) b->second->setText(qtText(caption));
}

void QtMainWindow::setTheme(const std::string& name, bool xpStyles) {
  m_theme = name;
  setStyleSheet(qtThemeStyleSheet(name, xpStyles));
}

// ---- events ----

void QtMainWindow::keyDown(uint16_t key, KeyModifiers shift) {
  if (onKeyDown) qtGuarded([&] { onKeyDown(this, key, shift); });
}

void QtMainWindow::keyPressEvent(QKeyEvent* event) {
  const uint16_t key = qtVirtualKey(event);
  if (key == 0) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  keyDown(key, qtShiftState(event->modifiers(), Qt::NoButton));
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  if (!m_closingForGood && onCloseQuery) qtGuarded([&] { onCloseQuery(this, canClose); });
  if (!canClose) {
    event->ignore();
    return;
  }
  event->accept();
  m_closingForGood = true;
  if (onClosed) onClosed();
}

}  // namespace jig::qtui
