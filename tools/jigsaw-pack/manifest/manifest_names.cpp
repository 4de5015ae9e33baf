// SPDX-License-Identifier: GPL-2.0-or-later
#include "manifest_names.h"

#include <cstring>

#include "pack_layer.h"
#include "platform/core/stream_io.h"
#include "scripts/script_ids.h"

namespace jig::pack {

namespace manifest {

namespace {

// Translates between the names a manifest spells out and the numbers a package stores, and
// converts text, pixels and file names on the way. Small name lists are read in both directions by
// codeOf and nameOf: a name's code is its position plus the list's first code, so with first 1 the
// third name is 3. Unknown names and characters come back as nullopt or nullptr, which leaves the
// error message to the caller. The functions share nothing but constant tables, so they can be
// called in any order.
template <size_t N>
std::optional<uint8_t> codeOf(const char* const (&names)[N], std::string_view name, uint8_t first) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<uint8_t>(first + i);
  return std::nullopt;
}

// The lower bound is tested first because code - first would otherwise go negative; past the last
// name the result is nullptr.
template <size_t N>
const char* nameOf(const char* const (&names)[N], uint8_t code, uint8_t first) {
  if (code < first || size_t(code - first) >= N) return nullptr;
  return names[code - first];
}

// Position decides the code in these three lists, so a new name can only go at the end.
const char* const kSoundFormats[] = {"wav", "midi", "wma", "mp3"};
const char* const kPictureOrders[] = {"choose", "sequence", "random"};
const char* const kBannerTypes[] = {"jpg", "bmp", "gif"};

struct NamedScriptId {
  int32_t id;
  const char* name;
};
// Each entry carries its own ID, so the order here has no meaning.
const NamedScriptId kScriptIds[] = {
    {script_id::kClose, "close"},
    {script_id::kNone, "none"},
    {script_id::kOpenGame, "open_game"},
    {script_id::kSaveGame, "save_game"},
    {script_id::kExit, "exit"},
    {script_id::kHelp, "help"},
    {script_id::kAbout, "about"},
    {script_id::kShowPicture, "show_picture"},
    {script_id::kAutoSolve, "auto_solve"},
    {script_id::kSound, "sound"},
    {script_id::kSelectSkin, "select_skin"},
    {script_id::kOnePieceSolve, "solve_one_piece"},
    {script_id::kOpenHidden, "open_hidden"},
    {script_id::kHighScores, "high_scores"},
    {script_id::kShowHtml, "show_html"},
    {script_id::kPlayPicture, "play_picture"},
    {script_id::kNewGame, "new_game"},
    {script_id::kExitNoConfirm, "exit_no_confirm"},
    {script_id::kOpenDocument, "open_document"},
    {script_id::kPlayAgainPrompt, "play_again_prompt"},
    {script_id::kAutoSolveNoConfirm, "auto_solve_no_confirm"},
    {script_id::kTimer, "clock"},
    {script_id::kSavePicture, "save_picture"},
    {script_id::kMakeExecutable, "make_executable"},
    {script_id::kDifficulty, "difficulty"},
    {script_id::kPause, "pause"},
    {script_id::kSelectAll, "select_all"},
    {script_id::kDeselectAll, "deselect_all"},
    {script_id::kUndo, "undo"},
    {script_id::kRedo, "redo"},
    {script_id::kGatherEdges, "gather_edges"},
    {script_id::kSpreadPieces, "spread_pieces"},
};

// Code points of 0x80..0x9F in Windows-1252; the five holes stand for themselves.
const uint16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// The index is the slot number: "quit" is slot 4 and "win" slot 6.
const char* const kEventSlotNames[10] = {"music", "event1", "event2", "event3", "quit",
                                         "lose",  "win",    "place",  "turn",   "click"};

// Each style has its own bit, so bold and underline together are 1 + 4 = 5.
const StyleBit kFontStyles[4] = {{"bold", 1}, {"italic", 2}, {"underline", 4}, {"strikeout", 8}};

std::optional<uint8_t> soundFormatCode(std::string_view name) { return codeOf(kSoundFormats, name, 1); }
const char* soundFormatName(uint8_t code) { return nameOf(kSoundFormats, code, 1); }
std::optional<uint8_t> pictureOrderCode(std::string_view name) { return codeOf(kPictureOrders, name, 0); }
const char* pictureOrderName(uint8_t code) { return nameOf(kPictureOrders, code, 0); }
std::optional<uint8_t> bannerTypeCode(std::string_view name) { return codeOf(kBannerTypes, name, 0); }
const char* bannerTypeName(uint8_t code) { return nameOf(kBannerTypes, code, 0); }

// The match is exact, including case: "undo" is found, "Undo" is not.
std::optional<int32_t> scriptIdCode(std::string_view name) {
  for (const NamedScriptId& n : kScriptIds)
    if (name == n.name) return n.id;
  return std::nullopt;
}

// Examples: 5 is a puzzle picture, 0x20000 a background, 0x20001 neither. The order of the tests
// settles ID 0.
PictureRole roleOfId(uint32_t id) {
  if (id <= 0xFFFF) return PictureRole::Puzzle;
  if ((id & 0xFFFF) == 0) return PictureRole::Background;
  return PictureRole::Other;
}

const char* roleName(PictureRole role) {
  switch (role) {
    case PictureRole::Puzzle:
      return "puzzle";
    case PictureRole::Background:
      return "background";
    default:
      return "other";
  }
}

// Decodes one character at a time to its code point, then looks for its single byte. The euro sign
// E2 82 AC starts as 2, becomes 0x82, then 0x20AC, which is entry 0 of the table and so byte 0x80.
std::optional<std::string> encodeCp1252(const std::string& utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<uint8_t>(utf8[i]);
    uint32_t cp = c;
    size_t n = 0;
    if (c >= 0xF0)
      n = 3, cp = c & 0x07;
    else if (c >= 0xE0)
      n = 2, cp = c & 0x0F;
    else if (c >= 0xC0)
      n = 1, cp = c & 0x1F;
    else if (c >= 0x80)
      return std::nullopt;  // a continuation byte cannot start a character
    // i + n is the character's last byte; a text that ends before it is refused, so the loop below
    // stays inside the string.
    if (i + n >= utf8.size() && n > 0) return std::nullopt;
    for (size_t k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    i += n + 1;
    // In these ranges Windows-1252 and Unicode agree, so U+00E9 becomes byte E9.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    bool found = false;
    for (int k = 0; k < 32; ++k)
      if (kCp1252High[k] == cp) {
        out += static_cast<char>(0x80 + k);
        found = true;
        break;
      }
    // One character without a code refuses the whole text; nothing is replaced or dropped.
    if (!found) return std::nullopt;
  }
  return out;
}

// The lowest byte goes first whatever the host's byte order: 0x11223344 gives 44 33 22 11.
std::vector<uint8_t> pixelBytes(const Bitmap32& bmp) {
  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(bmp.width()) * size_t(bmp.height()) * 4);
  for (int32_t y = 0; y < bmp.height(); ++y)
    for (int32_t x = 0; x < bmp.width(); ++x) {
      const Argb32 c = bmp.pixel(x, y);
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(c >> (8 * k)));
    }
  return bytes;
}

