// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/codecs/bmp_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/codecs/byte_cursor.h"
#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/picture_decoder.h"

namespace jig::codecs {

// Rows of 32-bit pixels are copied with memcpy in both directions; the stored blue, green, red,
// alpha bytes equal an Argb32 word only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as ARGB words");

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kNoOffset = std::numeric_limits<size_t>::max();

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct BitfieldChannel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  uint8_t lut[256] = {};  // for Bits <= 8: the stored value scaled to 0..255, rounded

  // Splits a mask into shift and width and prepares the scaling. For 0x07E0 the shift is 5, v is
  // 63 and bits is 6, so a stored 32 becomes (32 * 255 + 31) / 63 = 130. A zero mask returns early
  // with lut[0] at 0, so get then yields 0; decodeRow therefore tests the alpha mask itself and
  // puts 255 there.
  void init(uint32_t channelMask, int pixelBits) {
    mask = channelMask;
    if (channelMask == 0) return;
    // Shifting a 32-bit value by 32 is undefined, so 32-bit pixels skip the test; no mask can be
    // too wide for them anyway.
    if (pixelBits < 32 && (channelMask >> pixelBits) != 0)
      throw PictureDecodeError("BMP bit field mask wider than the pixel");
    shift = std::countr_zero(channelMask);
    const uint32_t v = channelMask >> shift;
    // Adding 1 to a solid block of ones carries past it and the AND gives 0. With a hole, as in
    // binary 1011, 1011 & 1100 leaves 1000.
    if ((v & (v + 1)) != 0) throw PictureDecodeError("BMP bit field mask is not contiguous");
    bits = std::popcount(v);
    if (bits <= 8) {
      const uint32_t max = v;
      for (uint32_t i = 0; i <= max; ++i) lut[i] = uint8_t((i * 255 + max / 2) / max);
    }
  }
  // Channels wider than 8 bits have no table and keep their top 8 bits: a 10-bit 1023 becomes 1023
  // >> 2 = 255.
  uint32_t get(uint32_t px) const {
    const uint32_t v = (px & mask) >> shift;
    return bits <= 8 ? lut[v] : v >> (bits - 8);
  }
};

// How the fourth channel is taken.
enum class BmpAlphaMode {
  Opaque,         // no alpha: every pixel opaque
  AlphaOrOpaque,  // 32-bit BI_RGB: alpha unless it is 0 everywhere
  AlphaLiteral,   // an alpha bit field: as stored
};

struct DibHeader {
  bool core = false;
  int64_t width = 0;
  int64_t height = 0;  // as stored: negative means top-down
  int bits = 0;
  uint32_t compression = kBiRgb;
  uint32_t clrUsed = 0;
  uint32_t masks[4] = {};  // red, green, blue, alpha
};

