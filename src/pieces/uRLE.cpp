/*
 * Packs 32-bit pixels into runs and unpacks them again. A run is a 32-bit pixel count followed by
 * either one zero word, for that many zero pixels, or the nonzero pixels themselves; up to 3 odd
 * bytes trail raw. SetInput followed by Encode leaves the result in FEncoded, while SetEncoded
 * followed by DecodeOwn leaves it in FOwn. The work itself is done by EncodeBytes and Decode,
 * which take their buffers as arguments and touch no members.
 */
#include "pieces/uRLE.h"

#include <bit>
#include <cstring>
#include <limits>

// Pixels are copied as they lie in memory, which is the stored little-endian order.
static_assert(std::endian::native == std::endian::little, "sprite coding assumes a little-endian host");

namespace {
inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
}  // namespace

// Copies the input, so the caller's buffer may go afterwards, and drops the earlier result, which
// no longer matches it.
void TRLE::SetInput(const void* Data, size_t Size) {
  const auto* p = static_cast<const uint8_t*>(Data);
  if (Size)
    FInput.assign(p, p + Size);
  else
    FInput.clear();
  FEncoded.clear();
}

void TRLE::Encode() { FEncoded = EncodeBytes(FInput.data(), FInput.size()); }

std::vector<uint8_t> TRLE::EncodeBytes(const void* Data, size_t Size) {
  const auto* in = static_cast<const uint8_t*>(Data);
  const size_t pixels = Size / 4, tail = Size % 4;
  if (pixels > std::numeric_limits<uint32_t>::max()) throw Exception("Sprite too large to code");
  // Worst case: alternating single pixels, 8 bytes per pixel.
  std::vector<uint8_t> out(pixels * 8 + tail + 8);
  uint8_t* o = out.data();
  size_t i = 0;
  while (i < pixels) {
    // The pixels 0, 0, 5 become the words 2, 0 and 1, 5. A literal run starts with a nonzero
    // pixel, which is how Decode tells the two kinds apart.
    size_t j = i;
    if (Load32(in + 4 * i) == 0) {
      while (j < pixels && Load32(in + 4 * j) == 0) ++j;
      Store32(o, uint32_t(j - i));
      Store32(o + 4, 0);
      o += 8;
    } else {
      while (j < pixels && Load32(in + 4 * j) != 0) ++j;
      Store32(o, uint32_t(j - i));
      std::memcpy(o + 4, in + 4 * i, (j - i) * 4);
      o += 4 + (j - i) * 4;
    }
    i = j;
  }
  if (tail) std::memcpy(o, in + 4 * pixels, tail);
  o += tail;
  out.resize(size_t(o - out.data()));
  out.shrink_to_fit();
  return out;
}

size_t TRLE::Decode(const uint8_t* Coded, size_t CodedSize, void* Dest, size_t DestCapacity) {
  auto* out = static_cast<uint8_t*>(Dest);
  size_t p = 0, written = 0;
  while (CodedSize - p >= 4) {
    if (CodedSize - p < 8) throw ERLEError("The sprite data ends inside a run.");
    const uint32_t n = Load32(Coded + p);
    const uint32_t first = Load32(Coded + p + 4);
    if (n == 0) throw ERLEError("The sprite data has an empty run.");
    const uint64_t bytes = uint64_t(n) * 4;
    // written never exceeds DestCapacity, so the subtraction cannot wrap; the 64-bit byte count
    // keeps a huge n from wrapping either.
    if (bytes > DestCapacity - written) throw ERLEError("The sprite data runs past its picture.");
    if (first == 0) {
      std::memset(out + written, 0, size_t(bytes));
      p += 8;
    } else {
      if (bytes > CodedSize - p - 4) throw ERLEError("The sprite data ends inside a run.");
      std::memcpy(out + written, Coded + p + 4, size_t(bytes));
      p += 4 + size_t(bytes);
    }
    written += size_t(bytes);
  }
  const size_t tail = CodedSize - p;  // 0..3 raw bytes
  if (tail > DestCapacity - written) throw ERLEError("The sprite data runs past its picture.");
  if (tail) std::memcpy(out + written, Coded + p, tail);
  return written + tail;
}

// Keeps just the pointer: the coded bytes must stay alive until DecodeOwn has run.
void TRLE::SetEncoded(const uint8_t* Coded, size_t DecodedSize, size_t CodedSize) {
  FCoded = Coded;
  FCodedSize = CodedSize;
  FDecodedSize = DecodedSize;
  FEncoded.clear();
}

// The returned pointer leads into FOwn and is good until the next call resizes it.
const uint8_t* TRLE::DecodeOwn() {
  FOwn.resize(FDecodedSize);
  const size_t n = Decode(FCoded, FCodedSize, FOwn.data(), FOwn.size());
  if (n != FDecodedSize) throw ERLEError("The sprite data is shorter than its picture.");
  return FOwn.data();
}
