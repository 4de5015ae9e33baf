// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pieces/pieces_layer.h"
#include "platform/core/errors.h"

namespace jig::pieces {

// Coded sprite data that does not decode: a run past the picture, a run cut short, an empty run.
class SpriteCodingError : public Error {
 public:
  using Error::Error;
};

// Run-length coder of sprite pixels (32-bit words, little-endian). A run is a count n >= 1 and
// then either one zero word (n transparent pixels) or the n non-zero pixels themselves. An input
// whose length is not a multiple of 4 ends with its last 1 to 3 bytes raw.
class SpriteRunLength {
 public:
  // Copies Size bytes to code; Encode codes them. The coded bytes stay readable until the next
  // setInput or setEncoded.
  void setInput(const void* data, size_t size);
  void encode();
  const uint8_t* encoded() const { return m_encoded.data(); }
  size_t encodedSize() const { return m_encoded.size(); }
  std::vector<uint8_t> takeEncoded() { return std::move(m_encoded); }

  // Stateless forms, safe on any thread.
  static std::vector<uint8_t> encodeBytes(const void* data, size_t size);
  // Decodes into Dest, which holds DestCapacity bytes, and returns the bytes written. Coded data
  // is not trusted: SpriteCodingError when it would write past DestCapacity, when a run is cut short, or
  // when a run is empty.
  static size_t decode(const uint8_t* coded, size_t codedSize, void* dest, size_t destCapacity);

  // Coded must stay valid until decodeOwn. decodeOwn decodes into a buffer of decodedSize bytes
  // the coder owns until the next call; coded data that does not fill it exactly is an SpriteCodingError.
  void setEncoded(const uint8_t* coded, size_t decodedSize, size_t codedSize);
  const uint8_t* decodeOwn();
  size_t decodedSize() const { return m_decodedSize; }

 private:
  std::vector<uint8_t> m_input;
  std::vector<uint8_t> m_encoded;
  const uint8_t* m_coded = nullptr;
  size_t m_codedSize = 0;
  size_t m_decodedSize = 0;
  std::vector<uint8_t> m_own;
};

}  // namespace jig::pieces
