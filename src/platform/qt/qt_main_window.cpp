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
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <utility>

#include "platform/qt/qt_deferred_call.h"
#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_image_conversion.h"
#include "platform/qt/qt_key_codes.h"
#include "platform/qt/qt_text.h"

namespace {
constexpr int kPanelWidths[4] = {50, 50, 100, 50};
constexpr int kBannerHeight = 74;
constexpr int kDefaultWidth = 608;
constexpr int kDefaultHeight = 430;
const char* const kHandleProperty = "jigHandle";
const char* const kCheckedProperty = "jigChecked";

// The platform theme's keys for the command; a theme without them (a bare X11 session, the
// offscreen platform) gets the usual Linux ones.
QList<QKeySequence> KeysOf(TMenuShortcut s) {
  QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
  const char* usual = "";
  switch (s) {
    case TMenuShortcut::msNew:
      standard = QKeySequence::New, usual = "Ctrl+N";
      break;
    case TMenuShortcut::msOpen:
      standard = QKeySequence::Open, usual = "Ctrl+O";
      break;
    case TMenuShortcut::msSave:
      standard = QKeySequence::Save, usual = "Ctrl+S";
      break;
    case TMenuShortcut::msQuit:
      standard = QKeySequence::Quit, usual = "Ctrl+Q";
      break;
    case TMenuShortcut::msHelp:
      standard = QKeySequence::HelpContents, usual = "F1";
      break;
    case TMenuShortcut::msNone:
      return {};
  }
  QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
  if (keys.isEmpty()) keys << QKeySequence::fromString(QString::fromLatin1(usual));
  return keys;
}
}  // namespace

TQtMainWindow::TQtMainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("jigMainWindow"));
  setWindowTitle(QStringLiteral("Tovimar Jigsaw"));
  // The toolbar is the menu: no dock handle, no toolbar context menu, never floating.
  setContextMenuPolicy(Qt::NoContextMenu);
  FToolbar = new QToolBar(this);
  FToolbar->setObjectName(QStringLiteral("jigToolbar"));
  FToolbar->setMovable(false);
  FToolbar->setFloatable(false);
  FToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FToolbar->setContextMenuPolicy(Qt::PreventContextMenu);
  FToolbar->toggleViewAction()->setEnabled(false);
  addToolBar(Qt::TopToolBarArea, FToolbar);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("jigClient"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FBanner = new QWidget(central);
  FBanner->setObjectName(QStringLiteral("pnlBanner"));
  FBanner->setFixedHeight(kBannerHeight);
  FBanner->hide();
  SetupSkinSurface(central);
  layout->addWidget(FBanner);
  FPlayArea = new TQtHostImage(central);
  FPlayArea->setObjectName(QStringLiteral("Image321"));
  FPlayArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  layout->addWidget(FPlayArea, 1);
  setCentralWidget(central);

  for (size_t i = 0; i < FPanels.size(); ++i) {
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    l->setFixedWidth(kPanelWidths[i]);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addWidget(l);
    FPanels[i] = l;
  }
  statusBar()->setSizeGripEnabled(false);

  FPopup = new QMenu(this);
  FPopup->setObjectName(QStringLiteral("jigPopup"));

  FPlayArea->OnMouseDown = [this](TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    if (OnPlayAreaMouseDown) QtGuarded([&] { OnPlayAreaMouseDown(this, b, s, x, y); });
  };
  FPlayArea->OnKeyDown = [this](uint16_t key, TShiftState s) { KeyDown(key, s); };
  FPlayArea->OnPainted = [this] {
    if (OnPlayAreaPainted) QtGuarded([&] { OnPlayAreaPainted(this); });
  };
  FPlayArea->OnResized = [this] {
    // Resizes come in bursts (a maximise, a bar hidden during a layout): one report, afterwards.
    if (std::exchange(FResizePosted, true)) return;
    QtPostCommand(this, [this] {
      FResizePosted = false;
      if (OnPlayAreaResized) OnPlayAreaResized(this);
    });
  };

  resize(kDefaultWidth, kDefaultHeight);
  SetTheme(FTheme, true);

  FFrameTimer.setInterval(50);
  connect(&FFrameTimer, &QTimer::timeout, this, [this] {
    FrameMayHaveChanged();
    if (--FFrameChecks <= 0) FFrameTimer.stop();
  });
}

