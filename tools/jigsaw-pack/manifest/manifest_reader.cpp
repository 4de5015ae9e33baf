// SPDX-License-Identifier: GPL-2.0-or-later
// Building a project from a manifest.

#include <cstring>
#include <memory>
#include <set>

#include "manifest.h"
#include "manifest_names.h"
#include "pack_layer.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/file_contents.h"
#include "platform/core/paths.h"
#include "platform/core/random.h"
#include "toml_table_reader.h"

namespace jig::pack {

using namespace manifest;

namespace {

constexpr uint64_t kMaxManifestSize = uint64_t(16) << 20;

// An identifier the manifest gives, or a slot for one to be drawn.
struct IdSlot {
  uint32_t* id;
  bool given;
};

// Draws the missing identifiers: nonzero and unique within their list, the rule of every list
// whose IDs are not pictures'. Given ones are kept as they are, even when two are equal.
void drawMissingIDs(const std::vector<IdSlot>& slots) {
  std::set<uint32_t> used;
  for (const IdSlot& s : slots)
    if (s.given) used.insert(*s.id);
  for (const IdSlot& s : slots) {
    if (s.given) continue;
    uint32_t id = 0;
    while (id == 0 || used.count(id)) id = static_cast<uint32_t>(randomBelow(2147483647));
    *s.id = id;
    used.insert(id);
  }
}

IdSlot readId(TomlTableReader& r, uint32_t& target) {
  const std::optional<uint32_t> id = r.optIntAs<uint32_t>("id");
  target = id.value_or(0);
  return {&target, id.has_value()};
}

// A list of entries with an ID each: the fields are read entry by entry, the missing IDs drawn
// once the whole list is known.
template <class Entry, class ReadFields>
void readIdentifiedList(TomlTableReader& root, std::string_view key, std::vector<std::unique_ptr<Entry>>& out,
                        ReadFields readFields) {
  std::vector<IdSlot> ids;
  for (TomlTableReader& e : root.tables(key)) {
    auto entry = std::make_unique<Entry>();
    ids.push_back(readId(e, entry->id));
    readFields(e, entry.get());
    e.done();
    out.push_back(std::move(entry));
  }
  drawMissingIDs(ids);
}

std::string fileStem(const std::string& path) {
  std::string name = extractFileName(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The asset, checked to be a picture of that format that decodes.
Bitmap32 checkPicture(const TomlTableReader& r, std::string_view key, const ManifestAsset& asset,
                       PictureFormat format, const char* formatName) {
  if (detectPictureFormat(asset.bytes.data(), asset.bytes.size()) != format)
    r.fail(key, "\"" + asset.path + "\" is not a " + formatName + " file");
  try {
    return decodePicture(asset.bytes.data(), asset.bytes.size());
  } catch (const Error& e) {
    r.fail(key, "\"" + asset.path + "\": " + e.message());
  }
}

std::vector<uint8_t> hexBytes(const ManifestContext& ctx, const std::string& path, const std::string& hex) {
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    ctx.fail(path, "not a hexadecimal digit: '" + std::string(1, c) + "'");
  };
  if (hex.size() % 2 != 0) ctx.fail(path, "hexadecimal bytes need an even number of digits");
  std::vector<uint8_t> out;
  for (size_t i = 0; i < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
  return out;
}

// A parameter item: an integer, a text, or { kind = K, hex = "…" } for any other item.
void readParam(const ManifestContext& ctx, const std::string& path, const toml::node& node,
               ScriptArguments& parameter) {
  if (node.is_integer()) {
    const auto v = static_cast<uint32_t>(nodeIntAs<int32_t>(ctx, path, node));
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    parameter.add(argument_kind::kInteger, 4, bytes);
    return;
  }
  if (node.is_string() || (node.is_table() && node.as_table()->contains("cp1252"))) {
    const std::string text = nodeText(ctx, path, node);
    parameter.add(argument_kind::kText, std::vector<uint8_t>(text.begin(), text.end()));
    return;
  }
  const auto* t = node.as_table();
  if (!t) ctx.fail(path, "expected an integer, a string or { kind = K, hex = \"...\" }");
  TomlTableReader r(ctx, *t, path);
  const auto kind = r.requiredIntAs<int32_t>("kind");
  const std::vector<uint8_t> data = hexBytes(ctx, r.keyPath("hex"), r.optString("hex").value_or(""));
  r.done();
  parameter.add(kind, data);
}

// A script: its ID alone, or { id = N, params = [ … ] }.
void readScript(const ManifestContext& ctx, const std::string& path, const toml::node& node, ScriptCall& script) {
  if (node.is_integer()) {
    script.setId(nodeIntAs<int32_t>(ctx, path, node));
    return;
  }
  const auto* t = node.as_table();
  if (!t) ctx.fail(path, "expected a script ID or { id = N, params = [...] }");
  TomlTableReader r(ctx, *t, path);
  script.setId(r.requiredIntAs<int32_t>("id"));
  if (const toml::array* params = r.optArray("params"))
    for (size_t i = 0; i < params->size(); ++i)
      readParam(ctx, index(r.keyPath("params"), i), *params->get(i), script.parameter());
  r.done();
}

// { id, caption, scripts = [ … ] } into an action.
void readAction(TomlTableReader& r, ScriptAction& action, int32_t defaultID, bool& idGiven) {
  const std::optional<int32_t> id = r.optIntAs<int32_t>("id");
  idGiven = id.has_value();
  const std::string caption = r.text("caption", "");
  setActionIdentity(action, id.value_or(defaultID), caption);
  if (const toml::array* scripts = r.optArray("scripts"))
    for (size_t i = 0; i < scripts->size(); ++i)
      readScript(r.ctx(), index(r.keyPath("scripts"), i), *scripts->get(i), action.addScript());
  r.done();
}

std::vector<uint8_t> piecesFile(TomlTableReader& r) {
  const ManifestAsset pieces = r.file("pieces");
  return pieces.bytes;
}

// --- the parts of a manifest ---

void readTopLevel(TomlTableReader& root, PuzzleProject& p, ManifestSettings& s) {
  if (std::optional<std::string> title = root.optText("title")) p.title.title = *title;
  if (std::optional<ManifestAsset> icon = root.optFile("icon")) {
    checkPicture(root, "icon", *icon, PictureFormat::Ico, "Windows icon");
    p.icon = MemoryStream(icon->bytes.data(), int64_t(icon->bytes.size()));
  }
  if (std::optional<ManifestAsset> about = root.optFile("about_picture")) {
    checkPicture(root, "about_picture", *about, PictureFormat::Jpeg, "JPEG");
    p.aboutPicture = MemoryStream(about->bytes.data(), int64_t(about->bytes.size()));
  }
  if (std::optional<ManifestAsset> splash = root.optFile("splash")) {
    checkPicture(root, "splash", *splash, PictureFormat::Jpeg, "JPEG");
    p.splash.setJpegData(splash->bytes);
  }
  p.noHighScores = root.boolean("no_high_scores", false) ? 1 : 0;
  if (const toml::node* order = root.take("picture_order")) {
    if (const auto* name = order->as_string()) {
      const std::optional<uint8_t> code = pictureOrderCode(name->get());
      if (!code) root.fail("picture_order", "expected \"choose\", \"sequence\", \"random\" or an integer");
      p.pictureOrder = *code;
    } else {
      p.pictureOrder = nodeIntAs<uint8_t>(root.ctx(), root.keyPath("picture_order"), *order);
    }
  }
  if (std::optional<ManifestAsset> templates = root.optFile("piece_templates")) {
    p.pieceTemplateData = MemoryStream(templates->bytes.data(), int64_t(templates->bytes.size()));
    s.carriesTemplates = true;
  }
}

void readWindow(TomlTableReader& root, PuzzleProject& p) {
  std::optional<TomlTableReader> w = root.optTable("window");
  if (!w) return;
  p.windowStyle = w->integerAs<int16_t>("style", p.windowStyle);
  p.position = w->integerAs<uint8_t>("position", p.position);
  p.soundOn = w->flag("sound_on", p.soundOn);
  if (std::optional<TomlTableReader> area = w->optTable("puzzle_area")) {
    p.puzzleArea.left = area->integerAs<int32_t>("left", 0);
    p.puzzleArea.top = area->integerAs<int32_t>("top", 0);
    p.puzzleArea.width = area->integerAs<int32_t>("width", 0);
    p.puzzleArea.height = area->integerAs<int32_t>("height", 0);
    area->done();
  }
  if (std::optional<ManifestAsset> old = w->optFile("old_skin_bitmap")) {
    checkPicture(*w, "old_skin_bitmap", *old, PictureFormat::Bmp, "BMP");
    p.skinBitmapOld = MemoryStream(old->bytes.data(), int64_t(old->bytes.size()));
  }
  w->done();
}

void readPieces(TomlTableReader& root, PuzzleProject& p) {
  if (std::optional<TomlTableReader> t = root.optTable("pieces")) {
    p.defaultScale = t->integerAs<uint8_t>("default_scale", p.defaultScale);
    p.snapDistance = t->integerAs<uint8_t>("magnet", p.snapDistance);
    p.cutterColor = t->integerAs<int32_t>("cutter_color", p.cutterColor);
    p.cutterFlag = t->integerAs<uint8_t>("cutter_flag", p.cutterFlag);
    p.noPieceRotation = t->flag("no_rotation", p.noPieceRotation);
    p.noPieceShadow = t->flag("no_shadow", p.noPieceShadow);
    p.flatPiece = t->flag("flat", p.flatPiece);
    p.useStoredShapes = t->flag("use_stored_shapes", p.useStoredShapes);
    p.numPiecesMin = t->integerAs<int32_t>("min", p.numPiecesMin);
    p.numPiecesMax = t->integerAs<int32_t>("max", p.numPiecesMax);
    p.storeCut = t->flag("store_cut", p.storeCut);
    t->done();
  }
  if (std::optional<TomlTableReader> t = root.optTable("time_trial")) {
    p.timeTrial = t->flag("enabled", p.timeTrial);
    p.timeTrialTicks = t->integerAs<int32_t>("seconds", p.timeTrialTicks);
    t->done();
  }
  if (std::optional<TomlTableReader> t = root.optTable("background_defaults")) {
    p.backgroundMode = t->integerAs<int32_t>("mode", p.backgroundMode);
    // The writer follows the record with this many bytes, so it is kept small.
    p.backgroundParam = t->integerAs<int32_t>("param", p.backgroundParam, kMinOf<int32_t>, 1 << 20);
    t->done();
  }
}

PictureRole parseRole(TomlTableReader& r, const std::string& name) {
  if (name == "puzzle") return PictureRole::Puzzle;
  if (name == "background") return PictureRole::Background;
  r.fail("role", "expected \"puzzle\" or \"background\"");
}

void readPictures(TomlTableReader& root, PuzzleProject& p) {
  const bool explicitLevels = root.has("picture_levels");
  const bool explicitBackgrounds = root.has("background_settings");
  struct PendingPicture {
    ProjectPicture* picture;
    bool idGiven;
    PictureRole role;
    PicturePieceRange level;
    BackgroundSettings background;
  };
  std::vector<PendingPicture> pending;
  std::set<uint32_t> given;
  for (TomlTableReader& e : root.tables("pictures")) {
    const ManifestAsset file = e.file("file");
    checkPicture(e, "file", file, PictureFormat::Jpeg, "JPEG");
    auto picture = std::make_unique<ProjectPicture>();
    picture->name = e.text("name", fileStem(file.path));
    picture->data = MemoryStream(file.bytes.data(), int64_t(file.bytes.size()));
    const std::optional<uint32_t> id = e.optIntAs<uint32_t>("id");
    const std::optional<std::string> roleText = e.optString("role");
    PictureRole role = roleText ? parseRole(e, *roleText) : PictureRole::Puzzle;
    if (id) {
      if (!given.insert(*id).second) e.fail("id", std::to_string(*id) + " is the ID of another picture");
      const PictureRole fits = roleOfId(*id);
      // ID 0 fits both rules; only then does the role decide.
      if (*id != 0) {
        if (roleText && role != fits)
          e.fail("role", "\"" + *roleText + "\" does not fit the ID " + std::to_string(*id) + " (" +
                             roleName(fits) + ")");
        role = fits;
      }
      picture->id = *id;
    }
    PendingPicture item{
        picture.get(), id.has_value(), role, {0, 0, 50, 0, 0}, {0, p.backgroundMode, p.backgroundParam, 0}};
    if (role == PictureRole::Puzzle && !explicitLevels) {
      if (std::optional<TomlTableReader> range = e.optTable("pieces")) {
        item.level.numPiecesMin = range->requiredIntAs<int32_t>("min");
        item.level.numPiecesMax = range->requiredIntAs<int32_t>("max");
        range->done();
      }
      item.level.storeCut = e.flag("store_cut", 0);
    } else {
      const char* why = explicitLevels ? "the level entries are given by picture_levels"
                                       : "only puzzle pictures have a piece-count range";
      if (e.has("pieces")) e.fail("pieces", why);
      if (e.has("store_cut")) e.fail("store_cut", why);
    }
    if (role == PictureRole::Background && !explicitBackgrounds) {
      item.background.mode = e.integerAs<int32_t>("mode", p.backgroundMode);
      item.background.param = e.integerAs<int32_t>("param", p.backgroundParam);
    } else {
      const char* why = explicitBackgrounds ? "the background entries are given by background_settings"
                                            : "only background pictures have a drawing mode";
      if (e.has("mode")) e.fail("mode", why);
      if (e.has("param")) e.fail("param", why);
    }
    e.done();
    p.pictures.push_back(std::move(picture));
    pending.push_back(item);
  }
  // Drawn once every given ID is in the list, so that none is drawn twice.
  for (PendingPicture& item : pending)
    if (!item.idGiven)
      item.picture->id =
          p.newPictureId(item.role == PictureRole::Puzzle ? kPictureKindPuzzle : kPictureKindBackground);
  for (PendingPicture& item : pending) {
    if (item.role == PictureRole::Puzzle) {
      ++p.puzzleCount;
      if (!explicitLevels) {
        item.level.pictureId = item.picture->id;
        p.pictureLevels.push_back(item.level);
      }
    } else if (item.role == PictureRole::Background) {
      ++p.backgroundCount;
      if (!explicitBackgrounds) {
        item.background.pictureId = item.picture->id;
        p.backgrounds.push_back(item.background);
      }
    }
  }

  for (TomlTableReader& e : root.tables("picture_levels")) {
    PicturePieceRange level;
    level.pictureId = e.requiredIntAs<uint32_t>("picture");
    level.numPiecesMin = e.requiredIntAs<int32_t>("min");
    level.numPiecesMax = e.requiredIntAs<int32_t>("max");
    level.storeCut = e.flag("store_cut", 0);
    e.done();
    p.pictureLevels.push_back(level);
  }
  for (TomlTableReader& e : root.tables("background_settings")) {
    BackgroundSettings background;
    background.pictureId = e.requiredIntAs<uint32_t>("picture");
    background.mode = e.integerAs<int32_t>("mode", p.backgroundMode);
    background.param = e.integerAs<int32_t>("param", p.backgroundParam);
    e.done();
    p.backgrounds.push_back(background);
  }
}

uint8_t readFormatCode(TomlTableReader& r, std::string_view key) {
  const toml::node* node = r.take(key);
  if (!node) r.ctx().fail(r.path(), "missing key \"" + std::string(key) + "\"");
  if (const auto* name = node->as_string()) {
    const std::optional<uint8_t> code = soundFormatCode(name->get());
    if (!code) r.fail(key, "expected \"wav\", \"midi\", \"wma\", \"mp3\" or an integer");
    return *code;
  }
  return nodeIntAs<uint8_t>(r.ctx(), r.keyPath(key), *node);
}

void readSounds(TomlTableReader& root, PuzzleProject& p) {
  const bool explicitFormats = root.has("sound_formats");
  std::set<uint32_t> given;
  for (TomlTableReader& e : root.tables("sounds")) {
    auto sound = std::make_unique<SoundClipData>();
    sound->id = e.requiredIntAs<uint32_t>("id");
    if (!given.insert(sound->id).second)
      e.fail("id", std::to_string(sound->id) + " is the ID of another sound");
    const ManifestAsset file = e.file("file");
    sound->name = e.text("name", extractFileName(file.path));
    sound->data = MemoryStream(file.bytes.data(), int64_t(file.bytes.size()));
    if (e.has("format")) {
      if (explicitFormats) e.fail("format", "the sound formats are given by sound_formats");
      p.soundFormats.add(sound->id, readFormatCode(e, "format"));
    }
    e.done();
    p.sounds.push_back(std::move(sound));
  }
  for (TomlTableReader& e : root.tables("sound_formats")) {
    const auto id = e.requiredIntAs<uint32_t>("sound");
    p.soundFormats.add(id, readFormatCode(e, "format"));
    e.done();
  }

  if (root.has("event_sounds") && root.has("event_sound_slots"))
    root.fail("event_sound_slots", "give either event_sounds or event_sound_slots");
  if (std::optional<TomlTableReader> t = root.optTable("event_sounds")) {
    p.eventSounds.clear();
    for (uint32_t slot = 0; slot < uint32_t(kEventSoundSlots); ++slot) {
      EventSounds rec;
      rec.slot = slot;
      rec.soundIDs = t->intArrayAs<uint32_t>(kEventSlotNames[slot]);
      p.eventSounds.push_back(std::move(rec));
    }
    t->done();
  }
  if (root.has("event_sound_slots")) {
    p.eventSounds.clear();
    for (TomlTableReader& e : root.tables("event_sound_slots")) {
      EventSounds rec;
      rec.slot = e.requiredIntAs<uint32_t>("slot");
      rec.soundIDs = e.intArrayAs<uint32_t>("sounds");
      e.done();
      p.eventSounds.push_back(std::move(rec));
    }
  }
}

// --- the menu tree ---

struct PendingMenu {
  MenuEntry* item;
  MenuEntry* parent;
  bool idGiven;
  bool parentGiven;
};

void readMenuList(const ManifestContext& ctx, const std::string& path, const toml::array& list, uint8_t parentPopup,
                  MenuEntry* parent, MenuEntryList& out, std::vector<PendingMenu>& pending, int depth,
                  EventSender* scriptOwner) {
  if (depth > kMaxMenuDepth) ctx.fail(path, "menus nest too deeply");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = index(path, i);
    const auto* t = list.get(i)->as_table();
    if (!t) ctx.fail(at, "expected a table");
    TomlTableReader r(ctx, *t, at);
    auto item = std::make_unique<MenuEntry>();
    const IdSlot id = readId(r, item->id);
    item->caption = r.text("caption", "");
    item->name = r.text("name", item->caption);
    item->inPopup = r.flag("popup", parentPopup);
    item->visible = r.flag("visible", 1);
    item->action = std::make_unique<ScriptCall>(scriptOwner);
    item->action->setId(-1);  // no action
    if (const toml::node* action = r.take("action"))
      readScript(ctx, r.keyPath("action"), *action, *item->action);
    const std::optional<uint32_t> parentID = r.optIntAs<uint32_t>("parent");
    item->parentId = parentID.value_or(0);
    item->extra = r.integerAs<uint32_t>("extra", 0);
    pending.push_back({item.get(), parent, id.given, parentID.has_value()});
    if (const toml::array* children = r.optArray("items"))
      readMenuList(ctx, r.keyPath("items"), *children, item->inPopup, item.get(), item->children, pending,
                   depth + 1, scriptOwner);
    r.done();
    out.push_back(std::move(item));
  }
}

void finishMenuIDs(const std::vector<PendingMenu>& pending) {
  std::vector<IdSlot> slots;
  for (const PendingMenu& m : pending) slots.push_back({&m.item->id, m.idGiven});
  drawMissingIDs(slots);
  for (const PendingMenu& m : pending)
    if (!m.parentGiven) m.item->parentId = m.parent ? m.parent->id : 0;
}

void readMenu(TomlTableReader& root, PuzzleProject& p) {
  std::vector<PendingMenu> pending;
  p.menuTree.clear();
  if (const toml::array* menu = root.optArray("menu")) {
    readMenuList(root.ctx(), "menu", *menu, 0, nullptr, p.menuTree, pending, 1, &p);
  } else {
    // The tree of a new project, with identifiers from the seed: the project's own menu items
    // draw theirs from the clock.
    auto add = [&p](MenuEntryList& list, const char* caption, int32_t action) -> MenuEntry& {
      auto item = std::make_unique<MenuEntry>();
      item->name = item->caption = caption;
      item->action = std::make_unique<ScriptCall>(&p);
      item->action->setId(action);
      list.push_back(std::move(item));
      return *list.back();
    };
    MenuEntry& file = add(p.menuTree, "&File", 0);
    MenuEntry& exit = add(file.children, "E&xit", 3);
    MenuEntry& help = add(p.menuTree, "&Help", 0);
    pending = {{&file, nullptr, false, false}, {&exit, &file, false, false}, {&help, nullptr, false, false}};
  }
  finishMenuIDs(pending);
}

// --- skins and what sits on them ---

struct PixelVector {
  std::vector<uint8_t> bytes;
  int32_t width = -1;  // -1: not a picture, raw bytes
  int32_t height = -1;
};

// A PNG or BMP file becomes its pixels; any other file is taken as the pixel array itself.
PixelVector readPixels(TomlTableReader& r, std::string_view key) {
  PixelVector out;
  const std::optional<ManifestAsset> asset = r.optFile(key);
  if (!asset) return out;
  const PictureFormat format = detectPictureFormat(asset->bytes.data(), asset->bytes.size());
  if (format != PictureFormat::Png && format != PictureFormat::Bmp) {
    out.bytes = asset->bytes;
    return out;
  }
  try {
    const Bitmap32 bmp = decodePicture(asset->bytes.data(), asset->bytes.size());
    out.bytes = pixelBytes(bmp);
    out.width = bmp.width();
    out.height = bmp.height();
  } catch (const Error& e) {
    r.fail(key, "\"" + asset->path + "\": " + e.message());
  }
  return out;
}

void readSkins(TomlTableReader& root, PuzzleProject& p) {
  readIdentifiedList(root, "skins", p.skins, [&](TomlTableReader& e, Skin* skin) {
    skin->windowStyle = e.integerAs<uint16_t>("style", kNewSkinWindowStyle);
    if (std::optional<ManifestAsset> bitmap = e.optFile("bitmap")) {
      checkPicture(e, "bitmap", *bitmap, PictureFormat::Bmp, "BMP");
      skin->bitmap = MemoryStream(bitmap->bytes.data(), int64_t(bitmap->bytes.size()));
    }
    skin->extra = e.integerAs<uint32_t>("extra", 0);
    skin->buttonIDs = e.intArrayAs<uint32_t>("buttons");
    if (std::optional<TomlTableReader> area = e.optTable("area")) {
      skin->left = area->integerAs<int32_t>("left", 0);
      skin->top = area->integerAs<int32_t>("top", 0);
      skin->width = area->integerAs<int32_t>("width", 0);
      skin->height = area->integerAs<int32_t>("height", 0);
      skin->areaExtra = area->integerAs<int32_t>("extra", 0);
      area->done();
    }
    skin->tail = e.integerAs<uint32_t>("tail", 0);
  });
  readIdentifiedList(root, "skin_buttons", p.skinButtons, [&](TomlTableReader& e, SkinButton* b) {
    b->left = e.integerAs<int32_t>("left", 0);
    b->top = e.integerAs<int32_t>("top", 0);
    b->kind = e.integerAs<int32_t>("kind", 0);
    b->tail = e.integerAs<uint32_t>("tail", 0);
    const char* const keys[4] = {"normal", "up", "down", "other"};
    std::vector<uint8_t>* const arrays[4] = {&b->normal, &b->up, &b->down, &b->other};
    PixelVector pixels[4];
    for (int i = 0; i < 4; ++i) pixels[i] = readPixels(e, keys[i]);
    // The size defaults to that of the first picture given.
    int32_t w = -1;
    int32_t h = -1;
    for (const PixelVector& px : pixels)
      if (px.width >= 0 && w < 0) w = px.width, h = px.height;
    const std::optional<int32_t> width = e.optIntAs<int32_t>("width");
    const std::optional<int32_t> height = e.optIntAs<int32_t>("height");
    if ((!width || !height) && w < 0)
      e.ctx().fail(e.path(), "width and height are needed without a PNG or BMP picture");
    b->width = width.value_or(w);
    b->height = height.value_or(h);
    for (int i = 0; i < 4; ++i) {
      if (pixels[i].width >= 0 && (pixels[i].width != b->width || pixels[i].height != b->height))
        e.fail(keys[i], "the picture is " + std::to_string(pixels[i].width) + " x " +
                            std::to_string(pixels[i].height) + ", the button " + std::to_string(b->width) +
                            " x " + std::to_string(b->height));
      *arrays[i] = std::move(pixels[i].bytes);
    }
  });
  readIdentifiedList(root, "button_actions", p.buttonActions, [&](TomlTableReader& e, SkinButtonAction* a) {
    a->buttonId = e.integerAs<uint32_t>("button", 0);
    a->script = std::make_unique<ScriptCall>(&p);
    if (const toml::node* script = e.take("script"))
      readScript(e.ctx(), e.keyPath("script"), *script, *a->script);
    a->extra = e.integerAs<uint32_t>("extra", 0);
  });
  readIdentifiedList(root, "clock_displays", p.clockDisplays, [&](TomlTableReader& e, ClockDisplay* c) {
    c->skinId = e.integerAs<uint32_t>("skin", 0);
    c->left = e.integerAs<int32_t>("left", 0);
    c->top = e.integerAs<int32_t>("top", 0);
    c->width = e.integerAs<int32_t>("width", 0);
    c->height = e.integerAs<int32_t>("height", 0);
    c->transparent = e.flag("transparent", 0);
    c->flag = e.integerAs<uint8_t>("flag", 0);
    c->color = e.integerAs<int32_t>("color", 0);
    if (std::optional<TomlTableReader> font = e.optTable("font")) {
      c->font.name = font->text("name", "");
      c->font.height = font->integerAs<int32_t>("height", 0);
      c->font.size = font->integerAs<int32_t>("size", 0);
      c->font.color = font->integerAs<int32_t>("color", 0);
      if (const toml::node* style = font->take("style")) {
        const std::string at = font->keyPath("style");
        if (style->is_integer()) {
          c->font.style = nodeIntAs<uint8_t>(e.ctx(), at, *style);
        } else {
          const auto* names = style->as_array();
          if (!names) e.ctx().fail(at, "expected an array of style names or an integer");
          for (size_t i = 0; i < names->size(); ++i) {
            const auto* name = names->get(i)->as_string();
            bool known = false;
            for (const StyleBit& s : kFontStyles)
              if (name && name->get() == s.name) c->font.style |= s.bit, known = true;
            if (!known)
              e.ctx().fail(index(at, i), "expected \"bold\", \"italic\", \"underline\" or \"strikeout\"");
          }
        }
      }
      font->done();
    }
    if (std::optional<ManifestAsset> data = e.optFile("data"))
      c->data = MemoryStream(data->bytes.data(), int64_t(data->bytes.size()));
  });
}

// --- banners, actions and the rest ---

void readBanners(TomlTableReader& root, PuzzleProject& p) {
  std::vector<IdSlot> ids;
  std::vector<uint32_t> bannerIDs;
  std::vector<TomlTableReader> entries = root.tables("banners");
  bannerIDs.resize(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    TomlTableReader& e = entries[i];
    ids.push_back(readId(e, bannerIDs[i]));
    Banner& banner = p.banners.add();
    banner.setName(e.text("name", ""));
    banner.setUrl(e.text("url", ""));  // before the event, whose script takes it as its parameter
    banner.setLeft(e.integerAs<int32_t>("left", 0));
    banner.setTop(e.integerAs<int32_t>("top", 0));
    banner.setEventId(e.integerAs<int32_t>("event", 0));
    banner.setInterval(e.integerAs<int32_t>("interval", 0));
    const ManifestAsset file = e.file("file");
    if (const toml::node* type = e.take("type")) {
      if (const auto* name = type->as_string()) {
        const std::optional<uint8_t> code = bannerTypeCode(name->get());
        if (!code) e.fail("type", "expected \"jpg\", \"bmp\", \"gif\" or an integer");
        banner.setTypeData(static_cast<BannerKind>(*code));
      } else {
        banner.setTypeData(static_cast<BannerKind>(nodeIntAs<uint8_t>(e.ctx(), e.keyPath("type"), *type)));
      }
    } else {
      switch (detectPictureFormat(file.bytes.data(), file.bytes.size())) {
        case PictureFormat::Jpeg:
          banner.setTypeData(BannerKind::Jpeg);
          break;
        case PictureFormat::Bmp:
          banner.setTypeData(BannerKind::Bmp);
          break;
        case PictureFormat::Gif:
          banner.setTypeData(BannerKind::Gif);
          break;
        default:
          e.fail("file", "\"" + file.path + "\" is not a JPEG, BMP or GIF file (give its type)");
      }
    }
    banner.data().writeExactly(file.bytes.data(), int64_t(file.bytes.size()));
    banner.data().setPosition(0);
    e.done();
  }
  drawMissingIDs(ids);
  for (size_t i = 0; i < bannerIDs.size(); ++i) p.banners.items(int32_t(i))->setId(bannerIDs[i]);

  ids.clear();
  std::vector<TomlTableReader> containers = root.tables("banner_containers");
  std::vector<uint32_t> containerIDs(containers.size());
  for (size_t i = 0; i < containers.size(); ++i) {
    TomlTableReader& e = containers[i];
    ids.push_back(readId(e, containerIDs[i]));
    BannerSlot& c = p.bannerContainers.add();
    c.setName(e.text("name", ""));
    c.setSkinId(e.integerAs<uint32_t>("skin", 0));
    const std::vector<uint32_t> members = e.intArrayAs<uint32_t>("banners");
    for (size_t k = 0; k < members.size(); ++k) {
      Banner* banner = p.banners.findById(members[k]);
      if (!banner)
        e.ctx().fail(index(e.keyPath("banners"), k), "no banner has the ID " + std::to_string(members[k]));
      c.addBanner(banner);
    }
    c.setLeft(e.integerAs<int32_t>("left", 0));
    c.setTop(e.integerAs<int32_t>("top", 0));
    e.done();
  }
  drawMissingIDs(ids);
  for (size_t i = 0; i < containerIDs.size(); ++i)
    p.bannerContainers.items(int32_t(i))->setId(containerIDs[i]);
}

void readActions(TomlTableReader& root, PuzzleProject& p) {
  for (TomlTableReader& e : root.tables("action_groups")) {
    auto group = std::make_unique<ScriptActionList>(&p);
    group->setCaption(e.text("caption", ""));
    // A missing ID keeps the one the group drew, unique within the group.
    for (TomlTableReader& a : e.tables("actions")) {
      ScriptAction& action = group->addAction();
      bool idGiven = false;
      readAction(a, action, action.id(), idGiven);
    }
    e.done();
    p.actionGroups.push_back(std::move(group));
  }
  const std::pair<const char*, ScriptAction*> lists[] = {{"start_actions", &p.startActions},
                                                        {"close_actions", &p.closeActions},
                                                        {"win_actions", &p.winActions}};
  for (const auto& [key, action] : lists) {
    std::optional<TomlTableReader> t = root.optTable(key);
    if (!t) continue;
    bool idGiven = false;
    readAction(*t, *action, 0, idGiven);
  }
}

void readRest(TomlTableReader& root, PuzzleProject& p) {
  if (std::optional<TomlTableReader> t = root.optTable("high_score_entry")) {
    p.highscoreEntry.enabled = t->flag("enabled", 0);
    p.highscoreEntry.showListAfter = t->flag("show_list_after", 0);
    p.highscoreEntry.html = t->text("html", "");
    p.highscoreEntry.width = t->integerAs<int32_t>("width", 0);
    p.highscoreEntry.height = t->integerAs<int32_t>("height", 0);
    t->done();
  }
  if (std::optional<TomlTableReader> t = root.optTable("stored_cut")) {
    if (p.storeCut) t->ctx().fail(t->path(), "pieces.store_cut computes the stored cut while writing");
    p.savedCols = t->requiredIntAs<int32_t>("cols");
    p.savedRows = t->requiredIntAs<int32_t>("rows");
    const std::vector<uint8_t> pieces = piecesFile(*t);
    p.savedPieces = MemoryStream(pieces.data(), int64_t(pieces.size()));
    t->done();
  }
  for (TomlTableReader& e : root.tables("picture_cuts")) {
    auto cut = std::make_unique<StoredCut>();
    cut->pictureId = e.requiredIntAs<uint32_t>("picture");
    cut->cols = e.requiredIntAs<uint32_t>("cols");
    cut->rows = e.requiredIntAs<uint32_t>("rows");
    const std::vector<uint8_t> pieces = piecesFile(e);
    cut->pieces = MemoryStream(pieces.data(), int64_t(pieces.size()));
    e.done();
    p.pictureCuts.push_back(std::move(cut));
  }
  for (TomlTableReader& e : root.tables("picture_shapes")) {
    PictureEdgeCodes shapes;
    shapes.pictureId = e.requiredIntAs<uint32_t>("picture");
    shapes.codes = e.intArrayAs<uint32_t>("codes");
    e.done();
    p.pictureShapes.push_back(std::move(shapes));
  }
  if (std::optional<TomlTableReader> t = root.optTable("preview")) {
    p.previewCols = t->integerAs<int32_t>("cols", 0);
    p.previewRows = t->integerAs<int32_t>("rows", 0);
    if (std::optional<ManifestAsset> bitmap = t->optFile("bitmap"))
      p.preview = checkPicture(*t, "bitmap", *bitmap, PictureFormat::Bmp, "BMP");
    t->done();
  }
}

void readStart(TomlTableReader& root, PuzzleProject& p) {
  // By default the first background picture is the one in use, as a loader would choose.
  int32_t background = 0;
  for (size_t i = 0; i < p.pictures.size(); ++i)
    if (isBackgroundPictureId(p.pictures[i]->id)) {
      background = static_cast<int32_t>(i);
      break;
    }
  p.backgroundIndex = background;
  p.skinIndex = 0;
  if (std::optional<TomlTableReader> t = root.optTable("start")) {
    p.backgroundIndex = t->integerAs<int32_t>("background", background);
    p.skinIndex = t->integerAs<int32_t>("skin", 0);
    t->done();
  }
}

}  // namespace

void readManifest(const std::string& manifestFile, PuzzleProject& project, ManifestSettings& settings) {
  const std::vector<uint8_t> text = readWholeFile(manifestFile, kMaxManifestSize);
  toml::table table;
  try {
    table =
        toml::parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), manifestFile);
  } catch (const toml::parse_error& e) {
    throw Error(manifestFile + ":" + std::to_string(e.source().begin.line) + ":" +
                    std::to_string(e.source().begin.column) + ": " + std::string(e.description()));
  }
  const ManifestContext ctx{manifestFile, extractFilePath(manifestFile)};
  TomlTableReader root(ctx, table, "");
  settings.seed = root.integerAs<uint32_t>("seed", kDefaultManifestSeed);
  // The project's constructor seeded the generator from the clock; from here on every draw
  // follows the manifest.
  setRandomSeed(settings.seed);

  readTopLevel(root, project, settings);
  readWindow(root, project);
  readPieces(root, project);
  readPictures(root, project);
  readSounds(root, project);
  readMenu(root, project);
  readSkins(root, project);
  readBanners(root, project);
  readActions(root, project);
  readRest(root, project);
  readStart(root, project);
  root.done();
}

}  // namespace jig::pack
