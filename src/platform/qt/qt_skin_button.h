// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <functional>

#include "platform/desktop/play_area_host.h"
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// An image button of a skin: its normal picture, the up picture while the mouse is over it and
// the down picture while it is held; a missing picture shows the normal one.
class QtSkinButton : public QAbstractButton {
  Q_OBJECT
 public:
  QtSkinButton(QImage normal, QImage up, QImage down, QWidget* parent);

  // Any mouse button pressed on it, and a left-button click.
  std::function<void(MouseButton button)> onPress;
  std::function<void()> onClick;

  // Which picture is showing: 0 normal, 1 up, 2 down.
  int shownPicture() const;
  QSize sizeHint() const override { return m_normal.size(); }
  // Back to the normal look: a modal window took the mouse away from a held or hovered button.
  void resetLook();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QImage m_normal;
  QImage m_up;
  QImage m_down;
  bool m_hover = false;
};

}  // namespace jig::qtui
