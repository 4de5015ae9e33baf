// SPDX-License-Identifier: GPL-2.0-or-later
// Decoding untrusted sprite data, and coding arbitrary pixels back and forth.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/all_layers.h"
#include "pieces/sprite_rle.h"
#include "platform/core/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes give the picture's size in bytes, the rest is the coded sprite.
  const size_t capacity = size_t(data[0]) | size_t(data[1]) << 8;
  const uint8_t* coded = data + 2;
  const size_t codedSize = size - 2;
  std::vector<uint8_t> out(capacity);
  try {
    SpriteRunLength::decode(coded, codedSize, out.data(), out.size());
  } catch (const Error&) {
  }
  try {
    SpriteRunLength coder;
    coder.setEncoded(coded, capacity, codedSize);
    coder.decodeOwn();
  } catch (const Error&) {
  }
  // Whatever the bytes, coding them must give them back.
  const std::vector<uint8_t> again = SpriteRunLength::encodeBytes(coded, codedSize);
  std::vector<uint8_t> back(codedSize);
  if (SpriteRunLength::decode(again.data(), again.size(), back.data(), back.size()) != codedSize ||
      (codedSize && std::memcmp(back.data(), coded, codedSize) != 0))
    std::abort();
  return 0;
}
