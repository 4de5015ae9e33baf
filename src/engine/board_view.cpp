// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/board_view.h"

#include <algorithm>
#include <cmath>

#include "engine/engine_layer.h"

namespace jig::engine {

// Maps between board units, device pixels and logical window points. m_scale is device pixels per
// board unit and already includes m_ratio, the device pixels per logical point, so 1:1 means
// m_scale equals m_ratio. The offsets are device pixels into the scaled area. Changes to the area,
// viewport, zoom or offset end in clampOffsets(), after the scale is settled, because the offset
// limits depend on it.
void BoardView::setArea(int32_t width, int32_t height) {
  m_areaW = std::max(0, width);
  m_areaH = std::max(0, height);
  m_scale = std::clamp(m_scale, minScale(), maxScale());
  clampOffsets();
}

void BoardView::setViewport(int32_t logicalWidth, int32_t logicalHeight, double pixelRatio) {
  // Zero, negative and non-finite ratios count as 1, so the ratio stored here can be divided by
  // later.
  const double ratio = pixelRatio > 0 && std::isfinite(pixelRatio) ? std::clamp(pixelRatio, 0.25, 8.0) : 1.0;
  // The same zoom at another screen scale.
  m_scale = m_scale / m_ratio * ratio;
  // Stored only after the rescaling, which divides by the old ratio: scale 1.5 at ratio 1 becomes
  // 3 at ratio 2.
  m_ratio = ratio;
  m_logicalW = std::max(0, logicalWidth);
  m_logicalH = std::max(0, logicalHeight);
  m_viewW = int32_t(std::lround(m_logicalW * m_ratio));
  m_viewH = int32_t(std::lround(m_logicalH * m_ratio));
  m_scale = std::clamp(m_scale, minScale(), maxScale());
  clampOffsets();
}

bool BoardView::isIdentity() const {
  return m_scale == 1.0 && m_offX == 0 && m_offY == 0 && m_viewW == m_areaW && m_viewH == m_areaH;
}

double BoardView::fitScale() const {
  if (m_areaW <= 0 || m_areaH <= 0 || m_viewW <= 0 || m_viewH <= 0) return m_ratio;
  return std::min(double(m_viewW) / m_areaW, double(m_viewH) / m_areaH);
}

// An area smaller than the view would fit at more than 1:1, so the limit is then 1:1 itself.
double BoardView::minScale() const { return std::min(fitScale(), m_ratio); }

bool BoardView::showsAll() const {
  return shownLength(m_areaW) <= m_viewW && shownLength(m_areaH) <= m_viewH;
}

Point BoardView::boardPoint(int32_t logicalX, int32_t logicalY) const {
  if (isIdentity()) return Point{logicalX, logicalY};
  // The centre of the device pixel under the point.
  const double dx = std::floor(logicalX * m_ratio) + 0.5, dy = std::floor(logicalY * m_ratio) + 0.5;
  // Rounding down, where a cast would cut towards zero, keeps points left of or above the area
  // negative: -0.3 gives -1.
  return Point{int32_t(std::floor((dx + m_offX) / m_scale)), int32_t(std::floor((dy + m_offY) / m_scale))};
}

int32_t BoardView::shownX(int32_t x) const { return int32_t(std::lround(x * m_scale)) - m_offX; }
int32_t BoardView::shownY(int32_t y) const { return int32_t(std::lround(y * m_scale)) - m_offY; }
// The small allowance absorbs floating-point noise: 100 at scale 1.1 comes out just over 110 and
// would otherwise become 111.
int32_t BoardView::shownLength(int32_t n) const { return n <= 0 ? 0 : int32_t(std::ceil(n * m_scale - 1e-9)); }

Rect BoardView::shownBox(const Rect& r) const {
  const int32_t l = shownX(r.left), t = shownY(r.top);
  // The size comes from the length and not from a rounded right edge, so equal pieces are shown
  // equally large wherever they lie.
  return Rect{l, t, l + shownLength(r.width()), t + shownLength(r.height())};
}

Rect BoardView::visibleBoard() const {
  return Rect{int32_t(std::floor(m_offX / m_scale)), int32_t(std::floor(m_offY / m_scale)),
              int32_t(std::ceil((m_offX + m_viewW) / m_scale)), int32_t(std::ceil((m_offY + m_viewH) / m_scale))};
}

void BoardView::zoomTo(double scale, double anchorX, double anchorY) {
  const double s = std::clamp(scale, minScale(), maxScale());
  const double ax = anchorX * m_ratio, ay = anchorY * m_ratio;
  // The board position under the anchor needs the old scale and offset, so it is taken before they
  // change. At ratio 1 and offset 0, going from scale 1 to 2 around 100 gives offset 100.
  const double bx = (ax + m_offX) / m_scale, by = (ay + m_offY) / m_scale;
  m_scale = s;
  m_offX = int32_t(std::lround(bx * s - ax));
  m_offY = int32_t(std::lround(by * s - ay));
  clampOffsets();
}

void BoardView::zoomSteps(int32_t steps, double anchorX, double anchorY) {
  if (steps == 0) return;
  // Steps are powers of two of the logical size, so every zoom comes back to 1:1 exactly.
  const double at = std::log2(m_scale / m_ratio) * kStepsPerDoubling;
  // A zoom between steps, say at 2.4, moves to 3 going in and 2 going out. The 1e-6 lets 2.9999999
  // count as 3.
  const double k = steps > 0 ? std::floor(at + 1e-6) + steps : std::ceil(at - 1e-6) + steps;
  double s = m_ratio * std::exp2(k / kStepsPerDoubling);
  // Zooming out stops at the whole area rather than short of it.
  if (steps < 0 && s < minScale()) s = minScale();
  zoomTo(s, anchorX, anchorY);
}

void BoardView::fit() {
  m_scale = std::clamp(fitScale(), minScale(), maxScale());
  clampOffsets();
}

void BoardView::panBy(int32_t dx, int32_t dy) { setOffset(m_offX + dx, m_offY + dy); }

void BoardView::setOffset(int32_t x, int32_t y) {
  m_offX = x;
  m_offY = y;
  clampOffsets();
}

void BoardView::centreOn(int32_t boardX, int32_t boardY) {
  setOffset(int32_t(std::lround(boardX * m_scale)) - m_viewW / 2, int32_t(std::lround(boardY * m_scale)) - m_viewH / 2);
}

void BoardView::clampOffsets() {
  // An area narrower than the view is centred in it; a wider one never shows past its edges.
  auto clampAxis = [](int32_t off, int32_t shown, int32_t view) {
    // With 300 shown in a view of 500 the offset is -100, which shownX() subtracts, so the area
    // starts at pixel 100.
    if (shown <= view) return -((view - shown) / 2);
    return std::clamp(off, 0, shown - view);
  };
  m_offX = clampAxis(m_offX, shownLength(m_areaW), m_viewW);
  m_offY = clampAxis(m_offY, shownLength(m_areaH), m_viewH);
}

}  // namespace jig::engine
