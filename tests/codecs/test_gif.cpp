// SPDX-License-Identifier: GPL-2.0-or-later
#include <gif_lib.h>

#include "app/all_layers.h"
#include "codecs/codec_test_util.h"
#include "platform/codecs/gif_codec.h"

namespace {

// A GIF written by giflib's encoder: one frame (or two) with the given indices, row-major.
struct GifFixture {
  int screenW = 4;
  int screenH = 3;
  int left = 0;
  int top = 0;
  int width = 4;
  int height = 3;
  std::vector<uint32_t> global = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};  // 0xRRGGBB; empty: none
  std::vector<uint32_t> local;
  // When not negative, buildGif writes a graphic control extension with this index before the
  // first frame.
  int transparent = -1;
  bool interlace = false;
  // Rows in display order even for an interlaced frame, since buildGif does the reordering. Needs
  // width * height entries.
  std::vector<uint8_t> pixels;
  // Adds a frame of the same size filled with index 3, so that it differs from the first.
  bool secondFrame = false;
};

// The output callback for giflib. UserData is the pointer handed to EGifOpen, here the growing
// buffer, and the returned count tells giflib that everything was written.
int writeToBytes(GifFileType* gif, const GifByteType* data, int len) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + len);
  return len;
}

// giflib accepts only powers of two as a map size, so the count is rounded up and the rest filled
// with black: three colours become four entries. The caller frees the result; no colours give a
// null map.
ColorMapObject* makeMap(const std::vector<uint32_t>& colors) {
  if (colors.empty()) return nullptr;
  int n = 2;
  while (n < int(colors.size())) n *= 2;
  std::vector<GifColorType> c(size_t(n), GifColorType{0, 0, 0});
  for (size_t i = 0; i < colors.size(); ++i)
    c[i] = GifColorType{uint8_t(colors[i] >> 16), uint8_t(colors[i] >> 8), uint8_t(colors[i])};
  return GifMakeMapObject(n, c.data());
}

// Drives giflib's encoder in the order the format needs: screen, extensions, then each frame's
// descriptor and rows, then close. Failures are recorded as test failures, and the bytes are
// returned all the same.
Bytes buildGif(const GifFixture& f) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeToBytes, &error);
  EXPECT_NE(gif, nullptr);
  // Has to come before the screen descriptor, because the version is written along with it, and
  // extensions belong to the 89a version.
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = makeMap(f.global);
  ColorMapObject* local = makeMap(f.local);
  EXPECT_EQ(EGifPutScreenDesc(gif, f.screenW, f.screenH, 8, 0, global), GIF_OK);
  if (f.transparent >= 0) {
    // The flag bit 1 says that a transparent index is given; the two zeros are the delay, and the
    // index comes last.
    const GifByteType gce[4] = {1, 0, 0, GifByteType(f.transparent)};
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce), GIF_OK);
  }
  // Written into every file, so the decoder always has an extension to skip before the first
  // image.
  const GifByteType comment[3] = {'h', 'i', '!'};
  EXPECT_EQ(EGifPutExtension(gif, COMMENT_EXT_FUNC_CODE, 3, comment), GIF_OK);
  for (int frame = 0; frame < (f.secondFrame ? 2 : 1); ++frame) {
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local), GIF_OK);
    // The encoder writes rows in the order given; an interlaced frame takes them pass by pass.
    static constexpr int kStart[4] = {0, 4, 2, 1};
    // For 11 rows the passes are 0 8, then 4, then 2 6 10, then 1 3 5 7 9.
    static constexpr int kStep[4] = {8, 8, 4, 2};
    std::vector<int> order;
    if (f.interlace) {
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < f.height; y += kStep[pass]) order.push_back(y);
    } else {
      for (int y = 0; y < f.height; ++y) order.push_back(y);
    }
    for (int y : order) {
      // A copy, because EGifPutLine takes non-const pixels and the second frame overwrites them.
      std::vector<GifPixelType> row(f.pixels.begin() + y * f.width, f.pixels.begin() + (y + 1) * f.width);
      if (frame == 1) std::fill(row.begin(), row.end(), 3);
      EXPECT_EQ(EGifPutLine(gif, row.data(), f.width), GIF_OK);
    }
  }
  // Closing writes the trailer and releases the encoder, so the buffer is complete only after
  // this. The two maps remain the caller's and are freed separately.
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return out;
}

Bitmap32 decode(const Bytes& b) { return decodeGif(b.data(), b.size()); }

