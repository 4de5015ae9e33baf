// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/all_layers.h"
#include "platform/codecs/picture_decoder.h"
#include "support/test_files.h"

// Pixels top row first, for comparing with a literal table.
inline std::vector<Argb32> pixelsOf(const Bitmap32& b) {
  return std::vector<Argb32>(b.pixels(), b.pixels() + size_t(b.width()) * size_t(b.height()));
}

inline Bitmap32 bitmapOf(int32_t w, int32_t h, const std::vector<Argb32>& px) {
  Bitmap32 b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.setPixel(x, y, px[size_t(y) * size_t(w) + size_t(x)]);
  return b;
}

// A picture with every channel varying, alpha included unless opaque.
inline Bitmap32 testPattern(int32_t w, int32_t h, bool opaque) {
  Bitmap32 b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.setPixel(x, y,
                 color32(uint8_t(x * 255 / std::max(1, w - 1)), uint8_t(y * 255 / std::max(1, h - 1)),
                         uint8_t((x + y) * 7), opaque ? 255 : uint8_t(1 + (x * 31 + y * 17) % 255)));
  return b;
}

// Exactly the first n bytes in a buffer of their own, so a read past them is caught by ASan.
inline Bytes prefix(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + std::ptrdiff_t(n)); }

struct BadInput {
  std::string name;
  Bytes data;
  std::string message;  // expected in the error's message; empty: any PictureDecodeError
};

using DecodeFn = std::function<Bitmap32(const uint8_t*, size_t)>;

// Every row must raise PictureDecodeError (nothing else, no crash), with its message when given.
inline void expectAllFailCleanly(const std::vector<BadInput>& rows, const DecodeFn& decode) {
  for (const BadInput& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      decode(r.data.data(), r.data.size());
      ADD_FAILURE() << "decoded without an error";
    } catch (const PictureDecodeError& e) {
      if (!r.message.empty()) {
        EXPECT_THAT(e.message(), ::testing::HasSubstr(r.message));
      }
    }
  }
}

// Every prefix shorter than keep bytes must fail cleanly.
inline void expectPrefixesFail(const Bytes& file, size_t keep, const DecodeFn& decode) {
  for (size_t n = 0; n < keep; ++n) {
    SCOPED_TRACE("first " + std::to_string(n) + " bytes");
    const Bytes p = prefix(file, n);
    EXPECT_THROW(decode(p.data(), p.size()), PictureDecodeError);
  }
}

// Each byte in turn set to 0, to 0xFF and flipped in its top bit: the decoder may succeed or raise
// PictureDecodeError, nothing else.
inline void expectCorruptionHandled(const Bytes& file, const DecodeFn& decode) {
  for (size_t i = 0; i < file.size(); ++i)
    for (uint8_t v : {uint8_t(0), uint8_t(0xFF), uint8_t(file[i] ^ 0x80)}) {
      Bytes b = file;
      b[i] = v;
      try {
        decode(b.data(), b.size());
      } catch (const PictureDecodeError&) {
      }
    }
}
