// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_dialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "platform/qt/qt_error_guard.h"
#include "platform/qt/qt_image_conversion.h"
#include "platform/qt/qt_key_codes.h"
#include "platform/qt/qt_play_area_widget.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// ---- picture box and bevel panel ----

QtPictureBox::QtPictureBox(QWidget* parent, bool stretch) : QWidget(parent), m_stretch(stretch) {}

void QtPictureBox::setPicture(const Bitmap32& picture) {
  m_image = qtImage(picture);
  update();
}

void QtPictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The back colour goes down first, so it shows around an unstretched picture smaller than the
  // box, and fills the box when there is no picture.
  if (m_back.isValid()) p.fillRect(rect(), m_back);
  if (m_image.isNull()) return;
  if (m_stretch)
    p.drawImage(rect(), m_image);
  else
    p.drawImage(QPoint(0, 0), m_image);
}

void QtPictureBox::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && onClick) onClick();
}

QtBevelPanel::QtBevelPanel(QWidget* parent, const QColor& colour, Style style)
    : QWidget(parent), m_colour(colour), m_style(style) {}

void QtBevelPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, m_colour);
  if (m_style == Style::None) return;
  // A bevel: light along the top and left and dark along the bottom and right when raised.
  auto bevel = [&](const QRect& b, bool raised) {
    const QColor tl = raised ? QColor(255, 255, 255) : QColor(128, 128, 128);
    const QColor br = raised ? QColor(128, 128, 128) : QColor(255, 255, 255);
    p.setPen(tl);
    p.drawLine(b.topLeft(), b.topRight());
    p.drawLine(b.topLeft(), b.bottomLeft());
    p.setPen(br);
    // Drawn after the other pair, so the bottom left and top right corner pixels take this colour.
    p.drawLine(b.bottomLeft(), b.bottomRight());
    p.drawLine(b.topRight(), b.bottomRight());
  };
  // The outer edge is sunken for each style but None; Panel adds a raised edge one pixel further
  // in.
  bevel(r, false);
  if (m_style == Style::Panel) bevel(r.adjusted(1, 1, -1, -1), true);
}

// ---- dialog base ----

QtDialog::QtDialog(DialogModel& logic, QWidget* parent) : QDialog(parent), m_logic(logic) {
  setObjectName(QStringLiteral("jigDialog%1").arg(int(logic.kind())));
  setFont(QFont(QStringLiteral("Verdana"), 8));
  m_logic.onChanged = [this](DialogModel*) {
    refresh();
    // A window whose object ends its modal run by itself (an HTML screen after a click).
    if (m_loop && m_logic.modalResult() != modal_result::kNone) m_loop->quit();
  };
}

// The callback holds a bare pointer to this window, and the window does not own the model, so a
// later change of the model must not find it.
QtDialog::~QtDialog() { m_logic.onChanged = nullptr; }

void QtDialog::build() {
  if (m_built) return;
  // Set before the controls are made, because refresh returns at once while it is false.
  m_built = true;
  buildControls();
  refresh();
}

void QtDialog::refresh() {
  if (!m_built) return;
  // While this is set, the button handlers from makeButtons ignore clicks, so filling the controls
  // cannot come back to the model as an act of the player.
  m_refreshing = true;
  setWindowTitle(qtText(m_logic.caption()));
  // Stops at the shorter list: a button added to the model after makeButtons has no widget here.
  for (size_t i = 0; i < m_buttons.size() && i < m_logic.buttons.size(); ++i)
    m_buttons[i]->setText(qtText(m_logic.buttons[i].caption));
  refreshControls();
  m_refreshing = false;
}

// Gives the frame's thickness on each side as the gap between outer and inner rectangle: an outer
// left of 100 and an inner left of 108 make a left margin of 8. Before the first show it is an
// estimate, which afterShow corrects.
QMargins QtDialog::frameMargins() const {
  if (m_logic.borderless) return QMargins();
  if (isVisible()) {
    const QRect outer = frameGeometry(), inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
  }
  // Before the first show the frame is not known yet; the main window's frame is the same kind.
  if (const QWidget* p = parentWidget(); p && p->window()->isVisible()) {
    const QRect outer = p->window()->frameGeometry(), inner = p->window()->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
  }
  return QMargins();
}