constexpr Argb32 kR = 0xFFFF0000, kG = 0xFF00FF00, kB = 0xFF0000FF, kW = 0xFFFFFFFF, kK = 0xFF000000, kT = 0;

GifFixture base() {
  GifFixture f;
  f.pixels = {0, 1, 2, 3,  //
              1, 2, 3, 0,  //
              2, 3, 0, 1};
  return f;
}

}  // namespace

// The second frame is all index 3; if it were drawn as well, the whole picture would be white.
TEST(Gif, FirstFrameThroughTheGlobalMap) {
  GifFixture f = base();
  f.secondFrame = true;  // ignored
  const Bitmap32 b = decode(buildGif(f));
  EXPECT_EQ(pixelsOf(b), (std::vector<Argb32>{kR, kG, kB, kW, kG, kB, kW, kR, kB, kW, kR, kG}));
}

// Index 3 is white in the map, yet the result must be 0 and not white with alpha 0.
TEST(Gif, TransparentIndexGivesTransparentPixels) {
  GifFixture f = base();
  f.transparent = 3;
  EXPECT_EQ(pixelsOf(decode(buildGif(f))), (std::vector<Argb32>{kR, kG, kB, kT, kG, kB, kT, kR, kB, kT, kR, kG}));
}

// The global map has blue and white for indices 2 and 3, so black shows that the decoder does not
// fall back to it.
TEST(Gif, LocalMapWinsAndIndicesPastItAreBlack) {
  GifFixture f = base();
  f.local = {0x000000, 0x808080};  // two entries: indices 2 and 3 lie past it
  const Bitmap32 b = decode(buildGif(f));
  const Argb32 m = 0xFF808080;
  EXPECT_EQ(pixelsOf(b), (std::vector<Argb32>{kK, m, kK, kK, m, kK, kK, kK, kK, kK, kK, m}));
}

TEST(Gif, InterlacedRowsComeBackInOrder) {
  GifFixture f;
  f.screenW = f.width = 2;
  f.screenH = f.height = 11;
  f.interlace = true;
  // The two columns hold the row number's remainder and quotient by 4, so every one of the 11 rows
  // has its own pair of colours and a misplaced row is noticed.
  for (int y = 0; y < 11; ++y) {
    f.pixels.push_back(uint8_t(y % 4));
    f.pixels.push_back(uint8_t((y / 4) % 4));
  }
  const Bitmap32 b = decode(buildGif(f));
  const Argb32 pal[4] = {kR, kG, kB, kW};
  for (int y = 0; y < 11; ++y) {
    EXPECT_EQ(b.pixel(0, y), pal[y % 4]) << y;
    EXPECT_EQ(b.pixel(1, y), pal[(y / 4) % 4]) << y;
  }
}

// Only the frame's first row and first three columns fall on the 5 x 2 screen; the rest is cut off
// and the uncovered pixels stay transparent.
TEST(Gif, FrameIsPlacedOnTheScreenAndClipped) {
  GifFixture f = base();
  f.screenW = 5;
  f.screenH = 2;
  f.left = 2;
  f.top = 1;
  const Bitmap32 b = decode(buildGif(f));
  ASSERT_EQ(b.width(), 5);
  ASSERT_EQ(b.height(), 2);
  EXPECT_EQ(pixelsOf(b), (std::vector<Argb32>{kT, kT, kT, kT, kT,  //
                                                kT, kT, kR, kG, kB}));
}

TEST(Gif, ZeroScreenTakesTheFrameSize) {
  GifFixture f = base();
  f.screenW = 0;
  f.screenH = 0;
  // Without a screen size the frame's position must be ignored too, or the picture would be
  // shifted.
  f.left = 7;
  const Bitmap32 b = decode(buildGif(f));
  EXPECT_EQ(pixelsOf(b), pixelsOf(decode(buildGif(base()))));
}

// A frame that misses the screen is no error: the result keeps the screen's 4 x 3 pixels, all 0.
TEST(Gif, FrameOutsideTheScreenLeavesItTransparent) {
  GifFixture f = base();
  f.left = 100;
  EXPECT_EQ(pixelsOf(decode(buildGif(f))), std::vector<Argb32>(12, kT));
}