TQtMainWindow::~TQtMainWindow() {
  // The session may still hold the play area's events; they must not fire into a dead window.
  FPlayArea->OnMouseDown = nullptr;
  FPlayArea->OnKeyDown = nullptr;
  FBack->OnMouseDown = nullptr;
  FBack->OnMouseMove = nullptr;
  FBack->OnKeyDown = nullptr;
  FPlayArea->OnResized = nullptr;
}

void TQtMainWindow::SetCaption(const std::string& caption) { setWindowTitle(QtText(caption)); }

std::string TQtMainWindow::Caption() const { return FromQtText(windowTitle()); }

void TQtMainWindow::SetIcon(const std::vector<uint8_t>& iconFile) { setWindowIcon(QtIconFromIco(iconFile)); }

void TQtMainWindow::Show() {
  show();
  SyncLayout();
}

void TQtMainWindow::Hide() { hide(); }

void TQtMainWindow::BringToFront() {
  raise();
  activateWindow();
}

void TQtMainWindow::Close() {
  FClosingForGood = true;
  close();
}

TRect TQtMainWindow::Bounds() const {
  const QRect r = frameGeometry();
  return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QMargins TQtMainWindow::FrameMargins() const {
  const QRect outer = frameGeometry(), inner = geometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

void TQtMainWindow::SetBounds(const TRect& b) {
  FBounds = b;
  FBoundsMargins = FrameMargins();
  const QMargins m = FBoundsMargins;
  setGeometry(b.Left + m.left(), b.Top + m.top(), std::max(1, b.Width() - m.left() - m.right()),
              std::max(1, b.Height() - m.top() - m.bottom()));
  SyncLayout();
}

void TQtMainWindow::FrameMayHaveChanged() {
  // The window manager's frame is known only some time after the window is first shown; bounds
  // set before that are set again for the real frame, so the outer size is what was asked for.
  if (!FBounds || FrameMargins() == FBoundsMargins) return;
  SetBounds(*FBounds);
}

void TQtMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The frame's size arrives from the window manager without an event of its own; it is looked
  // for a few times over the first second.
  FFrameChecks = 20;
  FFrameTimer.start();
}

void TQtMainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  FrameMayHaveChanged();
}

void TQtMainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FrameMayHaveChanged();
}

void TQtMainWindow::CenterOnScreen() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect area = s->geometry();
  const QRect f = frameGeometry();
  move(area.left() + (area.width() - f.width()) / 2, area.top() + (area.height() - f.height()) / 2);
}

void TQtMainWindow::SetStatusPanelText(int32_t panel, const std::string& text) {
  if (panel >= 0 && size_t(panel) < FPanels.size()) FPanels[size_t(panel)]->setText(QtText(text));
}

std::string TQtMainWindow::StatusPanelText(int32_t panel) const {
  if (panel < 0 || size_t(panel) >= FPanels.size()) return {};
  return FromQtText(FPanels[size_t(panel)]->text());
}

void TQtMainWindow::SetStatusBarVisible(bool visible) {
  FStatusVisible = visible;
  statusBar()->setVisible(visible);
  SyncLayout();
}

void TQtMainWindow::SetToolbarVisible(bool visible) {
  FToolbarVisible = visible;
  FToolbar->setVisible(visible);
  SyncLayout();
  SkinBarsChanged();
}

void TQtMainWindow::SyncLayout() {
  // A hidden window lays out lazily; the session reads the playing area's size right after
  // changing bars and bounds, so the layout is done at once.
  if (QWidget* c = centralWidget(); c && c->layout()) c->layout()->invalidate();
  if (layout()) layout()->activate();
  if (QWidget* c = centralWidget(); c && c->layout()) c->layout()->activate();
}

