// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/core/stream_io.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <limits>

#include "platform/core/errors.h"

namespace {
template <typename T>
void WriteLE(TStream& s, T v) {
  uint8_t b[sizeof(T)];
  using U = std::make_unsigned_t<T>;
  U u = static_cast<U>(v);
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
  s.WriteBuffer(b, sizeof(T));
}

template <typename T>
T ReadLE(TStream& s) {
  uint8_t b[sizeof(T)];
  s.ReadBuffer(b, sizeof(T));
  using U = std::make_unsigned_t<T>;
  U u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | (static_cast<U>(b[i]) << (8 * i)));
  return static_cast<T>(u);
}

std::atomic<uint64_t> gInflateCap{uint64_t(1) << 30};
}  // namespace

void WriteByte(TStream& s, uint8_t v) { s.WriteBuffer(&v, 1); }
void WriteWord(TStream& s, int16_t v) { WriteLE(s, v); }
void WriteUWord(TStream& s, uint16_t v) { WriteLE(s, v); }
void WriteInt(TStream& s, int32_t v) { WriteLE(s, v); }
void WriteDWord(TStream& s, uint32_t v) { WriteLE(s, v); }
uint8_t ReadByte(TStream& s) {
  uint8_t v;
  s.ReadBuffer(&v, 1);
  return v;
}
int16_t ReadWord(TStream& s) { return ReadLE<int16_t>(s); }
uint16_t ReadUWord(TStream& s) { return ReadLE<uint16_t>(s); }
int32_t ReadInt(TStream& s) { return ReadLE<int32_t>(s); }
uint32_t ReadDWord(TStream& s) { return ReadLE<uint32_t>(s); }

void WriteString(TStream& s, const std::string& v) {
  WriteDWord(s, static_cast<uint32_t>(v.size()));
  s.WriteBuffer(v.data(), static_cast<int64_t>(v.size()));
}

std::string ReadString(TStream& s) { return ReadChars(s, ReadDWord(s)); }

std::vector<uint8_t> ReadBytes(TStream& s, int64_t n) {
  if (n < 0 || n > s.Remaining()) throw EReadError();
  std::vector<uint8_t> out(static_cast<size_t>(n));
  s.ReadBuffer(out.data(), n);
  return out;
}

std::string ReadChars(TStream& s, int64_t n) {
  if (n < 0 || n > s.Remaining()) throw EReadError();
  std::string out(static_cast<size_t>(n), '\0');
  s.ReadBuffer(out.data(), n);
  return out;
}

namespace {
std::vector<uint8_t> AllBytes(TStream& source) {
  source.SetPosition(0);
  std::vector<uint8_t> in(static_cast<size_t>(source.Size()));
  source.ReadBuffer(in.data(), static_cast<int64_t>(in.size()));
  return in;
}
}  // namespace

void CompressStream(TStream& source, TMemoryStream& target) {
  const std::vector<uint8_t> in = AllBytes(source);
  uLongf outLen = compressBound(static_cast<uLong>(in.size()));
  std::vector<uint8_t> out(outLen);
  if (compress2(out.data(), &outLen, in.data(), static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw EWriteError("Compression failed");
  out.resize(outLen);
  target.Clear();
  target.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
  target.SetPosition(0);
}

void DecompressStream(TStream& source, TMemoryStream& target) { DecompressStream(source, target, InflateCap()); }

void DecompressStream(TStream& source, TMemoryStream& target, uint64_t maxOutput) {
  // A memory stream is inflated where it lies (source and target may be one stream: its bytes
  // are replaced only once inflating is over); any other is read into memory first.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&source))
    return DecompressBytes(memory->Memory(), static_cast<size_t>(memory->Size()), target, maxOutput);
  std::vector<uint8_t> in;
  try {
    in = AllBytes(source);
  } catch (const EStreamError&) {
    target.Clear();
    return;
  }
  DecompressBytes(in.data(), in.size(), target, maxOutput);
}

void DecompressBytes(const uint8_t* inData, size_t inSize, TMemoryStream& target, uint64_t maxOutput) {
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
  target.Clear();
  if (ok) {
    out.resize(produced);
    target = TMemoryStream(std::move(out));  // moved, not copied: a body may be large
  }
}

uint64_t InflateCap() { return gInflateCap.load(); }
void SetInflateCap(uint64_t bytes) { gInflateCap.store(bytes); }
