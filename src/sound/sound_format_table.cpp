// SPDX-License-Identifier: GPL-2.0-or-later
#include "sound/sound_format_table.h"

#include "platform/core/errors.h"
#include "platform/core/stream_io.h"

TSoundFormat SoundFormatFromCode(uint8_t code) {
  switch (code) {
    case kFormatCodeWAV:
      return sfWAV;
    case kFormatCodeMIDI:
      return sfMIDI;
    case kFormatCodeWMA:
      return sfWMA;
    case kFormatCodeMP3:
      return sfMP3;
    default:
      return sfUnknown;
  }
}

uint8_t DefaultFormatCode(uint32_t soundID) {
  if (soundID <= 0xFF) return kFormatCodeWAV;
  if ((soundID & ~uint32_t{0xFF00}) == 0) return kFormatCodeMIDI;
  return kFormatCodeNone;
}

void TSoundIDFormatAssoc::Add(uint32_t soundID, uint8_t formatCode) {
  FItems.push_back({soundID, formatCode});
}

void TSoundIDFormatAssoc::Clear() { FItems.clear(); }

const TSoundIDFormatRec* TSoundIDFormatAssoc::Items(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &FItems[static_cast<size_t>(index)];
}

uint8_t TSoundIDFormatAssoc::FormatOf(uint32_t soundID) const {
  for (const auto& e : FItems)
    if (e.SoundID == soundID) return e.FormatCode;
  return kFormatCodeNone;
}

void TSoundIDFormatAssoc::FillDefault(const std::vector<uint32_t>& soundIDs) {
  for (uint32_t id : soundIDs) {
    const uint8_t code = DefaultFormatCode(id);
    if (code != kFormatCodeNone) Add(id, code);
  }
}

void TSoundIDFormatAssoc::SaveToStream(TStream& stream) const {
  for (const auto& e : FItems) {
    WriteDWord(stream, kSoundFormatEntryTag);
    WriteDWord(stream, 8);
    WriteDWord(stream, e.SoundID);
    WriteByte(stream, e.FormatCode);
    const uint8_t padding[3] = {0, 0, 0};
    stream.WriteBuffer(padding, 3);
  }
  WriteDWord(stream, kSoundFormatEndTag);
  WriteDWord(stream, 0);
}

void TSoundIDFormatAssoc::LoadFromStream(TStream& stream) {
  Clear();
  stream.SetPosition(0);
  for (;;) {
    const uint32_t tag = ReadDWord(stream);
    const uint32_t blockSize = ReadDWord(stream);
    if (tag == kSoundFormatEndTag) return;
    if (tag == kSoundFormatEntryTag) {
      // The size is honoured here, unlike the script streams: an entry is taken only from a block
      // that holds one, and the reader never leaves the block (the format leaves this open).
      if (blockSize < 8 || blockSize > stream.Remaining()) throw EReadError();
      const uint32_t soundID = ReadDWord(stream);
      const uint8_t code = ReadByte(stream);
      stream.Skip(int64_t{blockSize} - 5);  // the padding and anything past the 8 bytes
      Add(soundID, code);
    } else {
      stream.Skip(blockSize);
    }
  }
}
