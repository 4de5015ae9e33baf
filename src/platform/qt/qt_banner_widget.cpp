// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_banner_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

QtBannerWidget::QtBannerWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("jigBanner"));
}

void QtBannerWidget::setPicture(const QImage& picture) {
  m_picture = picture;
  resize(picture.size());
  update();
}

void QtBannerWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(QPoint(0, 0), m_picture);
}

void QtBannerWidget::mousePressEvent(QMouseEvent* event) {
  // Only a left press arms the click. Pressing another button before the release disarms it, so
  // the left release that follows does nothing.
  m_pressed = event->button() == Qt::LeftButton;
  event->accept();
}

void QtBannerWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // The flag is cleared and the event accepted before onClick runs, so nothing here touches the
  // widget after the callback.
  m_pressed = false;
  event->accept();
  if (click && onClick) onClick();
}

}  // namespace jig::qtui
