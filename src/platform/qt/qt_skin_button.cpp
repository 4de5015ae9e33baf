// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_skin_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/qt_play_area_widget.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// Shows one of three pictures, chosen afresh at each paint from Qt's pressed state and the m_hover
// flag that the enter and leave events keep. A press is reported through onPress for each button
// the game knows; only the left one goes on to the base class, whose clicked signal becomes
// onClick. Hiding the button resets its look.
QtSkinButton::QtSkinButton(QImage normal, QImage up, QImage down, QWidget* parent)
    : QAbstractButton(parent), m_normal(std::move(normal)), m_up(std::move(up)), m_down(std::move(down)) {
  setObjectName(QStringLiteral("jigSkinButton"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onClick) onClick();
  });
}

// A held button without a down picture shows the normal one, even under the mouse, because the up
// picture also requires that it is not held.
int QtSkinButton::shownPicture() const {
  if (isDown() && !m_down.isNull()) return 2;
  if (m_hover && !isDown() && !m_up.isNull()) return 1;
  return 0;
}

void QtSkinButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int shown = shownPicture();
  const QImage& image = shown == 2 ? m_down : shown == 1 ? m_up : m_normal;
  if (!image.isNull()) p.drawImage(QPoint(0, 0), image);
}

void QtSkinButton::mousePressEvent(QMouseEvent* event) {
  MouseButton b;
  if (qtMouseButton(event->button(), b) && onPress) onPress(b);
  // Only the left button makes a click; the others are taken here so that a press on a button
  // never starts dragging the window behind it.
  if (event->button() == Qt::LeftButton)
    QAbstractButton::mousePressEvent(event);
  else
    event->accept();
}

void QtSkinButton::enterEvent(QEnterEvent* event) {
  m_hover = true;
  update();
  QAbstractButton::enterEvent(event);
}

void QtSkinButton::leaveEvent(QEvent* event) {
  m_hover = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void QtSkinButton::resetLook() {
  m_hover = false;
  // Releases the button without a click, so onClick is not called.
  setDown(false);
  update();
}

void QtSkinButton::hideEvent(QHideEvent* event) {
  // Otherwise the button could come back still looking hovered or held.
  resetLook();
  QAbstractButton::hideEvent(event);
}

}  // namespace jig::qtui
