// SPDX-License-Identifier: GPL-2.0-or-later
#include "piece_test_lib.h"

#include <algorithm>
#include <utility>

#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

TQVJigsawPieceCollection SimpleLibrary(const std::vector<TQVCellSize>& sizes, int perOrientation) {
  TQVJigsawPieceCollection lib;
  AddSimpleTemplates(lib, sizes, perOrientation);
  return lib;
}

TQVJigsawPieceCollection OneOrientationLibrary(const std::vector<TQVCellSize>& sizes, bool vertical) {
  const TQVJigsawPieceCollection all = SimpleLibrary(sizes);
  TQVJigsawPieceCollection lib;
  lib.SetSizes(all.Sizes());
  for (int32_t i = 0; i < all.TemplateCount(); ++i)
    if (all.Template(i).Vertical == vertical) lib.AddTemplate(all.Template(i));
  return lib;
}

const Bytes& TypicalLibraryBytes() {
  static const Bytes bytes = SimpleLibraryBytes(TypicalLibrarySizes(), 4);
  return bytes;
}

TBitmap32 PhotoPicture(int32_t width, int32_t height, uint32_t seed) {
  TBitmap32 b(width, height);
  uint32_t s = seed * 2654435761u + 1;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      s = s * 1664525u + 1013904223u;
      const uint32_t noise = (s >> 24) & 31;
      const auto r = uint8_t((x * 200 / std::max(1, width)) + noise);
      const auto g = uint8_t((y * 200 / std::max(1, height)) + noise);
      const auto bl = uint8_t(((x + y) * 100 / std::max(1, width + height)) + 60 + noise);
      b.SetPixel(x, y, Color32(r, g, bl));
    }
  return b;
}

Bytes PackedLibrary(const Bytes& payload) {
  TMemoryStream raw(payload), packed;
  CompressStream(raw, packed);
  Bytes out;
  PutU32(out, uint32_t(packed.Size()));
  PutBytes(out, packed.Bytes());
  return out;
}

TBitmap32 Turned(const TBitmap32& image, int j) {
  TBitmap32 t(image.Height(), image.Width());
  if (j % 2 == 0) t.SetSize(image.Width(), image.Height());
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      int32_t nx = x, ny = y, w = image.Width(), h = image.Height();
      for (int k = 0; k < j; ++k) {  // (x, y) of a w x h image goes to (h - 1 - y, x)
        const int32_t tx = h - 1 - ny;
        ny = nx;
        nx = tx;
        std::swap(w, h);
      }
      t.SetPixel(nx, ny, image.Pixel(x, y));
    }
  return t;
}
