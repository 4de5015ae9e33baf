// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound/sound_format_table.h"

#include "platform/core/errors.h"
#include "platform/core/stream_io.h"
#include "sound/sound_layer.h"

namespace jig::sound {

// The codes are mapped by name because a cast would swap two formats: code 3 is WMA here, while
// SoundFormat 3 is Mp3.
SoundFormat soundFormatFromCode(uint8_t code) {
  switch (code) {
    case kFormatCodeWAV:
      return SoundFormat::Wav;
    case kFormatCodeMIDI:
      return SoundFormat::Midi;
    case kFormatCodeWMA:
      return SoundFormat::Wma;
    case kFormatCodeMP3:
      return SoundFormat::Mp3;
    default:
      return SoundFormat::Unknown;
  }
}

uint8_t defaultFormatCode(uint32_t soundID) {
  if (soundID <= 0xFF) return kFormatCodeWAV;
  // The mask drops bits 8 to 15, so a zero result means no other bit is set: 0x0300 gives MIDI,
  // while 0x0301 and 0x10000 give no code. ID 0 was already taken by the WAV test.
  if ((soundID & ~uint32_t{0xFF00}) == 0) return kFormatCodeMIDI;
  return kFormatCodeNone;
}

void SoundFormatTable::append(uint32_t soundID, uint8_t formatCode) {
  // A repeated ID is stored again, and formatOf() goes on answering with the earlier entry.
  m_items.push_back({soundID, formatCode});
}

void SoundFormatTable::clear() { m_items.clear(); }

const SoundFormatEntry* SoundFormatTable::at(int32_t index) const {
  if (index < 0 || index >= count()) return nullptr;
  return &m_items[static_cast<size_t>(index)];
}

uint8_t SoundFormatTable::formatOf(uint32_t soundID) const {
  for (const auto& e : m_items)
    if (e.soundId == soundID) return e.formatCode;
  return kFormatCodeNone;
}

void SoundFormatTable::fillDefault(const std::vector<uint32_t>& soundIDs) {
  for (uint32_t id : soundIDs) {
    const uint8_t code = defaultFormatCode(id);
    if (code != kFormatCodeNone) append(id, code);
  }
}

void SoundFormatTable::writeTo(ByteStream& stream) const {
  for (const auto& e : m_items) {
    writeU32(stream, kSoundFormatEntryTag);
    // The size counts the payload only: 4 bytes of ID, 1 of code and 3 of padding. With the tag
    // and the size, an entry takes 16 bytes.
    writeU32(stream, 8);
    writeU32(stream, e.soundId);
    writeU8(stream, e.formatCode);
    const uint8_t padding[3] = {0, 0, 0};
    stream.writeExactly(padding, 3);
  }
  writeU32(stream, kSoundFormatEndTag);
  writeU32(stream, 0);
}

void SoundFormatTable::readFrom(ByteStream& stream) {
  clear();
  stream.setPosition(0);
  for (;;) {
    const uint32_t tag = readU32(stream);
    const uint32_t blockSize = readU32(stream);
    // Tested after the size is read, so both words of the end block are consumed; the size itself
    // is ignored.
    if (tag == kSoundFormatEndTag) return;
    if (tag == kSoundFormatEntryTag) {
      // The size is honoured here, unlike the script streams: an entry is taken only from a block
      // that holds one, and the reader never leaves the block (the format leaves this open).
      if (blockSize < 8 || blockSize > stream.remaining()) throw ReadError();
      const uint32_t soundID = readU32(stream);
      const uint8_t code = readU8(stream);
      // Five bytes of the block are already read, so a size of 8 skips 3 and a size of 12 skips 7.
      stream.skip(int64_t{blockSize} - 5);  // the padding and anything past the 8 bytes
      append(soundID, code);
    } else {
      stream.skip(blockSize);
    }
  }
}

}  // namespace jig::sound
