// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_banner_widget.h"

#include <QMouseEvent>
#include <QPainter>

TQtBannerImage::TQtBannerImage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("jigBanner"));
}

void TQtBannerImage::setPicture(const QImage& picture) {
  m_picture = picture;
  resize(picture.size());
  update();
}

void TQtBannerImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(QPoint(0, 0), m_picture);
}

void TQtBannerImage::mousePressEvent(QMouseEvent* event) {
  m_pressed = event->button() == Qt::LeftButton;
  event->accept();
}

void TQtBannerImage::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  m_pressed = false;
  event->accept();
  if (click && onClick) onClick();
}
