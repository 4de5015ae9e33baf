// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/qt/qt_skin_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/qt_play_area_widget.h"

TQtSkinButton::TQtSkinButton(QImage Normal, QImage Up, QImage Down, QWidget* parent)
    : QAbstractButton(parent), FNormal(std::move(Normal)), FUp(std::move(Up)), FDown(std::move(Down)) {
  setObjectName(QStringLiteral("jigSkinButton"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (OnClick) OnClick();
  });
}

int TQtSkinButton::ShownPicture() const {
  if (isDown() && !FDown.isNull()) return 2;
  if (FHover && !isDown() && !FUp.isNull()) return 1;
  return 0;
}

void TQtSkinButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int shown = ShownPicture();
  const QImage& image = shown == 2 ? FDown : shown == 1 ? FUp : FNormal;
  if (!image.isNull()) p.drawImage(QPoint(0, 0), image);
}

void TQtSkinButton::mousePressEvent(QMouseEvent* event) {
  TMouseButton b;
  if (QtMouseButton(event->button(), b) && OnPress) OnPress(b);
  // Only the left button makes a click; the others are taken here so that a press on a button
  // never starts dragging the window behind it.
  if (event->button() == Qt::LeftButton)
    QAbstractButton::mousePressEvent(event);
  else
    event->accept();
}

void TQtSkinButton::enterEvent(QEnterEvent* event) {
  FHover = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TQtSkinButton::leaveEvent(QEvent* event) {
  FHover = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void TQtSkinButton::ResetLook() {
  FHover = false;
  setDown(false);
  update();
}

void TQtSkinButton::hideEvent(QHideEvent* event) {
  ResetLook();
  QAbstractButton::hideEvent(event);
}
