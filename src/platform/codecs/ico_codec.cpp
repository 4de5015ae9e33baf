// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/codecs/ico_codec.h"

#include <cstring>

#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/byte_cursor.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/codecs/png_codec.h"

namespace {

constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr int kMaxIconSide = 256;

struct TDirEntry {
  int Width, Height, ColorCount, Planes, BitCount;
  uint32_t Size, Offset;
};

std::vector<TDirEntry> ReadDirectory(const uint8_t* data, size_t size) {
  TByteCursor c(data, size, "ICO header truncated");
  const uint16_t reserved = c.U16();
  const uint16_t type = c.U16();
  const uint16_t count = c.U16();
  if (reserved != 0 || type != 1) throw EInvalidGraphic("ICO header is not an icon");
  if (count == 0) throw EInvalidGraphic("ICO has no images");
  const size_t dirEnd = kHeaderSize + kEntrySize * count;
  c.Need(kEntrySize * count, "ICO directory larger than the file");
  std::vector<TDirEntry> entries(count);
  for (TDirEntry& e : entries) {
    const uint8_t w = c.U8();
    const uint8_t h = c.U8();
    e.Width = w ? w : kMaxIconSide;
    e.Height = h ? h : kMaxIconSide;
    e.ColorCount = c.U8();
    c.U8();  // reserved
    e.Planes = c.U16();
    e.BitCount = c.U16();
    e.Size = c.U32();
    e.Offset = c.U32();
    if (e.Size == 0) throw EInvalidGraphic("ICO image has zero size");
    if (e.Offset < dirEnd) throw EInvalidGraphic("ICO image offset inside the directory");
    if (uint64_t(e.Offset) + e.Size > size) throw EInvalidGraphic("ICO image past the end of the file");
  }
  return entries;
}

bool IsPng(const uint8_t* p, size_t n) { return n >= 8 && std::memcmp(p, "\x89PNG\r\n\x1A\n", 8) == 0; }

}  // namespace

std::vector<TIcoEntry> ReadIcoEntries(const uint8_t* data, size_t size) {
  std::vector<TIcoEntry> out;
  for (const TDirEntry& e : ReadDirectory(data, size))
    out.push_back({e.Width, e.Height, e.ColorCount, e.Planes, e.BitCount,
                   std::vector<uint8_t>(data + e.Offset, data + e.Offset + e.Size)});
  return out;
}

TBitmap32 DecodeIco(const uint8_t* data, size_t size, int64_t maxPixels) {
  const std::vector<TDirEntry> entries = ReadDirectory(data, size);
  const TDirEntry* best = &entries[0];
  for (const TDirEntry& e : entries) {
    const int64_t area = int64_t(e.Width) * e.Height;
    const int64_t bestArea = int64_t(best->Width) * best->Height;
    if (area > bestArea || (area == bestArea && e.BitCount > best->BitCount)) best = &e;
  }
  const uint8_t* p = data + best->Offset;
  if (IsPng(p, best->Size)) return DecodePng(p, best->Size, maxPixels);
  return DecodeDib(p, best->Size, true, maxPixels);
}

std::vector<uint8_t> EncodeIco(const std::vector<TBitmap32>& images) {
  if (images.empty()) throw EInvalidGraphic("ICO needs at least one image");
  if (images.size() > 0xFFFF) throw EInvalidGraphic("ICO has too many images");
  std::vector<std::vector<uint8_t>> blobs;
  for (const TBitmap32& b : images) {
    if (b.Empty()) throw EInvalidGraphic("ICO cannot hold an empty picture");
    if (b.Width() > kMaxIconSide || b.Height() > kMaxIconSide)
      throw EInvalidGraphic("ICO image larger than 256 pixels");
    blobs.push_back(b.Width() == kMaxIconSide && b.Height() == kMaxIconSide ? EncodePng(b) : EncodeIcoDib(b));
  }
  const size_t dirEnd = kHeaderSize + kEntrySize * images.size();
  size_t total = dirEnd;
  for (const auto& blob : blobs) total += blob.size();
  if (total > 0xFFFFFFFFu) throw EInvalidGraphic("ICO file too large");
  std::vector<uint8_t> out(total, 0);
  PutLE16(&out[2], 1);
  PutLE16(&out[4], uint16_t(images.size()));
  size_t offset = dirEnd;
  for (size_t i = 0; i < images.size(); ++i) {
    uint8_t* e = &out[kHeaderSize + kEntrySize * i];
    e[0] = uint8_t(images[i].Width() % kMaxIconSide);  // 256 is stored as 0
    e[1] = uint8_t(images[i].Height() % kMaxIconSide);
    PutLE16(e + 4, 1);
    PutLE16(e + 6, 32);
    PutLE32(e + 8, uint32_t(blobs[i].size()));
    PutLE32(e + 12, uint32_t(offset));
    std::memcpy(&out[offset], blobs[i].data(), blobs[i].size());
    offset += blobs[i].size();
  }
  return out;
}
