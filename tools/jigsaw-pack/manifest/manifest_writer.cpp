// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a project back as a manifest and its assets. Every value the reader would not derive
// by itself is written, identifiers included, so that building the manifest gives the same bytes.

#include <cstdio>
#include <filesystem>
#include <set>

#include "manifest.h"
#include "manifest_names.h"
#include "platform/codecs/bmp_codec.h"
#include "platform/codecs/picture_decoder.h"
#include "platform/codecs/png_codec.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/text_encoding.h"

using namespace manifest;

namespace {

// --- values ---

std::string Quote(const std::string& utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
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
std::string TextValue(const std::string& bytes) {
  if (IsValidUtf8(bytes)) return Quote(bytes);
  return "{ cp1252 = " + Quote(DisplayText(bytes)) + " }";
}

std::string Num(int64_t v) { return std::to_string(v); }

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

std::string FlagValue(uint8_t v) { return v == 0 ? "false" : v == 1 ? "true" : Num(v); }

std::string IntList(const std::vector<uint32_t>& ids) {
  std::string out = "[";
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? ", " : "") + Num(ids[i]);
  return out + "]";
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

std::string ParamValue(const TScriptParamItem& item) {
  if (item.Kind == spkInteger && item.Data.size() == 4) {
    const uint32_t v = uint32_t(item.Data[0]) | (uint32_t(item.Data[1]) << 8) |
                       (uint32_t(item.Data[2]) << 16) | (uint32_t(item.Data[3]) << 24);
    return Num(static_cast<int32_t>(v));
  }
  const std::string text(item.Data.begin(), item.Data.end());
  if (item.Kind == spkText) return TextValue(text);
  return "{ kind = " + Num(item.Kind) + ", hex = \"" + HexBytes(item.Data) + "\" }";
}

std::string ScriptValue(const TScriptItem& script) {
  const TScriptParameter& params = script.Parameter();
  if (params.Count() == 0) return Num(script.ID());
  std::string out = "{ id = " + Num(script.ID()) + ", params = [";
  for (int32_t i = 0; i < params.Count(); ++i) out += (i ? ", " : "") + ParamValue(params.Items(i));
  return out + "] }";
}

std::string ScriptList(const TActionItem& action) {
  std::string out = "[";
  for (int32_t i = 0; i < action.ScriptCount(); ++i) out += (i ? ", " : "") + ScriptValue(action.Scripts(i));
  return out + "]";
}

// --- output ---

// Key/value lines of the top level come before every table, as TOML requires.
class TTomlOut {
 public:
  void Root(const std::string& key, const std::string& value) { FRoot += key + " = " + value + "\n"; }
  void RootComment(const std::string& text) { FRoot += "# " + text + "\n"; }
  void Section(const std::string& name) { FBody += "\n[" + name + "]\n"; }
  void ArraySection(const std::string& name) { FBody += "\n[[" + name + "]]\n"; }
  void Key(const std::string& key, const std::string& value) { FBody += key + " = " + value + "\n"; }
  void Raw(const std::string& text) { FBody += text; }
  std::string Text() const { return FRoot + FBody; }

 private:
  std::string FRoot;
  std::string FBody;
};

class TAssets {
 public:
  explicit TAssets(std::string dir) : FDir(std::move(dir)) {}

  // Writes the bytes as folder/stem.ext (made unique) and returns that relative path.
  std::string Write(const std::string& folder, std::string stem, const std::string& ext, const void* data,
                    size_t size) {
    if (stem.empty()) stem = "file";
    std::string name = folder + "/" + stem + ext;
    for (int n = 2; FUsed.count(name); ++n) name = folder + "/" + stem + "-" + std::to_string(n) + ext;
    FUsed.insert(name);
    std::filesystem::create_directories(FDir + "/" + folder);
    AtomicWriteFile(FDir + "/" + name, data, size);
    Files.push_back(name);
    return name;
  }
  std::string Write(const std::string& folder, const std::string& stem, const std::string& ext,
                    const std::vector<uint8_t>& bytes) {
    return Write(folder, stem, ext, bytes.data(), bytes.size());
  }

  std::vector<std::string> Files;

 private:
  std::string FDir;
  std::set<std::string> FUsed;
};

std::string PictureExt(const std::vector<uint8_t>& b) {
  switch (DetectPictureFormat(b.data(), b.size())) {
    case pfJpeg:
      return ".jpg";
    case pfGif:
      return ".gif";
    case pfBmp:
      return ".bmp";
    case pfIco:
      return ".ico";
    case pfPng:
      return ".png";
    default:
      return ".bin";
  }
}

std::string SoundExt(const std::vector<uint8_t>& b) {
  auto starts = [&b](std::initializer_list<uint8_t> magic) {
    return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
  };
  if (starts({'R', 'I', 'F', 'F'}) && b.size() >= 12 && b[8] == 'W' && b[9] == 'A' && b[10] == 'V')
    return ".wav";
  if (starts({'M', 'T', 'h', 'd'})) return ".mid";
  if (starts({'I', 'D', '3'}) || (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0)) return ".mp3";
  if (starts({0x30, 0x26, 0xB2, 0x75})) return ".wma";
  return ".bin";
}

std::string StemOf(const std::string& name, const std::string& fallback) {
  std::string base = name;
  const size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base.erase(0, slash + 1);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  const std::string stem = SafeFileStem(DisplayText(base));
  return stem.empty() ? fallback : stem;
}

// --- the parts ---

struct TWriter {
  const TJigsawProject2& P;
  const TUnpackOptions& O;
  TTomlOut Out;
  TAssets Assets;

  void TopLevel() {
    Out.RootComment("Puzzle package manifest; build it with: jigsaw-pack build manifest.toml -o OUT.pkg");
    Out.Root("seed", Num(O.Seed));
    Out.Root("title", TextValue(P.FTitle.Title));
    if (!P.FIcon.Bytes().empty())
      Out.Root("icon", Quote(Assets.Write("art", "icon", ".ico", P.FIcon.Bytes())));
    if (P.FAboutPicture.Bytes().size() > 0)
      Out.Root("about_picture", Quote(Assets.Write("art", "about", PictureExt(P.FAboutPicture.Bytes()),
                                                   P.FAboutPicture.Bytes())));
    if (!P.FSplash.Empty())
      Out.Root("splash",
               Quote(Assets.Write("art", "splash", PictureExt(P.FSplash.JpegData()), P.FSplash.JpegData())));
    Out.Root("no_high_scores", FlagValue(P.FNoHighScores & 1));
    const char* order = PictureOrderName(P.FPictureOrder);
    Out.Root("picture_order", order ? Quote(order) : Num(P.FPictureOrder));
    if (O.KeepTemplates && P.FPieceTemplateData.Bytes().size() > 0)
      Out.Root("piece_templates",
               Quote(Assets.Write("templates", "templates", ".qvjc", P.FPieceTemplateData.Bytes())));

    Out.Section("window");
    Out.Key("style", Num(P.FWindowStyle));
    Out.Key("position", Num(P.FPosition));
    Out.Key("sound_on", FlagValue(P.FSoundOn));
    const TPuzzleArea& a = P.FPuzzleArea;
    if (a.Left || a.Top || a.Width || a.Height)
      Out.Key("puzzle_area", "{ left = " + Num(a.Left) + ", top = " + Num(a.Top) +
                                 ", width = " + Num(a.Width) + ", height = " + Num(a.Height) + " }");
    if (!P.FSkinBitmapOld.Bytes().empty())
      Out.Key("old_skin_bitmap", Quote(Assets.Write("skins", "old-skin", ".bmp", P.FSkinBitmapOld.Bytes())));

    Out.Section("pieces");
    Out.Key("default_scale", Num(P.FDefaultScale));
    Out.Key("magnet", Num(P.FJigsawMagnet));
    Out.Key("min", Num(P.FNumPiecesMin));
    Out.Key("max", Num(P.FNumPiecesMax));
    Out.Key("store_cut", FlagValue(P.FStoreCut));
    Out.Key("no_rotation", FlagValue(P.FNoPieceRotation));
    Out.Key("no_shadow", FlagValue(P.FNoPieceShadow));
    Out.Key("flat", FlagValue(P.FFlatPiece));
    Out.Key("use_stored_shapes", FlagValue(P.FUseStoredShapes));
    Out.Key("cutter_color", Num(P.FCutterColor));
    Out.Key("cutter_flag", Num(P.FCutterFlag));

    Out.Section("time_trial");
    Out.Key("enabled", FlagValue(P.FTimeTrial));
    Out.Key("seconds", Num(P.FTimeTrialTicks));

    Out.Section("background_defaults");
    Out.Key("mode", Num(P.FBackgroundMode));
    Out.Key("param", Num(P.FBackgroundParam));

    Out.Section("start");
    Out.Key("background", Num(P.FBackgroundIndex));
    Out.Key("skin", Num(P.FSkinIndex));
  }

  void Pictures() {
    std::vector<const TBMPData*> puzzles;
    std::vector<const TBMPData*> backgrounds;
    for (const auto& picture : P.FPictures) {
      const TPictureRole role = RoleOfID(picture->ID);
      if (role == TPictureRole::Puzzle) puzzles.push_back(picture.get());
      if (role == TPictureRole::Background) backgrounds.push_back(picture.get());
    }
    bool levelsEmbedded = P.FPictureLevels.size() == puzzles.size();
    for (size_t i = 0; levelsEmbedded && i < puzzles.size(); ++i)
      levelsEmbedded = P.FPictureLevels[i].PictureID == puzzles[i]->ID;
    bool backgroundsEmbedded = P.FBackgrounds.size() == backgrounds.size();
    for (size_t i = 0; backgroundsEmbedded && i < backgrounds.size(); ++i)
      backgroundsEmbedded = P.FBackgrounds[i].PictureID == backgrounds[i]->ID;

    size_t puzzleIndex = 0;
    size_t backgroundIndex = 0;
    for (const auto& picture : P.FPictures) {
      const TPictureRole role = RoleOfID(picture->ID);
      Out.ArraySection("pictures");
      Out.Key("id", Num(picture->ID));
      Out.Key("name", TextValue(picture->Name));
      const std::string folder = role == TPictureRole::Background ? "backgrounds" : "pictures";
      Out.Key("file", Quote(Assets.Write(folder, StemOf(picture->Name, "picture-" + Num(picture->ID)),
                                         PictureExt(picture->Data.Bytes()), picture->Data.Bytes())));
      if (role == TPictureRole::Puzzle && levelsEmbedded) {
        const TPictureLevelRec& level = P.FPictureLevels[puzzleIndex++];
        Out.Key("pieces", "{ min = " + Num(level.NumPiecesMin) + ", max = " + Num(level.NumPiecesMax) + " }");
        if (level.StoreCut) Out.Key("store_cut", FlagValue(level.StoreCut));
      }
      if (role == TPictureRole::Background && backgroundsEmbedded) {
        const TBackgroundRec& background = P.FBackgrounds[backgroundIndex++];
        Out.Key("mode", Num(background.Mode));
        Out.Key("param", Num(background.Param));
      }
    }
    if (!levelsEmbedded) {
      if (P.FPictureLevels.empty()) Out.Root("picture_levels", "[]");
      for (const TPictureLevelRec& level : P.FPictureLevels) {
        Out.ArraySection("picture_levels");
        Out.Key("picture", Num(level.PictureID));
        Out.Key("min", Num(level.NumPiecesMin));
        Out.Key("max", Num(level.NumPiecesMax));
        Out.Key("store_cut", FlagValue(level.StoreCut));
      }
    }
    if (!backgroundsEmbedded) {
      if (P.FBackgrounds.empty()) Out.Root("background_settings", "[]");
      for (const TBackgroundRec& background : P.FBackgrounds) {
        Out.ArraySection("background_settings");
        Out.Key("picture", Num(background.PictureID));
        Out.Key("mode", Num(background.Mode));
        Out.Key("param", Num(background.Param));
      }
    }
  }

  void Sounds() {
    // The format table rides on the sounds when its entries follow them in order, one at most
    // per sound.
    std::vector<int32_t> formatOf(P.FSounds.size(), -1);
    bool embedded = true;
    size_t next = 0;
    for (int32_t i = 0; embedded && i < P.FSoundFormats.Count(); ++i) {
      const TSoundIDFormatRec* e = P.FSoundFormats.Items(i);
      while (next < P.FSounds.size() && P.FSounds[next]->ID != e->SoundID) ++next;
      if (next == P.FSounds.size())
        embedded = false;
      else
        formatOf[next++] = e->FormatCode;
    }
    auto formatValue = [](uint8_t code) {
      const char* name = SoundFormatName(code);
      return name ? Quote(name) : Num(code);
    };
    for (size_t i = 0; i < P.FSounds.size(); ++i) {
      const TWaveData& sound = *P.FSounds[i];
      Out.ArraySection("sounds");
      Out.Key("id", Num(sound.ID));
      Out.Key("name", TextValue(sound.Name));
      Out.Key("file", Quote(Assets.Write("sounds", StemOf(sound.Name, "sound-" + Num(sound.ID)),
                                         SoundExt(sound.Data.Bytes()), sound.Data.Bytes())));
      if (embedded && formatOf[i] >= 0) Out.Key("format", formatValue(uint8_t(formatOf[i])));
    }
    if (!embedded)
      for (int32_t i = 0; i < P.FSoundFormats.Count(); ++i) {
        Out.ArraySection("sound_formats");
        Out.Key("sound", Num(P.FSoundFormats.Items(i)->SoundID));
        Out.Key("format", formatValue(P.FSoundFormats.Items(i)->FormatCode));
      }

    bool canonical = P.FEventSounds.size() == size_t(kEventSoundSlots);
    for (size_t i = 0; canonical && i < P.FEventSounds.size(); ++i) canonical = P.FEventSounds[i].Slot == i;
    if (canonical) {
      Out.Section("event_sounds");
      for (size_t i = 0; i < P.FEventSounds.size(); ++i)
        if (!P.FEventSounds[i].SoundIDs.empty())
          Out.Key(kEventSlotNames[i], IntList(P.FEventSounds[i].SoundIDs));
    } else {
      if (P.FEventSounds.empty()) Out.Root("event_sound_slots", "[]");
      for (const TEventSoundRec& slot : P.FEventSounds) {
        Out.ArraySection("event_sound_slots");
        Out.Key("slot", Num(slot.Slot));
        Out.Key("sounds", IntList(slot.SoundIDs));
      }
    }
  }

  // The keys of one menu item, those that differ from what the reader would assume.
  static std::vector<std::pair<std::string, std::string>> MenuKeys(const TMenuExRec& item,
                                                                   uint8_t parentPopup, uint32_t parentID) {
    std::vector<std::pair<std::string, std::string>> keys;
    keys.emplace_back("id", Num(item.ID));
    if (!item.Caption.empty()) keys.emplace_back("caption", TextValue(item.Caption));
    if (item.Name != item.Caption) keys.emplace_back("name", TextValue(item.Name));
    if (item.InPopup != parentPopup) keys.emplace_back("popup", FlagValue(item.InPopup));
    if (item.Visible != 1) keys.emplace_back("visible", FlagValue(item.Visible));
    if (item.Action && (item.Action->ID() != -1 || item.Action->Parameter().Count() > 0))
      keys.emplace_back("action", ScriptValue(*item.Action));
    if (item.ParentID != parentID) keys.emplace_back("parent", Num(item.ParentID));
    if (item.Extra != 0) keys.emplace_back("extra", Num(item.Extra));
    return keys;
  }

  static std::string InlineItem(const TMenuExRec& item, uint8_t parentPopup, uint32_t parentID) {
    std::string out = "{ ";
    bool first = true;
    for (const auto& [k, v] : MenuKeys(item, parentPopup, parentID)) {
      out += (first ? "" : ", ") + k + " = " + v;
      first = false;
    }
    if (!item.Children.empty()) {
      out += ", items = [";
      for (size_t i = 0; i < item.Children.size(); ++i)
        out += (i ? ", " : "") + InlineItem(*item.Children[i], item.InPopup, item.ID);
      out += "]";
    }
    return out + " }";
  }

  void Menu() {
    if (P.FMenuTree.empty()) Out.Root("menu", "[]");
    for (const auto& item : P.FMenuTree) {
      Out.ArraySection("menu");
      for (const auto& [k, v] : MenuKeys(*item, 0, 0)) Out.Key(k, v);
      if (item->Children.empty()) continue;
      Out.Raw("items = [\n");
      for (const auto& child : item->Children)
        Out.Raw("  " + InlineItem(*child, item->InPopup, item->ID) + ",\n");
      Out.Raw("]\n");
    }
  }

  void Skins() {
    for (const auto& skin : P.FSkins) {
      Out.ArraySection("skins");
      Out.Key("id", Num(skin->ID));
      Out.Key("style", Num(skin->WindowStyle));
      if (!skin->Bitmap.Bytes().empty())
        Out.Key("bitmap",
                Quote(Assets.Write("skins", "skin-" + Num(skin->ID), ".bmp", skin->Bitmap.Bytes())));
      if (skin->Extra) Out.Key("extra", Num(skin->Extra));
      if (!skin->ButtonIDs.empty()) Out.Key("buttons", IntList(skin->ButtonIDs));
      Out.Key("area", "{ left = " + Num(skin->Left) + ", top = " + Num(skin->Top) +
                          ", width = " + Num(skin->Width) + ", height = " + Num(skin->Height) +
                          ", extra = " + Num(skin->AreaExtra) + " }");
      if (skin->Tail) Out.Key("tail", Num(skin->Tail));
    }
    for (const auto& b : P.FSkinButtons) {
      Out.ArraySection("skin_buttons");
      Out.Key("id", Num(b->ID));
      Out.Key("left", Num(b->Left));
      Out.Key("top", Num(b->Top));
      Out.Key("width", Num(b->Width));
      Out.Key("height", Num(b->Height));
      Out.Key("kind", Num(b->Kind));
      if (b->Tail) Out.Key("tail", Num(b->Tail));
      const std::pair<const char*, const std::vector<uint8_t>*> arrays[4] = {
          {"normal", &b->Normal}, {"up", &b->Up}, {"down", &b->Down}, {"other", &b->Other}};
      for (const auto& [key, bytes] : arrays) {
        if (bytes->empty()) continue;
        const std::string stem = "button-" + Num(b->ID) + "-" + key;
        // A pixel array of the button's size is a picture; anything else is kept as raw bytes.
        if (std::optional<TBitmap32> bmp = PixelBitmap(*bytes, b->Width, b->Height))
          Out.Key(key, Quote(Assets.Write("buttons", stem, ".png", EncodePng(*bmp))));
        else
          Out.Key(key, Quote(Assets.Write("buttons", stem, ".bin", *bytes)));
      }
    }
    for (const auto& a : P.FButtonActions) {
      Out.ArraySection("button_actions");
      Out.Key("id", Num(a->ID));
      Out.Key("button", Num(a->ButtonID));
      if (a->Script) Out.Key("script", ScriptValue(*a->Script));
      if (a->Extra) Out.Key("extra", Num(a->Extra));
    }
    for (const auto& c : P.FClockDisplays) {
      Out.ArraySection("clock_displays");
      Out.Key("id", Num(c->ID));
      Out.Key("skin", Num(c->SkinID));
      Out.Key("left", Num(c->Left));
      Out.Key("top", Num(c->Top));
      Out.Key("width", Num(c->Width));
      Out.Key("height", Num(c->Height));
      Out.Key("transparent", FlagValue(c->Transparent));
      Out.Key("flag", Num(c->Flag));
      Out.Key("color", Num(c->Color));
      std::string style = "[";
      uint8_t known = 0;
      for (const TStyleBit& s : kFontStyles)
        if (c->Font.Style & s.Bit) {
          style += (known ? ", " : "") + Quote(s.Name);
          known |= s.Bit;
        }
      style = known == c->Font.Style ? style + "]" : Num(c->Font.Style);
      Out.Key("font", "{ name = " + TextValue(c->Font.Name) + ", height = " + Num(c->Font.Height) +
                          ", size = " + Num(c->Font.Size) + ", style = " + style +
                          ", color = " + Num(c->Font.Color) + " }");
      if (!c->Data.Bytes().empty())
        Out.Key("data", Quote(Assets.Write("clocks", "clock-" + Num(c->ID), ".bin", c->Data.Bytes())));
    }
  }

  void Banners() {
    for (int32_t i = 0; i < P.FBanners.Count(); ++i) {
      const TBanner& b = *P.FBanners.Items(i);
      Out.ArraySection("banners");
      Out.Key("id", Num(b.ID()));
      Out.Key("name", TextValue(b.Name()));
      Out.Key("url", TextValue(b.URL()));
      Out.Key("left", Num(b.Left()));
      Out.Key("top", Num(b.Top()));
      Out.Key("event", Num(b.EventID()));
      Out.Key("interval", Num(b.Interval()));
      const char* type = BannerTypeName(b.TypeData());
      Out.Key("type", type ? Quote(type) : Num(b.TypeData()));
      Out.Key("file", Quote(Assets.Write("banners", StemOf(b.Name(), "banner-" + Num(b.ID())),
                                         PictureExt(b.Data().Bytes()), b.Data().Bytes())));
    }
    for (int32_t i = 0; i < P.FBannerContainers.Count(); ++i) {
      const TBannerContainer& c = *P.FBannerContainers.Items(i);
      Out.ArraySection("banner_containers");
      Out.Key("id", Num(c.ID()));
      Out.Key("name", TextValue(c.Name()));
      Out.Key("skin", Num(c.SkinID()));
      std::vector<uint32_t> ids;
      for (int32_t k = 0; k < c.Count(); ++k) ids.push_back(c.Items(k)->ID());
      Out.Key("banners", IntList(ids));
      Out.Key("left", Num(c.Left()));
      Out.Key("top", Num(c.Top()));
    }
  }

  void Actions() {
    for (const auto& group : P.FActionGroups) {
      Out.ArraySection("action_groups");
      Out.Key("caption", TextValue(group->Caption()));
      Out.Raw("actions = [\n");
      for (int32_t i = 0; i < group->ActionCount(); ++i) {
        const TActionItem& a = group->Actions(i);
        Out.Raw("  { id = " + Num(a.ID()) + ", caption = " + TextValue(a.Caption()) +
                ", scripts = " + ScriptList(a) + " },\n");
      }
      Out.Raw("]\n");
    }
    const std::pair<const char*, const TActionItem*> lists[] = {{"start_actions", &P.FStartActions},
                                                                {"close_actions", &P.FCloseActions},
                                                                {"win_actions", &P.FWinActions}};
    for (const auto& [key, action] : lists) {
      if (TJigsawProject2::ActionIsEmpty(*action)) continue;
      Out.Section(key);
      Out.Key("id", Num(action->ID()));
      Out.Key("caption", TextValue(action->Caption()));
      Out.Key("scripts", ScriptList(*action));
    }
  }

  void Rest() {
    const TCustomHighscoreEntryDlg& h = P.FHighscoreEntry;
    Out.Section("high_score_entry");
    Out.Key("enabled", FlagValue(h.Enabled));
    Out.Key("show_list_after", FlagValue(h.ShowListAfter));
    Out.Key("html", TextValue(h.Html));
    Out.Key("width", Num(h.Width));
    Out.Key("height", Num(h.Height));

    // A cut computed while writing is computed again by the build.
    if (!P.FStoreCut && P.FSavedCols >= 1 && P.FSavedRows >= 1) {
      Out.Section("stored_cut");
      Out.Key("cols", Num(P.FSavedCols));
      Out.Key("rows", Num(P.FSavedRows));
      Out.Key("pieces", Quote(Assets.Write("cuts", "stored", ".bin", P.FSavedPieces.Bytes())));
    }
    for (const auto& cut : P.FPictureCuts) {
      Out.ArraySection("picture_cuts");
      Out.Key("picture", Num(cut->PictureID));
      Out.Key("cols", Num(cut->Cols));
      Out.Key("rows", Num(cut->Rows));
      Out.Key("pieces",
              Quote(Assets.Write("cuts", "picture-" + Num(cut->PictureID), ".bin", cut->Pieces.Bytes())));
    }
    for (const TPictureShapesRec& shapes : P.FPictureShapes) {
      Out.ArraySection("picture_shapes");
      Out.Key("picture", Num(shapes.PictureID));
      std::string codes = "[";
      for (size_t i = 0; i < shapes.Codes.size(); ++i)
        codes += std::string(i ? "," : "") + (i % 8 == 0 ? "\n  " : " ") + Hex(shapes.Codes[i]);
      Out.Key("codes", codes + (shapes.Codes.empty() ? "]" : ",\n]"));
    }
    // The writer makes the preview from the first puzzle picture; only without one is it kept.
    if (P.PuzzlePictureCount() == 0 && (!P.FPreview.Empty() || P.FPreviewCols || P.FPreviewRows)) {
      Out.Section("preview");
      Out.Key("cols", Num(P.FPreviewCols));
      Out.Key("rows", Num(P.FPreviewRows));
      if (!P.FPreview.Empty())
        Out.Key("bitmap", Quote(Assets.Write("art", "preview", ".bmp", EncodeBmp(P.FPreview, 24))));
    }
  }
};

}  // namespace

std::vector<std::string> WriteManifest(const TJigsawProject2& project, const TUnpackOptions& options) {
  std::filesystem::create_directories(options.Dir);
  TWriter w{project, options, {}, TAssets(options.Dir)};
  w.TopLevel();
  w.Pictures();
  w.Sounds();
  w.Menu();
  w.Skins();
  w.Banners();
  w.Actions();
  w.Rest();
  const std::string text = w.Out.Text();
  AtomicWriteFile(options.Dir + "/manifest.toml", text.data(), text.size());
  std::vector<std::string> files = {"manifest.toml"};
  files.insert(files.end(), w.Assets.Files.begin(), w.Assets.Files.end());
  return files;
}
