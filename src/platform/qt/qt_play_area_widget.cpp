// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_play_area_widget.h"

#include "platform/qt/qt_key_codes.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

namespace {
// The board is opaque, so its pixels are shown as RGB32; alpha is ignored rather than blended
// against whatever lies behind the widget.
QImage wrap(const Bitmap32& b) {
  // No pixels are copied: the image borrows the bitmap's memory, so it must not outlive the bitmap
  // or a change of its size. The stride is exactly width times the pixel size, because the rows
  // follow one another without padding.
  return QImage(reinterpret_cast<const uchar*>(b.pixels()), b.width(), b.height(),
                qsizetype(b.width()) * qsizetype(sizeof(Argb32)), QImage::Format_RGB32);
}

// Logical to device pixels and back, rounding outwards.
QRect scaledRect(const QRect& r, double ratio) {
  if (ratio == 1.0) return r;
  // QRect's right() and bottom() are the last pixels inside, hence the + 1 before scaling and the
  // - 1 after. At ratio 1.5, logical x 3 to 5 becomes floor(4.5) = 4 up to ceil(9.0) = 9, so
  // device pixels 4 to 8.
  const int l = int(std::floor(r.left() * ratio)), t = int(std::floor(r.top() * ratio));
  const int ri = int(std::ceil((r.right() + 1) * ratio)), b = int(std::ceil((r.bottom() + 1) * ratio));
  return QRect(QPoint(l, t), QPoint(ri - 1, b - 1));
}

QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

QColor toQColor(Argb32 c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
}  // namespace

// Qt reports the buttons after the event: a press includes its own button and a release no longer
// does.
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

// For any other button Out stays unset, so callers must return before they read it.
bool qtMouseButton(Qt::MouseButton button, MouseButton& out) {
  switch (button) {
    case Qt::LeftButton: out = MouseButton::Left; return true;
    case Qt::RightButton: out = MouseButton::Right; return true;
    case Qt::MiddleButton: out = MouseButton::Middle; return true;
    default: return false;
  }
}

QtPlayAreaWidget::QtPlayAreaWidget(QWidget* parent)
    : QWidget(parent), m_horizontal(new QScrollBar(Qt::Horizontal, this)), m_vertical(new QScrollBar(Qt::Vertical, this)) {
  // Every pixel is painted here; Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt would send moves only while a button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  for (QScrollBar* bar : {m_horizontal, m_vertical}) {
    bar->setObjectName(bar == m_horizontal ? QStringLiteral("jigScrollX") : QStringLiteral("jigScrollY"));
    // A click on a bar must not take the keyboard away from the play area.
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
      if (onScroll) onScroll(this, bar == m_horizontal, value);
    });
  }
}

void QtPlayAreaWidget::setScrollBars(const ScrollState& horizontal, const ScrollState& vertical) {
  auto apply = [](QScrollBar* bar, const ScrollState& s) {
    // Setting range and value would fire valueChanged and send the engine's own position back to
    // it through onScroll; only the player's scrolling may do that.
    const QSignalBlocker quiet(bar);
    // The range goes first, since setValue clamps to the range in force: with the old range still
    // 0 to 0, a value of 50 would become 0.
    bar->setRange(0, std::max(0, s.maximum));
    bar->setPageStep(std::max(1, s.page));
    // A page of 300 steps by 30; a page of 5 would divide to 0, so the step is held at 1 or more.
    bar->setSingleStep(std::max(1, s.page / 10));
    bar->setValue(s.value);
    bar->setVisible(s.maximum > 0);
  };
  apply(m_horizontal, horizontal);
  apply(m_vertical, vertical);
  placeScrollBars();
}

// Each bar stops short of the corner when the other one shows: in a widget 800 wide with a
// vertical bar of 16, the horizontal one is 784 wide. It runs after each change of the bars or of
// the widget's size.
void QtPlayAreaWidget::placeScrollBars() {
  const int hh = m_horizontal->sizeHint().height(), vw = m_vertical->sizeHint().width();
  const int right = m_vertical->isVisible() ? vw : 0, bottom = m_horizontal->isVisible() ? hh : 0;
  m_horizontal->setGeometry(0, height() - hh, width() - right, hh);
  m_vertical->setGeometry(width() - vw, 0, vw, height() - bottom);
}

namespace {
constexpr int kOverviewMargin = 8;  // logical pixels from the corner
}  // namespace

