// SPDX-License-Identifier: GPL-2.0-or-later
#include "piece_test_lib.h"

#include <algorithm>
#include <utility>

#include "app/all_layers.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

// Builds the template libraries, library streams and turned images that the piece tests share. The
// libraries come from addSimpleTemplates, and the stream helpers give the same data in the form
// that readFrom takes. The rotation is done pixel by pixel, as a plain reference to hold faster
// code against.
TemplateLibrary simpleLibrary(const std::vector<CellSize>& sizes, int perOrientation) {
  TemplateLibrary lib;
  addSimpleTemplates(lib, sizes, perOrientation);
  return lib;
}

TemplateLibrary oneOrientationLibrary(const std::vector<CellSize>& sizes, bool vertical) {
  const TemplateLibrary all = simpleLibrary(sizes);
  TemplateLibrary lib;
  // The full size list is kept, so the sizeIndex of each copied template still points at the right
  // size.
  lib.setSizes(all.sizes());
  for (int32_t i = 0; i < all.templateCount(); ++i)
    if (all.templateAt(i).vertical == vertical) lib.addTemplate(all.templateAt(i));
  return lib;
}

const Bytes& typicalLibraryBytes() {
  // The static is built on the first call and lives until the program ends, so callers may keep
  // the reference.
  static const Bytes kBytes = simpleLibraryBytes(typicalLibrarySizes(), 4);
  return kBytes;
}

Bytes packedLibrary(const Bytes& payload) {
  MemoryStream raw(payload), packed;
  deflateStream(raw, packed);
  Bytes out;
  // The length is that of the deflated bytes, not of the payload.
  putU32(out, uint32_t(packed.size()));
  putBytes(out, packed.bytes());
  return out;
}

Bitmap32 turned(const Bitmap32& image, int j) {
  Bitmap32 t(image.height(), image.width());
  // The constructor swapped the sides, which suits odd turns; for even ones the image keeps its
  // own shape.
  if (j % 2 == 0) t.setSize(image.width(), image.height());
  for (int32_t y = 0; y < image.height(); ++y)
    for (int32_t x = 0; x < image.width(); ++x) {
      int32_t nx = x, ny = y, w = image.width(), h = image.height();
      // For a 3 x 2 image, pixel (0, 0) goes to (1, 0) after one turn and to (2, 1) after two. The
      // sides are swapped after each step because the next turn needs the height of the image as
      // turned so far.
      for (int k = 0; k < j; ++k) {  // (x, y) of a w x h image goes to (h - 1 - y, x)
        const int32_t tx = h - 1 - ny;
        ny = nx;
        nx = tx;
        std::swap(w, h);
      }
      t.setPixel(nx, ny, image.pixel(x, y));
    }
  return t;
}
