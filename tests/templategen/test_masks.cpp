// SPDX-License-Identifier: GPL-2.0-or-later
// Each template's two masks, decoded by the game's own mask drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "templategen/template_test_util.h"

namespace {

class TemplateMasks : public ::testing::Test {
 protected:
  const TQVJigsawPieceCollection& lib = DefaultLibrary();

  template <typename F>
  void ForEachTemplate(F f) {
    for (int32_t i = 0; i < lib.TemplateCount(); ++i) {
      SCOPED_TRACE("template " + std::to_string(i) + (lib.Template(i).Vertical ? " vertical" : " horizontal"));
      f(i, lib.Template(i));
    }
  }
  // Whether a strip pixel lies on mask 0's side of a straight edge through the middle.
  static bool StraightSide0(const TQVPieceTemplate& t, int32_t x, int32_t y) {
    return t.Vertical ? x < t.Width / 2 : y >= t.Height / 2;
  }
};

TEST_F(TemplateMasks, EveryRowCoversTheStripExactlyAndFitsTheLengthField) {
  ForEachTemplate([](int32_t, const TQVPieceTemplate& t) {
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE("mask " + std::to_string(m));
      EXPECT_LE(t.Masks[size_t(m)].size(), 65535u);
      EXPECT_EQ(LintMask(t.Masks[size_t(m)], t.Width, t.Height), "");
    }
  });
}

TEST_F(TemplateMasks, NothingIsDrawnOutsideTheStrip) {
  ForEachTemplate([](int32_t, const TQVPieceTemplate& t) {
    for (int m = 0; m < 2; ++m) {
      const TBitmap32 c = DrawOnCanvas(t, m);
      int changed = 0;
      for (int32_t y = 0; y < c.Height(); ++y)
        for (int32_t x = 0; x < c.Width(); ++x) {
          const bool inside = x >= kCanvasBorder && x < kCanvasBorder + t.Width && y >= kCanvasBorder &&
                              y < kCanvasBorder + t.Height;
          if (!inside && c.Pixel(x, y) != kCanvasFill) ++changed;
        }
      EXPECT_EQ(changed, 0) << "mask " << m;
    }
  });
}

// Where two pieces meet, each pixel of the strip is opaque in exactly one of them: no hole and no
// pixel drawn twice. The other side's pixels are at most a translucent dark rim.
TEST_F(TemplateMasks, TheTwoMasksAreExactComplements) {
  ForEachTemplate([](int32_t, const TQVPieceTemplate& t) {
    const TBitmap32 c0 = DrawOnCanvas(t, 0), c1 = DrawOnCanvas(t, 1);
    int holes = 0, doubles = 0, lightRims = 0;
    for (int32_t y = 0; y < t.Height; ++y)
      for (int32_t x = 0; x < t.Width; ++x) {
        const TColor32 p0 = c0.Pixel(x + kCanvasBorder, y + kCanvasBorder);
        const TColor32 p1 = c1.Pixel(x + kCanvasBorder, y + kCanvasBorder);
        const int opaque = (AlphaOf(p0) == 255) + (AlphaOf(p1) == 255);
        holes += opaque == 0;
        doubles += opaque == 2;
        for (TColor32 p : {p0, p1})
          if (AlphaOf(p) != 255 && (p & 0xFFFFFF) != 0) ++lightRims;
      }
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(doubles, 0);
    EXPECT_EQ(lightRims, 0) << "pixels not a piece's own are transparent or black";
  });
}

// The knob stays a few pixels clear of the strip's far edges, and so does everything drawn round
// it: the outermost rows are the plain picture on one side and cleared on the other.
TEST_F(TemplateMasks, TheKnobStaysInsideTheStripWithAMargin) {
  ForEachTemplate([](int32_t, const TQVPieceTemplate& t) {
    const TBitmap32 c0 = DrawOnCanvas(t, 0), c1 = DrawOnCanvas(t, 1);
    const std::vector<uint8_t> own0 = OpaqueMap(t, 0);
    const int32_t depth = t.Vertical ? t.Width : t.Height;
    constexpr int32_t kKnobMargin = 3;
    int knob = 0, touched = 0;
    for (int32_t y = 0; y < t.Height; ++y)
      for (int32_t x = 0; x < t.Width; ++x) {
        const int32_t w = t.Vertical ? x : y;
        const int32_t far = std::min(w, depth - 1 - w);  // rows to the strip's edge
        if (far >= kKnobMargin) continue;
        const bool side0 = StraightSide0(t, x, y);
        knob += (own0[size_t(y) * t.Width + size_t(x)] != 0) != side0;
        if (far > 0) continue;
        const TColor32 p0 = c0.Pixel(x + kCanvasBorder, y + kCanvasBorder);
        const TColor32 p1 = c1.Pixel(x + kCanvasBorder, y + kCanvasBorder);
        touched += (side0 ? p0 : p1) != kCanvasFill || (side0 ? p1 : p0) != 0;
      }
    EXPECT_EQ(knob, 0) << "the knob reaches into the far rows";
    EXPECT_EQ(touched, 0) << "outline or bevel reaches the strip's edge";
  });
}

// On the straight ends the bevel matches the flat border bevel: a dark outline at the edge, then
// light on a top or left side of the piece and shade on a bottom or right side, fading inwards.
TEST_F(TemplateMasks, StraightPartsCarryOutlineAndBevelLitFromTheUpperLeft) {
  ForEachTemplate([this](int32_t, const TQVPieceTemplate& t) {
    const int lines = BevelForCellWidth(lib.Sizes()[t.SizeIndex].CellWidth).Lines;
    const int32_t mid = (t.Vertical ? t.Width : t.Height) / 2;
    const int32_t u = 2;  // on the straight end, where nothing else of the outline is near
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE("mask " + std::to_string(m));
      const TBitmap32 c = DrawOnCanvas(t, m);
      // Mask 0 of a horizontal strip is the top side of the piece below: lit. Mask 0 of a
      // vertical one is the right side of the piece to the left: shaded.
      const bool lit = (m == 0) != t.Vertical;
      const int step = (m == 0) != t.Vertical ? 1 : -1;  // into the piece
      const int32_t first = (m == 0) != t.Vertical ? mid : mid - 1;
      auto grey = [&](int k) {
        const int32_t w = first + step * k;
        const TColor32 p = t.Vertical ? c.Pixel(w + kCanvasBorder, u + kCanvasBorder)
                                      : c.Pixel(u + kCanvasBorder, w + kCanvasBorder);
        return int(GreenOf(p));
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
