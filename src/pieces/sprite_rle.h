// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/errors.h"

// Coded sprite data that does not decode: a run past the picture, a run cut short, an empty run.
class ERLEError : public Exception {
 public:
  using Exception::Exception;
};

// Run-length coder of sprite pixels (32-bit words, little-endian). A run is a count n >= 1 and
// then either one zero word (n transparent pixels) or the n non-zero pixels themselves. An input
// whose length is not a multiple of 4 ends with its last 1 to 3 bytes raw.
class TRLE {
 public:
  // Copies Size bytes to code; Encode codes them. The coded bytes stay readable until the next
  // SetInput or SetEncoded.
  void SetInput(const void* Data, size_t Size);
  void Encode();
  const uint8_t* Encoded() const { return FEncoded.data(); }
  size_t EncodedSize() const { return FEncoded.size(); }
  std::vector<uint8_t> TakeEncoded() { return std::move(FEncoded); }

  // Stateless forms, safe on any thread.
  static std::vector<uint8_t> EncodeBytes(const void* Data, size_t Size);
  // Decodes into Dest, which holds DestCapacity bytes, and returns the bytes written. Coded data
  // is not trusted: ERLEError when it would write past DestCapacity, when a run is cut short, or
  // when a run is empty.
  static size_t Decode(const uint8_t* Coded, size_t CodedSize, void* Dest, size_t DestCapacity);

  // Coded must stay valid until DecodeOwn. DecodeOwn decodes into a buffer of DecodedSize bytes
  // the coder owns until the next call; coded data that does not fill it exactly is an ERLEError.
  void SetEncoded(const uint8_t* Coded, size_t DecodedSize, size_t CodedSize);
  const uint8_t* DecodeOwn();
  size_t DecodedSize() const { return FDecodedSize; }

 private:
  std::vector<uint8_t> FInput;
  std::vector<uint8_t> FEncoded;
  const uint8_t* FCoded = nullptr;
  size_t FCodedSize = 0;
  size_t FDecodedSize = 0;
  std::vector<uint8_t> FOwn;
};
