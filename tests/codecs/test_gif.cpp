// SPDX-License-Identifier: GPL-2.0-or-later
#include <gif_lib.h>

#include "codecs/codec_test_util.h"
#include "platform/codecs/gif_codec.h"

namespace {

// A GIF written by giflib's encoder: one frame (or two) with the given indices, row-major.
struct TGifFixture {
  int ScreenW = 4;
  int ScreenH = 3;
  int Left = 0;
  int Top = 0;
  int Width = 4;
  int Height = 3;
  std::vector<uint32_t> Global = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};  // 0xRRGGBB; empty: none
  std::vector<uint32_t> Local;
  int Transparent = -1;
  bool Interlace = false;
  std::vector<uint8_t> Pixels;
  bool SecondFrame = false;
};

int WriteToBytes(GifFileType* gif, const GifByteType* data, int len) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + len);
  return len;
}

ColorMapObject* MakeMap(const std::vector<uint32_t>& colors) {
  if (colors.empty()) return nullptr;
  int n = 2;
  while (n < int(colors.size())) n *= 2;
  std::vector<GifColorType> c(size_t(n), GifColorType{0, 0, 0});
  for (size_t i = 0; i < colors.size(); ++i)
    c[i] = GifColorType{uint8_t(colors[i] >> 16), uint8_t(colors[i] >> 8), uint8_t(colors[i])};
  return GifMakeMapObject(n, c.data());
}

Bytes BuildGif(const TGifFixture& f) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  EXPECT_NE(gif, nullptr);
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MakeMap(f.Global);
  ColorMapObject* local = MakeMap(f.Local);
  EXPECT_EQ(EGifPutScreenDesc(gif, f.ScreenW, f.ScreenH, 8, 0, global), GIF_OK);
  if (f.Transparent >= 0) {
    const GifByteType gce[4] = {1, 0, 0, GifByteType(f.Transparent)};
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce), GIF_OK);
  }
  const GifByteType comment[3] = {'h', 'i', '!'};
  EXPECT_EQ(EGifPutExtension(gif, COMMENT_EXT_FUNC_CODE, 3, comment), GIF_OK);
  for (int frame = 0; frame < (f.SecondFrame ? 2 : 1); ++frame) {
    EXPECT_EQ(EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, f.Interlace, local), GIF_OK);
    // The encoder writes rows in the order given; an interlaced frame takes them pass by pass.
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    std::vector<int> order;
    if (f.Interlace) {
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < f.Height; y += kStep[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < f.Height; ++y) order.push_back(y);
    }
    for (int y : order) {
      std::vector<GifPixelType> row(f.Pixels.begin() + y * f.Width, f.Pixels.begin() + (y + 1) * f.Width);
      if (frame == 1) std::fill(row.begin(), row.end(), 3);
      EXPECT_EQ(EGifPutLine(gif, row.data(), f.Width), GIF_OK);
    }
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return out;
}

TBitmap32 Decode(const Bytes& b) { return DecodeGif(b.data(), b.size()); }

constexpr TColor32 R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, W = 0xFFFFFFFF, K = 0xFF000000, T = 0;

TGifFixture Base() {
  TGifFixture f;
  f.Pixels = {0, 1, 2, 3,  //
              1, 2, 3, 0,  //
              2, 3, 0, 1};
  return f;
}

}  // namespace

TEST(Gif, FirstFrameThroughTheGlobalMap) {
  TGifFixture f = Base();
  f.SecondFrame = true;  // ignored
  const TBitmap32 b = Decode(BuildGif(f));
  EXPECT_EQ(PixelsOf(b), (std::vector<TColor32>{R, G, B, W, G, B, W, R, B, W, R, G}));
}

TEST(Gif, TransparentIndexGivesTransparentPixels) {
  TGifFixture f = Base();
  f.Transparent = 3;
  EXPECT_EQ(PixelsOf(Decode(BuildGif(f))), (std::vector<TColor32>{R, G, B, T, G, B, T, R, B, T, R, G}));
}

TEST(Gif, LocalMapWinsAndIndicesPastItAreBlack) {
  TGifFixture f = Base();
  f.Local = {0x000000, 0x808080};  // two entries: indices 2 and 3 lie past it
  const TBitmap32 b = Decode(BuildGif(f));
  const TColor32 M = 0xFF808080;
  EXPECT_EQ(PixelsOf(b), (std::vector<TColor32>{K, M, K, K, M, K, K, K, K, K, K, M}));
}

TEST(Gif, InterlacedRowsComeBackInOrder) {
  TGifFixture f;
  f.ScreenW = f.Width = 2;
  f.ScreenH = f.Height = 11;
  f.Interlace = true;
  for (int y = 0; y < 11; ++y) {
    f.Pixels.push_back(uint8_t(y % 4));
    f.Pixels.push_back(uint8_t((y / 4) % 4));
  }
  const TBitmap32 b = Decode(BuildGif(f));
  const TColor32 pal[4] = {R, G, B, W};
  for (int y = 0; y < 11; ++y) {
    EXPECT_EQ(b.Pixel(0, y), pal[y % 4]) << y;
    EXPECT_EQ(b.Pixel(1, y), pal[(y / 4) % 4]) << y;
  }
}

