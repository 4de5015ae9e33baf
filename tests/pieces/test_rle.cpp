// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "pieces/sprite_rle.h"
#include "support/test_files.h"

namespace {
// Checks a run-length coding of 32-bit pixels in both directions: bytes are coded, compared with
// the expected words or size, decoded again and compared with the input. The coded form is a list
// of runs, each starting with a pixel count; a zero word after the count stands for that many
// transparent pixels, any other word begins that many literal pixels. Up to three bytes left after
// the last whole pixel follow raw. A coder object needs its input or coded data set before it
// encodes or decodes.
Bytes words(std::initializer_list<uint32_t> words) {
  Bytes b;
  for (uint32_t w : words) putU32(b, w);
  return b;
}

// The result is cut to the length decode returns, so comparing it with the input checks the size
// too. The guard byte also keeps the buffer non-empty when the capacity is 0.
Bytes decoded(const Bytes& coded, size_t capacity) {
  Bytes out(capacity + 1, 0xEE);  // one guard byte past the capacity
  const size_t n = SpriteRunLength::decode(coded.data(), coded.size(), out.data(), capacity);
  EXPECT_EQ(out[capacity], 0xEE);
  out.resize(n);
  return out;
}
}  // namespace

TEST(SpriteRunLength, FourPixelExample) {
  const uint32_t p = 0xFF123456;
  const Bytes pixels = words({0, 0, p, 0});
  SpriteRunLength coder;
  coder.setInput(pixels.data(), pixels.size());
  coder.encode();
  const Bytes coded(coder.encoded(), coder.encoded() + coder.encodedSize());
  // Three runs of two words each: two transparent pixels, one literal, one transparent, so 6 * 4 =
  // 24 bytes.
  EXPECT_EQ(hex(coded), hex(words({2, 0, 1, p, 1, 0})));
  EXPECT_EQ(coded.size(), 24u);
  EXPECT_EQ(decoded(coded, 16), pixels);
}

TEST(SpriteRunLength, RoundTrips) {
  struct Case {
    const char* name;
    Bytes input;
    size_t codedSize;
  };
  Bytes mixed;
  // Changes every seven pixels: 0 to 6 are transparent, 7 to 20 opaque, 21 to 27 transparent
  // again.
  for (uint32_t i = 0; i < 1000; ++i) putU32(mixed, (i / 7) % 3 == 0 ? 0 : 0xFF000000u | i);
  Bytes alternating;
  for (uint32_t i = 0; i < 9; ++i) putU32(alternating, i % 2 ? 0 : 0x01000000u);
  // A transparent run costs 8 bytes whatever its length; a literal run costs 4 plus its pixels, so
  // 1000 opaque pixels take 4 + 4000 = 4004.
  const Case cases[] = {
      {"empty", {}, 0},
      {"one transparent pixel", words({0}), 8},
      {"one opaque pixel", words({7}), 8},
      {"all transparent", Bytes(4000, 0), 8},
      {"all opaque", Bytes(4000, 0x11), 4004},
      {"alternating single pixels", alternating, 9 * 8},
      {"a pixel whose low bytes are zero is not transparent", words({0x01000000, 0x00000100}), 12},
      {"long mixed", mixed, 0},
      {"one raw byte", {0xAB}, 1},
      {"three raw bytes", {0, 0, 0}, 3},
      {"pixel and one raw byte", {1, 2, 3, 4, 5}, 9},
      {"transparent pixel and two raw bytes", {0, 0, 0, 0, 0, 9}, 10},
      {"two pixels and three raw bytes", {0, 0, 0, 0, 1, 0, 0, 0, 7, 8, 9}, 8 + 8 + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes coded = SpriteRunLength::encodeBytes(c.input.data(), c.input.size());
    // A codedSize of 0 leaves the size unchecked; only the round trip counts then.
    if (c.codedSize) {
      EXPECT_EQ(coded.size(), c.codedSize);
    }
    EXPECT_EQ(decoded(coded, c.input.size()), c.input);

    // The coder's own buffer gives the same.
    SpriteRunLength coder;
    // The decoded size is passed before the coded size.
    coder.setEncoded(coded.data(), c.input.size(), coded.size());
    const uint8_t* own = coder.decodeOwn();
    EXPECT_EQ(Bytes(own, own + c.input.size()), c.input);
  }
}

TEST(SpriteRunLength, EncodedStaysUntilTheNextInput) {
  SpriteRunLength coder;
  const Bytes a = words({1, 2}), b = words({0});
  coder.setInput(a.data(), a.size());
  coder.encode();
  EXPECT_EQ(coder.encodedSize(), 12u);
  // Setting an input already drops the old result, before encode runs.
  coder.setInput(b.data(), b.size());
  EXPECT_EQ(coder.encodedSize(), 0u);
  coder.encode();
  EXPECT_EQ(hex(coder.takeEncoded()), hex(words({1, 0})));
}

TEST(SpriteRunLength, UntrustedDataFailsCleanly) {
  struct Case {
    const char* name;
    Bytes coded;
    size_t capacity;
  };
  Bytes cutLiteral = words({3, 5, 6});  // three pixels promised, two there
  Bytes hugeTransparent = words({0xFFFFFFFF, 0});
  // Times 4 this count is 0x100000004, which in 32 bits wraps to 4, just the one pixel present.
  Bytes hugeLiteral = words({0x40000001, 1});
  const Case cases[] = {
      {"count without its word", words({2}), 100},
      {"count and half a word", {2, 0, 0, 0, 1, 2}, 100},
      {"literal run past the data", cutLiteral, 100},
      {"transparent run past the picture", words({26, 0}), 100},
      {"literal run past the picture", words({2, 1, 2}), 4},
      {"huge transparent run", hugeTransparent, 1 << 20},
      {"huge literal run", hugeLiteral, 1 << 20},
      {"empty run", words({0, 0}), 100},
      {"raw tail past the picture", {1, 0, 0, 0, 0, 0, 0, 0, 1, 2}, 4},
      {"second run past the picture", words({1, 0, 1, 0}), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.capacity);
    EXPECT_THROW(SpriteRunLength::decode(c.coded.data(), c.coded.size(), out.data(), out.size()), SpriteCodingError);
  }
  // decodeOwn insists on its decoded size.
  const Bytes coded = words({1, 0});
  SpriteRunLength coder;
  // The two words decode to 4 bytes: a declared 8 is not filled, and the 2 below is overrun.
  coder.setEncoded(coded.data(), 8, coded.size());
  EXPECT_THROW(coder.decodeOwn(), SpriteCodingError);
  coder.setEncoded(coded.data(), 2, coded.size());
  EXPECT_THROW(coder.decodeOwn(), SpriteCodingError);
}