QSize QtDialog::clientSize() const {
  // Width and height count only as a pair: if either is not positive, both come from
  // defaultClientSize.
  QSize client = m_logic.clientWidth > 0 && m_logic.clientHeight > 0 ? QSize(m_logic.clientWidth, m_logic.clientHeight)
                                                                    : defaultClientSize();
  if (m_logic.dialogBorder && !m_logic.borderless) {
    // The window manager's title font is not known here: the bold application font stands in,
    // with room for the icon and the close box beside it.
    constexpr int kTitleBarExtras = 110;
    QFont title = QApplication::font();
    title.setBold(true);
    const int wanted = QFontMetrics(title).horizontalAdvance(qtText(m_logic.caption())) + kTitleBarExtras;
    // Widens the client so the caption fits: a caption 150 pixels wide needs 260, so a client of
    // 200 grows to 260 and one of 300 stays.
    client.setWidth(std::max(client.width(), wanted));
  }
  return client;
}

QSize QtDialog::outerSize() const {
  const QSize client = clientSize();
  const QMargins m = frameMargins();
  return client + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void QtDialog::applyGeometry() {
  Qt::WindowFlags f = Qt::Dialog;
  if (m_logic.borderless)
    f |= Qt::FramelessWindowHint;
  else if (m_logic.dialogBorder)
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  else
    f |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  // Qt adds the system menu hint itself; setting the flags again would make a new native window.
  if ((windowFlags() & ~Qt::WindowSystemMenuHint) != f) setWindowFlags(f);

  QSize client = clientSize();
  if (outerRequested()) {
    // The object asked for another outer size in doShow.
    const QSize frame = outerSize() - client;
    // The requested size includes the frame, so the frame is taken off: 400 x 300 with a frame of
    // 16 x 39 leaves a client of 384 x 261.
    client = QSize(m_logic.outerWidth, m_logic.outerHeight) - frame;
  }
  // A request smaller than the frame would give a negative size.
  client = client.expandedTo(QSize(1, 1));
  if (m_logic.dialogBorder || m_logic.borderless)
    setFixedSize(client);
  else
    resize(client);

  if (m_logic.centerOnScreen) {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (s) {
      const QRect area = s->geometry();
      const QMargins m = frameMargins();
      const QSize outer = client + QSize(m.left() + m.right(), m.top() + m.bottom());
      // Moving a window places its frame, so the outer size is centred: on a screen 1920 wide, a
      // window of 800 starts 560 from the left edge.
      move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    }
  } else {
    move(m_logic.left, m_logic.top);
  }
}

// Tells the model the present outer size and remembers it, so that outerRequested can tell a size
// set by the model from the one written here.
void QtDialog::writeOuterSize() {
  m_writtenOuter = outerSize();
  m_logic.outerWidth = m_writtenOuter.width();
  m_logic.outerHeight = m_writtenOuter.height();
}

bool QtDialog::outerRequested() const {
  return m_logic.outerWidth > 0 && m_logic.outerHeight > 0 &&
         QSize(m_logic.outerWidth, m_logic.outerHeight) != m_writtenOuter;
}

void QtDialog::afterShow() {
  // The frame is known now; an outer size the object asked for is kept exactly.
  if (!outerRequested()) return;
  const QMargins m = frameMargins();
  // Worked out again because applyGeometry may have used margins of zero or those of the main
  // window.
  const QSize client =
      (QSize(m_logic.outerWidth, m_logic.outerHeight) - QSize(m.left() + m.right(), m.top() + m.bottom())).expandedTo(QSize(1, 1));
  if (client == size()) return;
  if (m_logic.dialogBorder || m_logic.borderless)
    setFixedSize(client);
  else
    resize(client);
}

void QtDialog::makeButtons(QWidget* parent) {
  for (size_t i = 0; i < m_logic.buttons.size(); ++i) {
    const DialogButton& b = m_logic.buttons[i];
    auto* pb = new QPushButton(qtText(b.caption), parent);
    if (!b.name.empty()) pb->setObjectName(QString::fromStdString(b.name));
    // The handler keeps the index, not a reference to the model's button, so it does not depend on
    // that list staying in place.
    const int index = int(i);
    connect(pb, &QPushButton::clicked, this, [this, index] {
      if (!m_refreshing) call([&] { m_logic.buttonClick(index); });
    });
    m_buttons.push_back(pb);
  }
  if (!m_buttons.empty()) m_buttons.front()->setDefault(true);
}

// Lays the buttons out in one row, centred or against the right edge. Two buttons of 75 take 158
// with the gap; in a row from 0 to 300 they start at 71 when centred, otherwise at 142, and the
// second follows 83 further on.
void QtDialog::placeButtonsRow(const QRect& r, bool centred) {
  constexpr int kGap = 8, kHeight = 25, kMinWidth = 75;
  std::vector<int> widths;
  int total = 0;
  const QFontMetrics fm(font());
  for (QPushButton* b : m_buttons) {
    const int w = std::max(kMinWidth, fm.horizontalAdvance(b->text()) + 24);
    widths.push_back(w);
    total += w;
  }
  if (!m_buttons.empty()) total += kGap * int(m_buttons.size() - 1);
  // QRect::right() is the last pixel inside the rectangle, hence the + 1.
  int x = centred ? r.left() + (r.width() - total) / 2 : r.right() + 1 - total;
  const int y = r.top() + (r.height() - kHeight) / 2;
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    m_buttons[i]->setGeometry(x, y, widths[i], kHeight);
    x += widths[i] + kGap;
  }
}

