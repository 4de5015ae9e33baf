// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_play_area_widget.h"

#include "platform/qt/qt_key_codes.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

namespace {
// The board is opaque, so its pixels are shown as RGB32; alpha is ignored rather than blended
// against whatever lies behind the widget.
QImage wrap(const Bitmap32& b) {
  return QImage(reinterpret_cast<const uchar*>(b.pixels()), b.width(), b.height(),
                qsizetype(b.width()) * qsizetype(sizeof(Argb32)), QImage::Format_RGB32);
}

QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

QColor toQColor(Argb32 c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
}  // namespace

KeyModifiers qtShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  KeyModifiers s = 0;
  if (modifiers & Qt::ShiftModifier) s |= key_modifier::kShift;
  if (modifiers & Qt::AltModifier) s |= key_modifier::kAlt;
  if (modifiers & Qt::ControlModifier) s |= key_modifier::kCtrl;
  if (buttons & Qt::LeftButton) s |= key_modifier::kLeftButton;
  if (buttons & Qt::RightButton) s |= key_modifier::kRightButton;
  if (buttons & Qt::MiddleButton) s |= key_modifier::kMiddleButton;
  return s;
}

bool qtMouseButton(Qt::MouseButton button, MouseButton& out) {
  switch (button) {
    case Qt::LeftButton: out = MouseButton::Left; return true;
    case Qt::RightButton: out = MouseButton::Right; return true;
    case Qt::MiddleButton: out = MouseButton::Middle; return true;
    default: return false;
  }
}

QtPlayAreaWidget::QtPlayAreaWidget(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted here; Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void QtPlayAreaWidget::setBackgroundColor(Argb32 c) {
  m_background = c;
  update();
}

void QtPlayAreaWidget::setNotice(const QString& text) {
  if (text == m_notice) return;
  m_notice = text;
  update();
}

void QtPlayAreaWidget::paintNotice(QPainter& p) {
  // Large, white with a dark edge, so it reads over any picture.
  QFont f = font();
  f.setBold(true);
  f.setPixelSize(std::clamp(height() / 6, 14, 96));
  QPainterPath path;
  path.addText(0, 0, f, m_notice);
  const QRectF box = path.boundingRect();
  path.translate(QPointF(width() / 2.0 - box.center().x(), height() / 2.0 - box.center().y()));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(32, 32, 32), std::max(2, f.pixelSize() / 16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  p.drawPath(path);
}

void QtPlayAreaWidget::invalidate() { update(); }

void QtPlayAreaWidget::invalidateRect(const Rect& r) {
  if (!r.isEmpty()) update(toQRect(r));
}

void QtPlayAreaWidget::paintNow(const Bitmap32& frame, const QRect& r) {
  const QRect target = r.intersected(rect());
  if (target.isEmpty()) return;
  m_presenting = &frame;
  repaint(target);
  m_presenting = nullptr;
}

void QtPlayAreaWidget::presentFrame(const Bitmap32& frame) { paintNow(frame, QRect(0, 0, frame.width(), frame.height())); }

void QtPlayAreaWidget::presentRect(const Bitmap32& frame, const Rect& r) {
  if (!r.isEmpty()) paintNow(frame, toQRect(r).intersected(QRect(0, 0, frame.width(), frame.height())));
}

void QtPlayAreaWidget::paintEvent(QPaintEvent* event) {
  const Bitmap32& source = m_presenting ? *m_presenting : m_bitmap;
  const QImage image = wrap(source);
  const QRect bitmapRect(0, 0, source.width(), source.height());
  QPainter p(this);
  for (const QRect& r : event->region()) {
    const QRect inside = r.intersected(bitmapRect);
    if (!inside.isEmpty()) {
      p.drawImage(inside.topLeft(), image, inside);
      m_pixelsPainted += int64_t(inside.width()) * inside.height();
    }
    // Where the bitmap does not reach (before the engine sizes it, or after a resize).
    const QRegion rest = QRegion(r).subtracted(QRegion(inside));
    for (const QRect& e : rest) p.fillRect(e, toQColor(m_background));
  }
  if (!m_notice.isEmpty()) paintNotice(p);
  p.end();
  if (onPainted) onPainted();
}

void QtPlayAreaWidget::mousePressEvent(QMouseEvent* event) {
  MouseButton b;
  if (!qtMouseButton(event->button(), b)) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = event->position().toPoint();
  if (onMouseDown) onMouseDown(b, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void QtPlayAreaWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // A second press in quick succession is still a press for the game.
  MouseButton b;
  if (!qtMouseButton(event->button(), b)) return;
  const QPoint pos = event->position().toPoint();
  if (onMouseDown) onMouseDown(b, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void QtPlayAreaWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (onMouseMove) onMouseMove(this, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void QtPlayAreaWidget::mouseReleaseEvent(QMouseEvent* event) {
  MouseButton b;
  if (!qtMouseButton(event->button(), b)) return;
  const QPoint pos = event->position().toPoint();
  if (onMouseUp) onMouseUp(this, b, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void QtPlayAreaWidget::keyPressEvent(QKeyEvent* event) {
  const uint16_t key = qtVirtualKey(event);
  if (onKeyDown && key != 0)
    onKeyDown(key, qtShiftState(event->modifiers(), Qt::NoButton));
  else
    QWidget::keyPressEvent(event);
}

void QtPlayAreaWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (onResized) onResized();
}

}  // namespace jig::qtui
