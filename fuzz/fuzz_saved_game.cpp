// SPDX-License-Identifier: GPL-2.0-or-later
// The saved-game reader: any bytes either read or fail with the file's own error; a file that
// reads writes back as version 6 and reads again to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/saved_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TJigsawFile f;
  try {
    f.LoadFromBytes(data, size, int64_t(1) << 22);
  } catch (const Exception&) {
    return 0;
  }
  const std::vector<uint8_t> bytes = f.SaveToBytes();
  TJigsawFile g;
  g.LoadFromBytes(bytes.data(), bytes.size());
  uint32_t a, b;
  std::memcpy(&a, &f.Scale, 4);
  std::memcpy(&b, &g.Scale, 4);
  if (g.Version != 6 || g.PiecesX != f.PiecesX || g.PiecesY != f.PiecesY || a != b || g.Ticks != f.Ticks ||
      g.ExeName != f.ExeName || g.PictureID != f.PictureID || g.Level != f.Level || g.CheatCount != f.CheatCount ||
      g.PieceData != f.PieceData)
    __builtin_trap();
  try {
    (void)f.ToSavedCut();
  } catch (const Exception&) {
  }
  return 0;
}
