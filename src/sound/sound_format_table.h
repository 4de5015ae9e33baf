// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The table from sound ID to format code, its stream form and the default derivation.

#include <cstdint>
#include <vector>

#include "platform/core/streams.h"
#include "sound/sound_format.h"
#include "sound/sound_layer.h"

namespace jig::sound {

constexpr uint32_t kSoundFormatEntryTag = 0x0000ADA1;
constexpr uint32_t kSoundFormatEndTag = 0x0000ADA0;

// The table's own format codes; 3 and 4 are the other way round from soundFormat.
constexpr uint8_t kFormatCodeNone = 0;  // never stored; formatOf's answer for an unknown ID
constexpr uint8_t kFormatCodeWAV = 1;
constexpr uint8_t kFormatCodeMIDI = 2;
constexpr uint8_t kFormatCodeWMA = 3;
constexpr uint8_t kFormatCodeMP3 = 4;

// One entry; on disk 8 bytes: SoundID u32, FormatCode u8, 3 bytes of zero padding.
struct SoundFormatEntry {
  uint32_t soundId = 0;
  uint8_t formatCode = 0;
  bool operator==(const SoundFormatEntry&) const = default;
};

// Code 1 → SoundFormat::Wav, 2 → SoundFormat::Midi, 3 → SoundFormat::Wma, 4 → SoundFormat::Mp3; any other code → SoundFormat::Unknown.
SoundFormat soundFormatFromCode(uint8_t code);
// The default rule: 0 .. 255 → 1 (WAV); only bits 8 .. 15 set → 2 (MIDI); otherwise 0 (no entry).
uint8_t defaultFormatCode(uint32_t soundID);

class SoundFormatTable {
 public:
  void append(uint32_t soundID, uint8_t formatCode);
  void clear();
  // The entry at an index, or nullptr outside 0 .. count() - 1. Valid until the table next changes.
  const SoundFormatEntry* at(int32_t index) const;
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  // The code of the first entry with that ID in list order; 0 when there is none.
  uint8_t formatOf(uint32_t soundID) const;
  // Appends the default entries for soundIDs, in order (an ID with no default gets none). It does
  // not look at what the table holds: the project calls it only when the table is empty after a load.
  void fillDefault(const std::vector<uint32_t>& soundIDs);

  void writeTo(ByteStream& stream) const;
  // Clears, then reads from the start of the stream. A stream that ends before the end block raises
  // ReadError, keeping the entries read so far. An entry block of a size other than 8 (the writer
  // never makes one): 8 or more bytes give the entry from the first 8 and the rest is skipped;
  // fewer than 8 cannot hold an entry and raise ReadError, without reading past the block.
  void readFrom(ByteStream& stream);

 private:
  std::vector<SoundFormatEntry> m_items;
};

}  // namespace jig::sound
