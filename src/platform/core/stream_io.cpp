// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/stream_io.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <limits>

#include "platform/core/errors.h"

namespace jig::core {

namespace {
template <typename T>
void writeLe(ByteStream& s, T v) {
  uint8_t b[sizeof(T)];
  using UnsignedT = std::make_unsigned_t<T>;
  UnsignedT u = static_cast<UnsignedT>(v);
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
  s.writeExactly(b, sizeof(T));
}

template <typename T>
T readLe(ByteStream& s) {
  uint8_t b[sizeof(T)];
  s.readBuffer(b, sizeof(T));
  using UnsignedT = std::make_unsigned_t<T>;
  UnsignedT u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<UnsignedT>(u | (static_cast<UnsignedT>(b[i]) << (8 * i)));
  return static_cast<T>(u);
}

std::atomic<uint64_t> gInflateCap{uint64_t(1) << 30};
}  // namespace

void writeU8(ByteStream& s, uint8_t v) { s.writeExactly(&v, 1); }
void writeI16(ByteStream& s, int16_t v) { writeLe(s, v); }
void writeU16(ByteStream& s, uint16_t v) { writeLe(s, v); }
void writeI32(ByteStream& s, int32_t v) { writeLe(s, v); }
void writeU32(ByteStream& s, uint32_t v) { writeLe(s, v); }
uint8_t readU8(ByteStream& s) {
  uint8_t v;
  s.readBuffer(&v, 1);
  return v;
}
int16_t readI16(ByteStream& s) { return readLe<int16_t>(s); }
uint16_t readU16(ByteStream& s) { return readLe<uint16_t>(s); }
int32_t readI32(ByteStream& s) { return readLe<int32_t>(s); }
uint32_t readU32(ByteStream& s) { return readLe<uint32_t>(s); }

void writeString(ByteStream& s, const std::string& v) {
  writeU32(s, static_cast<uint32_t>(v.size()));
  s.writeExactly(v.data(), static_cast<int64_t>(v.size()));
}

std::string readString(ByteStream& s) { return readChars(s, readU32(s)); }

std::vector<uint8_t> readBytes(ByteStream& s, int64_t n) {
  if (n < 0 || n > s.remaining()) throw ReadError();
  std::vector<uint8_t> out(static_cast<size_t>(n));
  s.readBuffer(out.data(), n);
  return out;
}

std::string readChars(ByteStream& s, int64_t n) {
  if (n < 0 || n > s.remaining()) throw ReadError();
  std::string out(static_cast<size_t>(n), '\0');
  s.readBuffer(out.data(), n);
  return out;
}

MemoryStream readStream(ByteStream& s, int64_t n) {
  MemoryStream out;
  out.copyFrom(s, n);  // checks n before it allocates
  out.setPosition(0);
  return out;
}

namespace {
std::vector<uint8_t> allBytes(ByteStream& source) {
  source.setPosition(0);
  std::vector<uint8_t> in(static_cast<size_t>(source.size()));
  source.readBuffer(in.data(), static_cast<int64_t>(in.size()));
  return in;
}
}  // namespace

void deflateStream(ByteStream& source, MemoryStream& target) {
  const std::vector<uint8_t> in = allBytes(source);
  uLongf outLen = compressBound(static_cast<uLong>(in.size()));
  std::vector<uint8_t> out(outLen);
  if (compress2(out.data(), &outLen, in.data(), static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw WriteError("Compression failed");
  out.resize(outLen);
  target.clear();
  target.writeExactly(out.data(), static_cast<int64_t>(out.size()));
  target.setPosition(0);
}

void inflateStream(ByteStream& source, MemoryStream& target) { inflateStream(source, target, inflateCap()); }

void inflateStream(ByteStream& source, MemoryStream& target, uint64_t maxOutput) {
  // A memory stream is inflated where it lies (source and target may be one stream: its bytes
  // are replaced only once inflating is over); any other is read into memory first.
  if (auto* memory = dynamic_cast<MemoryStream*>(&source))
    return decompressBytes(memory->memory(), static_cast<size_t>(memory->size()), target, maxOutput);
  std::vector<uint8_t> in;
  try {
    in = allBytes(source);
  } catch (const StreamError&) {
    target.clear();
    return;
  }
  decompressBytes(in.data(), in.size(), target, maxOutput);
}

void decompressBytes(const uint8_t* inData, size_t inSize, MemoryStream& target, uint64_t maxOutput) {
  // Inflated straight into the result, in steps of kStep bytes: the room is reserved for a few
  // times the input (address space only; pages are touched as the output reaches them) and
  // never allocated past the cap plus the one byte that shows a stream exceeding it.
  constexpr size_t kStep = size_t(1) << 18;
  constexpr uint64_t kMaxGuess = uint64_t(64) << 20;
  z_stream z{};
  std::vector<uint8_t> out;
  size_t produced = 0;
  bool ok = inSize <= std::numeric_limits<uInt>::max() && inflateInit(&z) == Z_OK;
  if (ok) {
    // A bomb is refused as soon as it passes the cap.
    const uint64_t limit = maxOutput == std::numeric_limits<uint64_t>::max() ? maxOutput : maxOutput + 1;
    out.reserve(static_cast<size_t>(std::min({limit, kMaxGuess, uint64_t(inSize) * 4 + kStep})));
    z.next_in = const_cast<uint8_t*>(inData);
    z.avail_in = static_cast<uInt>(inSize);
    int rc = Z_OK;
    while (rc == Z_OK) {
      if (produced == out.size()) {
        if (produced >= limit) {
          ok = false;
          break;
        }
        out.resize(produced + static_cast<size_t>(std::min<uint64_t>(kStep, limit - produced)));
      }
      z.next_out = out.data() + produced;
      z.avail_out = static_cast<uInt>(out.size() - produced);
      rc = inflate(&z, Z_NO_FLUSH);
      produced = out.size() - z.avail_out;
      if (produced > maxOutput) {
        ok = false;
        break;
      }
      if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // input ended before the stream did
    }
    ok = ok && rc == Z_STREAM_END;
    inflateEnd(&z);
  }
  target.clear();
  if (ok) {
    out.resize(produced);
    target = MemoryStream(std::move(out));  // moved, not copied: a body may be large
  }
}

uint64_t inflateCap() { return gInflateCap.load(); }
void setInflateCap(uint64_t bytes) { gInflateCap.store(bytes); }

}  // namespace jig::core
