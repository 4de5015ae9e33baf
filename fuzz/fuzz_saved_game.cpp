// SPDX-License-Identifier: GPL-2.0-or-later
// The saved-game reader: any bytes either read or fail with the file's own error; a file that
// reads writes back as version 6 and reads again to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/all_layers.h"
#include "engine/saved_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SavedGame f;
  try {
    f.loadFromBytes(data, size, int64_t(1) << 22);
  } catch (const Error&) {
    return 0;
  }
  const std::vector<uint8_t> bytes = f.saveToBytes();
  SavedGame g;
  g.loadFromBytes(bytes.data(), bytes.size());
  uint32_t a, b;
  std::memcpy(&a, &f.scale, 4);
  std::memcpy(&b, &g.scale, 4);
  if (g.version != 6 || g.piecesX != f.piecesX || g.piecesY != f.piecesY || a != b || g.ticks != f.ticks ||
      g.exeName != f.exeName || g.pictureId != f.pictureId || g.level != f.level || g.cheatCount != f.cheatCount ||
      g.pieceData != f.pieceData)
    __builtin_trap();
  try {
    (void)f.toSavedCut();
  } catch (const Error&) {
  }
  return 0;
}
