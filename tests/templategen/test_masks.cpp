// SPDX-License-Identifier: GPL-2.0-or-later
// Each template's two masks, decoded by the game's own mask drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "templategen/template_test_util.h"

namespace {

class TemplateMasks : public ::testing::Test {
 protected:
  const TemplateLibrary& m_lib = sizesUnderTest();  // the shipped sizes and the large levels' cells

  template <typename F>
  void forEachTemplate(F f) {
    for (int32_t i = 0; i < m_lib.templateCount(); ++i) {
      SCOPED_TRACE("template " + std::to_string(i) + (m_lib.templateAt(i).vertical ? " vertical" : " horizontal"));
      f(i, m_lib.templateAt(i));
    }
  }
  // Whether a strip pixel lies on mask 0's side of a straight edge through the middle.
  static bool straightSide0(const EdgeTemplate& t, int32_t x, int32_t y) {
    return t.vertical ? x < t.width / 2 : y >= t.height / 2;
  }
};

TEST_F(TemplateMasks, EveryRowCoversTheStripExactlyAndFitsTheLengthField) {
  forEachTemplate([](int32_t, const EdgeTemplate& t) {
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE("mask " + std::to_string(m));
      EXPECT_LE(t.masks[size_t(m)].size(), 65535u);
      EXPECT_EQ(lintMask(t.masks[size_t(m)], t.width, t.height), "");
    }
  });
}

TEST_F(TemplateMasks, NothingIsDrawnOutsideTheStrip) {
  forEachTemplate([](int32_t, const EdgeTemplate& t) {
    for (int m = 0; m < 2; ++m) {
      const Bitmap32 c = drawOnCanvas(t, m);
      int changed = 0;
      for (int32_t y = 0; y < c.height(); ++y)
        for (int32_t x = 0; x < c.width(); ++x) {
          const bool inside = x >= kCanvasBorder && x < kCanvasBorder + t.width && y >= kCanvasBorder &&
                              y < kCanvasBorder + t.height;
          if (!inside && c.pixel(x, y) != kCanvasFill) ++changed;
        }
      EXPECT_EQ(changed, 0) << "mask " << m;
    }
  });
}

// Where two pieces meet, each pixel of the strip is opaque in exactly one of them: no hole and no
// pixel drawn twice. The other side's pixels are at most a translucent dark rim.
TEST_F(TemplateMasks, TheTwoMasksAreExactComplements) {
  forEachTemplate([](int32_t, const EdgeTemplate& t) {
    const Bitmap32 c0 = drawOnCanvas(t, 0), c1 = drawOnCanvas(t, 1);
    int holes = 0, doubles = 0, lightRims = 0;
    for (int32_t y = 0; y < t.height; ++y)
      for (int32_t x = 0; x < t.width; ++x) {
        const Argb32 p0 = c0.pixel(x + kCanvasBorder, y + kCanvasBorder);
        const Argb32 p1 = c1.pixel(x + kCanvasBorder, y + kCanvasBorder);
        const int opaque = (alphaOf(p0) == 255) + (alphaOf(p1) == 255);
        holes += opaque == 0;
        doubles += opaque == 2;
        for (Argb32 p : {p0, p1})
          if (alphaOf(p) != 255 && (p & 0xFFFFFF) != 0) ++lightRims;
      }
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(doubles, 0);
    EXPECT_EQ(lightRims, 0) << "pixels not a piece's own are transparent or black";
  });
}

// The knob stays a few pixels clear of the strip's far edges, and so does everything drawn round
// it: the outermost rows are the plain picture on one side and cleared on the other.
TEST_F(TemplateMasks, TheKnobStaysInsideTheStripWithAMargin) {
  forEachTemplate([](int32_t, const EdgeTemplate& t) {
    const Bitmap32 c0 = drawOnCanvas(t, 0), c1 = drawOnCanvas(t, 1);
    const std::vector<uint8_t> own0 = opaqueMap(t, 0);
    const int32_t depth = t.vertical ? t.width : t.height;
    constexpr int32_t kKnobMargin = 3;
    int knob = 0, touched = 0;
    for (int32_t y = 0; y < t.height; ++y)
      for (int32_t x = 0; x < t.width; ++x) {
        const int32_t w = t.vertical ? x : y;
        const int32_t far = std::min(w, depth - 1 - w);  // rows to the strip's edge
        if (far >= kKnobMargin) continue;
        const bool side0 = straightSide0(t, x, y);
        knob += (own0[size_t(y) * t.width + size_t(x)] != 0) != side0;
        if (far > 0) continue;
        const Argb32 p0 = c0.pixel(x + kCanvasBorder, y + kCanvasBorder);
        const Argb32 p1 = c1.pixel(x + kCanvasBorder, y + kCanvasBorder);
        touched += (side0 ? p0 : p1) != kCanvasFill || (side0 ? p1 : p0) != 0;
      }
    EXPECT_EQ(knob, 0) << "the knob reaches into the far rows";
    EXPECT_EQ(touched, 0) << "outline or bevel reaches the strip's edge";
  });
}

// On the straight ends the bevel matches the flat border bevel: a dark outline at the edge, then
// light on a top or left side of the piece and shade on a bottom or right side, fading inwards.
TEST_F(TemplateMasks, StraightPartsCarryOutlineAndBevelLitFromTheUpperLeft) {
  forEachTemplate([this](int32_t, const EdgeTemplate& t) {
    const int lines = bevelForCellWidth(m_lib.sizes()[t.sizeIndex].cellWidth).lines;
    const int32_t mid = (t.vertical ? t.width : t.height) / 2;
    const int32_t u = 2;  // on the straight end, where nothing else of the outline is near
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE("mask " + std::to_string(m));
      const Bitmap32 c = drawOnCanvas(t, m);
      // Mask 0 of a horizontal strip is the top side of the piece below: lit. Mask 0 of a
      // vertical one is the right side of the piece to the left: shaded.
      const bool lit = (m == 0) != t.vertical;
      const int step = (m == 0) != t.vertical ? 1 : -1;  // into the piece
      const int32_t first = (m == 0) != t.vertical ? mid : mid - 1;
      auto grey = [&](int k) {
        const int32_t w = first + step * k;
        const Argb32 p = t.vertical ? c.pixel(w + kCanvasBorder, u + kCanvasBorder)
                                      : c.pixel(u + kCanvasBorder, w + kCanvasBorder);
        return int(greenOf(p));
      };
      EXPECT_LT(grey(0), 0x80 - 40) << "outline";
      int previous = lit ? 255 : 0;
      for (int k = 1; k <= lines; ++k) {
        SCOPED_TRACE("bevel row " + std::to_string(k));
        if (lit) {
          EXPECT_GT(grey(k), 0x80);
          EXPECT_LT(grey(k), previous);
        } else {
          EXPECT_LT(grey(k), 0x80);
          EXPECT_GT(grey(k), previous);
        }
        previous = grey(k);
      }
      EXPECT_EQ(grey(lines + 2), 0x80) << "beyond the bevel the picture is unchanged";
    }
  });
}

}  // namespace
