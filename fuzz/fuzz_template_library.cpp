// SPDX-License-Identifier: GPL-2.0-or-later
// The piece-template library reader, then the mask decoder and the composition on a small picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/all_layers.h"
#include "pieces/template_library.h"
#include "platform/core/errors.h"
#include "platform/core/random.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"

// First byte 0: the rest is a library stream as stored. Any other first byte: the rest is the
// inflated payload, deflated here, so that mutations reach the parser and the masks rather than
// zlib's checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  setInflateCap(uint64_t(64) << 20);
  try {
    MemoryStream s;
    if (data[0] == 0) {
      s.writeExactly(data + 1, int64_t(size - 1));
    } else {
      MemoryStream raw(data + 1, int64_t(size - 1)), packed;
      deflateStream(raw, packed);
      writeU32(s, uint32_t(packed.size()));
      s.writeExactly(packed.memory(), packed.size());
    }
    s.setPosition(0);
    TemplateLibrary lib;
    lib.readFrom(s);
    const uint8_t level = s.remaining() > 0 ? readU8(s) : uint8_t(size % 7);

    // Every mask, at offsets that put parts of it off the target.
    Bitmap32 target(48, 40, 0xFF808080);
    for (int32_t i = 0; i < std::min(lib.templateCount(), 64); ++i)
      for (int side = 0; side < 4; ++side) lib.templateAt(i).drawMask(side * 9 - 12, side * 7 - 9, target, side);

    setRandomSeed(1);
    lib.setPicture(Bitmap32(64, 48, 0xFF336699));
    lib.setLevel(level);
    lib.chooseSizeFor(64, 48);  // the size alone first: large work pictures only cost time
    if (lib.chosenSize() < 0 || int64_t(lib.width()) * lib.height() > (int64_t(1) << 18)) return 0;
    lib.chooseSize();
    lib.dealShapes();
    Bitmap32 piece;
    for (int32_t i = 0; i < std::min(lib.pieceCount(), 64); ++i) {
      const ComposedPiece& item = lib.piece(i);
      lib.buildPieceBitmap(lib.workPicture(), piece, item.topTemplate, item.rightTemplate, item.bottomTemplate,
                           item.leftTemplate, item.x, item.y);
    }
  } catch (const Error&) {
  }
  return 0;
}
