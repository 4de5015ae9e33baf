// SPDX-License-Identifier: GPL-2.0-or-later
#include "pieces/sprite_rle.h"

#include <bit>
#include <cstring>
#include <limits>
#include "pieces/pieces_layer.h"

namespace jig::pieces {

// Pixels are copied as they lie in memory, which is the stored little-endian order.
static_assert(std::endian::native == std::endian::little, "sprite coding assumes a little-endian host");

namespace {
inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
}  // namespace

void SpriteRunLength::setInput(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (size)
    m_input.assign(p, p + size);
  else
    m_input.clear();
  m_encoded.clear();
}

void SpriteRunLength::encode() { m_encoded = encodeBytes(m_input.data(), m_input.size()); }

namespace {
inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// End of the run of zero (or of non-zero) pixels starting at i, two pixels at a time.
size_t zeroRunEnd(const uint8_t* in, size_t i, size_t pixels) {
  while (i + 2 <= pixels && load64(in + 4 * i) == 0) i += 2;
  while (i < pixels && load32(in + 4 * i) == 0) ++i;
  return i;
}
size_t literalRunEnd(const uint8_t* in, size_t i, size_t pixels) {
  for (;;) {
    if (i + 2 <= pixels) {
      const uint64_t v = load64(in + 4 * i);
      if (uint32_t(v) != 0 && uint32_t(v >> 32) != 0) {
        i += 2;
        continue;
      }
    }
    while (i < pixels && load32(in + 4 * i) != 0) ++i;
    return i;
  }
}
}  // namespace

std::vector<uint8_t> SpriteRunLength::encodeBytes(const void* data, size_t size) {
  const auto* in = static_cast<const uint8_t*>(data);
  const size_t pixels = size / 4, tail = size % 4;
  if (pixels > std::numeric_limits<uint32_t>::max()) throw Error("Sprite too large to code");
  // The runs are found first so that the output is sized exactly: a worst-case buffer (8 bytes
  // a pixel) costs more in fresh pages than the list of runs does.
  std::vector<uint32_t> ends;  // end of every run; runs alternate, the first one is zero iff pixel 0 is
  size_t codedSize = tail;
  const bool firstZero = pixels > 0 && load32(in) == 0;
  bool zero = firstZero;
  for (size_t i = 0; i < pixels; zero = !zero) {
    const size_t j = zero ? zeroRunEnd(in, i, pixels) : literalRunEnd(in, i, pixels);
    codedSize += zero ? 8 : 4 + (j - i) * 4;
    ends.push_back(uint32_t(j));
    i = j;
  }
  std::vector<uint8_t> out(codedSize);
  uint8_t* o = out.data();
  size_t i = 0;
  zero = firstZero;
  for (const uint32_t j : ends) {
    store32(o, uint32_t(j - i));
    if (zero) {
      store32(o + 4, 0);
      o += 8;
    } else {
      std::memcpy(o + 4, in + 4 * i, (j - i) * 4);
      o += 4 + (j - i) * 4;
    }
    i = j;
    zero = !zero;
  }
  if (tail) std::memcpy(o, in + 4 * pixels, tail);
  return out;
}

size_t SpriteRunLength::decode(const uint8_t* coded, size_t codedSize, void* dest, size_t destCapacity) {
  auto* out = static_cast<uint8_t*>(dest);
  size_t p = 0, written = 0;
  while (codedSize - p >= 4) {
    if (codedSize - p < 8) throw SpriteCodingError("The sprite data ends inside a run.");
    const uint32_t n = load32(coded + p);
    const uint32_t first = load32(coded + p + 4);
    if (n == 0) throw SpriteCodingError("The sprite data has an empty run.");
    const uint64_t bytes = uint64_t(n) * 4;
    if (bytes > destCapacity - written) throw SpriteCodingError("The sprite data runs past its picture.");
    if (first == 0) {
      std::memset(out + written, 0, size_t(bytes));
      p += 8;
    } else {
      if (bytes > codedSize - p - 4) throw SpriteCodingError("The sprite data ends inside a run.");
      std::memcpy(out + written, coded + p + 4, size_t(bytes));
      p += 4 + size_t(bytes);
    }
    written += size_t(bytes);
  }
  const size_t tail = codedSize - p;  // 0..3 raw bytes
  if (tail > destCapacity - written) throw SpriteCodingError("The sprite data runs past its picture.");
  if (tail) std::memcpy(out + written, coded + p, tail);
  return written + tail;
}

void SpriteRunLength::setEncoded(const uint8_t* coded, size_t decodedSize, size_t codedSize) {
  m_coded = coded;
  m_codedSize = codedSize;
  m_decodedSize = decodedSize;
  m_encoded.clear();
}

const uint8_t* SpriteRunLength::decodeOwn() {
  m_own.resize(m_decodedSize);
  const size_t n = decode(m_coded, m_codedSize, m_own.data(), m_own.size());
  if (n != m_decodedSize) throw SpriteCodingError("The sprite data is shorter than its picture.");
  return m_own.data();
}

}  // namespace jig::pieces
