// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_play_area_widget.h"

#include "platform/qt/qt_key_codes.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {
// The board is opaque, so its pixels are shown as RGB32; alpha is ignored rather than blended
// against whatever lies behind the widget.
QImage wrap(const TBitmap32& b) {
  return QImage(reinterpret_cast<const uchar*>(b.bits()), b.width(), b.height(),
                qsizetype(b.width()) * qsizetype(sizeof(TColor32)), QImage::Format_RGB32);
}

QRect toQRect(const TRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

QColor toQColor(TColor32 c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
}  // namespace

TShiftState qtShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

bool qtMouseButton(Qt::MouseButton button, TMouseButton& out) {
  switch (button) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
  }
}

TQtHostImage::TQtHostImage(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted here; Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void TQtHostImage::setBackgroundColor(TColor32 c) {
  m_background = c;
  update();
}

void TQtHostImage::invalidate() { update(); }

void TQtHostImage::invalidateRect(const TRect& r) {
  if (!r.isEmpty()) update(toQRect(r));
}

void TQtHostImage::paintNow(const TBitmap32& frame, const QRect& r) {
  const QRect target = r.intersected(rect());
  if (target.isEmpty()) return;
  m_presenting = &frame;
  repaint(target);
  m_presenting = nullptr;
}

void TQtHostImage::presentFrame(const TBitmap32& frame) { paintNow(frame, QRect(0, 0, frame.width(), frame.height())); }

void TQtHostImage::presentRect(const TBitmap32& frame, const TRect& r) {
  if (!r.isEmpty()) paintNow(frame, toQRect(r).intersected(QRect(0, 0, frame.width(), frame.height())));
}

void TQtHostImage::paintEvent(QPaintEvent* event) {
  const TBitmap32& source = m_presenting ? *m_presenting : m_bitmap;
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
  p.end();
  if (onPainted) onPainted();
}

void TQtHostImage::mousePressEvent(QMouseEvent* event) {
  TMouseButton b;
  if (!qtMouseButton(event->button(), b)) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = event->position().toPoint();
  if (onMouseDown) onMouseDown(b, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void TQtHostImage::mouseDoubleClickEvent(QMouseEvent* event) {
  // A second press in quick succession is still a press for the game.
  TMouseButton b;
  if (!qtMouseButton(event->button(), b)) return;
  const QPoint pos = event->position().toPoint();
  if (onMouseDown) onMouseDown(b, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void TQtHostImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (onMouseMove) onMouseMove(this, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void TQtHostImage::mouseReleaseEvent(QMouseEvent* event) {
  TMouseButton b;
  if (!qtMouseButton(event->button(), b)) return;
  const QPoint pos = event->position().toPoint();
  if (onMouseUp) onMouseUp(this, b, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void TQtHostImage::keyPressEvent(QKeyEvent* event) {
  const uint16_t key = qtVirtualKey(event);
  if (onKeyDown && key != 0)
    onKeyDown(key, qtShiftState(event->modifiers(), Qt::NoButton));
  else
    QWidget::keyPressEvent(event);
}

void TQtHostImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (onResized) onResized();
}
