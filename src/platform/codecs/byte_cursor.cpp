// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/codecs/byte_cursor.h"

#include "platform/codecs/codecs_layer.h"
#include "platform/codecs/picture_decoder.h"

namespace jig::codecs {

void ByteCursor::fail() const { throw PictureDecodeError(m_message); }

// Leaves the cursor where it is, so a parser can test a whole block with its own message before
// reading it.
void ByteCursor::need(size_t n, const char* message) const {
  if (!has(n)) throw PictureDecodeError(message);
}

void putLE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Shifts make the result independent of host byte order and alignment.
void putLE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace jig::codecs