void QtPlayAreaWidget::setOverview(const Bitmap32& picture, const Rect& frame) {
  // Taken before the picture changes, so that the place it leaves is repainted too.
  const QRect before = overviewRect();
  if (picture.width() <= 0 || picture.height() <= 0) {
    m_overview = QImage();
  } else {
    // The wrapped image only borrows the caller's pixels, while later paints still need them; the
    // copy makes the overview our own.
    m_overview = wrap(picture).copy();
    m_overview.setDevicePixelRatio(devicePixelRatioF());
  }
  m_overviewFrame = toQRect(frame);
  // The two extra pixels cover the border and the frame's wide pen, which reach outside the
  // picture.
  update(before.united(overviewRect()).adjusted(-2, -2, 2, 2));
}

QRect QtPlayAreaWidget::overviewRect() const {
  if (m_overview.isNull()) return QRect();
  const double ratio = devicePixelRatioF();
  // Rounded up, so the last device pixels are covered: 400 of them at ratio 1.5 take 267 logical
  // ones.
  const int w = int(std::ceil(m_overview.width() / ratio)), h = int(std::ceil(m_overview.height() / ratio));
  const int right = width() - kOverviewMargin - (m_vertical->isVisible() ? m_vertical->width() : 0);
  const int bottom = height() - kOverviewMargin - (m_horizontal->isVisible() ? m_horizontal->height() : 0);
  return QRect(right - w, bottom - h, w, h);
}

void QtPlayAreaWidget::paintOverview(QPainter& p) {
  const QRect box = overviewRect();
  if (box.isEmpty()) return;
  p.drawImage(box.topLeft(), m_overview);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(32, 32, 32), 1));
  p.drawRect(box.adjusted(-1, -1, 0, 0));
  // The view's frame: light over a dark edge, so it reads over any colours.
  const double ratio = devicePixelRatioF();
  // The frame is kept in device pixels from the picture's corner, so it is scaled down and then
  // moved to the box.
  const QRectF frame(box.left() + m_overviewFrame.left() / ratio, box.top() + m_overviewFrame.top() / ratio,
                     m_overviewFrame.width() / ratio, m_overviewFrame.height() / ratio);
  p.setPen(QPen(QColor(0, 0, 0, 160), 3));
  p.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
  p.setPen(QPen(Qt::white, 1));
  p.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
}

// Turns a position into fractions of the picture, measured at the pixel's centre: x 700 in a box
// from 600 that is 200 wide gives 100.5 / 200 = 0.5025. A drag beyond the edge is clamped to 0 or
// 1.
void QtPlayAreaWidget::pointOverview(const QPoint& pos) {
  const QRect box = overviewRect();
  if (box.isEmpty() || !onOverviewPoint) return;
  onOverviewPoint(this, std::clamp((pos.x() - box.left() + 0.5) / box.width(), 0.0, 1.0),
                  std::clamp((pos.y() - box.top() + 0.5) / box.height(), 0.0, 1.0));
}

QRect QtPlayAreaWidget::logicalRect(const Rect& r) const {
  const double ratio = devicePixelRatioF();
  if (ratio == 1.0) return toQRect(r);
  // Rounded outwards, or a strip at the edge would keep old pixels: at ratio 1.5, device 1 to 4
  // becomes logical 0 to 3.
  const int l = int(std::floor(r.left / ratio)), t = int(std::floor(r.top / ratio));
  const int ri = int(std::ceil(r.right / ratio)), b = int(std::ceil(r.bottom / ratio));
  return QRect(l, t, ri - l, b - t);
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
  // A height of 480 gives letters of 80 pixels; a height of 60 would give 10 and gets 14.
  f.setPixelSize(std::clamp(height() / 6, 14, 96));
  QPainterPath path;
  path.addText(0, 0, f, m_notice);
  const QRectF box = path.boundingRect();
  // Centred by the outline's own box, since text is placed by its baseline and not by its middle.
  path.translate(QPointF(width() / 2.0 - box.center().x(), height() / 2.0 - box.center().y()));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(32, 32, 32), std::max(2, f.pixelSize() / 16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  p.drawPath(path);
}

void QtPlayAreaWidget::invalidate() { update(); }

void QtPlayAreaWidget::invalidateRect(const Rect& r) {
  if (!r.isEmpty()) update(logicalRect(r));
}

void QtPlayAreaWidget::paintNow(const Bitmap32& frame, const QRect& r) {
  const QRect target = r.intersected(rect());
  if (target.isEmpty()) return;
  // repaint() runs paintEvent before it returns, so the pointer is set only while the caller's
  // frame is alive. With update() the paint would come later and show m_bitmap instead.
  m_presenting = &frame;
  repaint(target);
  m_presenting = nullptr;
}

void QtPlayAreaWidget::presentFrame(const Bitmap32& frame) { paintNow(frame, logicalRect(frame.boundsRect())); }

void QtPlayAreaWidget::presentRect(const Bitmap32& frame, const Rect& r) {
  // Cut to the frame first: for a frame of 640 by 480, a rectangle from -10 to 700 across becomes
  // 0 to 640.
  const Rect inside{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, frame.width()),
                    std::min(r.bottom, frame.height())};
  if (!inside.isEmpty()) paintNow(frame, logicalRect(inside));
}