// Reads as many fields as the header's own size field promises, then refuses pairs of compression
// and depth that the decoders have no case for. On return the cursor stands where the palette
// begins.
DibHeader readDibHeader(ByteCursor& c) {
  DibHeader h;
  const size_t start = c.pos();
  c.need(4, "BMP header truncated");
  const uint32_t headerSize = c.readU32();
  switch (headerSize) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
      break;
    default:
      throw PictureDecodeError("BMP header size not supported");
  }
  c.need(headerSize - 4, "BMP header truncated");
  if (headerSize == 12) {
    h.core = true;
    h.width = c.readU16();
    h.height = c.readU16();
    c.readU16();  // planes
    h.bits = c.readU16();
  } else {
    h.width = c.readI32();
    h.height = c.readI32();
    c.readU16();  // planes
    h.bits = c.readU16();
    h.compression = c.readU32();
    c.skip(12);  // image size, resolution
    h.clrUsed = c.readU32();
    c.readU32();  // important colours
    if (headerSize >= 52)
      for (int i = 0; i < 3; ++i) h.masks[i] = c.readU32();
    if (headerSize >= 56) h.masks[3] = c.readU32();
  }
  // The 108- and 124-byte headers hold 52 and 68 bytes more than were read above; the seek steps
  // over them.
  c.seek(start + headerSize);

  // The masks of a 40-byte header follow it.
  if (headerSize == kInfoHeaderSize &&
      (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields)) {
    // With kBiAlphaBitfields a fourth mask, for alpha, is stored, so 16 bytes follow instead of
    // 12. Reading too few would shift the start of the palette.
    const int n = h.compression == kBiAlphaBitfields ? 4 : 3;
    c.need(4 * n, "BMP bit field masks truncated");
    for (int i = 0; i < n; ++i) h.masks[i] = c.readU32();
  }

  if (h.width <= 0) throw PictureDecodeError("BMP width is not positive");
  if (h.height == 0) throw PictureDecodeError("BMP image has zero size");
  const int b = h.bits;
  bool bitsOk = false;
  switch (h.compression) {
    case kBiRgb:
      bitsOk = h.core ? (b == 1 || b == 4 || b == 8 || b == 24)
                      : (b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32);
      break;
    case kBiRle8:
      bitsOk = b == 8;
      break;
    case kBiRle4:
      bitsOk = b == 4;
      break;
    case kBiBitfields:
    case kBiAlphaBitfields:
      bitsOk = b == 16 || b == 32;
      break;
    default:
      throw PictureDecodeError("BMP compression not supported");
  }
  if (!bitsOk) throw PictureDecodeError("BMP bit depth not valid for its compression");
  // The alpha mask is cleared too, so a leftover one cannot turn on alpha for a plain picture.
  // Plain 16-bit pixels then get 5 bits per channel with the top bit ignored.
  if (h.compression != kBiBitfields && h.compression != kBiAlphaBitfields) {
    // Masks in a V4 or V5 header only count with bit fields.
    std::fill(std::begin(h.masks), std::end(h.masks), 0);
    if (b == 16) {
      h.masks[0] = 0x7C00;
      h.masks[1] = 0x03E0;
      h.masks[2] = 0x001F;
    }
  }
  return h;
}

// Interprets byte pairs: a nonzero first byte repeats the second, a zero first byte makes the
// second an escape or the length of a literal run. It stops at the end-of-bitmap code or once y
// reaches the height, and ignores whatever follows; data that runs out earlier raises the cursor's
// error.
void decodeRle(const uint8_t* p, size_t n, bool rle4, const Argb32* pal, bool topDown, Bitmap32& out) {
  ByteCursor c(p, n, "BMP RLE data ends before the end of the bitmap");
  const int64_t w = out.width();
  const int64_t h = out.height();
  int64_t x = 0;  // every step adds at most 255, so these stay far from overflow
  int64_t y = 0;
  while (y < h) {
    const uint8_t count = c.readU8();
    const uint8_t value = c.readU8();
    Argb32* row = out.scanLine(int32_t(topDown ? y : h - 1 - y));
    if (count > 0) {
      // x is not clipped when it advances, so it may already lie past the row. With w = 10, x = 12
      // and count = 3, end is 10, and the min in the fill below makes the range empty instead of
      // reversed.
      const int64_t end = std::min<int64_t>(x + count, w);
      if (rle4) {
        // The two nibbles alternate from the start of the run, whatever the parity of x: 3 pixels
        // of 0x12 take entries 1, 2, 1.
        const Argb32 c0 = pal[value >> 4];
        const Argb32 c1 = pal[value & 15];
        for (int64_t i = x; i < end; ++i) row[i] = ((i - x) & 1) ? c1 : c0;
      } else {
        std::fill(row + std::min(x, end), row + end, pal[value]);
      }
      x += count;
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      // A delta moves only forward in stored row order. If it takes y to the height or beyond, the
      // loop condition ends the drawing before scanLine is called again.
      x += c.readU8();
      y += c.readU8();
    } else {  // absolute run, padded to a 16-bit boundary
      const size_t bytes = rle4 ? (value + 1u) / 2 : value;
      // The whole padded run is consumed even if part of it is clipped, or the next pair would be
      // read from the wrong place. Five RLE4 pixels fill 3 bytes and take 4.
      const uint8_t* src = c.take((bytes + 1) & ~size_t(1));
      const int64_t end = std::min<int64_t>(x + value, w);
      for (int64_t i = x; i < end; ++i) {
        const int64_t k = i - x;
        row[i] = pal[rle4 ? ((k & 1) ? src[k / 2] & 15 : src[k / 2] >> 4) : src[k]];
      }
      x += value;
    }
  }
}

