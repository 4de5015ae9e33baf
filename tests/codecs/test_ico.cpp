// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/all_layers.h"
#include "codecs/codec_test_util.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/ico_codec.h"
#include "platform/codecs/png_codec.h"

namespace {

// Checks reading and writing of icon files, both against the encoder's own output and against
// files assembled byte by byte. An IcoImage pairs one directory entry's fields with its image
// bytes; buildIco lays the entries out and places the data behind them, with smallDib24 or a PNG
// as the usual content. The fields are written without a look at the data, so a test can let the
// directory contradict the image. The damage test patches such a file and expects the directory's
// faults from readIcoEntries as well as from decodeIco.
struct IcoImage {
  uint8_t width, height, colorCount;
  uint16_t planes, bitCount;
  Bytes data;
};

// An icon file with the images in order behind the directory.
Bytes buildIco(const std::vector<IcoImage>& images) {
  Bytes b;
  putU16(b, 0);
  putU16(b, 1);
  putU16(b, uint16_t(images.size()));
  // The data starts behind the 6-byte header and 16 bytes per entry, at 22 for one image and 38
  // for two. Each image then moves the offset on by its size.
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (const IcoImage& i : images) {
    b.push_back(i.width);
    b.push_back(i.height);
    b.push_back(i.colorCount);
    b.push_back(0);
    putU16(b, i.planes);
    putU16(b, i.bitCount);
    putU32(b, uint32_t(i.data.size()));
    putU32(b, offset);
    offset += uint32_t(i.data.size());
  }
  for (const IcoImage& i : images) putBytes(b, i.data);
  return b;
}

// A 2 x 2, 24-bit image with its mask: top row red, bottom row blue, the bottom-right masked.
Bytes smallDib24() {
  Bytes b;
  putU32(b, 40);
  putU32(b, 2);
  // Two colour rows plus two mask rows.
  putU32(b, 4);
  putU16(b, 1);
  putU16(b, 24);
  // Leaves the remaining header fields 0, which means no compression and no colour count.
  b.resize(40, 0);
  putBytes(b, {0xFF, 0, 0, 0xFF, 0, 0, 0, 0});  // bottom: blue, blue
  putBytes(b, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0});  // top: red, red
  putBytes(b, {0b01000000, 0, 0, 0});           // bottom mask
  putBytes(b, {0, 0, 0, 0});                    // top mask
  return b;
}

Bitmap32 decode(const Bytes& b) { return decodeIco(b.data(), b.size()); }

}  // namespace

TEST(Ico, RoundTripKeepsEveryImageAndDecodesTheLargest) {
  Bitmap32 small = testPattern(16, 16, false);
  Bitmap32 large = testPattern(48, 40, false);
  large.setPixel(3, 3, 0);  // fully transparent pixels come back as 0
  const Bytes ico = encodeIco({small, large});
  const std::vector<IcoEntry> e = readIcoEntries(ico.data(), ico.size());
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].width, 16);
  EXPECT_EQ(e[1].width, 48);
  EXPECT_EQ(e[1].height, 40);
  EXPECT_EQ(e[1].planes, 1);
  EXPECT_EQ(e[1].bitCount, 32);
  EXPECT_EQ(e[1].colorCount, 0);
  // A row of 48 mask bits needs 6 bytes and is padded to 8, so the total is 40 + 7680 + 320 =
  // 8040.
  EXPECT_EQ(e[1].data.size(), 40u + 48u * 40u * 4u + 8u * 40u);  // header, pixels, mask rows of 8 bytes
  EXPECT_EQ(decodeDib(e[0].data.data(), e[0].data.size(), true), small);
  EXPECT_EQ(decode(ico), large);
}

TEST(Ico, A256PixelImageIsStoredAsPng) {
  const Bitmap32 big = testPattern(256, 256, false);
  const Bytes ico = encodeIco({testPattern(32, 32, true), big});
  const std::vector<IcoEntry> e = readIcoEntries(ico.data(), ico.size());
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].width, 256);  // stored as 0
  // The width byte of the second entry. 256 does not fit in a byte, so 0 stands for it, and the
  // reader has to turn it back.
  EXPECT_EQ(ico[6 + 16], 0);
  ASSERT_GE(e[1].data.size(), 8u);
  // The second byte of the PNG signature, which tells this image from a bitmap header.
  EXPECT_EQ(e[1].data[1], 'P');
  EXPECT_EQ(decode(ico), big);
}

TEST(Ico, HandMadeBitmapEntryWithMask) {
  const Bytes ico = buildIco({{2, 2, 0, 1, 24, smallDib24()}});
  const Argb32 r = 0xFFFF0000, b = 0xFF0000FF;
  EXPECT_EQ(pixelsOf(decode(ico)), (std::vector<Argb32>{r, r, b, 0}));
}

