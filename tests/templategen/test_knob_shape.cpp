// SPDX-License-Identifier: GPL-2.0-or-later
// The shapes the generator draws, measured from the decoded masks of every size: knobs that read
// as jigsaw knobs, shoulders that bend, templates that differ, and an antialiased outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "app/all_layers.h"
#include "edge_shape.h"
#include "mask_coder.h"
#include "templategen/template_test_util.h"

namespace {

class KnobShape : public ::testing::TestWithParam<int> {
 protected:
  const TemplateLibrary& m_lib = sizesUnderTest();
  const CellSize m_cell = m_lib.sizes()[size_t(GetParam())];
  // The edge is exactly on the middle line for this many pixels at both ends.
  const int m_straightEnds = bevelForCellWidth(m_cell.cellWidth).lines + 2;

  template <typename F>
  void forEachTemplate(F f) {
    for (int32_t i = 0; i < m_lib.templateCount(); ++i) {
      const EdgeTemplate& t = m_lib.templateAt(i);
      if (t.sizeIndex != GetParam()) continue;
      SCOPED_TRACE("template " + std::to_string(i) + (t.vertical ? " vertical" : " horizontal"));
      f(i, t);
    }
  }
};

// A bulb about a third of the side wide on a neck about half as wide, reaching a quarter to a
// third of the cell past the edge line, somewhere between 40% and 60% of the edge; beside it the
// edge bends by a few percent of the cell. A pixel of slack for the measure's rounding.
TEST_P(KnobShape, EveryKnobHasABulbOnANeckAndBentShoulders) {
  forEachTemplate([&](int32_t, const EdgeTemplate& t) {
    EXPECT_EQ(knobMisses(measureKnob(t, m_cell, m_straightEnds)), "");
  });
}

// Templates of one size and orientation bulge both ways, and any two differ by more than a thin
// sliver along the outline: in knob position, size, lean or shoulders.
TEST_P(KnobShape, TemplatesOfASizeFaceBothWaysAndAllDiffer) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    std::vector<EdgeTemplate> group;
    forEachTemplate([&](int32_t, const EdgeTemplate& t) {
      if (t.vertical == vertical) group.push_back(t);
    });
    EXPECT_EQ(groupMisses(group, m_cell, m_straightEnds), "");
  }
}

// The rim outside each piece carries every shade from faint to the outline's full darkness, so
// the silhouette is smooth rather than stepped; inside, the outline fades into the bevel.
TEST_P(KnobShape, TheOutlineIsAntialiasedOverTheWholeRangeOfAlpha) {
  constexpr int kBins = 8;
  const int outline = bevelForCell(m_cell.cellWidth).outline;
  forEachTemplate([&](int32_t, const EdgeTemplate& t) {
    // Both sides' rims together: a small strip has few rim pixels on each.
    std::set<int> rimBins;
    for (int mask = 0; mask < 2; ++mask) {
      SCOPED_TRACE("mask " + std::to_string(mask));
      const Bitmap32 c = drawOnCanvas(t, mask);
      std::set<int> edgeGreys;
      for (int32_t y = 0; y < t.height; ++y)
        for (int32_t x = 0; x < t.width; ++x) {
          const Argb32 p = c.pixel(x + kCanvasBorder, y + kCanvasBorder);
          const int a = alphaOf(p);
          if (a > 0 && a < 255) rimBins.insert(std::min(kBins - 1, (a - 1) * kBins / outline));
          if (a == 255 && p != kCanvasFill) edgeGreys.insert(greenOf(p) / 16);
        }
      EXPECT_GE(edgeGreys.size(), 8u) << "outline and bevel in few steps";
    }
    EXPECT_EQ(rimBins.size(), size_t(kBins)) << "rim alphas miss part of 1.." << outline;
  });
}

