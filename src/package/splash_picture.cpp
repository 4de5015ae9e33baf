// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/splash_picture.h"

#include <limits>

#include "platform/core/errors.h"
#include "platform/core/stream_io.h"

void SplashPicture::saveToStream(ByteStream& stream) const {
  if (m_data.size() > std::numeric_limits<uint32_t>::max()) throw WriteError();
  writeDWord(stream, kSplashPictureChunk);
  writeDWord(stream, static_cast<uint32_t>(m_data.size()));
  if (!m_data.empty()) stream.writeBuffer(m_data.data(), static_cast<int64_t>(m_data.size()));
  writeDWord(stream, kSplashEndChunk);
  writeDWord(stream, 0);
}

void SplashPicture::loadFromStream(ByteStream& stream) {
  stream.setPosition(0);
  std::vector<uint8_t> data;
  bool hasPicture = false;
  for (;;) {
    const uint32_t marker = readDWord(stream);
    const uint32_t size = readDWord(stream);
    // The end chunk's size is not trusted: nothing follows it that anyone reads.
    if (marker == kSplashEndChunk) break;
    if (marker == kSplashPictureChunk) {
      data = readBytes(stream, size);
      hasPicture = true;
    } else {
      stream.skip(size);
    }
  }
  if (hasPicture) m_data = std::move(data);
}
