// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Names and conversions that the manifest reader and writer share, so that what one writes the
// other reads back to the same bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pack_layer.h"
#include "platform/core/bitmap32.h"
#include "scripts/script_actions.h"

namespace jig::pack {

namespace manifest {

// Keys of [event_sounds], slot 0 to 9.
extern const char* const kEventSlotNames[10];

// The sound-format table's codes by name: wav 1, midi 2, wma 3, mp3 4.
std::optional<uint8_t> soundFormatCode(std::string_view name);
const char* soundFormatName(uint8_t code);  // nullptr for a code without a name

// Picture order: choose 0, sequence 1, random 2.
std::optional<uint8_t> pictureOrderCode(std::string_view name);
const char* pictureOrderName(uint8_t code);

// Banner picture encodings: jpg 0, bmp 1, gif 2.
std::optional<uint8_t> bannerTypeCode(std::string_view name);
const char* bannerTypeName(uint8_t code);

// Script IDs by the names a manifest may write instead of the numbers: "new_game" 15, "undo" 100.
std::optional<int32_t> scriptIdCode(std::string_view name);

// Clock font style bits by name.
struct StyleBit {
  const char* name;
  uint8_t bit;
};
extern const StyleBit kFontStyles[4];

// Which list a picture ID puts a picture in. ID 0 fits both rules; it counts as a puzzle picture.
enum class PictureRole { Puzzle, Background, Other };
PictureRole roleOfId(uint32_t id);
const char* roleName(PictureRole role);

// UTF-8 text re-encoded as Windows-1252; nullopt when a character has no code there.
std::optional<std::string> encodeCp1252(const std::string& utf8);

// A skin button's pixel array: Width x Height 32-bit pixels, top row first, little-endian.
std::vector<uint8_t> pixelBytes(const Bitmap32& bmp);
// The bitmap of a pixel array that holds exactly width x height pixels, else nullopt.
std::optional<Bitmap32> pixelBitmap(const std::vector<uint8_t>& bytes, int32_t width, int32_t height);

// Gives an action its ID and caption; the action keeps its scripts. ScriptAction takes both only
// from its stream form, which is what groups and packages load it from.
void setActionIdentity(ScriptAction& action, int32_t id, const std::string& caption);

// A file name made from a stored name: letters, digits, '-', '_' and '.' kept, the rest '-'.
std::string safeFileStem(const std::string& name);

}  // namespace manifest

}  // namespace jig::pack
