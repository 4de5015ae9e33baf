// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/splash_picture.h"

#include <limits>

#include "package/package_layer.h"
#include "platform/core/errors.h"
#include "platform/core/stream_io.h"

namespace jig::package {

// Stores one JPEG as a chunk stream, a picture chunk closed by an end chunk, and loads it back by
// walking the chunks.
void SplashPicture::writeTo(ByteStream& stream) const {
  if (m_data.size() > std::numeric_limits<uint32_t>::max()) throw WriteError();
  writeU32(stream, kSplashPictureChunk);
  writeU32(stream, static_cast<uint32_t>(m_data.size()));
  if (!m_data.empty()) stream.writeExactly(m_data.data(), static_cast<int64_t>(m_data.size()));
  writeU32(stream, kSplashEndChunk);
  writeU32(stream, 0);
}

void SplashPicture::readFrom(ByteStream& stream) {
  stream.setPosition(0);
  // Collected locally so that a throwing read leaves m_data untouched; with several picture chunks
  // the last one wins.
  std::vector<uint8_t> data;
  bool hasPicture = false;
  for (;;) {
    const uint32_t marker = readU32(stream);
    const uint32_t size = readU32(stream);
    // The end chunk's size is not trusted: nothing follows it that anyone reads.
    if (marker == kSplashEndChunk) break;
    if (marker == kSplashPictureChunk) {
      data = readBytes(stream, size);
      hasPicture = true;
    } else {
      stream.skip(size);
    }
  }
  // The flag tells a picture chunk of size 0, which empties the splash, from no picture chunk,
  // which keeps the old bytes.
  if (hasPicture) m_data = std::move(data);
}

}  // namespace jig::package