QPushButton* QtDialog::buttonAt(int index) const {
  return index >= 0 && size_t(index) < m_buttons.size() ? m_buttons[size_t(index)] : nullptr;
}

// Player actions reach the model through here: the guarded call first, then the controls are read
// afresh from the model, and a modal loop ends once there is a result. Members are used after f
// returns, so f must not destroy this dialog.
void QtDialog::call(const std::function<void()>& f) {
  qtGuarded(f);
  refresh();
  if (m_loop && m_logic.modalResult() != modal_result::kNone) m_loop->quit();
}

void QtDialog::hideByToolkit() {
  // Lets closeEvent accept a close that comes from the program, without reporting it to the model
  // as the player's.
  m_toolkitHiding = true;
  hide();
  m_toolkitHiding = false;
}

void QtDialog::closeBoxPressed() { call([&] { m_logic.closeBox(); }); }

void QtDialog::closeEvent(QCloseEvent* event) {
  if (m_toolkitHiding) {
    event->accept();
    return;
  }
  closeBoxPressed();
  // A modal window stays until its object has a result; a modeless one closes (it is hidden and
  // its object told so by the window system).
  if (m_loop && m_logic.modalResult() == modal_result::kNone) {
    event->ignore();
    return;
  }
  event->accept();
  if (!m_loop && onPlayerClosed) onPlayerClosed();
}

// QDialog::reject is not called, so Escape cannot close a modal dialog whose model has set no
// result.
void QtDialog::reject() {
  // Escape: the same as the close box.
  closeBoxPressed();
  // The model may have hidden the window while handling the close box; then there is nothing left
  // to hide or report.
  if (!m_loop && isVisible()) {
    hideByToolkit();
    if (onPlayerClosed) onPlayerClosed();
  }
}

void QtDialog::keyPressEvent(QKeyEvent* event) {
  const uint16_t key = qtVirtualKey(event);
  bool handled = false;
  // The model sees the key first. Key code 0 means there is no virtual key to offer, and the event
  // goes straight to Qt.
  if (key != 0) call([&] { handled = m_logic.keyDown(key, qtShiftState(event->modifiers(), Qt::NoButton)); });
  if (handled) return;
  // Keys the model leaves get Qt's own handling, where Escape leads to reject and Enter presses
  // the default button.
  QDialog::keyPressEvent(event);
}

}  // namespace jig::qtui