// The PNG is 3 pixels wide and the bitmap 2, so the decoded width tells which entry was taken. The
// winner stands second, first and second again, so position alone cannot explain the results.
TEST(Ico, LargestByTheDirectoryThenTheDeeper) {
  const Bytes png = encodePng(Bitmap32(3, 3, 0xFF00FF00));
  const Bytes dib = smallDib24();
  // The directory's sizes choose; the images' own sizes do not.
  EXPECT_EQ(decode(buildIco({{2, 2, 0, 1, 24, dib}, {64, 64, 0, 1, 32, png}})).width(), 3);
  EXPECT_EQ(decode(buildIco({{16, 16, 0, 1, 32, png}, {16, 16, 0, 1, 24, dib}})).width(), 3);
  // Equal sizes, so the directory's bit count decides: 24 beats 8, whatever depth the PNG itself
  // has.
  EXPECT_EQ(decode(buildIco({{16, 16, 0, 1, 8, png}, {16, 16, 0, 1, 24, dib}})).width(), 2);
}

TEST(Ico, EncoderRefusesWhatAnIconCannotHold) {
  EXPECT_THROW(encodeIco({}), PictureDecodeError);
  EXPECT_THROW(encodeIco({Bitmap32()}), PictureDecodeError);
  EXPECT_THROW(encodeIco({Bitmap32(257, 1)}), PictureDecodeError);
}

TEST(Ico, DamagedFilesFailCleanly) {
  const Bytes dib = smallDib24();
  const Bytes base = buildIco({{2, 2, 0, 1, 24, dib}});
  ASSERT_NO_THROW(decode(base));
  auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = base;
    std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
    return b;
  };
  Bytes badDib = dib;
  // Changes the bitmap header's size from 40 to 41. The directory stays valid, so the error has to
  // come from the bitmap decoder.
  badDib[0] = 41;
  const Bytes png = encodePng(Bitmap32(3, 3, 0xFF00FF00));
  // In the first entry, which starts at 6, the data size is at + 8 and the offset at + 12. Offset
  // 0xFFFFFFF0 plus the 64 bytes of data wraps to 48 in 32 bits, inside the 86-byte file, so the
  // range check must not add in that width. The size 0xFFFFFFFF wraps in the same way, to 21.
  const std::vector<BadInput> rows = {
      {"empty", {}, "ICO header truncated"},
      {"header cut", prefix(base, 5), "ICO header truncated"},
      {"reserved word set", patched(0, {1}), "ICO header is not an icon"},
      {"cursor", patched(2, {2}), "ICO header is not an icon"},
      {"no images", patched(4, {0}), "ICO has no images"},
      {"directory past the end", patched(4, {0xFF, 0xFF}), "ICO directory larger than the file"},
      {"directory cut", prefix(base, 6 + 15), "ICO directory larger than the file"},
      {"zero size", patched(6 + 8, {0, 0, 0, 0}), "ICO image has zero size"},
      {"offset inside the header", patched(6 + 12, {5, 0, 0, 0}), "ICO image offset inside the directory"},
      {"offset at its own directory entry", patched(6 + 12, {6, 0, 0, 0}), "ICO image offset inside the directory"},
      {"offset at the directory's last byte", patched(6 + 12, {21, 0, 0, 0}), "ICO image offset inside the directory"},
      {"offset at the next directory entry", [&] {
         Bytes two = buildIco({{2, 2, 0, 1, 24, dib}, {2, 2, 0, 1, 24, dib}});
         // 22 is the right offset for a file with one image; with two entries the directory
         // reaches to 38.
         two[6 + 12] = 6 + 16;  // the second entry, still inside the 38-byte directory
         return two;
       }(),
       "ICO image offset inside the directory"},
      {"offset past the end", patched(6 + 12, {0xF0, 0xFF, 0xFF, 0xFF}),
       "ICO image past the end of the file"},
      {"size past the end", patched(6 + 8, {0xFF, 0xFF, 0xFF, 0xFF}), "ICO image past the end of the file"},
      {"image cut", prefix(base, base.size() - 1), "ICO image past the end of the file"},
      {"bad bitmap header", buildIco({{2, 2, 0, 1, 24, badDib}}), "BMP header size not supported"},
      {"PNG image cut", buildIco({{3, 3, 0, 1, 32, prefix(png, png.size() - 5)}}), "PNG data truncated"},
  };
  ASSERT_EQ(base[6 + 12], 6 + 16) << "the image starts right behind the directory, and that is allowed";
  expectAllFailCleanly(rows, [](const uint8_t* d, size_t n) { return decodeIco(d, n); });
  expectPrefixesFail(base, base.size(), [](const uint8_t* d, size_t n) { return decodeIco(d, n); });
  // Directory errors must already appear when only the entries are read. Rows with a BMP or PNG
  // message are left out, since their directory is valid and the fault lies in the image data.
  for (const BadInput& r : rows) {
    if (r.message.rfind("ICO", 0) != 0) continue;  // the directory's own rules
    SCOPED_TRACE(r.name);
    EXPECT_THROW(readIcoEntries(r.data.data(), r.data.size()), PictureDecodeError);
  }
}
