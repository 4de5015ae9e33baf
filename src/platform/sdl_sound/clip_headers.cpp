// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/clip_headers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

namespace {

// Tells WAV, MIDI, MP3 and WMA sounds apart by their leading bytes, and works out the playing time
// of WAV and MIDI files from their structure, without decoding samples. The callers pass a plain
// buffer and its size, and damaged or unsuitable input ends in a SoundError. The readers test the
// signature themselves, so they do not depend on detection having run first. RIFF fields go
// through the little-endian helpers, MIDI ones through the big-endian ones. None of these helpers
// checks bounds: the caller must have compared the size before.
uint16_t u16Le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32Le(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t u16Be(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t u32Be(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

bool tag(const uint8_t* p, const char* fourcc) { return std::memcmp(p, fourcc, 4) == 0; }

const uint8_t kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                    0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// The form sits at bytes 8 to 11. The RIFF size in between is ignored, so a file cut short still
// passes.
bool isRiff(const uint8_t* data, size_t size, const char* form) {
  return size >= 12 && tag(data, "RIFF") && tag(data + 8, form);
}

// MPEG audio, layer III, with a bitrate and a sample rate that exist.
bool isMp3FrameHeader(const uint8_t* p) {
  // The frame sync is eleven set bits. FF FB 90, for example, passes all the tests: version bits
  // 3, layer bits 1, bitrate index 9, rate index 0.
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  if (((p[1] >> 3) & 3) == 1) return false;  // reserved version
  if (((p[1] >> 1) & 3) != 1) return false;  // layer III
  const int bitrate = p[2] >> 4;
  const int rate = (p[2] >> 2) & 3;
  return bitrate != 0 && bitrate != 15 && rate != 3;
}

// The length of an ID3v2 tag at the start, header and footer included; 0 when there is none.
size_t id3Length(const uint8_t* data, size_t size) {
  if (size < 10 || std::memcmp(data, "ID3", 3) != 0) return 0;
  for (int i = 6; i < 10; ++i)
    if (data[i] & 0x80) return 0;  // not a synchsafe size: not a tag
  // Each size byte carries seven bits and the size leaves out the ten-byte header: 00 00 02 01
  // gives 257, so 267 in all, or 277 with a footer. The result may exceed the buffer;
  // checkMp3Start compares it.
  size_t length = 10 + ((size_t(data[6]) << 21) | (size_t(data[7]) << 14) | (size_t(data[8]) << 7) | data[9]);
  if (data[5] & 0x10) length += 10;
  return length;
}

}  // namespace

// A match speaks for the signature alone, not for a playable file: an ID3 tag counts as MP3
// whatever follows it.
std::optional<ClipFormat> detectClipFormat(const uint8_t* data, size_t size) {
  if (isRiff(data, size, "WAVE")) return ClipFormat::Wav;
  if (isRiff(data, size, "RMID") || (size >= 4 && tag(data, "MThd"))) return ClipFormat::Midi;
  if (size >= 16 && std::memcmp(data, kAsfHeaderGuid, 16) == 0) return ClipFormat::Wma;
  if (id3Length(data, size) > 0 || (size >= 4 && isMp3FrameHeader(data))) return ClipFormat::Mp3;
  return std::nullopt;
}

ClipFormat sniffClipFormat(const uint8_t* data, size_t size) {
  if (auto format = detectClipFormat(data, size)) return *format;
  throw SoundError("The file is not a WAV, MIDI, MP3 or WMA sound");
}

bool WaveHeader::plain() const {
  // 0xFFFE marks the extensible format, whose real tag is in the subformat. Tag 1 is integer PCM,
  // 3 is floating point.
  const uint16_t tag = formatTag == 0xFFFE ? subFormatTag : formatTag;
  return tag == 1 || tag == 3;
}

// Walks the chunks and returns at the first data chunk, so the format chunk must come before it
// and anything after it goes unread.
WaveHeader readWaveInfo(const uint8_t* data, size_t size) {
  if (!isRiff(data, size, "WAVE")) throw SoundError("The sound is not a RIFF WAVE file");
  WaveHeader info;
  bool haveFmt = false;
  size_t pos = 12;
  // Room for a whole chunk header is required here, which also keeps the subtraction for avail
  // from wrapping.
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    const uint64_t length = u32Le(chunk + 4);
    const size_t body = pos + 8;
    const size_t avail = size - body;
    if (tag(chunk, "fmt ")) {
      if (length < 16 || length > avail) throw SoundError("The wave file's format chunk is damaged");
      const uint8_t* f = data + body;
      info.formatTag = u16Le(f);
      info.channels = u16Le(f + 2);
      info.samplesPerSec = u32Le(f + 4);
      info.avgBytesPerSec = u32Le(f + 8);
      info.blockAlign = u16Le(f + 12);
      info.bitsPerSample = u16Le(f + 14);
      if (info.formatTag == 0xFFFE) {
        if (length < 40) throw SoundError("The wave file's format chunk is damaged");
        info.subFormatTag = u16Le(f + 24);
      }
      // A zero block size must be refused here, since plain samples derive their byte rate from
      // it.
      if (info.channels == 0 || info.channels > 8 || info.samplesPerSec == 0 || info.samplesPerSec > 384000 ||
          info.blockAlign == 0)
        throw SoundError("The wave file's format is not playable");
      haveFmt = true;
    } else if (tag(chunk, "data")) {
      if (!haveFmt) throw SoundError("The wave file has no format before its data");
      // A data chunk that claims more than the file holds is common for recordings cut short;
      // the decoders read what is there.
      info.dataSize = std::min<uint64_t>(length, avail);
      info.dataSizeOffset = pos + 4;
      info.dataCutShort = length > avail;
      if (info.dataSize == 0) throw SoundError("The wave file holds no sound");
      // Plain samples give their byte rate by the block size; compressed ones state it, and
      // when they do not, only the decoder's own cap on its output keeps the length in check.
      const uint64_t rate =
          info.plain() ? uint64_t(info.blockAlign) * info.samplesPerSec : info.avgBytesPerSec;
      // With 4-byte blocks at 44100 Hz the rate is 176400, so 441000 bytes last 2500 ms. A
      // compressed sound that states no rate gets 0 ms.
      const uint64_t ms = rate ? info.dataSize * 1000 / rate : 0;
      if (ms > uint64_t(kMaxClipMilliseconds)) throw SoundError("The sound is longer than 10 minutes");
      info.milliseconds = static_cast<int64_t>(ms);
      return info;
    }
    if (length > avail) break;
    // RIFF pads odd chunks to an even length: a length of 5 takes up 6 bytes.
    pos = body + length + (length & 1);
  }
  throw SoundError(haveFmt ? "The wave file holds no sound" : "The wave file has no format chunk");
}

namespace {

// A cursor over one track's bytes that refuses to read past them.
class MidiTrackReader {
 public:
  MidiTrackReader(const uint8_t* p, size_t n) : m_fp(p), m_fn(n) {}
  bool atEnd() const { return m_pos >= m_fn; }
  uint8_t byte() {
    if (m_pos >= m_fn) throw SoundError("The MIDI file is truncated");
    return m_fp[m_pos++];
  }
  // Seven bits per byte, high bit set while more follow: 81 48 gives 128 + 72 = 200. A fourth byte
  // that still asks for more is an error.
  uint32_t varLen() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = byte();
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    throw SoundError("The MIDI file has a damaged number");
  }
  void skip(uint32_t n) {
    // Compared with what is left rather than by adding to m_pos, so a huge n cannot wrap round.
    if (n > m_fn - m_pos) throw SoundError("The MIDI file is truncated");
    m_pos += n;
  }
  const uint8_t* here() const { return m_fp + m_pos; }

 private:
  const uint8_t* m_fp;
  size_t m_fn;
  size_t m_pos = 0;
};

// One scan is shared by all tracks: their tempos merge into one map and endTick keeps the longest
// track's end.
struct MidiTrackScan {
  uint64_t endTick = 0;
  std::map<uint64_t, uint32_t> tempos;  // tick → microseconds per quarter note; the last one at a tick wins
};

void scanTrack(const uint8_t* p, size_t n, MidiTrackScan& scan) {
  MidiTrackReader r(p, n);
  uint64_t tick = 0;
  uint8_t running = 0;
  while (!r.atEnd()) {
    tick += r.varLen();
    uint8_t status = r.byte();
    // Running status: this byte is already the event's first data byte, and the previous status
    // applies again. So one byte fewer is skipped than below: none for program change (Cx) and
    // channel pressure (Dx), one for the others.
    if (status < 0x80) {
      if (running == 0) throw SoundError("The MIDI file has data with no status");
      status = running;
      r.skip(((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 0 : 1);
    } else if (status < 0xF0) {
      running = status;
      r.skip(((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2);
    } else if (status == 0xF0 || status == 0xF7) {
      running = 0;
      r.skip(r.varLen());
    } else if (status == 0xFF) {
      running = 0;
      const uint8_t type = r.byte();
      const uint32_t length = r.varLen();
      const uint8_t* body = r.here();
      // The skip proves that the body lies inside the track, so it must come before body is read.
      r.skip(length);
      if (type == 0x51 && length == 3) {
        const uint32_t tempo = (uint32_t(body[0]) << 16) | (body[1] << 8) | body[2];
        // A zero tempo is ignored, leaving the earlier one in force.
        if (tempo > 0) scan.tempos[tick] = tempo;
      } else if (type == 0x2F) {
        break;
      }
    } else {
      throw SoundError("The MIDI file has an event a file may not hold");
    }
  }
  scan.endTick = std::max(scan.endTick, tick);
}

}  // namespace

MidiHeader readMidiInfo(const uint8_t* data, size_t size) {
  MidiHeader info;
  if (isRiff(data, size, "RMID")) {
    // A RIFF MIDI file carries the Standard MIDI File as its data chunk.
    size_t pos = 12;
    for (;;) {
      if (pos + 8 > size) throw SoundError("The RIFF MIDI file has no data chunk");
      const uint32_t length = u32Le(data + pos + 4);
      if (tag(data + pos, "data")) {
        info.offset = pos + 8;
        // A data chunk that claims more than the buffer holds is cut to what is there.
        info.size = std::min<size_t>(length, size - info.offset);
        break;
      }
      if (length > size - pos - 8) throw SoundError("The RIFF MIDI file has no data chunk");
      pos += 8 + length + (length & 1);
    }
  } else {
    info.size = size;
  }
  const uint8_t* smf = data + info.offset;
  const size_t n = info.size;
  // 14 bytes are the tag, the length and the three 16-bit fields read below. A longer header is
  // accepted, and its extra bytes are stepped over.
  if (n < 14 || !tag(smf, "MThd")) throw SoundError("The sound is not a MIDI file");
  const uint32_t headerLength = u32Be(smf + 4);
  if (headerLength < 6 || headerLength > n - 8) throw SoundError("The MIDI file's header is damaged");
  info.format = u16Be(smf + 8);
  info.tracks = u16Be(smf + 10);
  const uint16_t division = u16Be(smf + 12);
  if (info.format > 2 || info.tracks == 0 || division == 0)
    throw SoundError("The MIDI file's header is damaged");

  MidiTrackScan scan;
  int found = 0;
  size_t pos = 8 + headerLength;
  // Fewer tracks than the header declares will do, as long as one is found. Chunks of other kinds
  // are stepped over and not counted; unlike RIFF, there is no padding.
  while (found < info.tracks && pos + 8 <= n) {
    const uint32_t length = u32Be(smf + pos + 4);
    if (length > n - pos - 8) throw SoundError("The MIDI file is truncated");
    if (tag(smf + pos, "MTrk")) {
      scanTrack(smf + pos + 8, length, scan);
      ++found;
    }
    pos += 8 + length;
  }
  if (found == 0) throw SoundError("The MIDI file has no tracks");

  double us = 0;
  // The high byte is the negative frame rate: 0xE728 means 256 - 231 = 25 frames of 40 ticks, so
  // 1000 ticks a second.
  if (division & 0x8000) {
    // SMPTE time: frames per second (29 stands for 29.97) times ticks per frame.
    const int fps = 256 - (division >> 8);
    const int ticksPerFrame = division & 0xFF;
    if (ticksPerFrame == 0 || (fps != 24 && fps != 25 && fps != 29 && fps != 30))
      throw SoundError("The MIDI file's header is damaged");
    const double ticksPerSecond = (fps == 29 ? 29.97 : fps) * ticksPerFrame;
    us = double(scan.endTick) * 1e6 / ticksPerSecond;
  } else {
    // Ticks per quarter note, through the tempo map (120 beats a minute until the first tempo).
    uint64_t lastTick = 0;
    double tempo = 500000;
    // The map is in tick order, so each stretch is charged at the tempo before it. With division
    // 480, a change to 250000 at tick 960 and the end at 1920, the sum is 1000000 + 500000 us, or
    // 1500 ms.
    for (const auto& [tick, t] : scan.tempos) {
      if (tick >= scan.endTick) break;
      us += double(tick - lastTick) * tempo / division;
      lastTick = tick;
      tempo = t;
    }
    us += double(scan.endTick - lastTick) * tempo / division;
  }
  if (us > double(kMaxClipMilliseconds) * 1000) throw SoundError("The sound is longer than 10 minutes");
  info.milliseconds = static_cast<int64_t>(us / 1000);
  return info;
}

// Returns where the audio should begin: just past the ID3 tag, or 0 when the file opens with a
// frame.
size_t checkMp3Start(const uint8_t* data, size_t size) {
  const size_t tag = id3Length(data, size);
  if (tag > 0) {
    if (tag >= size) throw SoundError("The MP3 file holds only a tag");
    return tag;
  }
  if (size < 4 || !isMp3FrameHeader(data)) throw SoundError("The sound is not an MP3 file");
  return 0;
}

void checkAsfStart(const uint8_t* data, size_t size) {
  // An ASF header object takes 30 bytes before its first sub-object; of these the GUID is
  // compared.
  if (size < 30 || std::memcmp(data, kAsfHeaderGuid, 16) != 0)
    throw SoundError("The sound is not a WMA file");
}

}  // namespace jig::sdlsound
