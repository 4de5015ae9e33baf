// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Looks at a clip's bytes before any decoder does: which format they are, how long they play, and
// whether they are whole. The decoders behind the device are only ever handed bytes that passed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/desktop/sound_device.h"

// The format the bytes themselves announce (RIFF WAVE, MThd or RIFF RMID, ID3 or an MPEG layer III
// frame, the ASF header object); nothing when they announce none of them.
std::optional<TClipFormat> DetectClipFormat(const uint8_t* data, size_t size);

struct TWaveInfo {
  uint16_t FormatTag = 0;  // 1 PCM, 3 IEEE float, 0xFFFE extensible (SubFormatTag then holds it)
  uint16_t SubFormatTag = 0;
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint32_t AvgBytesPerSec = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
  uint64_t DataSize = 0;      // as far as the file holds it
  size_t DataSizeOffset = 0;  // where the data chunk's stated size is
  bool DataCutShort = false;  // the data chunk states more bytes than the file holds
  int64_t Milliseconds = 0;   // 0 for a compressed format that states no byte rate
  // PCM or float samples, which the wave loader reads itself; anything else needs a codec.
  bool Plain() const;
};
// Reads the RIFF chunks up to the data chunk. Throws ESoundError for bytes that are not a RIFF WAVE
// file with a sane fmt chunk and a data chunk, and for clips longer than kMaxClipMilliseconds.
TWaveInfo ReadWaveInfo(const uint8_t* data, size_t size);

struct TMidiInfo {
  size_t Offset = 0;  // where the MThd chunk starts (after a RIFF RMID wrapper)
  size_t Size = 0;    // the Standard MIDI File's bytes from there
  uint16_t Format = 0;
  uint16_t Tracks = 0;
  int64_t Milliseconds = 0;  // from the first event to the last, through the tempo map
};
// Walks every event of every track. Throws ESoundError for a file that is not whole (a chunk or
// event running past its end, a data byte with no status) or plays longer than kMaxClipMilliseconds.
TMidiInfo ReadMidiInfo(const uint8_t* data, size_t size);

// Checks that the bytes start with an ID3v2 tag or a valid MPEG layer III frame header and returns
// how far the tag reaches (0 without one). Throws ESoundError otherwise.
size_t CheckMp3Start(const uint8_t* data, size_t size);

// Checks for the ASF header object. Throws ESoundError otherwise.
void CheckAsfStart(const uint8_t* data, size_t size);
