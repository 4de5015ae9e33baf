// SPDX-License-Identifier: GPL-2.0-or-later
// The row coder against the game's mask drawing: what each pixel becomes, and that nothing
// beyond the row is touched although a transparent code sets one pixel more than it advances.
#include <gtest/gtest.h>

#include <string>

#include "app/all_layers.h"
#include "mask_coder.h"
#include "pieces/template_library.h"

namespace {

constexpr Argb32 kPicture = 0xFF6080A0;
constexpr Argb32 kNeighbour = 0xFF112233;  // the strip drawn next to this one

// A row spelled one letter a pixel: c clear, r rim, R rim at alpha 0, s shade, l light, k keep.
std::vector<MaskPixel> row(const std::string& spec) {
  std::vector<MaskPixel> row;
  for (size_t i = 0; i < spec.size(); ++i) {
    const uint8_t a = uint8_t(20 + (i * 37) % 200);
    switch (spec[i]) {
      case 'c': row.push_back({MaskOp::Clear, 0}); break;
      case 'r': row.push_back({MaskOp::Rim, a}); break;
      case 'R': row.push_back({MaskOp::Rim, 0}); break;
      case 's': row.push_back({MaskOp::Shade, a}); break;
      case 'l': row.push_back({MaskOp::Light, a}); break;
      default: row.push_back({MaskOp::Keep, 0}); break;
    }
  }
  return row;
}

Argb32 expected(const MaskPixel& p) {
  switch (p.op) {
    case MaskOp::Clear: return 0;
    case MaskOp::Rim: return Argb32(p.alpha) << 24;
    case MaskOp::Shade: return blendReg(Argb32(p.alpha) << 24, kPicture) | 0xFF000000u;
    case MaskOp::Light: return blendReg((Argb32(p.alpha) << 24) | 0xFFFFFF, kPicture) | 0xFF000000u;
    case MaskOp::Keep: break;
  }
  return kPicture;
}

std::string repeat(char c, int n) { return std::string(size_t(n), c); }

TEST(MaskCoder, EveryPixelGetsItsOwnEffectAndTheNeighboursAreSpared) {
  struct Case {
    const char* name;
    std::string row;
  };
  const Case cases[] = {
      {"one clear pixel", "c"},
      {"clear row of two", "cc"},
      {"clear row of 63", repeat('c', 63)},
      {"clear row of 64", repeat('c', 64)},
      {"clear row of 65", repeat('c', 65)},
      {"clear row of 200", repeat('c', 200)},
      {"clear, rim, keep", "cccccrrkkk"},
      {"clear straight into keep", "cccckkkk"},
      {"clear into shade", "cccsss"},
      {"clear into light", "cclll"},
      {"keep, then clear to the end", "kkkkcccc"},
      {"keep, rim at alpha 0, then clear", "kkkRccc"},
      {"rims at alpha 0 only", "RRRR"},
      {"long clear before a rim", repeat('c', 130) + "rk"},
      {"long keep", repeat('k', 150)},
      {"long light and shade", repeat('l', 70) + repeat('s', 130)},
      {"long rim", repeat('r', 65) + "c"},
      {"alternating", "crkslcrkslcrksl"},
      {"one keep pixel", "k"},
      {"ends with a rim", "kkkcr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MaskPixel> pixels = row(c.row);
    const int32_t w = int32_t(pixels.size());
    EdgeTemplate t;
    t.width = uint16_t(w);
    t.height = 2;  // the same pixels twice: the second starts right where the first ended
    appendMaskRow(t.masks[0], pixels.data(), w);
    appendMaskRow(t.masks[0], pixels.data(), w);

    // The strip sits between neighbours on both sides of a three-pixels target.
    Bitmap32 target(w + 4, 3, kNeighbour);
    target.fillRect(2, 0, 2 + w, 2, kPicture);
    t.drawMask(2, 0, target, 0);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < w + 4; ++x) {
        const bool strip = y < 2 && x >= 2 && x < 2 + w;
        const Argb32 want = strip ? expected(pixels[size_t(x - 2)]) : kNeighbour;
        ASSERT_EQ(target.pixel(x, y), want) << "pixel " << x << ", row " << y;
      }
  }
}

TEST(MaskCoder, RunsAreSplitAtTheLongestCode) {
  // 200 kept pixels: 64 + 64 + 64 + 8, two bytes each.
  std::vector<uint8_t> out;
  const std::vector<MaskPixel> keep = row(repeat('k', 200));
  appendMaskRow(out, keep.data(), 200);
  EXPECT_EQ(out, (std::vector<uint8_t>{64, 0, 64, 0, 64, 0, 8, 0}));
  // A clear row of 130 pixels: advances 63 + 63 + 3, then a one-pixel rim of alpha 0.
  out.clear();
  const std::vector<MaskPixel> clear = row(repeat('c', 130));
  appendMaskRow(out, clear.data(), 130);
  EXPECT_EQ(out, (std::vector<uint8_t>{255, 255, 195, 1, 209, 0}));
}

}  // namespace
