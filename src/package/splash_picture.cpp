// SPDX-License-Identifier: GPL-2.0-or-later
#include "package/splash_picture.h"

#include <limits>

#include "platform/core/errors.h"
#include "platform/core/stream_io.h"

void TSplash::SaveToStream(TStream& stream) const {
  if (FData.size() > std::numeric_limits<uint32_t>::max()) throw EWriteError();
  WriteDWord(stream, kSplashPictureChunk);
  WriteDWord(stream, static_cast<uint32_t>(FData.size()));
  if (!FData.empty()) stream.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
  WriteDWord(stream, kSplashEndChunk);
  WriteDWord(stream, 0);
}

void TSplash::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  std::vector<uint8_t> data;
  bool hasPicture = false;
  for (;;) {
    const uint32_t marker = ReadDWord(stream);
    const uint32_t size = ReadDWord(stream);
    // The end chunk's size is not trusted: nothing follows it that anyone reads.
    if (marker == kSplashEndChunk) break;
    if (marker == kSplashPictureChunk) {
      data = ReadBytes(stream, size);
      hasPicture = true;
    } else {
      stream.Skip(size);
    }
  }
  if (hasPicture) FData = std::move(data);
}
