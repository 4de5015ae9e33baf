// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "engine/engine_layer.h"
#include "platform/core/geometry.h"

namespace jig::engine {

// Where the play area lies on the screen. Board pixel (x, y) shows at device pixel
// (x * scale - offsetX, y * scale - offsetY); the offsets are whole device pixels, so a pan moves
// everything by whole pixels and a scroll of the last frame is exact.
//
// Mouse positions arrive in the host's logical pixels; a logical pixel is pixelRatio device
// pixels. At scale 1 with no offset and the view the size of the area, nothing is mapped at all.
class BoardView {
 public:
  static constexpr int32_t kStepsPerDoubling = 4;
  static constexpr double kMaxZoom = 4.0;  // logical pixels per board pixel, at the closest

  void setArea(int32_t width, int32_t height);
  // The host's client size in logical pixels, and device pixels per logical pixel.
  void setViewport(int32_t logicalWidth, int32_t logicalHeight, double pixelRatio);

  int32_t areaWidth() const { return m_areaW; }
  int32_t areaHeight() const { return m_areaH; }
  int32_t viewWidth() const { return m_viewW; }  // device pixels
  int32_t viewHeight() const { return m_viewH; }
  double pixelRatio() const { return m_ratio; }
  double scale() const { return m_scale; }  // device pixels per board pixel
  double zoom() const { return m_scale / m_ratio; }  // logical pixels per board pixel
  int32_t offsetX() const { return m_offX; }
  int32_t offsetY() const { return m_offY; }
  // Board pixels are device pixels: the frame can be composed as the board itself.
  bool isIdentity() const;

  double fitScale() const;  // the whole area in the view
  double minScale() const;
  double maxScale() const { return kMaxZoom * m_ratio; }
  // Whether the whole area is in view.
  bool showsAll() const;

  // The board pixel under a logical point of the host.
  Point boardPoint(int32_t logicalX, int32_t logicalY) const;
  // A board x or y in device pixels, and a length in board pixels as a device length.
  int32_t shownX(int32_t x) const;
  int32_t shownY(int32_t y) const;
  int32_t shownLength(int32_t n) const;
  // Where a box of the board shows: its corner mapped, its size scaled up to whole pixels.
  Rect shownBox(const Rect& r) const;
  // The part of the board in view (whole board pixels that show at least partly).
  Rect visibleBoard() const;

  // Zooming keeps the board point under the logical anchor where it is.
  void zoomTo(double scale, double anchorX, double anchorY);
  // Steps of 2^(1/kStepsPerDoubling) in or (negative) out.
  void zoomSteps(int32_t steps, double anchorX, double anchorY);
  void fit();
  void panBy(int32_t dx, int32_t dy);  // device pixels
  void setOffset(int32_t x, int32_t y);
  void centreOn(int32_t boardX, int32_t boardY);

 private:
  void clampOffsets();

  int32_t m_areaW = 0;
  int32_t m_areaH = 0;
  int32_t m_logicalW = 0;
  int32_t m_logicalH = 0;
  int32_t m_viewW = 0;
  int32_t m_viewH = 0;
  double m_ratio = 1.0;
  double m_scale = 1.0;
  int32_t m_offX = 0;
  int32_t m_offY = 0;
};

}  // namespace jig::engine
