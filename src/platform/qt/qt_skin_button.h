// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <functional>

#include "platform/desktop/play_area_host.h"

// An image button of a skin: its normal picture, the up picture while the mouse is over it and
// the down picture while it is held; a missing picture shows the normal one.
class TQtSkinButton : public QAbstractButton {
  Q_OBJECT
 public:
  TQtSkinButton(QImage Normal, QImage Up, QImage Down, QWidget* parent);

  // Any mouse button pressed on it, and a left-button click.
  std::function<void(TMouseButton Button)> OnPress;
  std::function<void()> OnClick;

  // Which picture is showing: 0 normal, 1 up, 2 down.
  int ShownPicture() const;
  QSize sizeHint() const override { return FNormal.size(); }
  // Back to the normal look: a modal window took the mouse away from a held or hovered button.
  void ResetLook();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QImage FNormal;
  QImage FUp;
  QImage FDown;
  bool FHover = false;
};
