// SPDX-License-Identifier: GPL-2.0-or-later
#include "codecs/codec_test_util.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/ico_codec.h"
#include "platform/codecs/png_codec.h"

namespace {

struct TIcoImage {
  uint8_t Width, Height, ColorCount;
  uint16_t Planes, BitCount;
  Bytes Data;
};

// An icon file with the images in order behind the directory.
Bytes BuildIco(const std::vector<TIcoImage>& images) {
  Bytes b;
  PutU16(b, 0);
  PutU16(b, 1);
  PutU16(b, uint16_t(images.size()));
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (const TIcoImage& i : images) {
    b.push_back(i.Width);
    b.push_back(i.Height);
    b.push_back(i.ColorCount);
    b.push_back(0);
    PutU16(b, i.Planes);
    PutU16(b, i.BitCount);
    PutU32(b, uint32_t(i.Data.size()));
    PutU32(b, offset);
    offset += uint32_t(i.Data.size());
  }
  for (const TIcoImage& i : images) PutBytes(b, i.Data);
  return b;
}

// A 2 x 2, 24-bit image with its mask: top row red, bottom row blue, the bottom-right masked.
Bytes SmallDib24() {
  Bytes b;
  PutU32(b, 40);
  PutU32(b, 2);
  PutU32(b, 4);
  PutU16(b, 1);
  PutU16(b, 24);
  b.resize(40, 0);
  PutBytes(b, {0xFF, 0, 0, 0xFF, 0, 0, 0, 0});  // bottom: blue, blue
  PutBytes(b, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0});  // top: red, red
  PutBytes(b, {0b01000000, 0, 0, 0});           // bottom mask
  PutBytes(b, {0, 0, 0, 0});                    // top mask
  return b;
}

TBitmap32 Decode(const Bytes& b) { return DecodeIco(b.data(), b.size()); }

}  // namespace

TEST(Ico, RoundTripKeepsEveryImageAndDecodesTheLargest) {
  TBitmap32 small = TestPattern(16, 16, false);
  TBitmap32 large = TestPattern(48, 40, false);
  large.SetPixel(3, 3, 0);  // fully transparent pixels come back as 0
  const Bytes ico = EncodeIco({small, large});
  const std::vector<TIcoEntry> e = ReadIcoEntries(ico.data(), ico.size());
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].Width, 16);
  EXPECT_EQ(e[1].Width, 48);
  EXPECT_EQ(e[1].Height, 40);
  EXPECT_EQ(e[1].Planes, 1);
  EXPECT_EQ(e[1].BitCount, 32);
  EXPECT_EQ(e[1].ColorCount, 0);
  EXPECT_EQ(e[1].Data.size(), 40u + 48u * 40u * 4u + 8u * 40u);  // header, pixels, mask rows of 8 bytes
  EXPECT_EQ(DecodeDib(e[0].Data.data(), e[0].Data.size(), true), small);
  EXPECT_EQ(Decode(ico), large);
}

TEST(Ico, A256PixelImageIsStoredAsPng) {
  const TBitmap32 big = TestPattern(256, 256, false);
  const Bytes ico = EncodeIco({TestPattern(32, 32, true), big});
  const std::vector<TIcoEntry> e = ReadIcoEntries(ico.data(), ico.size());
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].Width, 256);  // stored as 0
  EXPECT_EQ(ico[6 + 16], 0);
  ASSERT_GE(e[1].Data.size(), 8u);
  EXPECT_EQ(e[1].Data[1], 'P');
  EXPECT_EQ(Decode(ico), big);
}

TEST(Ico, HandMadeBitmapEntryWithMask) {
  const Bytes ico = BuildIco({{2, 2, 0, 1, 24, SmallDib24()}});
  const TColor32 R = 0xFFFF0000, B = 0xFF0000FF;
  EXPECT_EQ(PixelsOf(Decode(ico)), (std::vector<TColor32>{R, R, B, 0}));
}