// Near both ends the edge is the straight line through the middle of the strip, so it meets the
// edges of the neighbouring cells and the flat border bevels cleanly at the corners.
TEST_P(KnobShape, TheEdgeLeavesBothCornersOnTheMiddleLine) {
  forEachTemplate([&](int32_t, const EdgeTemplate& t) {
    const std::vector<uint8_t> own0 = opaqueMap(t, 0);
    const int32_t length = t.vertical ? t.height : t.width;
    int wrong = 0;
    for (int32_t y = 0; y < t.height; ++y)
      for (int32_t x = 0; x < t.width; ++x) {
        const int32_t u = t.vertical ? y : x;
        if (u >= m_straightEnds && u < length - m_straightEnds) continue;
        const bool side0 = t.vertical ? x < t.width / 2 : y >= t.height / 2;
        wrong += (own0[size_t(y) * t.width + size_t(x)] != 0) != side0;
      }
    EXPECT_EQ(wrong, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(EverySize, KnobShape, ::testing::Range(0, shippedSizeCount()), cellName);
// The cells of levels 6 to 9, whose templates are drawn when a round needs them.
INSTANTIATE_TEST_SUITE_P(LargeLevelCells, KnobShape, ::testing::Range(shippedSizeCount(), sizeUnderTestCount()),
                         cellName);

// ---- the coverage the rim is drawn with ----

// Brute force: the share of n x n sample points of the pixel at (px, py) for which inside holds.
template <typename F>
double sampled(double px, double py, int n, F inside) {
  int in = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) in += inside(px + (i + 0.5) / n, py + (j + 0.5) / n);
  return double(in) / (n * n);
}

TEST(BoxCoverage, IsTheAreaOfThePixelBehindAStraightEdge) {
  struct Case {
    const char* name;
    double angle;  // of the normal, radians
  };
  const Case cases[] = {{"along x", 0.0}, {"shallow", 0.2}, {"steep", 1.1}, {"diagonal", 0.785398}, {"backwards", 2.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double nx = std::cos(c.angle), ny = std::sin(c.angle);
    for (double t = -0.9; t <= 0.9; t += 0.05) {
      // The pixel [0, 1]^2 centred on (0.5, 0.5); inside: offset along the normal below t.
      const double area = sampled(0, 0, 256, [&](double x, double y) { return (x - 0.5) * nx + (y - 0.5) * ny < t; });
      EXPECT_NEAR(boxCoverage(t, nx, ny), area, 0.005) << "t " << t;
    }
  }
}

// On the smallest size, with the tightest bends, every rim pixel's alpha is the area of the pixel
// inside the outline grown by half a pixel, counted on a 16 x 16 grid of samples.
TEST(BoxCoverage, RimAlphaIsTheAreaInsideTheGrownOutline) {
  EdgeShape e;
  e.straight = 5;
  e.curl = 0.9;
  e.sway = -0.5;
  e.centre = 19;
  e.lean = 0.08;
  e.filletLeft = e.filletRight = 2.5;
  e.neckLeft = e.neckRight = 3.2;
  e.bulbRadiusU = 6.2;
  e.bulbRadiusV = 4.8;
  e.equator = 5.0;
  e.joinLeft = e.joinRight = 0.7;
  e.neckHeight = 0.8;
  const int32_t length = 38, depth = 28;
  const BevelStyle bevel = bevelForCell(38);
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    const std::vector<PointF> outline = edgeOutline(e, length, depth, vertical);
    const int32_t w = vertical ? depth : length, h = vertical ? length : depth;
    const EdgeField f = buildEdgeField(outline, w, h, vertical, 4.5f);
    auto distance = [&](double x, double y) {
      double best = 1e9;
      for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const PointF a = outline[i], b = outline[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        const double s = l2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(x - a.x - s * dx, y - a.y - s * dy));
      }
      return best;
    };
    // Side A by the same polygon the field uses, one sample at a time.
    auto sideA = [&](double x, double y) {
      std::vector<PointF> poly = outline;
      if (vertical) {
        poly.push_back({-1, double(h)});
        poly.push_back({-1, 0});
      } else {
        poly.push_back({double(w), double(h) + 1});
        poly.push_back({0, double(h) + 1});
      }
      bool in = false;
      for (size_t i = 0; i < poly.size(); ++i) {
        const PointF a = poly[i], b = poly[(i + 1) % poly.size()];
        if ((a.y > y) != (b.y > y) && x > a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
      }
      return in;
    };
    int rims = 0;
    double worst = 0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        for (bool side : {true, false}) {
          const MaskPixel p = maskPixel(f, x, y, side, bevel);
          if (p.op != MaskOp::Rim || p.alpha == 0) continue;
          ++rims;
          const double area = sampled(x, y, 16, [&](double sx, double sy) {
            return sideA(sx, sy) == side || distance(sx, sy) < 0.5;
          });
          worst = std::max(worst, std::abs(p.alpha / double(bevel.outline) - area));
        }
    EXPECT_GT(rims, 2 * length);
    EXPECT_LT(worst, 0.06);
  }
}

}  // namespace
