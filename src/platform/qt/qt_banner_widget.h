// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include "platform/qt/qtui_layer.h"

namespace jig::qtui {

// A banner picture: as large as its picture, with a hint, a cursor of its own and a click.
class QtBannerWidget : public QWidget {
  Q_OBJECT
 public:
  explicit QtBannerWidget(QWidget* parent);

  void setPicture(const QImage& picture);
  const QImage& picture() const { return m_picture; }

  std::function<void()> onClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage m_picture;
  bool m_pressed = false;
};

}  // namespace jig::qtui