// Expands one stored row. It does no bounds checks: decodeDibAt has made sure that all rows are
// present, and pal has 256 entries, enough for any 8-bit index.
void decodeRow(const uint8_t* src, const DibHeader& h, const Argb32* pal, const BitfieldChannel* ch,
               Argb32* dst) {
  const int64_t w = h.width;
  switch (h.bits) {
    case 1:
      // The leftmost pixel is the top bit: x = 10 reads bit 5 of byte 1.
      for (int64_t x = 0; x < w; ++x) dst[x] = pal[(src[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      for (int64_t x = 0; x < w; ++x) dst[x] = pal[(x & 1) ? src[x >> 1] & 15 : src[x >> 1] >> 4];
      break;
    case 8:
      for (int64_t x = 0; x < w; ++x) dst[x] = pal[src[x]];
      break;
    case 16:
      for (int64_t x = 0; x < w; ++x) {
        const uint32_t px = src[2 * x] | (src[2 * x + 1] << 8);
        const uint32_t a = ch[3].mask ? ch[3].get(px) : 255;
        dst[x] = (a << 24) | (ch[0].get(px) << 16) | (ch[1].get(px) << 8) | ch[2].get(px);
      }
      break;
    case 24:
      for (int64_t x = 0; x < w; ++x, src += 3) dst[x] = color32(src[2], src[1], src[0]);
      break;
    case 32:
      // These layouts already match Argb32, so the row is copied whole. For BI_RGB the fourth byte
      // comes along unjudged, since its meaning depends on the whole picture and is settled in
      // decodeDibAt.
      if (h.compression == kBiRgb || (ch[0].mask == 0xFF0000 && ch[1].mask == 0xFF00 && ch[2].mask == 0xFF &&
                                      (ch[3].mask == 0xFF000000 || ch[3].mask == 0))) {
        std::memcpy(dst, src, size_t(w) * 4);
        // Without an alpha mask the fourth byte has no meaning, so it is overwritten with full
        // opacity.
        if (h.compression != kBiRgb && ch[3].mask == 0)
          for (int64_t x = 0; x < w; ++x) dst[x] |= 0xFF000000u;
      } else {
        for (int64_t x = 0; x < w; ++x, src += 4) {
          const uint32_t px = uint32_t(src[0]) | (uint32_t(src[1]) << 8) | (uint32_t(src[2]) << 16) |
                              (uint32_t(src[3]) << 24);
          const uint32_t a = ch[3].mask ? ch[3].get(px) : 255;
          dst[x] = (a << 24) | (ch[0].get(px) << 16) | (ch[1].get(px) << 8) | ch[2].get(px);
        }
      }
      break;
  }
}

// Bytes per row, rounded up to a multiple of 4: 5 pixels of 24 bits are 120 bits, and (120 + 31) /
// 32 * 4 gives 16. The 64-bit arithmetic keeps wide rows from overflowing.
uint64_t rowStride(int64_t width, int bits) { return (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4; }

// ORs all pixels together, so the top byte of the result is 0 only if every alpha is 0.
bool anyAlpha(const Bitmap32& b) {
  const Argb32* p = b.pixels();
  const size_t n = size_t(b.width()) * size_t(b.height());
  Argb32 acc = 0;
  for (size_t i = 0; i < n; ++i) acc |= p[i];
  return (acc >> 24) != 0;
}

void makeOpaque(Bitmap32& b) {
  Argb32* p = b.pixels();
  const size_t n = size_t(b.width()) * size_t(b.height());
  for (size_t i = 0; i < n; ++i) p[i] |= 0xFF000000u;
}

// The cursor stands at the end of the file header (if any); pixelOffset is the file header's
// offset of the pixel data, or kNoOffset when the pixels follow the palette.
Bitmap32 decodeDibAt(ByteCursor& c, size_t pixelOffset, bool icoMaskHalf, int64_t maxPixels) {
  DibHeader h = readDibHeader(c);
  if (icoMaskHalf) {
    // The mask is located by the computed size of the colour rows, which run-length data does not
    // have.
    if (h.compression != kBiRgb && h.compression != kBiBitfields && h.compression != kBiAlphaBitfields)
      throw PictureDecodeError("ICO image compression not supported");
    // Division rounds towards zero, so a stored height of 1 or -1 becomes 0 and has to be tested
    // again after readDibHeader's own check.
    h.height /= 2;
    if (h.height == 0) throw PictureDecodeError("BMP image has zero size");
  }
  const bool topDown = h.height < 0;
  const int64_t width = h.width;
  const int64_t height = topDown ? -h.height : h.height;
  // Takes the height without its sign, and comes before any setSize call for the picture.
  checkPictureSize(width, height, maxPixels, "BMP");

  // Palette: ClrUsed entries (all the depth allows when 0) sit between the header and the pixels.
  const size_t entrySize = h.core ? 3 : 4;
  const uint64_t depthColors = h.bits <= 8 ? uint64_t(1) << h.bits : 0;
  // Depths above 8 bits may still carry a colour table. With clrUsed = 16 in a 24-bit file, stored
  // is 16 and colors is 0: the entries are stepped over but not used.
  uint64_t stored = (!h.core && h.clrUsed) ? h.clrUsed : depthColors;
  const size_t paletteStart = c.pos();
  if (pixelOffset != kNoOffset) {
    if (pixelOffset < paletteStart) throw PictureDecodeError("BMP pixel data offset inside the header");
    if (pixelOffset > c.size()) throw PictureDecodeError("BMP pixel data offset past the end of the file");
    // Limits the palette to the gap before the pixels. With the palette at 54 and pixels at 118,
    // at most (118 - 54) / 4 = 16 entries are read.
    stored = std::min<uint64_t>(stored, (pixelOffset - paletteStart) / entrySize);
  }
  // Compared in 64 bits before the cast to size_t, so a huge clrUsed is refused rather than cut
  // down.
  if (stored * entrySize > c.remaining()) throw PictureDecodeError("BMP palette larger than the file");
  Argb32 pal[256];
  // Indices without a stored entry must still find a defined colour.
  std::fill(std::begin(pal), std::end(pal), kBlack32);
  const uint64_t colors = std::min(stored, depthColors);
  const uint8_t* pe = c.take(size_t(stored * entrySize));
  for (uint64_t i = 0; i < colors; ++i, pe += entrySize) pal[i] = color32(pe[2], pe[1], pe[0]);
  // Without a stored offset the cursor has just passed all stored entries, including those beyond
  // what the depth can use.
  const size_t dataStart = pixelOffset != kNoOffset ? pixelOffset : c.pos();

  BitfieldChannel ch[4];
  for (int i = 0; i < 4; ++i) ch[i].init(h.masks[i], h.bits);
  BmpAlphaMode alpha = BmpAlphaMode::Opaque;
  if (h.bits == 32 && h.compression == kBiRgb)
    alpha = BmpAlphaMode::AlphaOrOpaque;
  else if (h.masks[3] != 0)
    alpha = BmpAlphaMode::AlphaLiteral;

  const uint8_t* data = c.data();
  const size_t size = c.size();
  Bitmap32 out;
  // Coded data has no size known in advance, so decodeRle finds a shortage while reading.
  // Returning here also keeps the alpha steps below away from pixels the data left unwritten.
  if (h.compression == kBiRle8 || h.compression == kBiRle4) {
    out.setSize(int32_t(width), int32_t(height));
    decodeRle(data + dataStart, size - dataStart, h.compression == kBiRle4, pal, topDown, out);
    return out;
  }

  const uint64_t stride = rowStride(width, h.bits);
  const uint64_t pixelBytes = stride * uint64_t(height);
  // This one check, made before the picture is allocated, covers every read in decodeRow.
  // dataStart is at most size, so the subtraction cannot wrap.
  if (pixelBytes > size - dataStart) throw PictureDecodeError("BMP pixel data shorter than the image");
  out.setSize(int32_t(width), int32_t(height));
  // r counts rows as stored; in a bottom-up file row 0 lands on the last scan line.
  for (int64_t r = 0; r < height; ++r)
    decodeRow(data + dataStart + r * stride, h, pal, ch, out.scanLine(int32_t(topDown ? r : height - 1 - r)));

  const bool hasAlpha = alpha != BmpAlphaMode::Opaque && anyAlpha(out);
  if (alpha != BmpAlphaMode::Opaque && !hasAlpha) makeOpaque(out);
  if (!icoMaskHalf || hasAlpha) return out;

  const uint64_t maskStride = rowStride(width, 1);
  // The mask starts right behind the padded colour rows and uses the same row order. pixelBytes
  // was checked above, so maskStart cannot pass the end.
  const size_t maskStart = dataStart + size_t(pixelBytes);
  if (maskStride * uint64_t(height) > size - maskStart)
    throw PictureDecodeError("ICO mask shorter than the image");
  for (int64_t r = 0; r < height; ++r) {
    const uint8_t* m = data + maskStart + r * maskStride;
    Argb32* dst = out.scanLine(int32_t(topDown ? r : height - 1 - r));
    for (int64_t x = 0; x < width; ++x)
      if ((m[x >> 3] >> (7 - (x & 7))) & 1) dst[x] = kTransparent32;
  }
  return out;
}

// Writes the 40-byte header; the fields not set here, such as the colour count, stay 0 from the
// memset. encodeIcoDib passes a doubled height.
void putInfoHeader(uint8_t* p, int32_t width, int32_t height, int bits, uint32_t imageSize) {
  std::memset(p, 0, kInfoHeaderSize);
  putLE32(p, kInfoHeaderSize);
  putLE32(p + 4, uint32_t(width));
  putLE32(p + 8, uint32_t(height));
  putLE16(p + 12, 1);
  putLE16(p + 14, uint16_t(bits));
  putLE32(p + 16, kBiRgb);
  putLE32(p + 20, imageSize);
  putLE32(p + 24, 2835);  // 72 dpi
  putLE32(p + 28, 2835);
}

// Colour rows bottom-up from the bitmap, BGR or BGRA, each padded to 32 bits.
void putPixelRows(uint8_t* p, const Bitmap32& bmp, int bits, size_t stride) {
  const int32_t w = bmp.width();
  const int32_t h = bmp.height();
  for (int32_t r = 0; r < h; ++r, p += stride) {
    const Argb32* src = bmp.scanLine(h - 1 - r);
    if (bits == 32) {
      std::memcpy(p, src, size_t(w) * 4);
    } else {
      // Row padding is not written, so the callers hand in a zeroed buffer.
      uint8_t* d = p;
      for (int32_t x = 0; x < w; ++x, d += 3) {
        d[0] = blueOf(src[x]);
        d[1] = greenOf(src[x]);
        d[2] = redOf(src[x]);
      }
    }
  }
}

}  // namespace

// The 2 signature bytes, 8 skipped bytes and 4 offset bytes use up the 14-byte file header,
// leaving the cursor at the DIB header. The cursor spans the whole file, so its positions compare
// directly with the stored offset.
Bitmap32 decodeBmp(const uint8_t* data, size_t size, int64_t maxPixels) {
  ByteCursor c(data, size, "BMP header truncated");
  c.need(kFileHeaderSize, "BMP header truncated");
  if (c.readU8() != 'B' || c.readU8() != 'M') throw PictureDecodeError("BMP signature missing");
  c.skip(8);  // file size (often wrong) and reserved words
  const uint32_t offset = c.readU32();
  // An offset of 0 (some writers) means the pixels follow the palette.
  return decodeDibAt(c, offset ? offset : kNoOffset, false, maxPixels);
}

Bitmap32 decodeDib(const uint8_t* data, size_t size, bool icoMaskHalf, int64_t maxPixels) {
  ByteCursor c(data, size, "BMP header truncated");
  return decodeDibAt(c, kNoOffset, icoMaskHalf, maxPixels);
}

std::vector<uint8_t> encodeBmp(const Bitmap32& bmp, int bits) {
  if (bits != 24 && bits != 32) throw PictureDecodeError("BMP encoder writes only 24 or 32 bits");
  if (bmp.empty()) throw PictureDecodeError("BMP cannot hold an empty picture");
  const uint64_t stride = rowStride(bmp.width(), bits);
  const uint64_t pixelBytes = stride * uint64_t(bmp.height());
  const uint64_t total = kFileHeaderSize + kInfoHeaderSize + pixelBytes;
  // The total goes into a 32-bit header field. A 5 x 2 picture at 24 bits has a stride of 16 and a
  // total of 14 + 40 + 32 = 86.
  if (total > std::numeric_limits<uint32_t>::max()) throw PictureDecodeError("BMP image too large");
  std::vector<uint8_t> out(size_t(total), 0);
  out[0] = 'B';
  out[1] = 'M';
  putLE32(&out[2], uint32_t(total));
  putLE32(&out[10], kFileHeaderSize + kInfoHeaderSize);
  putInfoHeader(&out[kFileHeaderSize], bmp.width(), bmp.height(), bits, uint32_t(pixelBytes));
  putPixelRows(&out[kFileHeaderSize + kInfoHeaderSize], bmp, bits, size_t(stride));
  return out;
}

// For 16 x 16 pixels the colour rows take 64 bytes and the mask rows 4, so the result is 40 + 68 *
// 16 = 1128 bytes. A picture with alpha 0 everywhere survives decodeDib with icoMaskHalf, because
// the mask then makes each pixel transparent again.
std::vector<uint8_t> encodeIcoDib(const Bitmap32& bmp) {
  if (bmp.empty()) throw PictureDecodeError("BMP cannot hold an empty picture");
  const int32_t w = bmp.width();
  const int32_t h = bmp.height();
  const uint64_t stride = rowStride(w, 32);
  const uint64_t maskStride = rowStride(w, 1);
  const uint64_t imageBytes = (stride + maskStride) * uint64_t(h);
  // The doubled height must also fit the signed 32-bit header field.
  if (kInfoHeaderSize + imageBytes > std::numeric_limits<uint32_t>::max() || int64_t(h) * 2 > INT32_MAX)
    throw PictureDecodeError("ICO image too large");
  std::vector<uint8_t> out(size_t(kInfoHeaderSize + imageBytes), 0);
  putInfoHeader(out.data(), w, h * 2, 32, uint32_t(imageBytes));
  putPixelRows(out.data() + kInfoHeaderSize, bmp, 32, size_t(stride));
  uint8_t* m = out.data() + kInfoHeaderSize + size_t(stride) * size_t(h);
  for (int32_t r = 0; r < h; ++r, m += maskStride) {
    const Argb32* src = bmp.scanLine(h - 1 - r);
    for (int32_t x = 0; x < w; ++x)
      if (alphaOf(src[x]) == 0) m[x >> 3] |= uint8_t(0x80 >> (x & 7));
  }
  return out;
}

}  // namespace jig::codecs
