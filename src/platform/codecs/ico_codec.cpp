// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/codecs/ico_codec.h"

#include <cstring>

#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/byte_cursor.h"
#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/codecs/png_codec.h"

namespace jig::codecs {

namespace {

// Reads and writes Windows icon files. Both readers go through readDirectory, which checks every
// entry against the file, so that they can then index the data by offset and size without checks
// of their own. readIcoEntries copies the raw image bytes, while decodeIco picks one entry and
// hands its bytes to the PNG or bitmap decoder. encodeIco works the other way: it encodes all
// images first, since the directory in front of them needs their sizes.
constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr int kMaxIconSide = 256;

struct IcoDirectoryEntry {
  int width, height, colorCount, planes, bitCount;
  uint32_t size, offset;
};

std::vector<IcoDirectoryEntry> readDirectory(const uint8_t* data, size_t size) {
  ByteCursor c(data, size, "ICO header truncated");
  const uint16_t reserved = c.readU16();
  const uint16_t type = c.readU16();
  const uint16_t count = c.readU16();
  if (reserved != 0 || type != 1) throw PictureDecodeError("ICO header is not an icon");
  if (count == 0) throw PictureDecodeError("ICO has no images");
  // Two entries give 6 + 2 * 16 = 38, the lowest offset an image may have.
  const size_t dirEnd = kHeaderSize + kEntrySize * count;
  // Comes before the vector is sized from count, which the file sets and which can reach 65535.
  c.need(kEntrySize * count, "ICO directory larger than the file");
  std::vector<IcoDirectoryEntry> entries(count);
  for (IcoDirectoryEntry& e : entries) {
    const uint8_t w = c.readU8();
    const uint8_t h = c.readU8();
    e.width = w ? w : kMaxIconSide;
    e.height = h ? h : kMaxIconSide;
    e.colorCount = c.readU8();
    c.readU8();  // reserved
    e.planes = c.readU16();
    e.bitCount = c.readU16();
    e.size = c.readU32();
    e.offset = c.readU32();
    if (e.size == 0) throw PictureDecodeError("ICO image has zero size");
    if (e.offset < dirEnd) throw PictureDecodeError("ICO image offset inside the directory");
    // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits and pass.
    if (uint64_t(e.offset) + e.size > size) throw PictureDecodeError("ICO image past the end of the file");
  }
  return entries;
}

// The length test comes first, so that memcmp never reads past an image shorter than the
// signature.
bool isPng(const uint8_t* p, size_t n) { return n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1A\n", 8) == 0; }

}  // namespace

std::vector<IcoEntry> readIcoEntries(const uint8_t* data, size_t size) {
  std::vector<IcoEntry> out;
  for (const IcoDirectoryEntry& e : readDirectory(data, size))
    out.push_back({e.width, e.height, e.colorCount, e.planes, e.bitCount,
                   std::vector<uint8_t>(data + e.offset, data + e.offset + e.size)});
  return out;
}

Bitmap32 decodeIco(const uint8_t* data, size_t size, int64_t maxPixels) {
  const std::vector<IcoDirectoryEntry> entries = readDirectory(data, size);
  // entries[0] exists, because readDirectory refuses a count of 0.
  const IcoDirectoryEntry* best = &entries[0];
  for (const IcoDirectoryEntry& e : entries) {
    const int64_t area = int64_t(e.width) * e.height;
    const int64_t bestArea = int64_t(best->width) * best->height;
    // Strict comparisons keep the earlier entry on a full tie. Of 32 x 32 at 8 bits and 32 x 32 at
    // 32 bits the second wins, but 48 x 48 at 8 bits beats both.
    if (area > bestArea || (area == bestArea && e.bitCount > best->bitCount)) best = &e;
  }
  const uint8_t* p = data + best->offset;
  if (isPng(p, best->size)) return decodePng(p, best->size, maxPixels);
  return decodeDib(p, best->size, true, maxPixels);
}

std::vector<uint8_t> encodeIco(const std::vector<Bitmap32>& images) {
  if (images.empty()) throw PictureDecodeError("ICO needs at least one image");
  // The directory's count field has 16 bits.
  if (images.size() > 0xFFFF) throw PictureDecodeError("ICO has too many images");
  std::vector<std::vector<uint8_t>> blobs;
  for (const Bitmap32& b : images) {
    if (b.empty()) throw PictureDecodeError("ICO cannot hold an empty picture");
    if (b.width() > kMaxIconSide || b.height() > kMaxIconSide)
      throw PictureDecodeError("ICO image larger than 256 pixels");
    // Only a full 256 x 256 picture becomes PNG; 256 x 128 is still written as a bitmap.
    blobs.push_back(b.width() == kMaxIconSide && b.height() == kMaxIconSide ? encodePng(b) : encodeIcoDib(b));
  }
  const size_t dirEnd = kHeaderSize + kEntrySize * images.size();
  size_t total = dirEnd;
  for (const auto& blob : blobs) total += blob.size();
  // Sizes and offsets are stored in 32 bits, so a larger total could not be addressed.
  if (total > 0xFFFFFFFFu) throw PictureDecodeError("ICO file too large");
  // Zero filling supplies the fields not written below: the reserved ones and each entry's colour
  // count.
  std::vector<uint8_t> out(total, 0);
  putLE16(&out[2], 1);
  putLE16(&out[4], uint16_t(images.size()));
  size_t offset = dirEnd;
  for (size_t i = 0; i < images.size(); ++i) {
    uint8_t* e = &out[kHeaderSize + kEntrySize * i];
    e[0] = uint8_t(images[i].width() % kMaxIconSide);  // 256 is stored as 0
    e[1] = uint8_t(images[i].height() % kMaxIconSide);
    putLE16(e + 4, 1);
    putLE16(e + 6, 32);
    putLE32(e + 8, uint32_t(blobs[i].size()));
    putLE32(e + 12, uint32_t(offset));
    std::memcpy(&out[offset], blobs[i].data(), blobs[i].size());
    // Images lie back to back in directory order; with a single image the first offset is 22.
    offset += blobs[i].size();
  }
  return out;
}

}  // namespace jig::codecs
