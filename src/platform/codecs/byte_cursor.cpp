// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/codecs/byte_cursor.h"

#include "platform/codecs/picture_decoder.h"

void TByteCursor::Fail() const { throw EInvalidGraphic(FMessage); }

void TByteCursor::Need(size_t n, const char* message) const {
  if (!Has(n)) throw EInvalidGraphic(message);
}

void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
