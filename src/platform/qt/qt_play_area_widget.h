// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QWidget>
#include <functional>

#include "platform/core/bitmap32.h"
#include "platform/desktop/play_area_host.h"

// The playing-area image on screen. It paints straight from the bitmap's pixels through a QImage
// that wraps the same memory, and only the rectangles it was told changed.
//
// Frames handed over by the engine are painted inside the Present call itself: Qt's backing store
// keeps those pixels on screen, so a frame is never read after the call returns and the engine
// may free or change it freely. Any later repaint (expose, resize, Invalidate) shows Bitmap().
class TQtHostImage : public QWidget, public IHostImage {
  Q_OBJECT
 public:
  explicit TQtHostImage(QWidget* parent = nullptr);

  int32_t ClientWidth() const override { return width(); }
  int32_t ClientHeight() const override { return height(); }
  TBitmap32& Bitmap() override { return FBitmap; }
  void Invalidate() override;
  void InvalidateRect(const TRect& R) override;
  void PresentFrame(const TBitmap32& Frame) override;
  void PresentRect(const TBitmap32& Frame, const TRect& R) override;

  // Shown where the bitmap does not reach.
  void SetBackgroundColor(TColor32 c);

  // The presses and keys the window logic handles itself (the engine gets moves and releases
  // through IHostImage's events).
  std::function<void(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)> OnMouseDown;
  // Key: the desktop's virtual-key code (see QtVirtualKey).
  std::function<void(uint16_t Key, TShiftState Shift)> OnKeyDown;
  std::function<void()> OnResized;
  std::function<void()> OnPainted;  // after each paint

  // Pixels painted since the widget was made, for tests that check how little is repainted.
  int64_t PixelsPainted() const { return FPixelsPainted; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PaintNow(const TBitmap32& Frame, const QRect& r);

  TBitmap32 FBitmap;
  const TBitmap32* FPresenting = nullptr;  // the frame being painted inside a Present call
  TColor32 FBackground = 0xFFABABAB;
  int64_t FPixelsPainted = 0;
};

// Shift state of a mouse or key event in the engine's bits.
TShiftState QtShiftState(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);
// The engine's button for a Qt button; false for buttons the game does not use.
bool QtMouseButton(Qt::MouseButton Button, TMouseButton& Out);