TEST(Ico, LargestByTheDirectoryThenTheDeeper) {
  const Bytes png = EncodePng(TBitmap32(3, 3, 0xFF00FF00));
  const Bytes dib = SmallDib24();
  // The directory's sizes choose; the images' own sizes do not.
  EXPECT_EQ(Decode(BuildIco({{2, 2, 0, 1, 24, dib}, {64, 64, 0, 1, 32, png}})).Width(), 3);
  EXPECT_EQ(Decode(BuildIco({{16, 16, 0, 1, 32, png}, {16, 16, 0, 1, 24, dib}})).Width(), 3);
  EXPECT_EQ(Decode(BuildIco({{16, 16, 0, 1, 8, png}, {16, 16, 0, 1, 24, dib}})).Width(), 2);
}

TEST(Ico, EncoderRefusesWhatAnIconCannotHold) {
  EXPECT_THROW(EncodeIco({}), EInvalidGraphic);
  EXPECT_THROW(EncodeIco({TBitmap32()}), EInvalidGraphic);
  EXPECT_THROW(EncodeIco({TBitmap32(257, 1)}), EInvalidGraphic);
}

TEST(Ico, DamagedFilesFailCleanly) {
  const Bytes dib = SmallDib24();
  const Bytes base = BuildIco({{2, 2, 0, 1, 24, dib}});
  ASSERT_NO_THROW(Decode(base));
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = base;
    std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
    return b;
  };
  Bytes badDib = dib;
  badDib[0] = 41;
  const Bytes png = EncodePng(TBitmap32(3, 3, 0xFF00FF00));
  const std::vector<TBadInput> rows = {
      {"empty", {}, "ICO header truncated"},
      {"header cut", Prefix(base, 5), "ICO header truncated"},
      {"reserved word set", patched(0, {1}), "ICO header is not an icon"},
      {"cursor", patched(2, {2}), "ICO header is not an icon"},
      {"no images", patched(4, {0}), "ICO has no images"},
      {"directory past the end", patched(4, {0xFF, 0xFF}), "ICO directory larger than the file"},
      {"directory cut", Prefix(base, 6 + 15), "ICO directory larger than the file"},
      {"zero size", patched(6 + 8, {0, 0, 0, 0}), "ICO image has zero size"},
      {"offset inside the header", patched(6 + 12, {5, 0, 0, 0}), "ICO image offset inside the directory"},
      {"offset at its own directory entry", patched(6 + 12, {6, 0, 0, 0}), "ICO image offset inside the directory"},
      {"offset at the directory's last byte", patched(6 + 12, {21, 0, 0, 0}), "ICO image offset inside the directory"},
      {"offset at the next directory entry", [&] {
         Bytes two = BuildIco({{2, 2, 0, 1, 24, dib}, {2, 2, 0, 1, 24, dib}});
         two[6 + 12] = 6 + 16;  // the second entry, still inside the 38-byte directory
         return two;
       }(),
       "ICO image offset inside the directory"},
      {"offset past the end", patched(6 + 12, {0xF0, 0xFF, 0xFF, 0xFF}),
       "ICO image past the end of the file"},
      {"size past the end", patched(6 + 8, {0xFF, 0xFF, 0xFF, 0xFF}), "ICO image past the end of the file"},
      {"image cut", Prefix(base, base.size() - 1), "ICO image past the end of the file"},
      {"bad bitmap header", BuildIco({{2, 2, 0, 1, 24, badDib}}), "BMP header size not supported"},
      {"PNG image cut", BuildIco({{3, 3, 0, 1, 32, Prefix(png, png.size() - 5)}}), "PNG data truncated"},
  };
  ASSERT_EQ(base[6 + 12], 6 + 16) << "the image starts right behind the directory, and that is allowed";
  ExpectAllFailCleanly(rows, [](const uint8_t* d, size_t n) { return DecodeIco(d, n); });
  ExpectPrefixesFail(base, base.size(), [](const uint8_t* d, size_t n) { return DecodeIco(d, n); });
  for (const TBadInput& r : rows) {
    if (r.Message.rfind("ICO", 0) != 0) continue;  // the directory's own rules
    SCOPED_TRACE(r.Name);
    EXPECT_THROW(ReadIcoEntries(r.Data.data(), r.Data.size()), EInvalidGraphic);
  }
}
