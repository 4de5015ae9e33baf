// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/streams.h"

namespace jig::core {

// Little-endian primitives of every stored format. Reads raise ReadError when the stream ends,
// writes raise WriteError.
void writeU8(ByteStream& s, uint8_t v);
void writeI16(ByteStream& s, int16_t v);
void writeU16(ByteStream& s, uint16_t v);
void writeI32(ByteStream& s, int32_t v);
void writeU32(ByteStream& s, uint32_t v);
uint8_t readU8(ByteStream& s);
int16_t readI16(ByteStream& s);
uint16_t readU16(ByteStream& s);
int32_t readI32(ByteStream& s);
uint32_t readU32(ByteStream& s);

// A string is a 32-bit length and that many single-byte characters, no terminator.
void writeString(ByteStream& s, const std::string& v);
// The length is checked against the bytes that remain before anything is allocated.
std::string readString(ByteStream& s);
// Exactly n bytes; n is checked against the bytes that remain first.
std::vector<uint8_t> readBytes(ByteStream& s, int64_t n);
std::string readChars(ByteStream& s, int64_t n);
// Exactly n bytes copied into a stream of their own and rewound, so that a nested reader stops at
// their end; n is checked against the bytes that remain first.
MemoryStream readStream(ByteStream& s, int64_t n);

// Deflates every byte of source (from its start) at the default level with zlib framing into
// target, which is cleared first and left at position 0.
void deflateStream(ByteStream& source, MemoryStream& target);
// Inflates every byte of source (from its start) into target likewise. On any failure, including
// output beyond the inflate cap, target is left empty and no error is raised. Source and target
// may be the same stream.
void inflateStream(ByteStream& source, MemoryStream& target);
void inflateStream(ByteStream& source, MemoryStream& target, uint64_t maxOutput);
// The same from bytes in memory, read where they lie (they must not be target's own).
void decompressBytes(const uint8_t* data, size_t size, MemoryStream& target, uint64_t maxOutput);

// The cap on inflated bytes used by inflateStream; 1 GiB unless a test lowers it.
uint64_t inflateCap();
void setInflateCap(uint64_t bytes);

}  // namespace jig::core
