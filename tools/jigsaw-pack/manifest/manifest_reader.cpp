// SPDX-License-Identifier: GPL-2.0-or-later
// Building a project from a manifest.

#include <cstring>
#include <limits>
#include <memory>
#include <set>

#include "manifest.h"
#include "manifest_names.h"
#include "toml_table_reader.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/core/files.h"
#include "platform/core/random.h"

using namespace manifest;

namespace {

constexpr int64_t kU8 = 0xFF;
constexpr int64_t kU16 = 0xFFFF;
constexpr int64_t kU32 = 0xFFFFFFFF;
constexpr int64_t kI16Min = std::numeric_limits<int16_t>::min();
constexpr int64_t kI16Max = std::numeric_limits<int16_t>::max();
constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();

constexpr uint64_t kMaxManifestSize = uint64_t(16) << 20;

// An identifier the manifest gives, or a slot for one to be drawn.
struct TIDSlot {
  uint32_t* ID;
  bool Given;
};

// Draws the missing identifiers: nonzero and unique within their list, the rule of every list
// whose IDs are not pictures'. Given ones are kept as they are, even when two are equal.
void DrawMissingIDs(const std::vector<TIDSlot>& slots) {
  std::set<uint32_t> used;
  for (const TIDSlot& s : slots)
    if (s.Given) used.insert(*s.ID);
  for (const TIDSlot& s : slots) {
    if (s.Given) continue;
    uint32_t id = 0;
    while (id == 0 || used.count(id)) id = static_cast<uint32_t>(Random(2147483647));
    *s.ID = id;
    used.insert(id);
  }
}

TIDSlot ReadID(TTableReader& r, uint32_t& target) {
  const std::optional<int64_t> id = r.OptInt("id", 0, kU32);
  target = static_cast<uint32_t>(id.value_or(0));
  return {&target, id.has_value()};
}

std::string FileStem(const std::string& path) {
  std::string name = ExtractFileName(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The asset, checked to be a picture of that format that decodes.
TBitmap32 CheckPicture(const TTableReader& r, std::string_view key, const TAsset& asset,
                       TPictureFormat format, const char* formatName) {
  if (DetectPictureFormat(asset.Bytes.data(), asset.Bytes.size()) != format)
    r.Fail(key, "\"" + asset.Path + "\" is not a " + formatName + " file");
  try {
    return DecodePicture(asset.Bytes.data(), asset.Bytes.size());
  } catch (const Exception& e) {
    r.Fail(key, "\"" + asset.Path + "\": " + e.Message());
  }
}

std::vector<uint8_t> HexBytes(const TContext& ctx, const std::string& path, const std::string& hex) {
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    ctx.Fail(path, "not a hexadecimal digit: '" + std::string(1, c) + "'");
  };
  if (hex.size() % 2 != 0) ctx.Fail(path, "hexadecimal bytes need an even number of digits");
  std::vector<uint8_t> out;
  for (size_t i = 0; i < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
  return out;
}

// A parameter item: an integer, a text, or { kind = K, hex = "…" } for any other item.
void ReadParam(const TContext& ctx, const std::string& path, const toml::node& node,
               TScriptParameter& parameter) {
  if (node.is_integer()) {
    const auto v = static_cast<uint32_t>(static_cast<int32_t>(NodeInt(ctx, path, node, kI32Min, kI32Max)));
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    parameter.Add(spkInteger, 4, bytes);
    return;
  }
  if (node.is_string() || (node.is_table() && node.as_table()->contains("cp1252"))) {
    const std::string text = NodeText(ctx, path, node);
    parameter.Add(spkText, std::vector<uint8_t>(text.begin(), text.end()));
    return;
  }
  const auto* t = node.as_table();
  if (!t) ctx.Fail(path, "expected an integer, a string or { kind = K, hex = \"...\" }");
  TTableReader r(ctx, *t, path);
  const auto kind = static_cast<int32_t>(r.RequiredInt("kind", kI32Min, kI32Max));
  const std::vector<uint8_t> data = HexBytes(ctx, r.KeyPath("hex"), r.OptString("hex").value_or(""));
  r.Done();
  parameter.Add(kind, data);
}

// A script: its ID alone, or { id = N, params = [ … ] }.
void ReadScript(const TContext& ctx, const std::string& path, const toml::node& node, TScriptItem& script) {
  if (node.is_integer()) {
    script.SetID(static_cast<int32_t>(NodeInt(ctx, path, node, kI32Min, kI32Max)));
    return;
  }
  const auto* t = node.as_table();
  if (!t) ctx.Fail(path, "expected a script ID or { id = N, params = [...] }");
  TTableReader r(ctx, *t, path);
  script.SetID(static_cast<int32_t>(r.RequiredInt("id", kI32Min, kI32Max)));
  if (const toml::array* params = r.OptArray("params"))
    for (size_t i = 0; i < params->size(); ++i)
      ReadParam(ctx, Index(r.KeyPath("params"), i), *params->get(i), script.Parameter());
  r.Done();
}

// { id, caption, scripts = [ … ] } into an action.
void ReadAction(TTableReader& r, TActionItem& action, int32_t defaultID, bool& idGiven) {
  const std::optional<int64_t> id = r.OptInt("id", kI32Min, kI32Max);
  idGiven = id.has_value();
  const std::string caption = r.Text("caption", "");
  SetActionIdentity(action, static_cast<int32_t>(id.value_or(defaultID)), caption);
  if (const toml::array* scripts = r.OptArray("scripts"))
    for (size_t i = 0; i < scripts->size(); ++i)
      ReadScript(r.Ctx(), Index(r.KeyPath("scripts"), i), *scripts->get(i), action.AddScript());
  r.Done();
}

std::vector<uint8_t> PiecesFile(TTableReader& r) {
  const TAsset pieces = r.File("pieces");
  return pieces.Bytes;
}

// --- the parts of a manifest ---

void ReadTopLevel(TTableReader& root, TJigsawProject2& p, TManifestSettings& s) {
  if (std::optional<std::string> title = root.OptText("title")) p.FTitle.Title = *title;
  if (std::optional<TAsset> icon = root.OptFile("icon")) {
    CheckPicture(root, "icon", *icon, pfIco, "Windows icon");
    p.FIcon = TMemoryStream(icon->Bytes.data(), int64_t(icon->Bytes.size()));
  }
  if (std::optional<TAsset> about = root.OptFile("about_picture")) {
    CheckPicture(root, "about_picture", *about, pfJpeg, "JPEG");
    p.FAboutPicture = TMemoryStream(about->Bytes.data(), int64_t(about->Bytes.size()));
  }
  if (std::optional<TAsset> splash = root.OptFile("splash")) {
    CheckPicture(root, "splash", *splash, pfJpeg, "JPEG");
    p.FSplash.SetJpegData(splash->Bytes);
  }
  p.FNoHighScores = root.Bool("no_high_scores", false) ? 1 : 0;
  if (const toml::node* order = root.Take("picture_order")) {
    if (const auto* name = order->as_string()) {
      const std::optional<uint8_t> code = PictureOrderCode(name->get());
      if (!code) root.Fail("picture_order", "expected \"choose\", \"sequence\", \"random\" or an integer");
      p.FPictureOrder = *code;
    } else {
      p.FPictureOrder =
          static_cast<uint8_t>(NodeInt(root.Ctx(), root.KeyPath("picture_order"), *order, 0, kU8));
    }
  }
  if (std::optional<TAsset> templates = root.OptFile("piece_templates")) {
    p.FPieceTemplateData = TMemoryStream(templates->Bytes.data(), int64_t(templates->Bytes.size()));
    s.CarriesTemplates = true;
  }
}

void ReadWindow(TTableReader& root, TJigsawProject2& p) {
  std::optional<TTableReader> w = root.OptTable("window");
  if (!w) return;
  p.FWindowStyle = static_cast<int16_t>(w->Int("style", p.FWindowStyle, kI16Min, kI16Max));
  p.FPosition = static_cast<uint8_t>(w->Int("position", p.FPosition, 0, kU8));
  p.FSoundOn = w->Flag("sound_on", p.FSoundOn);
  if (std::optional<TTableReader> area = w->OptTable("puzzle_area")) {
    p.FPuzzleArea.Left = static_cast<int32_t>(area->Int("left", 0, kI32Min, kI32Max));
    p.FPuzzleArea.Top = static_cast<int32_t>(area->Int("top", 0, kI32Min, kI32Max));
    p.FPuzzleArea.Width = static_cast<int32_t>(area->Int("width", 0, kI32Min, kI32Max));
    p.FPuzzleArea.Height = static_cast<int32_t>(area->Int("height", 0, kI32Min, kI32Max));
    area->Done();
  }
  if (std::optional<TAsset> old = w->OptFile("old_skin_bitmap")) {
    CheckPicture(*w, "old_skin_bitmap", *old, pfBmp, "BMP");
    p.FSkinBitmapOld = TMemoryStream(old->Bytes.data(), int64_t(old->Bytes.size()));
  }
  w->Done();
}

void ReadPieces(TTableReader& root, TJigsawProject2& p) {
  if (std::optional<TTableReader> t = root.OptTable("pieces")) {
    p.FDefaultScale = static_cast<uint8_t>(t->Int("default_scale", p.FDefaultScale, 0, kU8));
    p.FJigsawMagnet = static_cast<uint8_t>(t->Int("magnet", p.FJigsawMagnet, 0, kU8));
    p.FCutterColor = static_cast<int32_t>(t->Int("cutter_color", p.FCutterColor, kI32Min, kI32Max));
    p.FCutterFlag = static_cast<uint8_t>(t->Int("cutter_flag", p.FCutterFlag, 0, kU8));
    p.FNoPieceRotation = t->Flag("no_rotation", p.FNoPieceRotation);
    p.FNoPieceShadow = t->Flag("no_shadow", p.FNoPieceShadow);
    p.FFlatPiece = t->Flag("flat", p.FFlatPiece);
    p.FUseStoredShapes = t->Flag("use_stored_shapes", p.FUseStoredShapes);
    p.FNumPiecesMin = static_cast<int32_t>(t->Int("min", p.FNumPiecesMin, kI32Min, kI32Max));
    p.FNumPiecesMax = static_cast<int32_t>(t->Int("max", p.FNumPiecesMax, kI32Min, kI32Max));
    p.FStoreCut = t->Flag("store_cut", p.FStoreCut);
    t->Done();
  }
  if (std::optional<TTableReader> t = root.OptTable("time_trial")) {
    p.FTimeTrial = t->Flag("enabled", p.FTimeTrial);
    p.FTimeTrialTicks = static_cast<int32_t>(t->Int("seconds", p.FTimeTrialTicks, kI32Min, kI32Max));
    t->Done();
  }
  if (std::optional<TTableReader> t = root.OptTable("background_defaults")) {
    p.FBackgroundMode = static_cast<int32_t>(t->Int("mode", p.FBackgroundMode, kI32Min, kI32Max));
    // The writer follows the record with this many bytes, so it is kept small.
    p.FBackgroundParam = static_cast<int32_t>(t->Int("param", p.FBackgroundParam, kI32Min, 1 << 20));
    t->Done();
  }
}

TPictureRole ParseRole(TTableReader& r, const std::string& name) {
  if (name == "puzzle") return TPictureRole::Puzzle;
  if (name == "background") return TPictureRole::Background;
  r.Fail("role", "expected \"puzzle\" or \"background\"");
}

void ReadPictures(TTableReader& root, TJigsawProject2& p) {
  const bool explicitLevels = root.Has("picture_levels");
  const bool explicitBackgrounds = root.Has("background_settings");
  struct TPending {
    TBMPData* Picture;
    bool IDGiven;
    TPictureRole Role;
    TPictureLevelRec Level;
    TBackgroundRec Background;
  };
  std::vector<TPending> pending;
  std::set<uint32_t> given;
  for (TTableReader& e : root.Tables("pictures")) {
    const TAsset file = e.File("file");
    CheckPicture(e, "file", file, pfJpeg, "JPEG");
    auto picture = std::make_unique<TBMPData>();
    picture->Name = e.Text("name", FileStem(file.Path));
    picture->Data = TMemoryStream(file.Bytes.data(), int64_t(file.Bytes.size()));
    const std::optional<int64_t> id = e.OptInt("id", 0, kU32);
    const std::optional<std::string> roleName = e.OptString("role");
    TPictureRole role = roleName ? ParseRole(e, *roleName) : TPictureRole::Puzzle;
    if (id) {
      if (!given.insert(uint32_t(*id)).second)
        e.Fail("id", std::to_string(*id) + " is the ID of another picture");
      const TPictureRole fits = RoleOfID(uint32_t(*id));
      // ID 0 fits both rules; only then does the role decide.
      if (*id != 0) {
        if (roleName && role != fits)
          e.Fail("role", "\"" + *roleName + "\" does not fit the ID " + std::to_string(*id) + " (" +
                             RoleName(fits) + ")");
        role = fits;
      }
      picture->ID = uint32_t(*id);
    }
    TPending item{
        picture.get(), id.has_value(), role, {0, 0, 50, 0, 0}, {0, p.FBackgroundMode, p.FBackgroundParam, 0}};
    if (role == TPictureRole::Puzzle && !explicitLevels) {
      if (std::optional<TTableReader> range = e.OptTable("pieces")) {
        item.Level.NumPiecesMin = static_cast<int32_t>(range->RequiredInt("min", kI32Min, kI32Max));
        item.Level.NumPiecesMax = static_cast<int32_t>(range->RequiredInt("max", kI32Min, kI32Max));
        range->Done();
      }
      item.Level.StoreCut = e.Flag("store_cut", 0);
    } else {
      const char* why = explicitLevels ? "the level entries are given by picture_levels"
                                       : "only puzzle pictures have a piece-count range";
      if (e.Has("pieces")) e.Fail("pieces", why);
      if (e.Has("store_cut")) e.Fail("store_cut", why);
    }
    if (role == TPictureRole::Background && !explicitBackgrounds) {
      item.Background.Mode = static_cast<int32_t>(e.Int("mode", p.FBackgroundMode, kI32Min, kI32Max));
      item.Background.Param = static_cast<int32_t>(e.Int("param", p.FBackgroundParam, kI32Min, kI32Max));
    } else {
      const char* why = explicitBackgrounds ? "the background entries are given by background_settings"
                                            : "only background pictures have a drawing mode";
      if (e.Has("mode")) e.Fail("mode", why);
      if (e.Has("param")) e.Fail("param", why);
    }
    e.Done();
    p.FPictures.push_back(std::move(picture));
    pending.push_back(item);
  }
  // Drawn once every given ID is in the list, so that none is drawn twice.
  for (TPending& item : pending)
    if (!item.IDGiven)
      item.Picture->ID =
          p.NewPictureID(item.Role == TPictureRole::Puzzle ? kPictureKindPuzzle : kPictureKindBackground);
  for (TPending& item : pending) {
    if (item.Role == TPictureRole::Puzzle) {
      ++p.FPuzzlePictureCount;
      if (!explicitLevels) {
        item.Level.PictureID = item.Picture->ID;
        p.FPictureLevels.push_back(item.Level);
      }
    } else if (item.Role == TPictureRole::Background) {
      ++p.FBackgroundCount;
      if (!explicitBackgrounds) {
        item.Background.PictureID = item.Picture->ID;
        p.FBackgrounds.push_back(item.Background);
      }
    }
  }

  for (TTableReader& e : root.Tables("picture_levels")) {
    TPictureLevelRec level;
    level.PictureID = static_cast<uint32_t>(e.RequiredInt("picture", 0, kU32));
    level.NumPiecesMin = static_cast<int32_t>(e.RequiredInt("min", kI32Min, kI32Max));
    level.NumPiecesMax = static_cast<int32_t>(e.RequiredInt("max", kI32Min, kI32Max));
    level.StoreCut = e.Flag("store_cut", 0);
    e.Done();
    p.FPictureLevels.push_back(level);
  }
  for (TTableReader& e : root.Tables("background_settings")) {
    TBackgroundRec background;
    background.PictureID = static_cast<uint32_t>(e.RequiredInt("picture", 0, kU32));
    background.Mode = static_cast<int32_t>(e.Int("mode", p.FBackgroundMode, kI32Min, kI32Max));
    background.Param = static_cast<int32_t>(e.Int("param", p.FBackgroundParam, kI32Min, kI32Max));
    e.Done();
    p.FBackgrounds.push_back(background);
  }
}

uint8_t ReadFormatCode(TTableReader& r, std::string_view key) {
  const toml::node* node = r.Take(key);
  if (!node) r.Ctx().Fail(r.Path(), "missing key \"" + std::string(key) + "\"");
  if (const auto* name = node->as_string()) {
    const std::optional<uint8_t> code = SoundFormatCode(name->get());
    if (!code) r.Fail(key, "expected \"wav\", \"midi\", \"wma\", \"mp3\" or an integer");
    return *code;
  }
  return static_cast<uint8_t>(NodeInt(r.Ctx(), r.KeyPath(key), *node, 0, kU8));
}

void ReadSounds(TTableReader& root, TJigsawProject2& p) {
  const bool explicitFormats = root.Has("sound_formats");
  std::set<uint32_t> given;
  for (TTableReader& e : root.Tables("sounds")) {
    auto sound = std::make_unique<TWaveData>();
    sound->ID = static_cast<uint32_t>(e.RequiredInt("id", 0, kU32));
    if (!given.insert(sound->ID).second)
      e.Fail("id", std::to_string(sound->ID) + " is the ID of another sound");
    const TAsset file = e.File("file");
    sound->Name = e.Text("name", ExtractFileName(file.Path));
    sound->Data = TMemoryStream(file.Bytes.data(), int64_t(file.Bytes.size()));
    if (e.Has("format")) {
      if (explicitFormats) e.Fail("format", "the sound formats are given by sound_formats");
      p.FSoundFormats.Add(sound->ID, ReadFormatCode(e, "format"));
    }
    e.Done();
    p.FSounds.push_back(std::move(sound));
  }
  for (TTableReader& e : root.Tables("sound_formats")) {
    const auto id = static_cast<uint32_t>(e.RequiredInt("sound", 0, kU32));
    p.FSoundFormats.Add(id, ReadFormatCode(e, "format"));
    e.Done();
  }

  if (root.Has("event_sounds") && root.Has("event_sound_slots"))
    root.Fail("event_sound_slots", "give either event_sounds or event_sound_slots");
  if (std::optional<TTableReader> t = root.OptTable("event_sounds")) {
    p.FEventSounds.clear();
    for (uint32_t slot = 0; slot < uint32_t(kEventSoundSlots); ++slot) {
      TEventSoundRec rec;
      rec.Slot = slot;
      for (int64_t id : t->IntArray(kEventSlotNames[slot], 0, kU32)) rec.SoundIDs.push_back(uint32_t(id));
      p.FEventSounds.push_back(std::move(rec));
    }
    t->Done();
  }
  if (root.Has("event_sound_slots")) {
    p.FEventSounds.clear();
    for (TTableReader& e : root.Tables("event_sound_slots")) {
      TEventSoundRec rec;
      rec.Slot = static_cast<uint32_t>(e.RequiredInt("slot", 0, kU32));
      for (int64_t id : e.IntArray("sounds", 0, kU32)) rec.SoundIDs.push_back(uint32_t(id));
      e.Done();
      p.FEventSounds.push_back(std::move(rec));
    }
  }
}

// --- the menu tree ---

struct TPendingMenu {
  TMenuExRec* Item;
  TMenuExRec* Parent;
  bool IDGiven;
  bool ParentGiven;
};

void ReadMenuList(const TContext& ctx, const std::string& path, const toml::array& list, uint8_t parentPopup,
                  TMenuExRec* parent, TMenuExList& out, std::vector<TPendingMenu>& pending, int depth,
                  TObject* scriptOwner) {
  if (depth > kMaxMenuDepth) ctx.Fail(path, "menus nest too deeply");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = Index(path, i);
    const auto* t = list.get(i)->as_table();
    if (!t) ctx.Fail(at, "expected a table");
    TTableReader r(ctx, *t, at);
    auto item = std::make_unique<TMenuExRec>();
    const TIDSlot id = ReadID(r, item->ID);
    item->Caption = r.Text("caption", "");
    item->Name = r.Text("name", item->Caption);
    item->InPopup = r.Flag("popup", parentPopup);
    item->Visible = r.Flag("visible", 1);
    item->Action = std::make_unique<TScriptItem>(scriptOwner);
    item->Action->SetID(-1);  // no action
    if (const toml::node* action = r.Take("action"))
      ReadScript(ctx, r.KeyPath("action"), *action, *item->Action);
    const std::optional<int64_t> parentID = r.OptInt("parent", 0, kU32);
    item->ParentID = static_cast<uint32_t>(parentID.value_or(0));
    item->Extra = static_cast<uint32_t>(r.Int("extra", 0, 0, kU32));
    pending.push_back({item.get(), parent, id.Given, parentID.has_value()});
    if (const toml::array* children = r.OptArray("items"))
      ReadMenuList(ctx, r.KeyPath("items"), *children, item->InPopup, item.get(), item->Children, pending,
                   depth + 1, scriptOwner);
    r.Done();
    out.push_back(std::move(item));
  }
}

void FinishMenuIDs(const std::vector<TPendingMenu>& pending) {
  std::vector<TIDSlot> slots;
  for (const TPendingMenu& m : pending) slots.push_back({&m.Item->ID, m.IDGiven});
  DrawMissingIDs(slots);
  for (const TPendingMenu& m : pending)
    if (!m.ParentGiven) m.Item->ParentID = m.Parent ? m.Parent->ID : 0;
}

void ReadMenu(TTableReader& root, TJigsawProject2& p) {
  std::vector<TPendingMenu> pending;
  p.FMenuTree.clear();
  if (const toml::array* menu = root.OptArray("menu")) {
    ReadMenuList(root.Ctx(), "menu", *menu, 0, nullptr, p.FMenuTree, pending, 1, &p);
  } else {
    // The tree of a new project, with identifiers from the seed: the project's own menu items
    // draw theirs from the clock.
    auto add = [&p](TMenuExList& list, const char* caption, int32_t action) -> TMenuExRec& {
      auto item = std::make_unique<TMenuExRec>();
      item->Name = item->Caption = caption;
      item->Action = std::make_unique<TScriptItem>(&p);
      item->Action->SetID(action);
      list.push_back(std::move(item));
      return *list.back();
    };
    TMenuExRec& file = add(p.FMenuTree, "&File", 0);
    TMenuExRec& exit = add(file.Children, "E&xit", 3);
    TMenuExRec& help = add(p.FMenuTree, "&Help", 0);
    pending = {{&file, nullptr, false, false}, {&exit, &file, false, false}, {&help, nullptr, false, false}};
  }
  FinishMenuIDs(pending);
}

// --- skins and what sits on them ---

struct TPixels {
  std::vector<uint8_t> Bytes;
  int32_t Width = -1;  // -1: not a picture, raw bytes
  int32_t Height = -1;
};

// A PNG or BMP file becomes its pixels; any other file is taken as the pixel array itself.
TPixels ReadPixels(TTableReader& r, std::string_view key) {
  TPixels out;
  const std::optional<TAsset> asset = r.OptFile(key);
  if (!asset) return out;
  const TPictureFormat format = DetectPictureFormat(asset->Bytes.data(), asset->Bytes.size());
  if (format != pfPng && format != pfBmp) {
    out.Bytes = asset->Bytes;
    return out;
  }
  try {
    const TBitmap32 bmp = DecodePicture(asset->Bytes.data(), asset->Bytes.size());
    out.Bytes = PixelBytes(bmp);
    out.Width = bmp.Width();
    out.Height = bmp.Height();
  } catch (const Exception& e) {
    r.Fail(key, "\"" + asset->Path + "\": " + e.Message());
  }
  return out;
}

void ReadSkins(TTableReader& root, TJigsawProject2& p) {
  std::vector<TIDSlot> ids;
  for (TTableReader& e : root.Tables("skins")) {
    auto skin = std::make_unique<TSkinRec>();
    ids.push_back(ReadID(e, skin->ID));
    skin->WindowStyle = static_cast<uint16_t>(e.Int("style", kNewSkinWindowStyle, 0, kU16));
    if (std::optional<TAsset> bitmap = e.OptFile("bitmap")) {
      CheckPicture(e, "bitmap", *bitmap, pfBmp, "BMP");
      skin->Bitmap = TMemoryStream(bitmap->Bytes.data(), int64_t(bitmap->Bytes.size()));
    }
    skin->Extra = static_cast<uint32_t>(e.Int("extra", 0, 0, kU32));
    for (int64_t id : e.IntArray("buttons", 0, kU32)) skin->ButtonIDs.push_back(uint32_t(id));
    if (std::optional<TTableReader> area = e.OptTable("area")) {
      skin->Left = static_cast<int32_t>(area->Int("left", 0, kI32Min, kI32Max));
      skin->Top = static_cast<int32_t>(area->Int("top", 0, kI32Min, kI32Max));
      skin->Width = static_cast<int32_t>(area->Int("width", 0, kI32Min, kI32Max));
      skin->Height = static_cast<int32_t>(area->Int("height", 0, kI32Min, kI32Max));
      skin->AreaExtra = static_cast<int32_t>(area->Int("extra", 0, kI32Min, kI32Max));
      area->Done();
    }
    skin->Tail = static_cast<uint32_t>(e.Int("tail", 0, 0, kU32));
    e.Done();
    p.FSkins.push_back(std::move(skin));
  }
  DrawMissingIDs(ids);

  ids.clear();
  for (TTableReader& e : root.Tables("skin_buttons")) {
    auto b = std::make_unique<TSkinButtonRec>();
    ids.push_back(ReadID(e, b->ID));
    b->Left = static_cast<int32_t>(e.Int("left", 0, kI32Min, kI32Max));
    b->Top = static_cast<int32_t>(e.Int("top", 0, kI32Min, kI32Max));
    b->Kind = static_cast<int32_t>(e.Int("kind", 0, kI32Min, kI32Max));
    b->Tail = static_cast<uint32_t>(e.Int("tail", 0, 0, kU32));
    const char* const keys[4] = {"normal", "up", "down", "other"};
    std::vector<uint8_t>* const arrays[4] = {&b->Normal, &b->Up, &b->Down, &b->Other};
    TPixels pixels[4];
    for (int i = 0; i < 4; ++i) pixels[i] = ReadPixels(e, keys[i]);
    // The size defaults to that of the first picture given.
    int32_t w = -1;
    int32_t h = -1;
    for (const TPixels& px : pixels)
      if (px.Width >= 0 && w < 0) w = px.Width, h = px.Height;
    const std::optional<int64_t> width = e.OptInt("width", kI32Min, kI32Max);
    const std::optional<int64_t> height = e.OptInt("height", kI32Min, kI32Max);
    if ((!width || !height) && w < 0)
      e.Ctx().Fail(e.Path(), "width and height are needed without a PNG or BMP picture");
    b->Width = static_cast<int32_t>(width.value_or(w));
    b->Height = static_cast<int32_t>(height.value_or(h));
    for (int i = 0; i < 4; ++i) {
      if (pixels[i].Width >= 0 && (pixels[i].Width != b->Width || pixels[i].Height != b->Height))
        e.Fail(keys[i], "the picture is " + std::to_string(pixels[i].Width) + " x " +
                            std::to_string(pixels[i].Height) + ", the button " + std::to_string(b->Width) +
                            " x " + std::to_string(b->Height));
      *arrays[i] = std::move(pixels[i].Bytes);
    }
    e.Done();
    p.FSkinButtons.push_back(std::move(b));
  }
  DrawMissingIDs(ids);

  ids.clear();
  for (TTableReader& e : root.Tables("button_actions")) {
    auto a = std::make_unique<TButtonActionRec>();
    ids.push_back(ReadID(e, a->ID));
    a->ButtonID = static_cast<uint32_t>(e.Int("button", 0, 0, kU32));
    a->Script = std::make_unique<TScriptItem>(&p);
    if (const toml::node* script = e.Take("script"))
      ReadScript(e.Ctx(), e.KeyPath("script"), *script, *a->Script);
    a->Extra = static_cast<uint32_t>(e.Int("extra", 0, 0, kU32));
    e.Done();
    p.FButtonActions.push_back(std::move(a));
  }
  DrawMissingIDs(ids);

  ids.clear();
  for (TTableReader& e : root.Tables("clock_displays")) {
    auto c = std::make_unique<TClockDisplayRec>();
    ids.push_back(ReadID(e, c->ID));
    c->SkinID = static_cast<uint32_t>(e.Int("skin", 0, 0, kU32));
    c->Left = static_cast<int32_t>(e.Int("left", 0, kI32Min, kI32Max));
    c->Top = static_cast<int32_t>(e.Int("top", 0, kI32Min, kI32Max));
    c->Width = static_cast<int32_t>(e.Int("width", 0, kI32Min, kI32Max));
    c->Height = static_cast<int32_t>(e.Int("height", 0, kI32Min, kI32Max));
    c->Transparent = e.Flag("transparent", 0);
    c->Flag = static_cast<uint8_t>(e.Int("flag", 0, 0, kU8));
    c->Color = static_cast<int32_t>(e.Int("color", 0, kI32Min, kI32Max));
    if (std::optional<TTableReader> font = e.OptTable("font")) {
      c->Font.Name = font->Text("name", "");
      c->Font.Height = static_cast<int32_t>(font->Int("height", 0, kI32Min, kI32Max));
      c->Font.Size = static_cast<int32_t>(font->Int("size", 0, kI32Min, kI32Max));
      c->Font.Color = static_cast<int32_t>(font->Int("color", 0, kI32Min, kI32Max));
      if (const toml::node* style = font->Take("style")) {
        const std::string at = font->KeyPath("style");
        if (style->is_integer()) {
          c->Font.Style = static_cast<uint8_t>(NodeInt(e.Ctx(), at, *style, 0, kU8));
        } else {
          const auto* names = style->as_array();
          if (!names) e.Ctx().Fail(at, "expected an array of style names or an integer");
          for (size_t i = 0; i < names->size(); ++i) {
            const auto* name = names->get(i)->as_string();
            bool known = false;
            for (const TStyleBit& s : kFontStyles)
              if (name && name->get() == s.Name) c->Font.Style |= s.Bit, known = true;
            if (!known)
              e.Ctx().Fail(Index(at, i), "expected \"bold\", \"italic\", \"underline\" or \"strikeout\"");
          }
        }
      }
      font->Done();
    }
    if (std::optional<TAsset> data = e.OptFile("data"))
      c->Data = TMemoryStream(data->Bytes.data(), int64_t(data->Bytes.size()));
    e.Done();
    p.FClockDisplays.push_back(std::move(c));
  }
  DrawMissingIDs(ids);
}

// --- banners, actions and the rest ---

void ReadBanners(TTableReader& root, TJigsawProject2& p) {
  std::vector<TIDSlot> ids;
  std::vector<uint32_t> bannerIDs;
  std::vector<TTableReader> entries = root.Tables("banners");
  bannerIDs.resize(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    TTableReader& e = entries[i];
    ids.push_back(ReadID(e, bannerIDs[i]));
    TBanner& banner = p.FBanners.Add();
    banner.SetName(e.Text("name", ""));
    banner.SetURL(e.Text("url", ""));  // before the event, whose script takes it as its parameter
    banner.SetLeft(static_cast<int32_t>(e.Int("left", 0, kI32Min, kI32Max)));
    banner.SetTop(static_cast<int32_t>(e.Int("top", 0, kI32Min, kI32Max)));
    banner.SetEventID(static_cast<int32_t>(e.Int("event", 0, kI32Min, kI32Max)));
    banner.SetInterval(static_cast<int32_t>(e.Int("interval", 0, kI32Min, kI32Max)));
    const TAsset file = e.File("file");
    if (const toml::node* type = e.Take("type")) {
      if (const auto* name = type->as_string()) {
        const std::optional<uint8_t> code = BannerTypeCode(name->get());
        if (!code) e.Fail("type", "expected \"jpg\", \"bmp\", \"gif\" or an integer");
        banner.SetTypeData(static_cast<TTypeData>(*code));
      } else {
        banner.SetTypeData(static_cast<TTypeData>(NodeInt(e.Ctx(), e.KeyPath("type"), *type, 0, kU8)));
      }
    } else {
      switch (DetectPictureFormat(file.Bytes.data(), file.Bytes.size())) {
        case pfJpeg:
          banner.SetTypeData(tdJPG);
          break;
        case pfBmp:
          banner.SetTypeData(tdBMP);
          break;
        case pfGif:
          banner.SetTypeData(tdGIF);
          break;
        default:
          e.Fail("file", "\"" + file.Path + "\" is not a JPEG, BMP or GIF file (give its type)");
      }
    }
    banner.Data().WriteBuffer(file.Bytes.data(), int64_t(file.Bytes.size()));
    banner.Data().SetPosition(0);
    e.Done();
  }
  DrawMissingIDs(ids);
  for (size_t i = 0; i < bannerIDs.size(); ++i) p.FBanners.Items(int32_t(i))->SetID(bannerIDs[i]);

  ids.clear();
  std::vector<TTableReader> containers = root.Tables("banner_containers");
  std::vector<uint32_t> containerIDs(containers.size());
  for (size_t i = 0; i < containers.size(); ++i) {
    TTableReader& e = containers[i];
    ids.push_back(ReadID(e, containerIDs[i]));
    TBannerContainer& c = p.FBannerContainers.Add();
    c.SetName(e.Text("name", ""));
    c.SetSkinID(static_cast<uint32_t>(e.Int("skin", 0, 0, kU32)));
    const std::vector<int64_t> members = e.IntArray("banners", 0, kU32);
    for (size_t k = 0; k < members.size(); ++k) {
      TBanner* banner = p.FBanners.FindByID(uint32_t(members[k]));
      if (!banner)
        e.Ctx().Fail(Index(e.KeyPath("banners"), k), "no banner has the ID " + std::to_string(members[k]));
      c.AddBanner(banner);
    }
    c.SetLeft(static_cast<int32_t>(e.Int("left", 0, kI32Min, kI32Max)));
    c.SetTop(static_cast<int32_t>(e.Int("top", 0, kI32Min, kI32Max)));
    e.Done();
  }
  DrawMissingIDs(ids);
  for (size_t i = 0; i < containerIDs.size(); ++i)
    p.FBannerContainers.Items(int32_t(i))->SetID(containerIDs[i]);
}

void ReadActions(TTableReader& root, TJigsawProject2& p) {
  for (TTableReader& e : root.Tables("action_groups")) {
    auto group = std::make_unique<TActionGroup>(&p);
    group->SetCaption(e.Text("caption", ""));
    // A missing ID keeps the one the group drew, unique within the group.
    for (TTableReader& a : e.Tables("actions")) {
      TActionItem& action = group->AddAction();
      bool idGiven = false;
      ReadAction(a, action, action.ID(), idGiven);
    }
    e.Done();
    p.FActionGroups.push_back(std::move(group));
  }
  const std::pair<const char*, TActionItem*> lists[] = {{"start_actions", &p.FStartActions},
                                                        {"close_actions", &p.FCloseActions},
                                                        {"win_actions", &p.FWinActions}};
  for (const auto& [key, action] : lists) {
    std::optional<TTableReader> t = root.OptTable(key);
    if (!t) continue;
    bool idGiven = false;
    ReadAction(*t, *action, 0, idGiven);
  }
}

void ReadRest(TTableReader& root, TJigsawProject2& p) {
  if (std::optional<TTableReader> t = root.OptTable("high_score_entry")) {
    p.FHighscoreEntry.Enabled = t->Flag("enabled", 0);
    p.FHighscoreEntry.ShowListAfter = t->Flag("show_list_after", 0);
    p.FHighscoreEntry.Html = t->Text("html", "");
    p.FHighscoreEntry.Width = static_cast<int32_t>(t->Int("width", 0, kI32Min, kI32Max));
    p.FHighscoreEntry.Height = static_cast<int32_t>(t->Int("height", 0, kI32Min, kI32Max));
    t->Done();
  }
  if (std::optional<TTableReader> t = root.OptTable("stored_cut")) {
    if (p.FStoreCut) t->Ctx().Fail(t->Path(), "pieces.store_cut computes the stored cut while writing");
    p.FSavedCols = static_cast<int32_t>(t->RequiredInt("cols", kI32Min, kI32Max));
    p.FSavedRows = static_cast<int32_t>(t->RequiredInt("rows", kI32Min, kI32Max));
    const std::vector<uint8_t> pieces = PiecesFile(*t);
    p.FSavedPieces = TMemoryStream(pieces.data(), int64_t(pieces.size()));
    t->Done();
  }
  for (TTableReader& e : root.Tables("picture_cuts")) {
    auto cut = std::make_unique<TPictureCutRec>();
    cut->PictureID = static_cast<uint32_t>(e.RequiredInt("picture", 0, kU32));
    cut->Cols = static_cast<uint32_t>(e.RequiredInt("cols", 0, kU32));
    cut->Rows = static_cast<uint32_t>(e.RequiredInt("rows", 0, kU32));
    const std::vector<uint8_t> pieces = PiecesFile(e);
    cut->Pieces = TMemoryStream(pieces.data(), int64_t(pieces.size()));
    e.Done();
    p.FPictureCuts.push_back(std::move(cut));
  }
  for (TTableReader& e : root.Tables("picture_shapes")) {
    TPictureShapesRec shapes;
    shapes.PictureID = static_cast<uint32_t>(e.RequiredInt("picture", 0, kU32));
    for (int64_t code : e.IntArray("codes", 0, kU32)) shapes.Codes.push_back(uint32_t(code));
    e.Done();
    p.FPictureShapes.push_back(std::move(shapes));
  }
  if (std::optional<TTableReader> t = root.OptTable("preview")) {
    p.FPreviewCols = static_cast<int32_t>(t->Int("cols", 0, kI32Min, kI32Max));
    p.FPreviewRows = static_cast<int32_t>(t->Int("rows", 0, kI32Min, kI32Max));
    if (std::optional<TAsset> bitmap = t->OptFile("bitmap"))
      p.FPreview = CheckPicture(*t, "bitmap", *bitmap, pfBmp, "BMP");
    t->Done();
  }
}

void ReadStart(TTableReader& root, TJigsawProject2& p) {
  // By default the first background picture is the one in use, as a loader would choose.
  int32_t background = 0;
  for (size_t i = 0; i < p.FPictures.size(); ++i)
    if (IsBackgroundPictureID(p.FPictures[i]->ID)) {
      background = static_cast<int32_t>(i);
      break;
    }
  p.FBackgroundIndex = background;
  p.FSkinIndex = 0;
  if (std::optional<TTableReader> t = root.OptTable("start")) {
    p.FBackgroundIndex = static_cast<int32_t>(t->Int("background", background, kI32Min, kI32Max));
    p.FSkinIndex = static_cast<int32_t>(t->Int("skin", 0, kI32Min, kI32Max));
    t->Done();
  }
}

}  // namespace

void ReadManifest(const std::string& manifestFile, TJigsawProject2& project, TManifestSettings& settings) {
  const std::vector<uint8_t> text = ReadWholeFile(manifestFile, kMaxManifestSize);
  toml::table table;
  try {
    table =
        toml::parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), manifestFile);
  } catch (const toml::parse_error& e) {
    throw Exception(manifestFile + ":" + std::to_string(e.source().begin.line) + ":" +
                    std::to_string(e.source().begin.column) + ": " + std::string(e.description()));
  }
  const TContext ctx{manifestFile, ExtractFilePath(manifestFile)};
  TTableReader root(ctx, table, "");
  settings.Seed = static_cast<uint32_t>(root.Int("seed", kDefaultManifestSeed, 0, kU32));
  // The project's constructor seeded the generator from the clock; from here on every draw
  // follows the manifest.
  SetRandSeed(settings.Seed);

  ReadTopLevel(root, project, settings);
  ReadWindow(root, project);
  ReadPieces(root, project);
  ReadPictures(root, project);
  ReadSounds(root, project);
  ReadMenu(root, project);
  ReadSkins(root, project);
  ReadBanners(root, project);
  ReadActions(root, project);
  ReadRest(root, project);
  ReadStart(root, project);
  root.Done();
}
