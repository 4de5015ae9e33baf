// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// Little-endian reads from a memory buffer. Every read is checked against the bytes that remain
// and raises EInvalidGraphic with the cursor's message when they run out, so parsers stay
// straight-line.
class TByteCursor {
 public:
  TByteCursor(const uint8_t* data, size_t size, const char* truncatedMessage)
      : FData(data), FSize(data ? size : 0), FMessage(truncatedMessage) {}

  size_t Pos() const { return FPos; }
  size_t Size() const { return FSize; }
  size_t Remaining() const { return FSize - FPos; }
  bool Has(size_t n) const { return n <= FSize - FPos; }
  // Raises EInvalidGraphic(message) unless n more bytes are there.
  void Need(size_t n, const char* message) const;
  const uint8_t* Data() const { return FData; }

  void Seek(size_t pos) {
    if (pos > FSize) Fail();
    FPos = pos;
  }
  void Skip(size_t n) { Take(n); }
  // The next n bytes, which the caller may read in place.
  const uint8_t* Take(size_t n) {
    if (!Has(n)) Fail();
    const uint8_t* p = FData + FPos;
    FPos += n;
    return p;
  }
  uint8_t U8() { return *Take(1); }
  uint16_t U16() {
    const uint8_t* p = Take(2);
    return uint16_t(p[0] | (p[1] << 8));
  }
  uint32_t U32() {
    const uint8_t* p = Take(4);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  }
  int32_t I32() { return int32_t(U32()); }

 private:
  [[noreturn]] void Fail() const;

  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
  const char* FMessage;
};

// Little-endian stores for the encoders.
void PutLE16(uint8_t* p, uint16_t v);
void PutLE32(uint8_t* p, uint32_t v);
