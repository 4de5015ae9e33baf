// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include "platform/codecs/codecs_layer.h"

namespace jig::codecs {

// Little-endian reads from a memory buffer. Every read is checked against the bytes that remain
// and raises PictureDecodeError with the cursor's message when they run out, so parsers stay
// straight-line.
class ByteCursor {
 public:
  ByteCursor(const uint8_t* data, size_t size, const char* truncatedMessage)
      : m_data(data), m_size(data ? size : 0), m_message(truncatedMessage) {}

  size_t pos() const { return m_pos; }
  size_t size() const { return m_size; }
  size_t remaining() const { return m_size - m_pos; }
  bool has(size_t n) const { return n <= m_size - m_pos; }
  // Raises PictureDecodeError(message) unless n more bytes are there.
  void need(size_t n, const char* message) const;
  const uint8_t* data() const { return m_data; }

  void seek(size_t pos) {
    if (pos > m_size) fail();
    m_pos = pos;
  }
  void skip(size_t n) { take(n); }
  // The next n bytes, which the caller may read in place.
  const uint8_t* take(size_t n) {
    if (!has(n)) fail();
    const uint8_t* p = m_data + m_pos;
    m_pos += n;
    return p;
  }
  uint8_t readU8() { return *take(1); }
  uint16_t readU16() {
    const uint8_t* p = take(2);
    return uint16_t(p[0] | (p[1] << 8));
  }
  uint32_t readU32() {
    const uint8_t* p = take(4);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  }
  int32_t readI32() { return int32_t(readU32()); }

 private:
  [[noreturn]] void fail() const;

  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
  const char* m_message;
};

// Little-endian stores for the encoders.
void putLE16(uint8_t* p, uint16_t v);
void putLE32(uint8_t* p, uint32_t v);

}  // namespace jig::codecs