TEST(Gif, FrameIsPlacedOnTheScreenAndClipped) {
  TGifFixture f = Base();
  f.ScreenW = 5;
  f.ScreenH = 2;
  f.Left = 2;
  f.Top = 1;
  const TBitmap32 b = Decode(BuildGif(f));
  ASSERT_EQ(b.Width(), 5);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(PixelsOf(b), (std::vector<TColor32>{T, T, T, T, T,  //
                                                T, T, R, G, B}));
}

TEST(Gif, ZeroScreenTakesTheFrameSize) {
  TGifFixture f = Base();
  f.ScreenW = 0;
  f.ScreenH = 0;
  f.Left = 7;
  const TBitmap32 b = Decode(BuildGif(f));
  EXPECT_EQ(PixelsOf(b), PixelsOf(Decode(BuildGif(Base()))));
}

TEST(Gif, FrameOutsideTheScreenLeavesItTransparent) {
  TGifFixture f = Base();
  f.Left = 100;
  EXPECT_EQ(PixelsOf(Decode(BuildGif(f))), std::vector<TColor32>(12, T));
}

TEST(Gif, DamagedFilesFailCleanly) {
  const Bytes base = BuildGif(Base());
  ASSERT_NO_THROW(Decode(base));
  auto with = [](auto change) {
    TGifFixture f = Base();
    change(f);
    return BuildGif(f);
  };
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = base;
    std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
    return b;
  };
  // Header 6, screen 7, global map 4 * 3: the first record starts at 25.
  Bytes noImage = Prefix(base, 25);
  noImage.push_back(0x3B);
  Bytes huge = with([](TGifFixture& f) { f.ScreenW = 20000; });
  // The encoder insists on a colour map: take the global one out by hand.
  Bytes noMap = base;
  noMap[10] &= 0x7F;
  noMap.erase(noMap.begin() + 13, noMap.begin() + 25);
  const std::vector<TBadInput> rows = {
      {"empty", {}, "GIF"},
      {"not a GIF", patched(0, {'J', 'I', 'F'}), "GIF signature missing"},
      {"header only", Prefix(base, 6), "GIF data truncated"},
      {"global map cut", Prefix(base, 20), "GIF data truncated"},
      {"no image before the trailer", noImage, "GIF has no image"},
      {"no colour map", noMap, "GIF image has no colour map"},
      {"screen too wide", huge, "GIF image too large"},
      {"screen 16384 x 16384 within a small cap", with([](TGifFixture& f) { f.ScreenW = f.ScreenH = 16384; }),
       "GIF image too large"},
      {"frame wider than any picture", with([](TGifFixture& f) {
         f.ScreenW = f.ScreenH = 0;
         f.Width = 20000;
         f.Height = 1;
         f.Pixels.assign(20000, 0);
       }),
       "GIF frame too large"},
      {"frame and screen of zero size", with([](TGifFixture& f) {
         f.ScreenW = f.ScreenH = 0;
         f.Width = 0;
         f.Height = 0;
       }),
       "GIF image has zero size"},
      {"unknown record", patched(25, {0x99}), "Invalid GIF"},
  };
  ExpectAllFailCleanly(rows, [](const uint8_t* d, size_t n) { return DecodeGif(d, n, 1 << 20); });
  // The trailer is not needed: the decoder stops after the first frame's data.
  ExpectPrefixesFail(base, base.size() - 1, [](const uint8_t* d, size_t n) { return DecodeGif(d, n); });
  const Bytes cut = Prefix(base, base.size() - 1);
  EXPECT_EQ(Decode(cut), Decode(base));
}

// Resampled while decoding, the picture is exactly the whole decode stretched: plain and
// interlaced frames, offset and clipped ones, smaller and larger targets.
TEST(Gif, StretchedDecodeIsTheWholeDecodeStretched) {
  const struct {
    const char* name;
    bool interlace;
    int screenW, screenH, left, top;
  } frames[] = {
      {"frame fills the screen", false, 13, 11, 0, 0},
      {"interlaced", true, 13, 11, 0, 0},
      {"offset and clipped", false, 17, 9, 6, 2},
      {"interlaced, offset", true, 20, 15, 3, 5},
  };
  const TPictureSize targets[] = {{5, 4}, {1, 1}, {13, 3}, {26, 22}, {7, 11}};
  for (const auto& fr : frames) {
    TGifFixture f;
    f.ScreenW = fr.screenW, f.ScreenH = fr.screenH, f.Left = fr.left, f.Top = fr.top;
    f.Width = 13, f.Height = 11, f.Interlace = fr.interlace;
    for (int i = 0; i < f.Width * f.Height; ++i) f.Pixels.push_back(uint8_t((i * 7 + i / 13) % 4));
    const Bytes gif = BuildGif(f);
    const TBitmap32 whole = Decode(gif);
    for (const TPictureSize t : targets) {
      SCOPED_TRACE(std::string(fr.name) + " to " + std::to_string(t.Width) + " x " + std::to_string(t.Height));
      TBitmap32 want;
      want.StretchFrom(whole, t.Width, t.Height);
      const TBitmap32 got = DecodeGifStretched(gif.data(), gif.size(), t);
      EXPECT_EQ(PixelsOf(got), PixelsOf(want));
      EXPECT_EQ(got.Width(), t.Width);
    }
    EXPECT_TRUE(DecodeGifStretched(gif.data(), gif.size(), {0, 0}) == whole);
  }
}