void QtPlayAreaWidget::paintEvent(QPaintEvent* event) {
  const Bitmap32& source = m_presenting ? *m_presenting : m_bitmap;
  const QImage image = wrap(source);
  // The bitmap is in device pixels: at a screen scale it is drawn pixel for pixel, not scaled.
  const double ratio = devicePixelRatioF();
  const QRect bitmapRect = ratio == 1.0 ? QRect(0, 0, source.width(), source.height())
                                        : logicalRect(Rect{0, 0, source.width(), source.height()});
  QPainter p(this);
  // Going through the region's own rectangles, not its bounding box, leaves the area between two
  // distant changes alone.
  for (const QRect& r : event->region()) {
    const QRect inside = r.intersected(bitmapRect);
    if (!inside.isEmpty()) {
      if (ratio == 1.0) {
        p.drawImage(inside.topLeft(), image, inside);
      } else {
        // Rounding outwards twice can pass the bitmap's edge: 641 device pixels at ratio 1.5 cover
        // 428 logical ones, which scale back to 642, so the last column is cut off.
        const QRect device = scaledRect(inside, ratio).intersected(image.rect());
        p.drawImage(QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio),
                    image, device);
      }
      m_pixelsPainted += int64_t(inside.width()) * inside.height();
    }
    // Where the bitmap does not reach (before the engine sizes it, or after a resize).
    const QRegion rest = QRegion(r).subtracted(QRegion(inside));
    // Qt clears nothing for this widget, so whatever the bitmap leaves free must be filled here.
    for (const QRect& e : rest) p.fillRect(e, toQColor(m_background));
  }
  if (!m_notice.isEmpty()) paintNotice(p);
  if (!m_overview.isNull() && event->region().intersects(overviewRect().adjusted(-2, -2, 2, 2))) paintOverview(p);
  // The painter is closed before the callback, which may then do as it likes without a paint still
  // active on this widget.
  p.end();
  if (onPainted) onPainted();
}

void QtPlayAreaWidget::mousePressEvent(QMouseEvent* event) {
  MouseButton b;
  if (!qtMouseButton(event->button(), b)) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = event->position().toPoint();
  // The overview takes every press on it; the left button moves the view.
  if (m_overviewHeld || overviewRect().contains(pos)) {
    m_overviewHeld = true;
    if (b == MouseButton::Left) pointOverview(pos);
    return;
  }
  if (onMouseDown) onMouseDown(b, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void QtPlayAreaWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // A second press in quick succession is still a press for the game (or the overview).
  mousePressEvent(event);
}

void QtPlayAreaWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (m_overviewHeld) {
    // Another button held on the overview still keeps the moves from the engine, but does not move
    // the view.
    if (event->buttons() & Qt::LeftButton) pointOverview(pos);
    return;
  }
  if (onMouseMove) onMouseMove(this, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void QtPlayAreaWidget::mouseReleaseEvent(QMouseEvent* event) {
  MouseButton b;
  if (!qtMouseButton(event->button(), b)) return;
  const QPoint pos = event->position().toPoint();
  if (m_overviewHeld) {
    // With left and right both down, releasing the left leaves the right in buttons(), so the hold
    // goes on. The engine gets none of these releases, as it saw none of the presses.
    if ((event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) == 0) m_overviewHeld = false;
    return;
  }
  if (onMouseUp) onMouseUp(this, b, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void QtPlayAreaWidget::keyPressEvent(QKeyEvent* event) {
  const uint16_t key = qtVirtualKey(event);
  // A key without a code goes to the base class, which lets the parent widget have it.
  if (onKeyDown && key != 0)
    onKeyDown(key, qtShiftState(event->modifiers(), Qt::NoButton));
  else
    QWidget::keyPressEvent(event);
}

void QtPlayAreaWidget::wheelEvent(QWheelEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QPoint d = event->angleDelta();
  if (onMouseWheel)
    onMouseWheel(this, qtShiftState(event->modifiers(), event->buttons()), pos.x(), pos.y(), d.x(), d.y());
  // Accepted even without a listener, so that the wheel does not scroll a parent.
  event->accept();
}

void QtPlayAreaWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeScrollBars();
  if (onResized) onResized();
}

}  // namespace jig::qtui