// ---- menus ----

QAction* TQtMainWindow::MakeAction(const TViewMenuItem& item, QObject* parent) {
  auto* a = new QAction(QtText(item.Caption), parent);
  a->setVisible(item.Visible);
  a->setEnabled(item.Enabled);
  a->setProperty(kHandleProperty, item.Handle);
  a->setProperty(kCheckedProperty, item.Checked);
  a->setCheckable(item.Checked);
  a->setChecked(item.Checked);
  if (const QList<QKeySequence> keys = KeysOf(item.Shortcut); !keys.isEmpty()) {
    a->setShortcuts(keys);
    // The menu holding the item is hidden until opened; the key works while the window has the
    // focus (not while a dialog is up), and the menu shows it beside the caption.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  const int32_t handle = item.Handle;
  connect(a, &QAction::triggered, this, [this, a, handle] {
    // The check mark is the session's to set: undo Qt's own toggle before reporting.
    const bool want = a->property(kCheckedProperty).toBool();
    a->setCheckable(want);
    a->setChecked(want);
    QtPostCommand(this, [this, handle] {
      if (handle != 0 && OnMenuItemClick) OnMenuItemClick(this, handle);
      ClearStaleHover();
    });
  });
  return a;
}

void TQtMainWindow::ClearStaleHover() {
  // A command that ran a modal window kept the mouse's leaving from the bar's buttons, which
  // would go on looking hovered.
  const QPoint cursor = QCursor::pos();
  for (QToolButton* b : FToolbar->findChildren<QToolButton*>())
    if (b->testAttribute(Qt::WA_UnderMouse) && !b->rect().contains(b->mapFromGlobal(cursor))) {
      b->setAttribute(Qt::WA_UnderMouse, false);
      b->update();
    }
}

void TQtMainWindow::AddItems(QWidget* target, const std::vector<TViewMenuItem>& items, bool topLevel) {
  auto* bar = qobject_cast<QToolBar*>(target);
  auto* menu = qobject_cast<QMenu*>(target);
  for (const TViewMenuItem& item : items) {
    switch (item.Kind) {
      case TViewMenuItemKind::mkSeparator: {
        QAction* s = bar ? bar->addSeparator() : menu->addSeparator();
        s->setVisible(item.Visible);
        break;
      }
      case TViewMenuItemKind::mkSubmenu: {
        QAction* a = nullptr;
        QMenu* sub = nullptr;
        if (bar) {
          auto* button = new QToolButton;
          button->setText(QtText(item.Caption));
          button->setPopupMode(QToolButton::InstantPopup);
          button->setToolButtonStyle(Qt::ToolButtonTextOnly);
          button->setFocusPolicy(Qt::NoFocus);
          button->setObjectName(QStringLiteral("jigMenuButton"));
          sub = new QMenu(QtText(item.Caption), button);  // dies with its button
          button->setMenu(sub);
          a = bar->addWidget(button);
        } else {
          sub = new QMenu(QtText(item.Caption), menu);
          a = menu->addMenu(sub);
        }
        sub->setObjectName(QStringLiteral("jigMenu"));
        AddItems(sub, item.Children, false);
        const int32_t handle = item.Handle;
        if (handle != 0)
          connect(sub, &QMenu::aboutToShow, this, [this, handle] {
            QtPostCommand(this, [this, handle] {
              if (OnMenuItemClick) OnMenuItemClick(this, handle);
            });
          });
        a->setProperty(kHandleProperty, handle);
        // A submenu on the top level is always shown; deeper ones follow their entry.
        if (!topLevel) a->setVisible(item.Visible);
        a->setEnabled(item.Enabled);
        break;
      }
      case TViewMenuItemKind::mkItem: {
        QAction* a = MakeAction(item, target);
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

void TQtMainWindow::RebuildRegistry() {
  FActions.clear();
  std::function<void(QWidget*)> walk = [&](QWidget* w) {
    for (QAction* a : w->actions()) {
      const int32_t h = a->property(kHandleProperty).toInt();
      if (h != 0) FActions[h].push_back(a);
      if (a->menu()) walk(a->menu());
      if (auto* wa = qobject_cast<QWidgetAction*>(a))
        if (auto* b = qobject_cast<QToolButton*>(wa->defaultWidget()); b && b->menu()) {
          if (h != 0) FButtons[h] = b;
          walk(b->menu());
        }
    }
  };
  FButtons.clear();
  walk(FToolbar);
  walk(FPopup);
}

void TQtMainWindow::SetToolbarItems(const std::vector<TViewMenuItem>& items) {
  // Every action on the bar is the bar's child (widget actions own their buttons and menus). The
  // old ones may be where the click that asked for this rebuild came from: retired, not freed.
  for (QAction* a : FToolbar->actions()) {
    FToolbar->removeAction(a);
    QtRetire(a);
  }
  AddItems(FToolbar, items, true);
  RebuildRegistry();
  SyncLayout();
}

void TQtMainWindow::SetPopupItems(const std::vector<TViewMenuItem>& items) {
  // A submenu's action belongs to the submenu, a plain item's to the popup; either may still be
  // delivering the click that asked for this rebuild, so both are retired, not freed.
  for (QAction* a : FPopup->actions()) {
    FPopup->removeAction(a);
    QtRetire(a->menu() ? static_cast<QObject*>(a->menu()) : a);
  }
  AddItems(FPopup, items, true);
  RebuildRegistry();
}

QAction* TQtMainWindow::ActionOf(int32_t handle) const {
  const auto it = FActions.find(handle);
  return it == FActions.end() || it->second.empty() ? nullptr : it->second.front();
}

void TQtMainWindow::PopupMenuAt(TPoint p) {
  if (FPopup->isEmpty()) return;
  // Not exec(): the press that opened the popup returns first, so a command chosen from it never
  // runs under the play area's mouse handler.
  FPopup->popup(FPlayArea->mapToGlobal(QPoint(p.X, p.Y)));
}

void TQtMainWindow::SetMenuItemChecked(int32_t handle, bool checked) {
  const auto it = FActions.find(handle);
  if (it == FActions.end()) return;
  for (QAction* a : it->second) {
    a->setProperty(kCheckedProperty, checked);
    a->setCheckable(checked);
    a->setChecked(checked);
  }
}

void TQtMainWindow::SetMenuItemCaption(int32_t handle, const std::string& caption) {
  const auto it = FActions.find(handle);
  if (it == FActions.end()) return;
  for (QAction* a : it->second) {
    a->setText(QtText(caption));
    if (a->menu()) a->menu()->setTitle(QtText(caption));
  }
  if (const auto b = FButtons.find(handle); b != FButtons.end()) b->second->setText(QtText(caption));
}

void TQtMainWindow::SetTheme(const std::string& name, bool xpStyles) {
  FTheme = name;
  setStyleSheet(QtThemeStyleSheet(name, xpStyles));
}

// ---- events ----

void TQtMainWindow::KeyDown(uint16_t key, TShiftState shift) {
  if (OnKeyDown) QtGuarded([&] { OnKeyDown(this, key, shift); });
}

void TQtMainWindow::keyPressEvent(QKeyEvent* event) {
  const uint16_t key = QtVirtualKey(event);
  if (key == 0) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  KeyDown(key, QtShiftState(event->modifiers(), Qt::NoButton));
}

void TQtMainWindow::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  if (!FClosingForGood && OnCloseQuery) QtGuarded([&] { OnCloseQuery(this, canClose); });
  if (!canClose) {
    event->ignore();
    return;
  }
  event->accept();
  FClosingForGood = true;
  if (OnClosed) OnClosed();
}
