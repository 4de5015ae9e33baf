// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Length-prefixed blocks of the appearance records (i32 length, then that many bytes), shared by
// the record readers and writers of this folder.

#include <cstdint>
#include <string>
#include <vector>

#include "package/package_layer.h"
#include "platform/core/streams.h"

namespace jig::scripts {
class ScriptCall;
}

namespace jig::package {

namespace presentation_io {

// A negative length is a damaged record (no writer produces one); a length beyond the bytes that
// remain is refused before anything is allocated. Both raise ReadError.
int32_t readBlockLength(ByteStream& s);
std::vector<uint8_t> readBlock(ByteStream& s);
std::string readTextBlock(ByteStream& s);
// Appends a block of length > 0 to target; a length of 0 leaves target as it was.
void appendBlock(ByteStream& s, MemoryStream& target);

void writeBlock(ByteStream& s, const void* data, uint64_t size);
inline void writeBlock(ByteStream& s, const std::vector<uint8_t>& b) { writeBlock(s, b.data(), b.size()); }
inline void writeBlock(ByteStream& s, const std::string& b) { writeBlock(s, b.data(), b.size()); }
inline void writeBlock(ByteStream& s, const MemoryStream& m) { writeBlock(s, m.memory(), m.bytes().size()); }

// A size that has to fit a 32-bit field; WriteError when it does not.
int32_t sizeField(uint64_t size);
// Reads a u32 count and skips that many bytes.
uint32_t readSkippedExtra(ByteStream& s);

// Tag and declaredSize of a record.
void writeHead(ByteStream& s, uint16_t tag, uint64_t declaredSize);
// A block holding a script item stream, loaded into script when it is not empty.
void loadScriptBlock(ByteStream& s, ScriptCall& script);
// The script's stream, empty when there is no script.
MemoryStream savedScript(const ScriptCall* script);

}  // namespace presentation_io

}  // namespace jig::package
