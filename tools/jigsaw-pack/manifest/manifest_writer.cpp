// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a project back as a manifest and its assets. Every value the reader would not derive
// by itself is written, identifiers included, so that building the manifest gives the same bytes.

#include <cstdio>
#include <filesystem>
#include <set>

#include "manifest.h"
#include "manifest_names.h"
#include "pack_layer.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/errors.h"
#include "platform/core/file_contents.h"
#include "platform/core/text_encoding.h"

namespace jig::pack {

using namespace manifest;

namespace {

// --- values ---

std::string quote(const std::string& utf8) {
  // Builds a TOML basic string, in which quotes, backslashes and control characters have to be
  // escaped.
  std::string out = "\"";
  for (char ch : utf8) {
    // Unsigned, since a plain char can be negative: the bytes of a UTF-8 letter would then pass
    // for control characters below 0x20.
    const auto c = static_cast<uint8_t>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

// Stored text is bytes: UTF-8 is written as it is, anything else as the Windows-1252 text it is.
std::string textValue(const std::string& bytes) {
  if (isValidUtf8(bytes)) return quote(bytes);
  // A lone byte 0xE9, say, is not valid UTF-8; the cp1252 key tells it from the same letter stored
  // as the two bytes 0xC3 0xA9.
  return "{ cp1252 = " + quote(displayText(bytes)) + " }";
}

// 64 bits hold both the signed and the unsigned 32-bit fields, so 0xFFFFFFFF stays 4294967295 and
// does not turn into -1.
std::string tomlInteger(int64_t v) { return std::to_string(v); }

std::string tomlHex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

// A flag byte may hold more than 0 or 1; a 2 is written as the number 2, since true would bring it
// back as 1.
std::string flagValue(uint8_t v) { return v == 0 ? "false" : v == 1 ? "true" : tomlInteger(v); }

std::string intList(const std::vector<uint32_t>& ids) {
  std::string out = "[";
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + tomlInteger(ids[i]);
  return out + "]";
}

// Two digits for a byte, the high half first: 0x0A, 0xFF gives 0aff.
std::string hexBytes(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Picks the plainest form that keeps the argument: a number, a text, or its kind with the bytes in
// hex. An integer argument that is not exactly 4 bytes long also takes the hex form, as a plain
// number would lose its length.
std::string paramValue(const ScriptArgument& item) {
  if (item.kind == argument_kind::kInteger && item.data.size() == 4) {
    // The bytes are put together lowest first, whatever the byte order of the machine. FF FF FF FF
    // gives 0xFFFFFFFF, written as -1 through the cast to a signed type.
    const uint32_t v = uint32_t(item.data[0]) | (uint32_t(item.data[1]) << 8) |
                       (uint32_t(item.data[2]) << 16) | (uint32_t(item.data[3]) << 24);
    return tomlInteger(static_cast<int32_t>(v));
  }
  const std::string text(item.data.begin(), item.data.end());
  if (item.kind == argument_kind::kText) return textValue(text);
  return "{ kind = " + tomlInteger(item.kind) + ", hex = \"" + hexBytes(item.data) + "\" }";
}

std::string scriptValue(const ScriptCall& script) {
  const ScriptArguments& params = script.arguments();
  if (params.count() == 0) return tomlInteger(script.id());
  std::string out = "{ id = " + tomlInteger(script.id()) + ", params = [";
  for (int32_t i = 0; i < params.count(); ++i) out += (i ? ", " : "") + paramValue(params.at(i));
  return out + "] }";
}

// Written inline, so that it can stand inside the one-line tables of actions() as well as behind a
// key of its own.
std::string scriptList(const ScriptAction& action) {
  std::string out = "[";
  for (int32_t i = 0; i < action.scriptCount(); ++i) out += (i ? ", " : "") + scriptValue(action.scripts(i));
  return out + "]";
}

// --- output ---

// Key/value lines of the top level come before every table, as TOML requires.
class TomlWriter {
 public:
  // Can be called at any time, even after a section was opened: the line goes into its own buffer,
  // not into the table that is open. tableArray needs this for its empty lists.
  void root(const std::string& key, const std::string& value) { m_root += key + " = " + value + "\n"; }
  void rootComment(const std::string& text) { m_root += "# " + text + "\n"; }
  void section(const std::string& name) { m_body += "\n[" + name + "]\n"; }
  void arraySection(const std::string& name) { m_body += "\n[[" + name + "]]\n"; }
  void key(const std::string& key, const std::string& value) { m_body += key + " = " + value + "\n"; }
  // Adds no line break; the caller brings its own.
  void raw(const std::string& text) { m_body += text; }
  std::string text() const { return m_root + m_body; }

 private:
  std::string m_root;
  std::string m_body;
};

// Writes the asset files and hands out their names. One instance serves the whole manifest,
// because names are kept apart only through m_used.
class AssetWriter {
 public:
  explicit AssetWriter(std::string dir) : m_dir(std::move(dir)) {}

  // Writes the bytes as folder/stem.ext (made unique) and returns that relative path.
  std::string write(const std::string& folder, std::string stem, const std::string& ext, const void* data,
                    size_t size) {
    if (stem.empty()) stem = "file";
    // Two JPEG pictures named cat become pictures/cat.jpg and pictures/cat-2.jpg. Only names
    // handed out by this object count, not files already in the folder.
    std::string name = folder + "/" + stem + ext;
    for (int n = 2; m_used.count(name); ++n) name = folder + "/" + stem + "-" + std::to_string(n) + ext;
    m_used.insert(name);
    std::filesystem::create_directories(m_dir + "/" + folder);
    atomicWriteFile(m_dir + "/" + name, data, size);
    files.push_back(name);
    return name;
  }
  std::string write(const std::string& folder, const std::string& stem, const std::string& ext,
                    const std::vector<uint8_t>& bytes) {
    return write(folder, stem, ext, bytes.data(), bytes.size());
  }

  std::vector<std::string> files;

 private:
  std::string m_dir;
  std::set<std::string> m_used;
};

// Goes by the content, so a wrong extension in the stored name does not carry over to the file.
std::string pictureExt(const std::vector<uint8_t>& b) {
  switch (detectPictureFormat(b.data(), b.size())) {
    case PictureFormat::Jpeg:
      return ".jpg";
    case PictureFormat::Gif:
      return ".gif";
    case PictureFormat::Bmp:
      return ".bmp";
    case PictureFormat::Ico:
      return ".ico";
    case PictureFormat::Png:
      return ".png";
    default:
      return ".bin";
  }
}

std::string soundExt(const std::vector<uint8_t>& b) {
  auto starts = [&b](std::initializer_list<uint8_t> magic) {
    // The length is checked first, as the data may be shorter than the pattern.
    return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
  };
  // RIFF is a container for other data too, so the form name at offset 8, behind the 4-byte
  // length, has to match as well.
  if (starts({'R', 'I', 'F', 'F'}) && b.size() >= 12 && b[8] == 'W' && b[9] == 'A' && b[10] == 'V')
    return ".wav";
  if (starts({'M', 'T', 'h', 'd'})) return ".mid";
  // An MP3 starts with an ID3 tag or directly with a frame, whose first 11 bits are set: FF FB
  // passes, since FB & E0 is E0.
  if (starts({'I', 'D', '3'}) || (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0)) return ".mp3";
  if (starts({0x30, 0x26, 0xB2, 0x75})) return ".wma";
  return ".bin";
}

// Makes a file stem of a stored name, which may hold a path with either kind of slash:
// C:\pics\cat.old.jpg leaves cat.old. A dot in front is kept, so .cat does not become empty. The
// fallback steps in when the stem comes out empty.
std::string stemOf(const std::string& name, const std::string& fallback) {
  std::string base = name;
  const size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base.erase(0, slash + 1);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  const std::string stem = safeFileStem(displayText(base));
  return stem.empty() ? fallback : stem;
}

// --- the parts ---

struct ManifestWriter {
  // Project and options are held by reference and must outlive the writer. The four fields are
  // filled by position in writeManifest, so their order matters.
  const PuzzleProject& p;
  const UnpackOptions& o;
  TomlWriter out;
  AssetWriter assets;

  // A [[name]] table for each entry. An empty list is written as `name = []`: without the key the
  // reader would take its own default.
  template <class List, class WriteKeys>
  void tableArray(const std::string& name, const List& entries, WriteKeys writeKeys) {
    if (entries.empty()) out.root(name, "[]");
    for (const auto& entry : entries) {
      out.arraySection(name);
      writeKeys(entry);
    }
  }

  // Writes the single values: first the keys above all tables, then one table for each group. An
  // asset is written to disk while its line is put together, and an asset without data gets no
  // line at all.
  void topLevel() {
    out.rootComment("Puzzle package manifest; build it with: jigsaw-pack build manifest.toml -o OUT.jigpkg");
    out.root("seed", tomlInteger(o.seed));
    out.root("title", textValue(p.title.title));
    if (!p.icon.bytes().empty())
      out.root("icon", quote(assets.write("art", "icon", ".ico", p.icon.bytes())));
    if (p.aboutPicture.bytes().size() > 0)
      out.root("about_picture", quote(assets.write("art", "about", pictureExt(p.aboutPicture.bytes()),
                                                   p.aboutPicture.bytes())));
    if (!p.splash.empty())
      out.root("splash",
               quote(assets.write("art", "splash", pictureExt(p.splash.jpegData()), p.splash.jpegData())));
    // Only the lowest bit counts here: 3 is written as true, 2 as false.
    out.root("no_high_scores", flagValue(p.noHighScores & 1));
    const char* order = pictureOrderName(p.pictureOrder);
    out.root("picture_order", order ? quote(order) : tomlInteger(p.pictureOrder));
    if (o.keepTemplates && p.pieceTemplateData.bytes().size() > 0)
      out.root("piece_templates",
               quote(assets.write("templates", "templates", ".qvjc", p.pieceTemplateData.bytes())));

    out.section("window");
    out.key("style", tomlInteger(p.windowStyle));
    out.key("position", tomlInteger(p.position));
    out.key("sound_on", flagValue(p.soundOn));
    const PuzzleArea& a = p.puzzleArea;
    if (a.left || a.top || a.width || a.height)
      out.key("puzzle_area", "{ left = " + tomlInteger(a.left) + ", top = " + tomlInteger(a.top) +
                                 ", width = " + tomlInteger(a.width) + ", height = " + tomlInteger(a.height) + " }");
    if (!p.skinBitmapOld.bytes().empty())
      out.key("old_skin_bitmap", quote(assets.write("skins", "old-skin", ".bmp", p.skinBitmapOld.bytes())));

    out.section("pieces");
    out.key("default_scale", tomlInteger(p.defaultScale));
    out.key("magnet", tomlInteger(p.snapDistance));
    out.key("min", tomlInteger(p.numPiecesMin));
    out.key("max", tomlInteger(p.numPiecesMax));
    out.key("store_cut", flagValue(p.storeCut));
    out.key("no_rotation", flagValue(p.noPieceRotation));
    out.key("no_shadow", flagValue(p.noPieceShadow));
    out.key("flat", flagValue(p.flatPiece));
    out.key("use_stored_shapes", flagValue(p.useStoredShapes));
    out.key("cutter_color", tomlInteger(p.cutterColor));
    out.key("cutter_flag", tomlInteger(p.cutterFlag));

    out.section("time_trial");
    out.key("enabled", flagValue(p.timeTrial));
    out.key("seconds", tomlInteger(p.timeTrialTicks));

    out.section("background_defaults");
    out.key("mode", tomlInteger(p.backgroundMode));
    out.key("param", tomlInteger(p.backgroundParam));

    out.section("start");
    out.key("background", tomlInteger(p.backgroundIndex));
    out.key("skin", tomlInteger(p.skinIndex));
  }

  // Levels and background settings are written on the pictures themselves when the reader would
  // rebuild the same lists from them, and as lists of their own otherwise. The pictures are sorted
  // by role first to find that out.
  void pictures() {
    std::vector<const ProjectPicture*> puzzles;
    std::vector<const ProjectPicture*> backgrounds;
    for (const auto& picture : p.pictures) {
      const PictureRole role = roleOfId(picture->id);
      if (role == PictureRole::Puzzle) puzzles.push_back(picture.get());
      if (role == PictureRole::Background) backgrounds.push_back(picture.get());
    }
    // The reader adds one level for each puzzle picture, in picture order, so both the count and
    // the order of the IDs have to agree. Levels for B, A with pictures A, B match in count but
    // not in order and go into picture_levels.
    bool levelsEmbedded = p.pictureLevels.size() == puzzles.size();
    for (size_t i = 0; levelsEmbedded && i < puzzles.size(); ++i)
      levelsEmbedded = p.pictureLevels[i].pictureId == puzzles[i]->id;
    bool backgroundsEmbedded = p.backgrounds.size() == backgrounds.size();
    for (size_t i = 0; backgroundsEmbedded && i < backgrounds.size(); ++i)
      backgroundsEmbedded = p.backgrounds[i].pictureId == backgrounds[i]->id;

    // One index for each role, as puzzle and background pictures may alternate in the list.
    size_t puzzleIndex = 0;
    size_t backgroundIndex = 0;
    for (const auto& picture : p.pictures) {
      const PictureRole role = roleOfId(picture->id);
      out.arraySection("pictures");
      // No role is written, because the reader takes it from a nonzero ID.
      out.key("id", tomlInteger(picture->id));
      out.key("name", textValue(picture->name));
      const std::string folder = role == PictureRole::Background ? "backgrounds" : "pictures";
      out.key("file", quote(assets.write(folder, stemOf(picture->name, "picture-" + tomlInteger(picture->id)),
                                         pictureExt(picture->data.bytes()), picture->data.bytes())));
      if (role == PictureRole::Puzzle && levelsEmbedded) {
        const PicturePieceRange& level = p.pictureLevels[puzzleIndex++];
        out.key("pieces", "{ min = " + tomlInteger(level.numPiecesMin) + ", max = " + tomlInteger(level.numPiecesMax) + " }");
        // Left out when 0, the reader's own default.
        if (level.storeCut) out.key("store_cut", flagValue(level.storeCut));
      }
      if (role == PictureRole::Background && backgroundsEmbedded) {
        const BackgroundSettings& background = p.backgrounds[backgroundIndex++];
        out.key("mode", tomlInteger(background.mode));
        out.key("param", tomlInteger(background.param));
      }
    }
    // The key alone, even with an empty list, stops the reader from deriving a level for each
    // puzzle picture.
    if (!levelsEmbedded)
      tableArray("picture_levels", p.pictureLevels, [&](const PicturePieceRange& level) {
        out.key("picture", tomlInteger(level.pictureId));
        out.key("min", tomlInteger(level.numPiecesMin));
        out.key("max", tomlInteger(level.numPiecesMax));
        out.key("store_cut", flagValue(level.storeCut));
      });
    if (!backgroundsEmbedded)
      tableArray("background_settings", p.backgrounds, [&](const BackgroundSettings& background) {
        out.key("picture", tomlInteger(background.pictureId));
        out.key("mode", tomlInteger(background.mode));
        out.key("param", tomlInteger(background.param));
      });
  }

  void sounds() {
    // The format table rides on the sounds when its entries follow them in order, one at most
    // per sound.
    std::vector<int32_t> formatOf(p.sounds.size(), -1);
    bool embedded = true;
    // Sounds 5, 8, 9 with formats for 5 and 9 give a code, -1 and a code. With formats for 9 and
    // then 5, the search for 5 starts behind 9, finds nothing and the table is written separately.
    // A second format for one sound has the same effect, as next moves past each match.
    size_t next = 0;
    for (int32_t i = 0; embedded && i < p.soundFormats.count(); ++i) {
      const SoundFormatEntry* e = p.soundFormats.at(i);
      while (next < p.sounds.size() && p.sounds[next]->id != e->soundId) ++next;
      if (next == p.sounds.size())
        embedded = false;
      else
        formatOf[next++] = e->formatCode;
    }
    auto formatValue = [](uint8_t code) {
      const char* name = soundFormatName(code);
      return name ? quote(name) : tomlInteger(code);
    };
    for (size_t i = 0; i < p.sounds.size(); ++i) {
      const SoundClipData& sound = *p.sounds[i];
      out.arraySection("sounds");
      out.key("id", tomlInteger(sound.id));
      out.key("name", textValue(sound.name));
      out.key("file", quote(assets.write("sounds", stemOf(sound.name, "sound-" + tomlInteger(sound.id)),
                                         soundExt(sound.data.bytes()), sound.data.bytes())));
      if (embedded && formatOf[i] >= 0) out.key("format", formatValue(uint8_t(formatOf[i])));
    }
    // Happens only when some format found no sound, so the list has at least one entry and needs
    // no empty form.
    if (!embedded)
      for (int32_t i = 0; i < p.soundFormats.count(); ++i) {
        out.arraySection("sound_formats");
        out.key("sound", tomlInteger(p.soundFormats.at(i)->soundId));
        out.key("format", formatValue(p.soundFormats.at(i)->formatCode));
      }

    // The event_sounds table names its slots and the reader makes a record for each name, so this
    // form fits only a full list with slot i at index i.
    bool canonical = p.eventSounds.size() == size_t(kEventSoundSlots);
    for (size_t i = 0; canonical && i < p.eventSounds.size(); ++i) canonical = p.eventSounds[i].slot == i;
    if (canonical) {
      // Written even when all slots are empty: the table makes the reader replace its list.
      out.section("event_sounds");
      for (size_t i = 0; i < p.eventSounds.size(); ++i)
        if (!p.eventSounds[i].soundIDs.empty())
          out.key(kEventSlotNames[i], intList(p.eventSounds[i].soundIDs));
    } else {
      tableArray("event_sound_slots", p.eventSounds, [&](const EventSounds& slot) {
        out.key("slot", tomlInteger(slot.slot));
        out.key("sounds", intList(slot.soundIDs));
      });
    }
  }

  // The keys of one menu item, those that differ from what the reader would assume.
  static std::vector<std::pair<std::string, std::string>> menuKeys(const MenuEntry& item,
                                                                   uint8_t parentPopup, uint32_t parentID) {
    // Returned as pairs because the same keys are written in two layouts: as lines by menu, and
    // inside one-line tables by inlineItem.
    std::vector<std::pair<std::string, std::string>> keys;
    // The ID is written in any case, so the list is never empty and inlineItem can put a comma
    // before items.
    keys.emplace_back("id", tomlInteger(item.id));
    if (!item.caption.empty()) keys.emplace_back("caption", textValue(item.caption));
    if (item.name != item.caption) keys.emplace_back("name", textValue(item.name));
    // The popup state is taken over from the parent: with a parent at 1, an item at 1 gets no key
    // and one at 0 gets popup = false.
    if (item.inPopup != parentPopup) keys.emplace_back("popup", flagValue(item.inPopup));
    if (item.visible != 1) keys.emplace_back("visible", flagValue(item.visible));
    // An ID of -1 without arguments counts as no action.
    if (item.action && (item.action->id() != -1 || item.action->arguments().count() > 0))
      keys.emplace_back("action", scriptValue(*item.action));
    if (item.parentId != parentID) keys.emplace_back("parent", tomlInteger(item.parentId));
    if (item.extra != 0) keys.emplace_back("extra", tomlInteger(item.extra));
    return keys;
  }

  // Recurses through the whole submenu; each child is compared with this item's popup state and
  // ID. The result holds no line break, so it fits the layout of menu, one child to a line.
  static std::string inlineItem(const MenuEntry& item, uint8_t parentPopup, uint32_t parentID) {
    std::string out = "{ ";
    bool first = true;
    for (const auto& [k, v] : menuKeys(item, parentPopup, parentID)) {
      out += (first ? "" : ", ") + k + " = " + v;
      first = false;
    }
    if (!item.children.empty()) {
      out += ", items = [";
      for (size_t i = 0; i < item.children.size(); ++i)
        out += (i ? ", " : "") + inlineItem(*item.children[i], item.inPopup, item.id);
      out += "]";
    }
    return out + " }";
  }

  void menu() {
    tableArray("menu", p.menuTree, [&](const std::unique_ptr<MenuEntry>& item) {
      // A top item has no parent, so it is compared with popup 0 and parent 0.
      for (const auto& [k, v] : menuKeys(*item, 0, 0)) out.key(k, v);
      if (item->children.empty()) return;
      // The array is spread over lines, one child each; the comma after the last is allowed in
      // TOML arrays.
      out.raw("items = [\n");
      for (const auto& child : item->children)
        out.raw("  " + inlineItem(*child, item->inPopup, item->id) + ",\n");
      out.raw("]\n");
    });
  }

  // The lists go out in the same order as readSkins reads them. Numbers left out when 0 are those
  // for which the reader assumes 0.
  void skins() {
    for (const auto& skin : p.skins) {
      out.arraySection("skins");
      out.key("id", tomlInteger(skin->id));
      out.key("style", tomlInteger(skin->windowStyle));
      if (!skin->bitmap.bytes().empty())
        out.key("bitmap",
                quote(assets.write("skins", "skin-" + tomlInteger(skin->id), ".bmp", skin->bitmap.bytes())));
      if (skin->extra) out.key("extra", tomlInteger(skin->extra));
      if (!skin->buttonIDs.empty()) out.key("buttons", intList(skin->buttonIDs));
      out.key("area", "{ left = " + tomlInteger(skin->left) + ", top = " + tomlInteger(skin->top) +
                          ", width = " + tomlInteger(skin->width) + ", height = " + tomlInteger(skin->height) +
                          ", extra = " + tomlInteger(skin->areaExtra) + " }");
      if (skin->tail) out.key("tail", tomlInteger(skin->tail));
    }
    for (const auto& b : p.skinButtons) {
      out.arraySection("skin_buttons");
      out.key("id", tomlInteger(b->id));
      out.key("left", tomlInteger(b->left));
      out.key("top", tomlInteger(b->top));
      // Needed even beside pictures, as an array kept as raw bytes has no size of its own.
      out.key("width", tomlInteger(b->width));
      out.key("height", tomlInteger(b->height));
      out.key("kind", tomlInteger(b->kind));
      if (b->tail) out.key("tail", tomlInteger(b->tail));
      // The same four keys as in readSkins; a state without bytes is skipped and reads back as
      // empty.
      const std::pair<const char*, const std::vector<uint8_t>*> arrays[4] = {
          {"normal", &b->normal}, {"up", &b->up}, {"down", &b->down}, {"other", &b->other}};
      for (const auto& [key, bytes] : arrays) {
        if (bytes->empty()) continue;
        const std::string stem = "button-" + tomlInteger(b->id) + "-" + key;
        // A pixel array of the button's size is a picture; anything else is kept as raw bytes.
        if (std::optional<Bitmap32> bmp = pixelBitmap(*bytes, b->width, b->height))
          out.key(key, quote(assets.write("buttons", stem, ".png", encodePng(*bmp))));
        else
          out.key(key, quote(assets.write("buttons", stem, ".bin", *bytes)));
      }
    }
    for (const auto& a : p.buttonActions) {
      out.arraySection("button_actions");
      out.key("id", tomlInteger(a->id));
      out.key("button", tomlInteger(a->buttonId));
      if (a->script) out.key("script", scriptValue(*a->script));
      if (a->extra) out.key("extra", tomlInteger(a->extra));
    }
    for (const auto& c : p.clockDisplays) {
      out.arraySection("clock_displays");
      out.key("id", tomlInteger(c->id));
      out.key("skin", tomlInteger(c->skinId));
      out.key("left", tomlInteger(c->left));
      out.key("top", tomlInteger(c->top));
      out.key("width", tomlInteger(c->width));
      out.key("height", tomlInteger(c->height));
      out.key("transparent", flagValue(c->transparent));
      out.key("flag", tomlInteger(c->flag));
      out.key("color", tomlInteger(c->color));
      std::string style = "[";
      // Collects the bits that have a name, and doubles as the sign that a comma is due. If a bit
      // is left over, known differs from the style and the number is written, since a list of
      // names would drop that bit.
      uint8_t known = 0;
      for (const StyleBit& s : kFontStyles)
        if (c->font.style & s.bit) {
          style += (known ? ", " : "") + quote(s.name);
          known |= s.bit;
        }
      style = known == c->font.style ? style + "]" : tomlInteger(c->font.style);
      out.key("font", "{ name = " + textValue(c->font.name) + ", height = " + tomlInteger(c->font.height) +
                          ", size = " + tomlInteger(c->font.size) + ", style = " + style +
                          ", color = " + tomlInteger(c->font.color) + " }");
      if (!c->data.bytes().empty())
        out.key("data", quote(assets.write("clocks", "clock-" + tomlInteger(c->id), ".bin", c->data.bytes())));
    }
  }

  // Banners and containers are matched by ID when read, so the IDs written here tie them together;
  // the order inside a container is that of its members.
  void banners() {
    for (int32_t i = 0; i < p.banners.count(); ++i) {
      const Banner& b = *p.banners.at(i);
      out.arraySection("banners");
      out.key("id", tomlInteger(b.id()));
      out.key("name", textValue(b.name()));
      out.key("url", textValue(b.url()));
      out.key("left", tomlInteger(b.left()));
      out.key("top", tomlInteger(b.top()));
      out.key("event", tomlInteger(b.eventId()));
      out.key("interval", tomlInteger(b.interval()));
      // Written even when the content shows it, because the stored type may differ from the format
      // of the data.
      const char* type = bannerTypeName(uint8_t(b.typeData()));
      out.key("type", type ? quote(type) : tomlInteger(uint8_t(b.typeData())));
      out.key("file", quote(assets.write("banners", stemOf(b.name(), "banner-" + tomlInteger(b.id())),
                                         pictureExt(b.data().bytes()), b.data().bytes())));
    }
    for (int32_t i = 0; i < p.bannerContainers.count(); ++i) {
      const BannerSlot& c = *p.bannerContainers.at(i);
      out.arraySection("banner_containers");
      out.key("id", tomlInteger(c.id()));
      out.key("name", textValue(c.name()));
      out.key("skin", tomlInteger(c.skinId()));
      std::vector<uint32_t> ids;
      for (int32_t k = 0; k < c.count(); ++k) ids.push_back(c.at(k)->id());
      out.key("banners", intList(ids));
      out.key("left", tomlInteger(c.left()));
      out.key("top", tomlInteger(c.top()));
    }
  }

  // Groups are tables with an array of one-line actions, while the three fixed lists are tables of
  // their own with the same three values.
  void actions() {
    for (const auto& group : p.actionGroups) {
      out.arraySection("action_groups");
      out.key("caption", textValue(group->caption()));
      out.raw("actions = [\n");
      for (int32_t i = 0; i < group->actionCount(); ++i) {
        const ScriptAction& a = group->actions(i);
        out.raw("  { id = " + tomlInteger(a.id()) + ", caption = " + textValue(a.caption()) +
                ", scripts = " + scriptList(a) + " },\n");
      }
      out.raw("]\n");
    }
    const std::pair<const char*, const ScriptAction*> lists[] = {{"start_actions", &p.startActions},
                                                                {"close_actions", &p.closeActions},
                                                                {"win_actions", &p.winActions}};
    for (const auto& [key, action] : lists) {
      if (PuzzleProject::actionIsEmpty(*action)) continue;
      out.section(key);
      out.key("id", tomlInteger(action->id()));
      out.key("caption", textValue(action->caption()));
      out.key("scripts", scriptList(*action));
    }
  }

  void rest() {
    const HighScoreEntryLayout& h = p.highscoreEntry;
    out.section("high_score_entry");
    out.key("enabled", flagValue(h.enabled));
    out.key("show_list_after", flagValue(h.showListAfter));
    out.key("html", textValue(h.html));
    out.key("width", tomlInteger(h.width));
    out.key("height", tomlInteger(h.height));

    // A cut computed while writing is computed again by the build.
    if (!p.storeCut && p.savedCols >= 1 && p.savedRows >= 1) {
      // Both counts have to be at least 1 here, so a project without a saved cut gets no table.
      out.section("stored_cut");
      out.key("cols", tomlInteger(p.savedCols));
      out.key("rows", tomlInteger(p.savedRows));
      out.key("pieces", quote(assets.write("cuts", "stored", ".bin", p.savedPieces.bytes())));
    }
    for (const auto& cut : p.pictureCuts) {
      out.arraySection("picture_cuts");
      out.key("picture", tomlInteger(cut->pictureId));
      out.key("cols", tomlInteger(cut->cols));
      out.key("rows", tomlInteger(cut->rows));
      out.key("pieces",
              quote(assets.write("cuts", "picture-" + tomlInteger(cut->pictureId), ".bin", cut->pieces.bytes())));
    }
    for (const PictureEdgeCodes& shapes : p.pictureShapes) {
      out.arraySection("picture_shapes");
      out.key("picture", tomlInteger(shapes.pictureId));
      // Eight codes to a line. With nine, a line break comes before codes 0 and 8, and a comma and
      // a break before the closing bracket; without any the result is [].
      std::string codes = "[";
      for (size_t i = 0; i < shapes.codes.size(); ++i)
        codes += std::string(i ? "," : "") + (i % 8 == 0 ? "\n  " : " ") + tomlHex(shapes.codes[i]);
      out.key("codes", codes + (shapes.codes.empty() ? "]" : ",\n]"));
    }
    // The writer makes the preview from the first puzzle picture; only without one is it kept.
    if (p.puzzlePictureCount() == 0 && (!p.preview.empty() || p.previewCols || p.previewRows)) {
      out.section("preview");
      out.key("cols", tomlInteger(p.previewCols));
      out.key("rows", tomlInteger(p.previewRows));
      // Columns and rows can be set without a bitmap; the bitmap line is then left out.
      if (!p.preview.empty())
        out.key("bitmap", quote(assets.write("art", "preview", ".bmp", encodeBmp(p.preview, 24))));
    }
  }
};

}  // namespace

// Writes the assets as the parts run and the manifest last, when the files it names have been
// written. The order of the calls fixes the order of the tables, the numbers added to repeated
// asset names and the order of the returned list.
std::vector<std::string> writeManifest(const PuzzleProject& project, const UnpackOptions& options) {
  std::filesystem::create_directories(options.outputDir);
  ManifestWriter w{project, options, {}, AssetWriter(options.outputDir)};
  w.topLevel();
  w.pictures();
  w.sounds();
  w.menu();
  w.skins();
  w.banners();
  w.actions();
  w.rest();
  const std::string text = w.out.text();
  atomicWriteFile(options.outputDir + "/manifest.toml", text.data(), text.size());
  std::vector<std::string> files = {"manifest.toml"};
  files.insert(files.end(), w.assets.files.begin(), w.assets.files.end());
  return files;
}

}  // namespace jig::pack
