// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QScrollBar>
#include <QWidget>
#include <functional>

#include "platform/core/bitmap32.h"
#include "platform/desktop/play_area_host.h"
#include "platform/qt/qtui_layer.h"

class QPainter;

namespace jig::qtui {

// The playing-area image on screen. It paints straight from the bitmap's pixels through a QImage
// that wraps the same memory, and only the rectangles it was told changed.
//
// Frames handed over by the engine are painted inside the Present call itself: Qt's backing store
// keeps those pixels on screen, so a frame is never read after the call returns and the engine
// may free or change it freely. Any later repaint (expose, resize, Invalidate) shows bitmap().
class QtPlayAreaWidget : public QWidget, public PlayAreaView {
  Q_OBJECT
 public:
  explicit QtPlayAreaWidget(QWidget* parent = nullptr);

  int32_t clientWidth() const override { return width(); }
  int32_t clientHeight() const override { return height(); }
  Bitmap32& bitmap() override { return m_bitmap; }
  void invalidate() override;
  void invalidateRect(const Rect& r) override;
  void presentFrame(const Bitmap32& frame) override;
  void presentRect(const Bitmap32& frame, const Rect& r) override;
  double devicePixelRatio() const override { return devicePixelRatioF(); }
  void setScrollBars(const ScrollState& horizontal, const ScrollState& vertical) override;
  void setOverview(const Bitmap32& picture, const Rect& frame) override;
  // Where the overview shows, in logical pixels; empty while hidden.
  QRect overviewRect() const;

  // Shown where the bitmap does not reach.
  void setBackgroundColor(Argb32 c);
  // A word painted across the middle, over the bitmap; empty paints none.
  void setNotice(const QString& text);
  const QString& notice() const { return m_notice; }

  // The presses and keys the window logic handles itself (the engine gets moves and releases
  // through PlayAreaView's events).
  std::function<void(MouseButton button, KeyModifiers shift, int32_t x, int32_t y)> onMouseDown;
  // Key: the desktop's virtual-key code (see qtVirtualKey).
  std::function<void(uint16_t key, KeyModifiers shift)> onKeyDown;
  std::function<void()> onResized;
  std::function<void()> onPainted;  // after each paint

  // Pixels painted since the widget was made, for tests that check how little is repainted.
  int64_t pixelsPainted() const { return m_pixelsPainted; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void paintNow(const Bitmap32& frame, const QRect& r);
  void paintNotice(QPainter& p);
  // A rectangle of device pixels as the logical rectangle that covers it.
  QRect logicalRect(const Rect& r) const;
  void placeScrollBars();
  void paintOverview(QPainter& p);
  // A press or a drag at Pos on the overview moves the view there.
  void pointOverview(const QPoint& pos);

  Bitmap32 m_bitmap;
  const Bitmap32* m_presenting = nullptr;  // the frame being painted inside a Present call
  Argb32 m_background = 0xFFABABAB;
  QString m_notice;
  // Over the picture's edges, shown only while the view shows part of the play area.
  QScrollBar* m_horizontal;
  QScrollBar* m_vertical;
  int64_t m_pixelsPainted = 0;
  // In the bottom-right corner over the picture, in device pixels.
  QImage m_overview;
  QRect m_overviewFrame;
  bool m_overviewHeld = false;  // a button went down on it and is still held
};

// Shift state of a mouse or key event in the engine's bits.
KeyModifiers qtShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// The engine's button for a Qt button; false for buttons the game does not use.
bool qtMouseButton(Qt::MouseButton button, MouseButton& out);

}  // namespace jig::qtui
