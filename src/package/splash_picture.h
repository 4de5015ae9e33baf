// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "package/package_layer.h"
#include "platform/core/event_sender.h"
#include "platform/core/streams.h"

namespace jig::package {

// The chunk markers of the splash stream: each chunk is u32 marker, u32 size, size bytes.
constexpr uint32_t kSplashPictureChunk = 0xADADAD01;  // a JPEG file (size may be 0)
constexpr uint32_t kSplashEndChunk = 0xADADAD00;      // last chunk, size 0

// The splash picture shown at start: the bytes of one JPEG file, kept as they came. Decoding and
// encoding belong to the picture layer.
class SplashPicture : public EventSender {
 public:
  SplashPicture() = default;
  SplashPicture(const SplashPicture&) = delete;
  SplashPicture& operator=(const SplashPicture&) = delete;

  bool empty() const { return m_data.empty(); }
  const std::vector<uint8_t>& jpegData() const { return m_data; }
  // Keeps the bytes of a JPEG file; empty bytes make the splash Empty.
  void setJpegData(std::vector<uint8_t> bytes) { m_data = std::move(bytes); }
  void clear() { m_data.clear(); }
  void assign(const SplashPicture& source) { m_data = source.m_data; }

  // The picture chunk (also when Empty, with size 0), then the end chunk.
  void writeTo(ByteStream& stream) const;
  // Reads the chunks from position 0 up to the end chunk: a picture chunk replaces the kept bytes,
  // any other chunk is skipped. A stream without an end chunk, or a chunk that runs past the end,
  // raises ReadError and leaves the splash as it was.
  void readFrom(ByteStream& stream);

 private:
  std::vector<uint8_t> m_data;
};

}  // namespace jig::package
