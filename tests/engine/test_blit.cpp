// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/all_layers.h"
#include "engine/sprite_blit.h"
#include "engine_test_lib.h"
#include "pieces/sprite_rle.h"
#include "platform/core/random.h"

// Checks that blending gives the same pixels by two routes and that malformed sprite data draws
// nothing outside the sprite's rectangle. The first test compares blendPixel with blendRegEx over
// a grid of alphas and colours. The second encodes random sprites with SpriteRunLength, draws them
// with blendCodedSprite and compares the outcome with a decode and an ordinary Bitmap32 draw cut
// to the clip; blendPixels and codedPixelAt are then held against the same sprite. The third gives
// broken streams to the drawing and lookup calls.
TEST(Blit, BlendPixelIsTheBitmapsBlend) {
  for (uint32_t master : {255u, 220u, 127u, 1u, 0u})
    for (uint32_t fa = 0; fa < 256; ++fa)
      for (uint32_t fc = 0; fc < 256; fc += 3)
        for (uint32_t bc = 0; bc < 256; bc += 5) {
          const Argb32 f = (fa << 24) | (fc << 16) | ((255 - fc) << 8) | (fc ^ 0x5A);
          const Argb32 b = ((bc * 7 & 255) << 24) | (bc << 16) | ((bc ^ 0xA5) << 8) | (255 - bc);
          ASSERT_EQ(blendPixel(f, b, master), blendRegEx(f, b, master))
              << std::hex << f << " over " << b << " at " << std::dec << master;
        }
}

namespace {
// The same seed gives the same pixels, so a failing trial can be repeated. Two bits of r pick the
// kind: 0 leaves the pixel unset, 1 makes it opaque, 2 and 3 take the alpha from bits 8 to 15,
// which may be 0 under a nonzero colour.
Bitmap32 sprite(int32_t w, int32_t h, uint32_t seed) {
  Bitmap32 s(w, h);
  uint32_t r = seed;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      r = r * 1664525u + 1013904223u;
      // Runs of transparent, opaque and half-transparent pixels.
      const uint32_t kind = (r >> 28) % 4;
      if (kind == 0) continue;
      const uint32_t a = kind == 1 ? 255 : (r >> 8) & 255;
      s.setPixel(x, y, (a << 24) | (r & 0xFFFFFF) | 1);
    }
  return s;
}
}  // namespace

TEST(Blit, CodedSpritesBlendAsDecodedOnesDrawClipped) {
  setRandomSeed(3);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const int32_t w = 1 + randomBelow(40), h = 1 + randomBelow(30);
    const Bitmap32 s = sprite(w, h, uint32_t(trial));
    const std::vector<uint8_t> coded = SpriteRunLength::encodeBytes(s.pixels(), size_t(w) * size_t(h) * 4);
    const int32_t x = randomBelow(90) - 30, y = randomBelow(70) - 20;
    // The four edges are drawn independently, so left may exceed right or top exceed bottom; such
    // clips must leave the target untouched, just as the reference does.
    const Rect clip{randomBelow(70) - 10, randomBelow(50) - 10, randomBelow(80), randomBelow(60)};
    const uint8_t master = uint8_t(trial % 3 == 0 ? 127 : 255);
    Bitmap32 got(60, 40), want(60, 40);
    for (int32_t i = 0; i < 60 * 40; ++i) got.pixels()[i] = want.pixels()[i] = 0xFF000000u | uint32_t(i * 2654435761u);
    blendCodedSprite(got, coded.data(), coded.size(), w, h, x, y, master, clip);
    // The plain way: decode, draw into a clipped copy.
    Bitmap32 scratch(w, h);
    SpriteRunLength::decode(coded.data(), coded.size(), scratch.pixels(), size_t(w) * size_t(h) * 4);
    scratch.setDrawMode(DrawMode::Blend);
    scratch.setMasterAlpha(master);
    // The reference draws the whole sprite into a copy and takes over only the clipped part.
    // Outside the clip, want keeps its background, so a stray write by blendCodedSprite shows as a
    // difference.
    Bitmap32 drawn = want;
    drawn.draw(x, y, scratch);
    const Rect c = intersectRect(clip, want.boundsRect());
    copyRect(want, drawn, c);
    ASSERT_EQ(firstDifference(got, want), "");
    // And the plain pixels of a shadow alike.
    Bitmap32 got2 = got, want2 = got;
    blendPixels(got2, s.pixels(), w, h, x, y, 220, clip);
    Bitmap32 sh = s;
    sh.setDrawMode(DrawMode::Blend);
    sh.setMasterAlpha(220);
    Bitmap32 drawn2 = want2;
    drawn2.draw(x, y, sh);
    copyRect(want2, drawn2, c);
    ASSERT_EQ(firstDifference(got2, want2), "");
    for (int32_t i = 0; i < w * h; i += 7) ASSERT_EQ(codedPixelAt(coded.data(), coded.size(), size_t(i)), s.pixels()[i]);
  }
}

TEST(Blit, DamagedCodedDataDrawsWhatItHoldsAndNoMore) {
  const Bitmap32 s = sprite(12, 9, 5);
  const std::vector<uint8_t> coded = SpriteRunLength::encodeBytes(s.pixels(), 12 * 9 * 4);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"cut in a literal run", std::vector<uint8_t>(coded.begin(), coded.begin() + std::ptrdiff_t(coded.size() / 2 + 2))},
      {"a zero count", [] {
         std::vector<uint8_t> b(16, 0);
         return b;
       }()},
      {"a run far past the sprite", [] {
         std::vector<uint8_t> b{0xFF, 0xFF, 0xFF, 0x7F, 0x11, 0x22, 0x33, 0xFF, 0x44, 0x55, 0x66, 0xFF};
         return b;
       }()},
      {"a transparent run past the sprite", std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0, 5, 6, 7, 8}},
      {"three stray bytes", std::vector<uint8_t>{1, 2, 3}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap32 dst(20, 20, 0xFF102030);
    blendCodedSprite(dst, c.bytes.data(), c.bytes.size(), 12, 9, 4, 5, 255, dst.boundsRect());
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x) {
        // The 12 x 9 sprite at (4,5) covers x 4 to 15 and y 5 to 13; every other pixel must keep
        // the background.
        if (x >= 4 && y >= 5 && x < 16 && y < 14) continue;
        ASSERT_EQ(dst.pixel(x, y), 0xFF102030u) << x << "," << y;
      }
    // The values are dropped: the lookups only have to return, also for indexes 108 to 112, which
    // lie past the sprite's 108 pixels.
    for (size_t i = 0; i < 12 * 9 + 5; ++i) (void)codedPixelAt(c.bytes.data(), c.bytes.size(), i);
  }
}
