// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Looks at a clip's bytes before any decoder does: which format they are, how long they play, and
// whether they are whole. The decoders behind the device are only ever handed bytes that passed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/desktop/sound_device.h"
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

// The format the bytes themselves announce (RIFF WAVE, MThd or RIFF RMID, ID3 or an MPEG layer III
// frame, the ASF header object); nothing when they announce none of them.
std::optional<ClipFormat> detectClipFormat(const uint8_t* data, size_t size);
// The same, throwing SoundError when they announce none we play.
ClipFormat sniffClipFormat(const uint8_t* data, size_t size);

struct WaveHeader {
  uint16_t formatTag = 0;  // 1 PCM, 3 IEEE float, 0xFFFE extensible (SubFormatTag then holds it)
  uint16_t subFormatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint64_t dataSize = 0;      // as far as the file holds it
  size_t dataSizeOffset = 0;  // where the data chunk's stated size is
  bool dataCutShort = false;  // the data chunk states more bytes than the file holds
  int64_t milliseconds = 0;   // 0 for a compressed format that states no byte rate
  // PCM or float samples, which the wave loader reads itself; anything else needs a codec.
  bool plain() const;
};
// Reads the RIFF chunks up to the data chunk. Throws SoundError for bytes that are not a RIFF WAVE
// file with a sane fmt chunk and a data chunk, and for clips longer than kMaxClipMilliseconds.
WaveHeader readWaveInfo(const uint8_t* data, size_t size);

struct MidiHeader {
  size_t offset = 0;  // where the MThd chunk starts (after a RIFF RMID wrapper)
  size_t size = 0;    // the Standard MIDI File's bytes from there
  uint16_t format = 0;
  uint16_t tracks = 0;
  int64_t milliseconds = 0;  // from the first event to the last, through the tempo map
};
// Walks every event of every track. Throws SoundError for a file that is not whole (a chunk or
// event running past its end, a data byte with no status) or plays longer than kMaxClipMilliseconds.
MidiHeader readMidiInfo(const uint8_t* data, size_t size);

// Checks that the bytes start with an ID3v2 tag or a valid MPEG layer III frame header and returns
// how far the tag reaches (0 without one). Throws SoundError otherwise.
size_t checkMp3Start(const uint8_t* data, size_t size);

// Checks for the ASF header object. Throws SoundError otherwise.
void checkAsfStart(const uint8_t* data, size_t size);

}  // namespace jig::sdlsound