TEST(Gif, DamagedFilesFailCleanly) {
  const Bytes baseGif = buildGif(base());
  ASSERT_NO_THROW(decode(baseGif));
  auto with = [](auto change) {
    GifFixture f = base();
    change(f);
    return buildGif(f);
  };
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = baseGif;
    std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
    return b;
  };
  // Header 6, screen 7, global map 4 * 3: the first record starts at 25.
  Bytes noImage = prefix(baseGif, 25);
  // 0x3B is the trailer, so this file ends properly but holds no image.
  noImage.push_back(0x3B);
  Bytes huge = with([](GifFixture& f) { f.screenW = 20000; });
  // The encoder insists on a colour map: take the global one out by hand.
  Bytes noMap = baseGif;
  // The top bit of byte 10 announces the global map. Both the bit and the 12 bytes of colours must
  // go, or the map would be read as records.
  noMap[10] &= 0x7F;
  noMap.erase(noMap.begin() + 13, noMap.begin() + 25);
  const std::vector<BadInput> rows = {
      {"empty", {}, "GIF"},
      {"not a GIF", patched(0, {'J', 'I', 'F'}), "GIF signature missing"},
      {"header only", prefix(baseGif, 6), "GIF data truncated"},
      {"global map cut", prefix(baseGif, 20), "GIF data truncated"},
      {"no image before the trailer", noImage, "GIF has no image"},
      {"no colour map", noMap, "GIF image has no colour map"},
      {"screen too wide", huge, "GIF image too large"},
      {"screen 16384 x 16384 within a small cap", with([](GifFixture& f) { f.screenW = f.screenH = 16384; }),
       "GIF image too large"},
      {"frame wider than any picture", with([](GifFixture& f) {
         // A screen of 0 makes the frame supply the picture's size, so the frame's own limit is
         // what is tested. The pixels have to match the new width because buildGif copies whole
         // rows from them.
         f.screenW = f.screenH = 0;
         f.width = 20000;
         f.height = 1;
         f.pixels.assign(20000, 0);
       }),
       "GIF frame too large"},
      {"frame and screen of zero size", with([](GifFixture& f) {
         f.screenW = f.screenH = 0;
         f.width = 0;
         f.height = 0;
       }),
       "GIF image has zero size"},
      {"unknown record", patched(25, {0x99}), "Invalid GIF"},
  };
  // The cap of 1 << 20 is far below 16384 * 16384 = 2^28. The 20000 x 3 screen has only 60000
  // pixels, so it must fail for its width alone.
  expectAllFailCleanly(rows, [](const uint8_t* d, size_t n) { return decodeGif(d, n, 1 << 20); });
  // The trailer is not needed: the decoder stops after the first frame's data.
  expectPrefixesFail(baseGif, baseGif.size() - 1, [](const uint8_t* d, size_t n) { return decodeGif(d, n); });
  const Bytes cut = prefix(baseGif, baseGif.size() - 1);
  EXPECT_EQ(decode(cut), decode(baseGif));
}

// Resampled while decoding, the picture is exactly the whole decode stretched: plain and
// interlaced frames, offset and clipped ones, smaller and larger targets.
TEST(Gif, StretchedDecodeIsTheWholeDecodeStretched) {
  // The third frame sticks out on the right (6 + 13 > 17) and at the bottom (2 + 11 > 9); the
  // fourth loses only its last row (5 + 11 > 15).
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
  // Covers shrinking, a single pixel, an unchanged width of 13, doubling of the 13 x 11 screens,
  // and sizes that change each direction differently.
  const PictureSize targets[] = {{5, 4}, {1, 1}, {13, 3}, {26, 22}, {7, 11}};
  for (const auto& fr : frames) {
    GifFixture f;
    f.screenW = fr.screenW, f.screenH = fr.screenH, f.left = fr.left, f.top = fr.top;
    f.width = 13, f.height = 11, f.interlace = fr.interlace;
    for (int i = 0; i < f.width * f.height; ++i) f.pixels.push_back(uint8_t((i * 7 + i / 13) % 4));
    const Bytes gif = buildGif(f);
    const Bitmap32 whole = decode(gif);
    for (const PictureSize t : targets) {
      SCOPED_TRACE(std::string(fr.name) + " to " + std::to_string(t.width) + " x " + std::to_string(t.height));
      Bitmap32 want;
      want.stretchFrom(whole, t.width, t.height);
      const Bitmap32 got = decodeGifStretched(gif.data(), gif.size(), t);
      EXPECT_EQ(pixelsOf(got), pixelsOf(want));
      EXPECT_EQ(got.width(), t.width);
    }
    // A target of 0 x 0 asks for no stretching and must give the plain decode.
    EXPECT_TRUE(decodeGifStretched(gif.data(), gif.size(), {0, 0}) == whole);
  }
}
