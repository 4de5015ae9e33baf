// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/text_encoding.h"

#include <cstdint>

namespace jig::core {

namespace {
// Code points of 0x80..0x9F in Windows-1252; the five holes map to themselves as C1 controls.
const uint16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, enough for code points up to 0xFFFF; displayText passes nothing
// above 0x2122. The table's 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

bool isValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    // n counts the continuation bytes to come and cp starts with the lead byte's payload bits: C3
    // A9 gives n = 1 and cp = 3, then 3 << 6 | 0x29 = 0xE9.
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      // A continuation byte (0x80 to 0xBF) cannot start a sequence, nor can 0xF8 and above.
      return false;
    }
    if (i + n >= s.size()) return false;  // the sequence runs past the end
    for (size_t k = 1; k <= n; ++k) {
      const auto cc = static_cast<uint8_t>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000)) return false;
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += n + 1;
  }
  return true;
}

std::string displayText(const std::string& bytes) {
  // One malformed sequence sends the whole string through Windows-1252; plain ASCII and empty
  // strings return here.
  if (isValidUtf8(bytes)) return bytes;
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    // char may be signed; without the cast 0x80 could turn negative and miss the range test.
    const auto c = static_cast<uint8_t>(ch);
    if (c >= 0x80 && c < 0xA0) {
      appendUtf8(out, kCp1252High[c - 0x80]);
    } else {
      // ASCII and 0xA0 to 0xFF have the same numbers in Windows-1252 and Unicode.
      appendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace jig::core
