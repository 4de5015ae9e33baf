// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/streams.h"

// Little-endian primitives of every stored format. Reads raise EReadError when the stream ends,
// writes raise EWriteError.
void writeByte(TStream& s, uint8_t v);
void writeWord(TStream& s, int16_t v);
void writeUWord(TStream& s, uint16_t v);
void writeInt(TStream& s, int32_t v);
void writeDWord(TStream& s, uint32_t v);
uint8_t readByte(TStream& s);
int16_t readWord(TStream& s);
uint16_t readUWord(TStream& s);
int32_t readInt(TStream& s);
uint32_t readDWord(TStream& s);

// A string is a 32-bit length and that many single-byte characters, no terminator.
void writeString(TStream& s, const std::string& v);
// The length is checked against the bytes that remain before anything is allocated.
std::string readString(TStream& s);
// Exactly n bytes; n is checked against the bytes that remain first.
std::vector<uint8_t> readBytes(TStream& s, int64_t n);
std::string readChars(TStream& s, int64_t n);

// Deflates every byte of source (from its start) at the default level with zlib framing into
// target, which is cleared first and left at position 0.
void compressStream(TStream& source, TMemoryStream& target);
// Inflates every byte of source (from its start) into target likewise. On any failure, including
// output beyond the inflate cap, target is left empty and no error is raised. Source and target
// may be the same stream.
void decompressStream(TStream& source, TMemoryStream& target);
void decompressStream(TStream& source, TMemoryStream& target, uint64_t maxOutput);
// The same from bytes in memory, read where they lie (they must not be target's own).
void decompressBytes(const uint8_t* data, size_t size, TMemoryStream& target, uint64_t maxOutput);

// The cap on inflated bytes used by DecompressStream; 1 GiB unless a test lowers it.
uint64_t inflateCap();
void setInflateCap(uint64_t bytes);
