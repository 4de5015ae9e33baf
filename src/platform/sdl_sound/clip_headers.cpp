// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/clip_headers.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

uint16_t U16LE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32LE(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16BE(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t U32BE(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

bool Tag(const uint8_t* p, const char* fourcc) { return std::memcmp(p, fourcc, 4) == 0; }

const uint8_t kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                    0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

bool IsRiff(const uint8_t* data, size_t size, const char* form) {
  return size >= 12 && Tag(data, "RIFF") && Tag(data + 8, form);
}

// MPEG audio, layer III, with a bitrate and a sample rate that exist.
bool IsMp3FrameHeader(const uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  if (((p[1] >> 3) & 3) == 1) return false;  // reserved version
  if (((p[1] >> 1) & 3) != 1) return false;  // layer III
  const int bitrate = p[2] >> 4;
  const int rate = (p[2] >> 2) & 3;
  return bitrate != 0 && bitrate != 15 && rate != 3;
}

// The length of an ID3v2 tag at the start, header and footer included; 0 when there is none.
size_t Id3Length(const uint8_t* data, size_t size) {
  if (size < 10 || std::memcmp(data, "ID3", 3) != 0) return 0;
  for (int i = 6; i < 10; ++i)
    if (data[i] & 0x80) return 0;  // not a synchsafe size: not a tag
  size_t length = 10 + ((size_t(data[6]) << 21) | (size_t(data[7]) << 14) | (size_t(data[8]) << 7) | data[9]);
  if (data[5] & 0x10) length += 10;
  return length;
}

}  // namespace

std::optional<TClipFormat> DetectClipFormat(const uint8_t* data, size_t size) {
  if (IsRiff(data, size, "WAVE")) return cfWAV;
  if (IsRiff(data, size, "RMID") || (size >= 4 && Tag(data, "MThd"))) return cfMIDI;
  if (size >= 16 && std::memcmp(data, kAsfHeaderGuid, 16) == 0) return cfWMA;
  if (Id3Length(data, size) > 0 || (size >= 4 && IsMp3FrameHeader(data))) return cfMP3;
  return std::nullopt;
}

bool TWaveInfo::Plain() const {
  const uint16_t tag = FormatTag == 0xFFFE ? SubFormatTag : FormatTag;
  return tag == 1 || tag == 3;
}

TWaveInfo ReadWaveInfo(const uint8_t* data, size_t size) {
  if (!IsRiff(data, size, "WAVE")) throw ESoundError("The sound is not a RIFF WAVE file");
  TWaveInfo info;
  bool haveFmt = false;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    const uint64_t length = U32LE(chunk + 4);
    const size_t body = pos + 8;
    const size_t avail = size - body;
    if (Tag(chunk, "fmt ")) {
      if (length < 16 || length > avail) throw ESoundError("The wave file's format chunk is damaged");
      const uint8_t* f = data + body;
      info.FormatTag = U16LE(f);
      info.Channels = U16LE(f + 2);
      info.SamplesPerSec = U32LE(f + 4);
      info.AvgBytesPerSec = U32LE(f + 8);
      info.BlockAlign = U16LE(f + 12);
      info.BitsPerSample = U16LE(f + 14);
      if (info.FormatTag == 0xFFFE) {
        if (length < 40) throw ESoundError("The wave file's format chunk is damaged");
        info.SubFormatTag = U16LE(f + 24);
      }
      if (info.Channels == 0 || info.Channels > 8 || info.SamplesPerSec == 0 || info.SamplesPerSec > 384000 ||
          info.BlockAlign == 0)
        throw ESoundError("The wave file's format is not playable");
      haveFmt = true;
    } else if (Tag(chunk, "data")) {
      if (!haveFmt) throw ESoundError("The wave file has no format before its data");
      // A data chunk that claims more than the file holds is common for recordings cut short;
      // the decoders read what is there.
      info.DataSize = std::min<uint64_t>(length, avail);
      info.DataSizeOffset = pos + 4;
      info.DataCutShort = length > avail;
      if (info.DataSize == 0) throw ESoundError("The wave file holds no sound");
      // Plain samples give their byte rate by the block size; compressed ones state it, and
      // when they do not, only the decoder's own cap on its output keeps the length in check.
      const uint64_t rate =
          info.Plain() ? uint64_t(info.BlockAlign) * info.SamplesPerSec : info.AvgBytesPerSec;
      const uint64_t ms = rate ? info.DataSize * 1000 / rate : 0;
      if (ms > uint64_t(kMaxClipMilliseconds)) throw ESoundError("The sound is longer than 10 minutes");
      info.Milliseconds = static_cast<int64_t>(ms);
      return info;
    }
    if (length > avail) break;
    pos = body + length + (length & 1);
  }
  throw ESoundError(haveFmt ? "The wave file holds no sound" : "The wave file has no format chunk");
}

namespace {

// A cursor over one track's bytes that refuses to read past them.
class TTrackReader {
 public:
  TTrackReader(const uint8_t* p, size_t n) : FP(p), FN(n) {}
  bool AtEnd() const { return FPos >= FN; }
  uint8_t Byte() {
    if (FPos >= FN) throw ESoundError("The MIDI file is truncated");
    return FP[FPos++];
  }
  uint32_t VarLen() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = Byte();
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    throw ESoundError("The MIDI file has a damaged number");
  }
  void Skip(uint32_t n) {
    if (n > FN - FPos) throw ESoundError("The MIDI file is truncated");
    FPos += n;
  }
  const uint8_t* Here() const { return FP + FPos; }

 private:
  const uint8_t* FP;
  size_t FN;
  size_t FPos = 0;
};

struct TTrackScan {
  uint64_t EndTick = 0;
  std::map<uint64_t, uint32_t> Tempos;  // tick → microseconds per quarter note; the last one at a tick wins
};

void ScanTrack(const uint8_t* p, size_t n, TTrackScan& scan) {
  TTrackReader r(p, n);
  uint64_t tick = 0;
  uint8_t running = 0;
  while (!r.AtEnd()) {
    tick += r.VarLen();
    uint8_t status = r.Byte();
    if (status < 0x80) {
      if (running == 0) throw ESoundError("The MIDI file has data with no status");
      status = running;
      r.Skip(((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 0 : 1);
    } else if (status < 0xF0) {
      running = status;
      r.Skip(((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2);
    } else if (status == 0xF0 || status == 0xF7) {
      running = 0;
      r.Skip(r.VarLen());
    } else if (status == 0xFF) {
      running = 0;
      const uint8_t type = r.Byte();
      const uint32_t length = r.VarLen();
      const uint8_t* body = r.Here();
      r.Skip(length);
      if (type == 0x51 && length == 3) {
        const uint32_t tempo = (uint32_t(body[0]) << 16) | (body[1] << 8) | body[2];
        if (tempo > 0) scan.Tempos[tick] = tempo;
      } else if (type == 0x2F) {
        break;
      }
    } else {
      throw ESoundError("The MIDI file has an event a file may not hold");
    }
  }
  scan.EndTick = std::max(scan.EndTick, tick);
}

}  // namespace

TMidiInfo ReadMidiInfo(const uint8_t* data, size_t size) {
  TMidiInfo info;
  if (IsRiff(data, size, "RMID")) {
    // A RIFF MIDI file carries the Standard MIDI File as its data chunk.
    size_t pos = 12;
    for (;;) {
      if (pos + 8 > size) throw ESoundError("The RIFF MIDI file has no data chunk");
      const uint32_t length = U32LE(data + pos + 4);
      if (Tag(data + pos, "data")) {
        info.Offset = pos + 8;
        info.Size = std::min<size_t>(length, size - info.Offset);
        break;
      }
      if (length > size - pos - 8) throw ESoundError("The RIFF MIDI file has no data chunk");
      pos += 8 + length + (length & 1);
    }
  } else {
    info.Size = size;
  }
  const uint8_t* smf = data + info.Offset;
  const size_t n = info.Size;
  if (n < 14 || !Tag(smf, "MThd")) throw ESoundError("The sound is not a MIDI file");
  const uint32_t headerLength = U32BE(smf + 4);
  if (headerLength < 6 || headerLength > n - 8) throw ESoundError("The MIDI file's header is damaged");
  info.Format = U16BE(smf + 8);
  info.Tracks = U16BE(smf + 10);
  const uint16_t division = U16BE(smf + 12);
  if (info.Format > 2 || info.Tracks == 0 || division == 0)
    throw ESoundError("The MIDI file's header is damaged");

  TTrackScan scan;
  int found = 0;
  size_t pos = 8 + headerLength;
  while (found < info.Tracks && pos + 8 <= n) {
    const uint32_t length = U32BE(smf + pos + 4);
    if (length > n - pos - 8) throw ESoundError("The MIDI file is truncated");
    if (Tag(smf + pos, "MTrk")) {
      ScanTrack(smf + pos + 8, length, scan);
      ++found;
    }
    pos += 8 + length;
  }
  if (found == 0) throw ESoundError("The MIDI file has no tracks");

  double us = 0;
  if (division & 0x8000) {
    // SMPTE time: frames per second (29 stands for 29.97) times ticks per frame.
    const int fps = 256 - (division >> 8);
    const int ticksPerFrame = division & 0xFF;
    if (ticksPerFrame == 0 || (fps != 24 && fps != 25 && fps != 29 && fps != 30))
      throw ESoundError("The MIDI file's header is damaged");
    const double ticksPerSecond = (fps == 29 ? 29.97 : fps) * ticksPerFrame;
    us = double(scan.EndTick) * 1e6 / ticksPerSecond;
  } else {
    // Ticks per quarter note, through the tempo map (120 beats a minute until the first tempo).
    uint64_t lastTick = 0;
    double tempo = 500000;
    for (const auto& [tick, t] : scan.Tempos) {
      if (tick >= scan.EndTick) break;
      us += double(tick - lastTick) * tempo / division;
      lastTick = tick;
      tempo = t;
    }
    us += double(scan.EndTick - lastTick) * tempo / division;
  }
  if (us > double(kMaxClipMilliseconds) * 1000) throw ESoundError("The sound is longer than 10 minutes");
  info.Milliseconds = static_cast<int64_t>(us / 1000);
  return info;
}

size_t CheckMp3Start(const uint8_t* data, size_t size) {
  const size_t tag = Id3Length(data, size);
  if (tag > 0) {
    if (tag >= size) throw ESoundError("The MP3 file holds only a tag");
    return tag;
  }
  if (size < 4 || !IsMp3FrameHeader(data)) throw ESoundError("The sound is not an MP3 file");
  return 0;
}

void CheckAsfStart(const uint8_t* data, size_t size) {
  if (size < 30 || std::memcmp(data, kAsfHeaderGuid, 16) != 0)
    throw ESoundError("The sound is not a WMA file");
}
