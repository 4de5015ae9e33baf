// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_banner_widget.h"

#include <QMouseEvent>
#include <QPainter>

TQtBannerImage::TQtBannerImage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("jigBanner"));
}

void TQtBannerImage::SetPicture(const QImage& picture) {
  FPicture = picture;
  resize(picture.size());
  update();
}

void TQtBannerImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(QPoint(0, 0), FPicture);
}

void TQtBannerImage::mousePressEvent(QMouseEvent* event) {
  FPressed = event->button() == Qt::LeftButton;
  event->accept();
}

void TQtBannerImage::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  FPressed = false;
  event->accept();
  if (click && OnClick) OnClick();
}
