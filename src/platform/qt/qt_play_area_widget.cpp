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
QImage Wrap(const TBitmap32& b) {
  return QImage(reinterpret_cast<const uchar*>(b.Bits()), b.Width(), b.Height(),
                qsizetype(b.Width()) * qsizetype(sizeof(TColor32)), QImage::Format_RGB32);
}

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

QColor ToQColor(TColor32 c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
}  // namespace

TShiftState QtShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState s = 0;
  if (Modifiers & Qt::ShiftModifier) s |= ssShift;
  if (Modifiers & Qt::AltModifier) s |= ssAlt;
  if (Modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (Buttons & Qt::LeftButton) s |= ssLeft;
  if (Buttons & Qt::RightButton) s |= ssRight;
  if (Buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

bool QtMouseButton(Qt::MouseButton Button, TMouseButton& Out) {
  switch (Button) {
    case Qt::LeftButton: Out = mbLeft; return true;
    case Qt::RightButton: Out = mbRight; return true;
    case Qt::MiddleButton: Out = mbMiddle; return true;
    default: return false;
  }
}

TQtHostImage::TQtHostImage(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted here; Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void TQtHostImage::SetBackgroundColor(TColor32 c) {
  FBackground = c;
  update();
}

void TQtHostImage::Invalidate() { update(); }

void TQtHostImage::InvalidateRect(const TRect& R) {
  if (!R.IsEmpty()) update(ToQRect(R));
}

void TQtHostImage::PaintNow(const TBitmap32& Frame, const QRect& r) {
  const QRect target = r.intersected(rect());
  if (target.isEmpty()) return;
  FPresenting = &Frame;
  repaint(target);
  FPresenting = nullptr;
}

void TQtHostImage::PresentFrame(const TBitmap32& Frame) { PaintNow(Frame, QRect(0, 0, Frame.Width(), Frame.Height())); }

void TQtHostImage::PresentRect(const TBitmap32& Frame, const TRect& R) {
  if (!R.IsEmpty()) PaintNow(Frame, ToQRect(R).intersected(QRect(0, 0, Frame.Width(), Frame.Height())));
}

void TQtHostImage::paintEvent(QPaintEvent* event) {
  const TBitmap32& source = FPresenting ? *FPresenting : FBitmap;
  const QImage image = Wrap(source);
  const QRect bitmapRect(0, 0, source.Width(), source.Height());
  QPainter p(this);
  for (const QRect& r : event->region()) {
    const QRect inside = r.intersected(bitmapRect);
    if (!inside.isEmpty()) {
      p.drawImage(inside.topLeft(), image, inside);
      FPixelsPainted += int64_t(inside.width()) * inside.height();
    }
    // Where the bitmap does not reach (before the engine sizes it, or after a resize).
    const QRegion rest = QRegion(r).subtracted(QRegion(inside));
    for (const QRect& e : rest) p.fillRect(e, ToQColor(FBackground));
  }
  p.end();
  if (OnPainted) OnPainted();
}

void TQtHostImage::mousePressEvent(QMouseEvent* event) {
  TMouseButton b;
  if (!QtMouseButton(event->button(), b)) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = event->position().toPoint();
  if (OnMouseDown) OnMouseDown(b, QtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void TQtHostImage::mouseDoubleClickEvent(QMouseEvent* event) {
  // A second press in quick succession is still a press for the game.
  TMouseButton b;
  if (!QtMouseButton(event->button(), b)) return;
  const QPoint pos = event->position().toPoint();
  if (OnMouseDown) OnMouseDown(b, QtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void TQtHostImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (OnMouseMove) OnMouseMove(this, QtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void TQtHostImage::mouseReleaseEvent(QMouseEvent* event) {
  TMouseButton b;
  if (!QtMouseButton(event->button(), b)) return;
  const QPoint pos = event->position().toPoint();
  if (OnMouseUp) OnMouseUp(this, b, QtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void TQtHostImage::keyPressEvent(QKeyEvent* event) {
  const uint16_t key = QtVirtualKey(event);
  if (OnKeyDown && key != 0)
    OnKeyDown(key, QtShiftState(event->modifiers(), Qt::NoButton));
  else
    QWidget::keyPressEvent(event);
}

void TQtHostImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (OnResized) OnResized();
}