std::optional<Bitmap32> pixelBitmap(const std::vector<uint8_t>& bytes, int32_t width, int32_t height) {
  // The product is taken in 64 bits and bounded before the bitmap is made, so large sizes cannot
  // overflow it.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxBitmapPixels) return std::nullopt;
  if (bytes.size() != size_t(width) * size_t(height) * 4) return std::nullopt;
  Bitmap32 bmp(width, height);
  // Runs on across rows, since the array has no padding between them.
  size_t at = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x, at += 4)
      bmp.setPixel(x, y,
                   Argb32(bytes[at]) | (Argb32(bytes[at + 1]) << 8) | (Argb32(bytes[at + 2]) << 16) |
                       (Argb32(bytes[at + 3]) << 24));
  return bmp;
}

void setActionIdentity(ScriptAction& action, int32_t id, const std::string& caption) {
  // A caption block alone: it overwrites ID and caption and adds no script.
  MemoryStream s;
  writeU32(s, kActionItemHeader);
  writeU32(s, kActionItemCaptionTag);
  // The length covers the caption plus eight bytes, four of them the ID: a caption of 5 bytes
  // gives 13.
  writeU32(s, static_cast<uint32_t>(caption.size() + 8));
  writeI32(s, id);
  writeString(s, caption);
  writeU32(s, kActionItemEndTag);
  writeU32(s, 0);
  // Writing left the position at the end; the action has to read from the start.
  s.setPosition(0);
  action.readFrom(s);
}

// Works on bytes, so a two-byte UTF-8 letter becomes "--". "../a b" turns into "..-a-b" and then
// "-a-b".
std::string safeFileStem(const std::string& name) {
  std::string out;
  for (char ch : name) {
    const bool keep = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                      ch == '-' || ch == '_' || ch == '.';
    out += keep ? ch : '-';
  }
  // No hidden files and no way up the tree.
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  // Can be empty, as for "..", and different names can meet: "a b" and "a/b" both give "a-b".
  return out;
}

}  // namespace manifest

}  // namespace jig::pack
